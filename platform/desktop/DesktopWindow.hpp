#pragma once
// The game's window: titled "Tortivo", 3:4 portrait fitting the screen unless told otherwise,
// resizable, F11 for full screen. Each finished frame (drawn at design resolution) is shown
// scaled into the game's rectangle; the rest of the window shows the bars of
// platform/WindowFrame, drawn once for each window size.
//
// With a GPU, the frame's changed rectangles are uploaded to a streaming texture that the GPU
// scales into the window. Without one (software OpenGL, or SDL's software renderer), scaling
// the whole texture on every present cost a laptop most of a core: the window's picture is
// then kept on the CPU (WindowCanvas), only its pixels that changed are scaled again, and only
// those are sent to the screen (SDL's window surface).
//
// Input comes out as the game sees it: the left mouse button is one finger (down, move, up in
// window pixels, y down); Escape and the Android back key are the back key; closing the window
// is a quit; minimising or losing focus sends the game to the background and restoring or
// focusing brings it back. A finger that is down when focus goes is lifted first.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/PixelRect.hpp"
#include "engine/render/Texture2D.hpp"
#include "platform/WindowFrame.hpp"
#include "platform/desktop/WindowCanvas.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace platform::desktop {

struct WindowEvent {
    enum Kind { TouchDown, TouchMove, TouchUp, Back, Quit, Background, Foreground, Resized };
    Kind kind = Quit;
    double x = 0, y = 0;  // touches: window pixels, y down
};

// How the window shows its frames: through the GPU's renderer, or the CPU's picture on the
// window surface. Auto takes the surface when the renderer would be software.
enum class Presenting { Auto, Renderer, Surface };

class DesktopWindow {
public:
    // width/height 0: 3:4 portrait fitting the screen. Null, with the reason in *error, when
    // there is no display.
    static std::unique_ptr<DesktopWindow> open(int width, int height, const std::string& title, std::string* error,
                                               Presenting how = Presenting::Auto);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // The next input event, if any (never blocks).
    bool poll(WindowEvent& event);
    // Where the game's frame goes, in drawable pixels (y down); the whole window until set.
    void setGameRect(PixelRect rect) {
        if (!gameRect_ || !(*gameRect_ == rect)) showAgain_ = true;
        gameRect_ = rect;
    }
    // Shows the frame in the game's rectangle, between the bars.
    void present(const engine::Texture2D& frame);
    // The same, uploading only the rectangles of the frame that changed since the frame shown
    // last (all of it when the window has no copy of that size yet). With none changed, the
    // window is left as it is unless it needs showing again (exposed, resized).
    void present(const engine::Texture2D& frame, const std::vector<engine::PixelRect>& changed);
    // Frame pixels uploaded to the window so far (on the surface: window pixels sent to the screen).
    std::uint64_t uploadedPixels() const { return uploaded_; }
    // Whether frames go to the window surface rather than through a renderer.
    bool onSurface() const { return renderer_ == nullptr; }
    // What the window shows, read back (tests): width() × height() native ARGB32 pixels.
    std::vector<std::uint32_t> shownPixels() const;
    // Frames a second the window's screen shows (60 when it does not say).
    int refreshRate() const;
    // Drawable size in pixels.
    int width() const;
    int height() const;
    void toggleFullscreen();
    bool isFullscreen() const { return fullscreen_; }
    void setClipboard(const std::string& text);
    SDL_Window* sdlWindow() const { return window_; }

private:
    DesktopWindow() = default;
    void drawBars(PixelRect game);
    void presentOnSurface(const engine::Texture2D& frame, const std::vector<engine::PixelRect>& changed);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    std::optional<PixelRect> gameRect_;
    SDL_Texture* bars_ = nullptr;  // the bars for barsFor_ in a window of barsW_ × barsH_
    PixelRect barsFor_;
    int barsW_ = 0, barsH_ = 0;
    std::uint64_t uploaded_ = 0;
    WindowCanvas canvas_;              // the surface's picture
    SDL_Surface* surface_ = nullptr;   // the window surface it was copied to last
    bool showAgain_ = true;  // the window lost its picture (exposed, resized) or has none yet
    bool fullscreen_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;  // before full screen
    bool fingerDown_ = false;
    bool background_ = false;
    double lastX_ = 0, lastY_ = 0;
    // An event held back to come out after the one produced first (a lifted finger before
    // the background event).
    bool pending_ = false;
    WindowEvent pendingEvent_;
};

// The default window size: 3:4 portrait, as large as fits 90 % of the usable screen area.
void defaultWindowSize(int screenW, int screenH, int& width, int& height);

}  // namespace platform::desktop
