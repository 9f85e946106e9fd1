/*
 * Opens the game's window through SDL, turns SDL events into the few window events the front end
 * knows, and puts finished frames on the screen. Frames go out in one of two ways: as a streaming
 * texture through an SDL renderer, or, when renderer_ is null, through a canvas copied into the
 * window's own surface. The opening code settles which it is, and the size, read-back and present
 * code branch on that pointer. Event polling sets showAgain_ when the window needs its picture
 * back, and presenting clears it, so an unchanged frame can otherwise be skipped.
 */
#include "platform/desktop/DesktopWindow.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/desktop/WindowIcon.hpp"

namespace platform::desktop {

// Fits a 3:4 portrait into nine tenths of the screen, by height first and by width when that comes
// out too wide. A 1920x1080 screen gives 972 high and 729 wide; on 600x1000 the height 900 would
// need a width of 675, over the limit of 540, so the result is 540x720.
void defaultWindowSize(int screenW, int screenH, int& width, int& height) {
    const int maxW = std::max(120, screenW * 9 / 10), maxH = std::max(160, screenH * 9 / 10);
    height = maxH;
    width = height * 3 / 4;
    if (width > maxW) {
        width = maxW;
        height = width * 4 / 3;
    }
}

namespace {

// Whether the renderer draws on the CPU: SDL's own software renderer, or OpenGL whose driver is
// a software rasteriser (Mesa's llvmpipe, softpipe or swrast: a machine without graphics
// drivers, or a virtual display).
bool drawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // A renderer that cannot be queried counts as hardware, so it is kept.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    // The prefix also matches the OpenGL ES renderers. Other backends have no GL driver name to
    // ask for and pass as hardware.
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    std::string lower(reinterpret_cast<const char*>(name));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"})
        if (lower.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

// Returns null with the reason in error, if one was given. Surface allows only the window surface
// and Renderer only an SDL renderer; any other mode tries an accelerated renderer, then the
// surface, then a software renderer.
std::unique_ptr<DesktopWindow> DesktopWindow::open(int width, int height, const std::string& title,
                                                   std::string* error, Presenting how) {
    constexpr const char* kHeadlessHint = "; --headless runs the game without one (with --script FILE or --autoplay)";
    // Without a display SDL falls back on a driver that shows nothing: a game nobody can see that
    // never ends. Where no display is named SDL is not even asked (its probes print lines of
    // their own); a console player names a driver (SDL_VIDEODRIVER=kmsdrm).
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not named.
    const auto named = [](const char* variable) {
        const char* v = SDL_getenv(variable);
        return v && *v;
    };
    if (!(asked && *asked) && !named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
        if (error) *error = std::string("no display here") + kHeadlessHint;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("no display (") + SDL_GetError() + ")" + kHeadlessHint;
        return nullptr;
    }
    // Only someone who names it gets a driver that shows nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        // No DesktopWindow exists yet whose destructor would undo the SDL_InitSubSystem above, so
        // it is undone here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (error) *error = std::string("no display here") + kHeadlessHint;
        return nullptr;
    }
    // One missing dimension is enough to replace both, which keeps the 3:4 shape. The 768x1024
    // stands in if neither display query succeeds, and gives a window of 690x921.
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 768, 1024};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        defaultWindowSize(usable.w, usable.h, width, height);
    }
    // From here on an early return destroys w, and its destructor releases what was made so far
    // and leaves the SDL subsystems.
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    setWindowIcon(w->window_);
    // SDL reads this hint when a texture is created, so it has to be set before present() makes
    // the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (how != Presenting::Surface) {
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!w->renderer_ && how == Presenting::Renderer)
            w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (how != Presenting::Renderer && (!w->renderer_ || drawsInSoftware(w->renderer_))) {
        // SDL does not allow a window surface and a renderer on the same window, so the renderer
        // goes before the surface is asked for.
        if (w->renderer_) SDL_DestroyRenderer(w->renderer_);
        w->renderer_ = nullptr;
        // The display's own framebuffer (shared memory on X11), not a texture that SDL would
        // scale through a renderer again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Leaving with renderer_ null is what puts the window in surface mode for the rest of its
        // life.
        if (SDL_GetWindowSurface(w->window_)) return w;
        if (how == Presenting::Surface) {
            if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
            return nullptr;
        }
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->renderer_) {
        if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    return w;
}

