/*
 * Runs the game inside a browser page: start() sets up the canvas, the sound, the simulated ads
 * and host and then the game, and frame() does one turn of the loop. Page events wait in a queue
 * until frame() turns them into touches, the back key and background changes; then ads, host and
 * Director advance by the same time step. render() draws the scene and the overlay off screen, and
 * present() puts them on the canvas, but only when presented_ says something changed. Saved data
 * goes to the browser about once a second, when the page hides and on quitting.
 */
#include "platform/web/WebFrontEnd.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/base/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/core/Worker.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/webgl/GlScreen.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/HostCalls.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/Platform.hpp"
#include "engine/services/UserDefault.hpp"
#include "platform/Paths.hpp"
#include "platform/WindowFrame.hpp"
#include "platform/headless/SceneQuery.hpp"
#include "platform/web/Page.hpp"
#include "platform/web/WebAudio.hpp"

namespace platform::web {

namespace {

// Fast runs give the page back this often (ms of work), so that it paints and its title shows.
constexpr double kFastYieldMs = 40;
// Kept settings and cakes reach the browser's storage this often, and whenever the page hides.
constexpr double kSyncMs = 1000;

// The queue is a local static and not a member, so post(), which is static too, works whether or
// not a front end exists.
std::deque<PageEvent>& pageEvents() {
    static std::deque<PageEvent> events;
    return events;
}

// The newest file in a folder and the folders inside it (the photo the host just copied there).
std::string newestFile(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string best;
    fs::file_time_type bestTime{};
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
        const auto t = entry.last_write_time(ec);
        // The first file is taken whatever its time, as best is still empty. On equal times the
        // one visited later wins. Entries whose time cannot be read are passed over, and a folder
        // that cannot be opened gives an empty string.
        if (!ec && entry.is_regular_file(ec) && (best.empty() || t >= bestTime)) {
            best = entry.path().string();
            bestTime = t;
        }
    }
    return best;
}

}  // namespace

WebFrontEnd* WebFrontEnd::current_ = nullptr;

WebFrontEnd::WebFrontEnd(GameHooks hooks, WebConfig config) : hooks_(std::move(hooks)), config_(std::move(config)) {
    current_ = this;
}

// Takes things down from the users to what they use: the scenes and the game first, then the host,
// then the ads, since the host was built with a pointer to them. host_ points into the backend
// that Host owns, so it must not be used once Host has been reset.
WebFrontEnd::~WebFrontEnd() {
    engine::Director::getInstance()->reset();
    lastScene_ = nullptr;
    app_.reset();
    // Uninstalled only if it is still ours; a kit installed by someone else since then is left in
    // place.
    if (&engine::adKit() == ads_.get()) engine::installAdKit(nullptr);
    engine::Host::instance().reset();
    ads_.reset();
    engine::Audio::instance().reset();
    engine::Platform::instance().reset();
    frames_.reset();
    current_ = nullptr;
}

void WebFrontEnd::post(PageEvent e) { pageEvents().push_back(e); }

void WebFrontEnd::keepNow() {
    // The page may call this before start() has launched the game or after the front end is gone;
    // there is nothing to keep then.
    if (!current_ || !current_->app_) return;
    // The flush comes first because syncStorage copies what the file system holds; settings still
    // in memory would miss this sync.
    engine::UserDefault::instance().flush();
    page::syncStorage();
}