// Textures belong to their renderer and the renderer to its window, so they are destroyed in that
// order. The window surface is SDL's own and goes with the window. The last call balances the
// SDL_InitSubSystem in open().
DesktopWindow::~DesktopWindow() {
    if (bars_) SDL_DestroyTexture(bars_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// In pixels of the drawing area, which on a scaled display can differ from the window's size in
// screen units.
int DesktopWindow::width() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    else SDL_GetWindowSizeInPixels(window_, &w, &h);
    return w;
}

int DesktopWindow::height() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    else SDL_GetWindowSizeInPixels(window_, &w, &h);
    return h;
}

// The result is always positive, since the frame loop divides by it; a display that reports 0 for
// an unknown rate counts as 60.
int DesktopWindow::refreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

// Reads back what the window shows as w * h ARGB pixels, row by row from the top. The result is
// empty when the window has no area or its surface is missing or of another size.
std::vector<std::uint32_t> DesktopWindow::shownPixels() const {
    const int w = width(), h = height();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(std::max(0, w)) * std::max(0, h));
    if (out.empty()) return out;
    if (renderer_) {
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
        return out;
    }
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    // The conversion below reads w by h pixels, so a surface of another size must not reach it.
    if (!s || s->w != w || s->h != h) return {};
    SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
    // The surface may have no alpha of its own; the game's pixels are opaque.
    for (std::uint32_t& p : out) p |= 0xFF000000u;
    return out;
}

void DesktopWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    // Full screen is asked of the window manager, and not every one (nor a display without one)
    // does it; SDL then carries on with the screen's size for a window that kept its own, and
    // the picture came out cut. So the window is also made borderless and as large as its
    // screen by hand, and given its old size and place back by hand when it leaves.
    if (fullscreen_) {
        // Noted before anything is changed, because these are the values that leaving full screen
        // restores.
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_Rect screen{0, 0, 0, 0};
        // The display index is negative on failure; the first display is used then.
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    if (windowedW_ > 0 && windowedH_ > 0) {
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
}

void DesktopWindow::setClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

// Hands out one event per call and returns false once the queue is empty, so the caller loops on
// it. SDL events with no meaning for the game are consumed on the way.
bool DesktopWindow::poll(WindowEvent& out) {
    // The second half of an SDL event that became two window events; it must come out before
    // anything newer.
    if (pending_) {
        pending_ = false;
        out = pendingEvent_;
        return true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            out = {WindowEvent::Quit};
            return true;
        case SDL_MOUSEBUTTONDOWN:
            // The left button plays a single finger: a press while it is already down is dropped,
            // as are moves and releases while it is up.
            if (e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
            fingerDown_ = true;
            lastX_ = e.button.x;
            lastY_ = e.button.y;
            out = {WindowEvent::TouchDown, lastX_, lastY_};
            return true;
        case SDL_MOUSEMOTION:
            if (!fingerDown_) break;
            lastX_ = e.motion.x;
            lastY_ = e.motion.y;
            out = {WindowEvent::TouchMove, lastX_, lastY_};
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !fingerDown_) break;
            fingerDown_ = false;
            out = {WindowEvent::TouchUp, static_cast<double>(e.button.x), static_cast<double>(e.button.y)};
            return true;
        case SDL_KEYUP:
            // Back is sent on release, so holding the key down does not repeat it.
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                out = {WindowEvent::Back};
                return true;
            }
            break;
        case SDL_KEYDOWN:
            // Without the repeat check a held F11 would flip the window in and out of full screen.
            if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) toggleFullscreen();
            break;
        case SDL_WINDOWEVENT: {
            const auto we = e.window.event;
            if (we == SDL_WINDOWEVENT_CLOSE) {
                out = {WindowEvent::Quit};
                return true;
            }
            // The frame may not have changed, yet the window has to be painted again. There is no
            // return here, since a restored window may also be coming back from the background
            // below.
            if (we == SDL_WINDOWEVENT_EXPOSED || we == SDL_WINDOWEVENT_SHOWN || we == SDL_WINDOWEVENT_RESTORED)
                showAgain_ = true;
            if (we == SDL_WINDOWEVENT_SIZE_CHANGED) {
                showAgain_ = true;
                out = {WindowEvent::Resized};
                return true;
            }
            const bool goesAway = we == SDL_WINDOWEVENT_MINIMIZED || we == SDL_WINDOWEVENT_FOCUS_LOST;
            const bool comesBack = we == SDL_WINDOWEVENT_RESTORED || we == SDL_WINDOWEVENT_FOCUS_GAINED;
            // Minimizing can bring both a focus loss and a minimize event; the flag lets only the
            // first one through.
            if (goesAway && !background_) {
                background_ = true;
                // A touch still held is ended at its last known place before the game goes to the
                // background, and Background waits for the next call. The real button release, if
                // it arrives later, is ignored because fingerDown_ is already false.
                if (fingerDown_) {
                    fingerDown_ = false;
                    out = {WindowEvent::TouchUp, lastX_, lastY_};
                    pending_ = true;
                    pendingEvent_ = {WindowEvent::Background};
                    return true;
                }
                out = {WindowEvent::Background};
                return true;
            }
            // Focus gained by a window that is still minimized does not count as coming back.
            if (comesBack && background_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) {
                background_ = false;
                out = {WindowEvent::Foreground};
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return false;
}

// For callers that do not track changes: the whole frame is given as changed.
void DesktopWindow::present(const engine::Texture2D& frame) {
    present(frame, {{0, 0, frame.getPixelsWide(), frame.getPixelsHigh()}});
}

// Surface mode. The canvas combines frame and bars at window size and returns the window areas to
// copy; these are converted to the surface's format and only they are sent to the display, unless
// the whole window is due.
void DesktopWindow::presentOnSurface(const engine::Texture2D& frame, const std::vector<engine::PixelRect>& changed) {
    // Asked for on each call, because SDL replaces the surface when the window is resized and the
    // old pointer is then no longer valid.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    const int W = s->w, H = s->h;
    const PixelRect game = gameRect_ ? *gameRect_ : PixelRect{0, 0, W, H};
    std::vector<engine::PixelRect> shown = canvas_.update(frame, changed, game, W, H);
    // A surface made anew (the window was resized) holds nothing yet.
    const bool whole = s != surface_ || (shown.size() == 1 && shown[0] == engine::PixelRect{0, 0, W, H});
    if (whole) shown = {{0, 0, W, H}};
    surface_ = s;
    if (shown.empty() && !showAgain_) return;
    const std::uint32_t* picture = canvas_.pixels().data();
    std::vector<SDL_Rect> rects;
    rects.reserve(shown.size());
    for (const engine::PixelRect& r : shown) {
        // The offsets below assume rows of W pixels: with W = 100, an area at x 10, y 5 starts at
        // pixel 5 * 100 + 10 = 510. A canvas of another size is not read at all.
        if (canvas_.width() != W || canvas_.height() != H) break;
        // Most displays take the picture's own layout (XRGB8888), which makes this a copy.
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, picture + static_cast<std::size_t>(r.y) * W + r.x, W * 4,
                          s->format->format,
                          static_cast<unsigned char*>(s->pixels) + static_cast<std::size_t>(r.y) * s->pitch +
                              static_cast<std::size_t>(r.x) * s->format->BytesPerPixel,
                          s->pitch);
        rects.push_back({r.x, r.y, r.w, r.h});
        // A whole-window update is counted once after the loop instead.
        if (!whole) uploaded_ += static_cast<std::uint64_t>(r.area());
    }
    if (whole) uploaded_ += static_cast<std::uint64_t>(W) * H;
    if (showAgain_ || whole) {
        // Exposed, or all of it new: the window's whole picture again, from what the surface holds.
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
    showAgain_ = false;
}

// The changed areas are in frame pixels, not window pixels; the renderer scales the texture into
// the game's rectangle.
void DesktopWindow::present(const engine::Texture2D& frame, const std::vector<engine::PixelRect>& changed) {
    const int w = frame.getPixelsWide(), h = frame.getPixelsHigh();
    if (w <= 0 || h <= 0) return;
    if (!renderer_) {
        presentOnSurface(frame, changed);
        return;
    }
    const engine::PixelRect whole{0, 0, w, h};
    bool fresh = false;
    // A texture has a fixed size, so a frame of new dimensions needs a new one. It starts without
    // content, which is why fresh uploads everything whatever the changed list says.
    if (!texture_ || w != textureW_ || h != textureH_) {
        if (texture_) SDL_DestroyTexture(texture_);
        // Cairo's ARGB32 in native byte order is SDL's ARGB8888; the frame is opaque, so its
        // premultiplied pixels show as they are.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        textureW_ = w;
        textureH_ = h;
        if (!texture_) return;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        fresh = true;
    }
    const std::uint32_t* pixels = frame.pixels().data();
    const auto upload = [&](const engine::PixelRect& r) {
        const SDL_Rect area{r.x, r.y, r.w, r.h};
        SDL_UpdateTexture(texture_, &area, pixels + static_cast<std::size_t>(r.y) * w + r.x, w * 4);
        uploaded_ += static_cast<std::uint64_t>(r.area());
    };
    if (fresh) {
        upload(whole);
    } else {
        // Areas are cut to the frame, since reading past its edge would leave the pixel buffer: in
        // a frame 100 wide, x 90 with width 20 is cut to width 10.
        for (const engine::PixelRect& r : changed)
            if (engine::PixelRect c = r.intersection(whole); !c.empty()) upload(c);
    }
    // Nothing is presented here, so there is no wait for vertical sync either; the caller has to
    // pace itself.
    if (!fresh && changed.empty() && !showAgain_) return;
    showAgain_ = false;
    // After a present the back buffer's content is not kept, so bars and game are both drawn again
    // even if only a small area was uploaded.
    SDL_RenderClear(renderer_);
    if (gameRect_) {
        drawBars(*gameRect_);
        const SDL_Rect dst{gameRect_->x, gameRect_->y, gameRect_->w, gameRect_->h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    } else {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

// Paints the bars once into a texture as large as the output and reuses it until the game's
// rectangle or the output size changes. With the game at x 100, 600 wide, in an output 800 wide, a
// bar of 100 shows on each side.
void DesktopWindow::drawBars(PixelRect game) {
    const int W = width(), H = height();
    if (game == PixelRect{0, 0, W, H}) return;
    if (!bars_ || !(barsFor_ == game) || barsW_ != W || barsH_ != H) {
        if (bars_) SDL_DestroyTexture(bars_);
        // Cleared before the steps that can return early, so that a failure leaves no pointer to a
        // destroyed texture and the next frame tries again.
        bars_ = nullptr;
        engine::Ptr<engine::Texture2D> picture(engine::Texture2D::createTransparent(W, H));
        if (!picture) return;
        paintBars(*picture, game);
        bars_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, W, H);
        if (!bars_) return;
        SDL_SetTextureBlendMode(bars_, SDL_BLENDMODE_NONE);
        SDL_UpdateTexture(bars_, nullptr, picture->pixels().data(), W * 4);
        barsFor_ = game;
        barsW_ = W;
        barsH_ = H;
    }
    // Covers the whole output, so it has to come before the game's picture, which present() then
    // draws over its middle.
    SDL_RenderCopy(renderer_, bars_, nullptr, nullptr);
}

}  // namespace platform::desktop