// The order matters: the canvas size must be known before the view is made from it, and the sound,
// ads, host and search paths must be in place before the game launches, as its launch code may use
// them. A false return leaves the reason in error_.
bool WebFrontEnd::start() {
    if (!page::makeContext(&error_) || !engine::webgl::setUp()) {
        // makeContext writes its own reason; setUp gives none, so a general one stands in.
        if (error_.empty()) error_ = "WebGL2 did not set up";
        return false;
    }
    page::listen();
    fitCanvas();

    auto& files = engine::FileUtils::instance();
    files.setWritablePath(config_.dataDir);
    if (!config_.mute) {
        if (auto audio = WebAudio::open()) engine::Audio::instance().setBackend(std::move(audio));
    }

    engine::Director* d = engine::Director::getInstance();
    sim::SimAdsOptions adOptions;
    adOptions.fill = config_.ads;
    // What the ads want to call back is posted to the Director as a task and does not run on the
    // spot inside the ads' own code.
    ads_ = std::make_unique<sim::SimAds>([d](std::function<void()> f) { d->postTask(std::move(f)); }, adOptions);
    engine::installAdKit(ads_.get());

    sim::SimHost::Options hostOptions;
    hostOptions.classPath = hooks_.hostClassPath;
    hostOptions.network = config_.network;
    hostOptions.picturesDir = config_.picturesDir;
    auto host = std::make_unique<sim::SimHost>(ads_.get(), hostOptions);
    // Kept as a plain pointer because ownership passes to Host below; it stays usable until the
    // destructor resets Host.
    host_ = host.get();
    host_->setNatives(hooks_.natives);
    host_->setWords(hooks_.words);
    host_->setClipboard([](const std::string& text) { page::copyText(text); });
    host_->setQuitHandler([this] { quit(); });
    // A photo saved to the pictures folder is offered to the family as a download too: the
    // browser's own folder is the one they can find again.
    host_->setFileObserver([this](const std::string&, const std::string& op, bool ok) {
        if (op == "gallery" && ok) {
            const std::string saved = newestFile(config_.picturesDir);
            if (!saved.empty()) page::offerDownload(saved);
        }
    });
    engine::Host::instance().setBackend(std::move(host));
    touches_ = std::make_unique<sim::HostedTouches>(*ads_, *host_);
    engine::Platform::instance().setBackend(std::make_unique<sim::HostMessageBoxes>(*host_, page::platform()));
    files.setSearchPaths(assetSearchPaths("", config_.assetsDir));

    d->setEpochFollowsRealClock(!config_.fast);
    // The optional is tested, not the number, so a seed of 0 is used as given. Without a seed the
    // clock gives one, in whole seconds.
    d->setRandomSeed(config_.seed ? *config_.seed : static_cast<unsigned>(std::time(nullptr)));
    d->setOpenGLView(engine::GLView::createWithFrameSize("Tortivo", static_cast<float>(canvasW_),
                                                         static_cast<float>(canvasH_)));
    // A fast run draws only when it gives the page back; a played one every frame.
    d->setRenderEveryFrame(!config_.fast);
    d->setRenderCallback([this](engine::Scene* s) { render(s); });

    if (!hooks_.makeApplication || !(app_ = hooks_.makeApplication())) {
        error_ = "no game to run";
        return false;
    }
    app_->initGLContextAttrs();
    if (!app_->applicationDidFinishLaunching()) {
        error_ = "the game did not launch";
        return false;
    }
    const PixelRect game = viewportPixels(*d->getOpenGLView());
    // The banner takes a tenth of the game's height in canvas pixels as it is at launch: a game
    // 1024 pixels high gives 102.
    ads_->options().bannerHeight = static_cast<int>(std::lround(game.h * 0.1));
    // The three clocks start after the launch, so loading time does not count as part of the first
    // frame's step.
    lastMs_ = yieldedAtMs_ = syncedAtMs_ = emscripten_get_now();
    return true;
}

// Only saves and sets the flag; nothing is torn down here, as the call can come from inside a
// frame. The loops see stopped_ after that frame. A second call does nothing.
void WebFrontEnd::quit() {
    if (stopped_) return;
    engine::UserDefault::instance().flush();
    page::syncStorage();
    stopped_ = true;
}

void WebFrontEnd::fitCanvas() {
    int w = 0, h = 0;
    page::canvasPixels(w, h);
    if (w == canvasW_ && h == canvasH_) return;
    canvasW_ = w;
    canvasH_ = h;
    // The bars were painted for the old size, so present() has to make them again. Clearing
    // presented_ below makes it draw even if the game's picture has not changed.
    bars_ = nullptr;
    if (auto* v = engine::Director::getInstance()->getOpenGLView())
        v->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    presented_ = false;
}

void WebFrontEnd::touch(int phase, double x, double y) { touches_->touch(phase, x, y); }

void WebFrontEnd::backKey() { touches_->back(); }

void WebFrontEnd::handlePageEvents() {
    auto& events = pageEvents();
    while (!events.empty()) {
        const PageEvent e = events.front();
        // Copied and removed before it is handled, so the queue is already in order if the
        // handling posts another event.
        events.pop_front();
        switch (e.kind) {
        case PageEvent::Down: touch(sim::SimAds::kTouchBegan, e.x, e.y); break;
        case PageEvent::Move: touch(sim::SimAds::kTouchMoved, e.x, e.y); break;
        case PageEvent::Up: touch(sim::SimAds::kTouchEnded, e.x, e.y); break;
        case PageEvent::Back: backKey(); break;
        case PageEvent::Hidden:
            // background_ keeps the game's two calls in pairs: a second Hidden, or a Shown with no
            // Hidden before it, is ignored.
            if (!background_) {
                background_ = true;
                app_->applicationDidEnterBackground();
                // Comes after the game's own background handler, so settings it changes there are
                // still written and synced.
                engine::UserDefault::instance().flush();
                page::syncStorage();
            }
            break;
        case PageEvent::Shown:
            if (background_) {
                background_ = false;
                app_->applicationWillEnterForeground();
            }
            break;
        }
    }
}

// Draws the scene at design size into frames_ and refreshes the overlay, but puts nothing on the
// canvas. It is called by the Director, by frame() when the Director has not drawn, and by shot().
// It clears presented_ only if the picture or the overlay changed.
void WebFrontEnd::render(engine::Scene* scene) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const engine::Size design = view->getDesignResolutionSize();
    const int w = std::max(1, static_cast<int>(std::lround(design.width)));
    const int h = std::max(1, static_cast<int>(std::lround(design.height)));
    if (!frames_) frames_ = std::make_unique<engine::FrameRenderer>(w, h, design);
    frames_->resize(w, h);
    frames_->setDesignSize(design);
    frames_->render(scene);
    if (!frames_->damage().empty()) presented_ = false;
    // The overlay is a picture of its own over the frame: painted again only when it changes
    // (a countdown's second), never read back from the GPU because the frame under it moved.
    const PixelRect game = viewportPixels(*view);
    const sim::OverlayLook look = sim::overlayLook(w, h, ads_.get(), host_, game.w, game.h);
    // The overlay is repainted when its description changes or when the design width no longer
    // fits the texture. With an empty area overlay_ stays null, and present() and shot() skip it.
    if (look.look != overlayLook_ || (overlay_ && overlay_->getPixelsWide() != w)) {
        overlayLook_ = look.look;
        overlay_ = nullptr;
        if (!look.area.empty()) {
            overlay_ = engine::Texture2D::createTransparent(w, h);
            if (overlay_) sim::paintOverlay(*overlay_, ads_.get(), host_, game.w, game.h);
        }
        presented_ = false;
    }
    rendered_ = true;
}

void WebFrontEnd::present() {
    if (presented_ || !frames_) return;
    const PixelRect game = viewportPixels(*engine::Director::getInstance()->getOpenGLView());
    // The page hears of the game's rectangle only when it moves or changes size, not at each
    // drawing.
    if (!(game == reportedGame_)) {
        reportedGame_ = game;
        page::reportGameRect(game.x, game.y, game.w, game.h);
    }
    engine::webgl::beginScreen(canvasW_, canvasH_, {0, 0, 0, 1});
    // Bars are needed only where the game does not fill the canvas. They are painted once and kept
    // until fitCanvas() drops them.
    if (!(game == PixelRect{0, 0, canvasW_, canvasH_})) {
        if (!bars_) {
            bars_ = engine::Texture2D::createTransparent(canvasW_, canvasH_);
            if (bars_) paintBars(*bars_, game);
        }
        if (bars_) engine::webgl::drawToScreen(*bars_, {0, 0, canvasW_, canvasH_});
    }
    engine::webgl::drawToScreen(*frames_->frame(), {game.x, game.y, game.w, game.h});
    if (overlay_) engine::webgl::drawToScreen(*overlay_, {game.x, game.y, game.w, game.h});
    presented_ = true;
}

void WebFrontEnd::frame() {
    const double started = emscripten_get_now();
    // Work posted last frame hands its result over now (the page has no second thread).
    engine::Worker::instance().waitUntilIdle();
    // The canvas is fitted before the events are handled, so touches meet a view that already has
    // the current size.
    fitCanvas();
    handlePageEvents();
    if (stopped_) return;
    // A fast run steps 1/60 s however long the work took, so game time does not depend on the
    // machine. A played run uses the measured time, clamped so that a long pause does not become
    // one huge step.
    const double dt = config_.fast ? 1.0 / 60.0 : engine::Director::clampFrameDelta((started - lastMs_) / 1000.0);
    lastMs_ = started;
    lastDt_ = dt;
    ads_->advance(dt);
    host_->advance(dt);
    // Cleared just before mainLoop, whose render callback sets it again; afterwards it tells
    // whether this frame still has to be drawn.
    rendered_ = false;
    engine::Director* d = engine::Director::getInstance();
    d->mainLoop(static_cast<float>(dt));

    if (engine::Scene* s = d->getRunningScene(); s != lastScene_.get()) {
        lastScene_ = s;
        // Goes up at each change of scene, so two visits to the same kind of screen can be told
        // apart. With no scene running the screen's serial is 0.
        ++serial_;
        screen_ = hooks_.describeScreen ? hooks_.describeScreen(s) : describeScreenByType(s);
        screen_.serial = s ? serial_ : 0;
        page::reportScreen(screen_.key());
    }
    // A played run yields after each frame. A fast one yields once 40 ms have passed since the
    // last time: with frames starting at 0, 3, 6 ms and so on, the one starting at 42 ms is the
    // first to do so.
    const bool yielding = !config_.fast || started - yieldedAtMs_ >= kFastYieldMs;
    if (yielding) {
        // In a fast run the Director does not draw every frame, so the scene is drawn here, just
        // before it is shown.
        if (!rendered_) render(d->getRunningScene());
        present();
        // Reported once, and after present(), so the home screen has been drawn to the canvas by
        // then.
        if (!homeSeen_ && screen_.name == "MainScreen") {
            homeSeen_ = true;
            page::reportHome();
        }
    }
    const double now = emscripten_get_now();
    if (!config_.fast) page::reportFrame(now - started);
    if (now - syncedAtMs_ >= kSyncMs) {
        syncedAtMs_ = now;
        page::syncStorage();
    }
    if (!yielding) return;
    // Taken before the wait, so the time the page keeps for itself counts towards the next 40 ms.
    yieldedAtMs_ = now;
    if (config_.fast) page::yieldToPage();
    else page::waitForAnimationFrame();
}

int WebFrontEnd::run() {
    while (!stopped_) frame();
    return 0;
}

void WebFrontEnd::run(double seconds) {
    double left = seconds;
    // Runs at least one frame, even for 0 seconds. The small margin absorbs rounding: 0.05 s at
    // 1/60 s a step ends after three frames, where a tiny remainder could otherwise cost a fourth.
    do {
        frame();
        left -= lastDt_;
    } while (left > 1e-9 && !stopped_);
}

void WebFrontEnd::touchDown(engine::Vec2 w) {
    // World positions become the view coordinates touch() takes, so autoplay's touches follow the
    // same path as the page's.
    const engine::Vec2 v = engine::Director::getInstance()->convertToUI(w);
    touch(sim::SimAds::kTouchBegan, v.x, v.y);
}
void WebFrontEnd::touchMove(engine::Vec2 w) {
    const engine::Vec2 v = engine::Director::getInstance()->convertToUI(w);
    touch(sim::SimAds::kTouchMoved, v.x, v.y);
}
void WebFrontEnd::touchUp(engine::Vec2 w) {
    const engine::Vec2 v = engine::Director::getInstance()->convertToUI(w);
    touch(sim::SimAds::kTouchEnded, v.x, v.y);
}

engine::Node* WebFrontEnd::find(const std::string& name) {
    return findNodeByName(engine::Director::getInstance()->getRunningScene(), name);
}

// The game's own pixels (768 × 1024 and the overlay), as a headless shot of the desktop has them.
bool WebFrontEnd::shot(const std::string& path) {
    // Drawn afresh, since in a fast run the last frames may not have been drawn at all.
    render(engine::Director::getInstance()->getRunningScene());
    if (!frames_) return false;
    if (!overlay_) return frames_->saveScreenshot(path);
    // Painted on the frame itself, as the desktop's shots are.
    const engine::Texture2D& frame = *frames_->frame();
    // The overlay is painted on a second texture, because present() draws the frame and overlay_
    // as separate layers.
    engine::Ptr<engine::Texture2D> picture =
        engine::Texture2D::createWithPixels(frame.getPixelsWide(), frame.getPixelsHigh(), frame.pixels());
    if (!picture) return false;
    const PixelRect game = viewportPixels(*engine::Director::getInstance()->getOpenGLView());
    sim::paintOverlay(*picture, ads_.get(), host_, game.w, game.h);
    std::string error;
    if (engine::savePng(*picture, path, error)) return true;
    engine::logError("autoplay", "cannot save " + path + ": " + error);
    return false;
}

int WebFrontEnd::runAutoplay(const AutoplayOptions& options) {
    AutoplayRegistry registry;
    if (hooks_.registerAutoplay) hooks_.registerAutoplay(registry);
    Autoplay autoplay(*this, registry, options);
    const int code = autoplay.run();
    std::string line = autoplay.error();
    // The error may span several lines; it is made into one for the log and the page's title.
    std::replace(line.begin(), line.end(), '\n', ' ');
    if (code != 0) engine::logError("autoplay", line);
    page::setTitle(code == 0 ? "Tortivo: done" : "Tortivo: failed: " + (line.empty() ? "exit " + std::to_string(code) : line));
    // The page stays up to be watched and played.
    config_.fast = false;
    engine::Director::getInstance()->setRenderEveryFrame(true);
    engine::Director::getInstance()->setEpochFollowsRealClock(true);
    // Returns only when the game quits, or at once if it already has, so the exit code reaches the
    // caller late; the title set above shows the result before that.
    run();
    return code;
}

}  // namespace platform::web
