#include "platform/desktop/DesktopFrontEnd.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/base/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/HostCalls.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/Platform.hpp"
#include "engine/services/UserDefault.hpp"
#include "platform/Paths.hpp"
#include "platform/WindowFrame.hpp"
#include "platform/desktop/DesktopWindow.hpp"
#include "platform/desktop/SdlAudio.hpp"
#include "platform/desktop/SdlPlatform.hpp"
#include "platform/headless/SceneQuery.hpp"
#include "platform/headless/ServiceEvents.hpp"
#include "platform/sim/HostedTouches.hpp"
#include "platform/sim/Overlay.hpp"

namespace platform::desktop {

namespace {
// While the window is away the loop only keeps an eye on its events.
constexpr Uint32 kBackgroundPollMs = 50;
}  // namespace

DesktopFrontEnd::DesktopFrontEnd(GameHooks hooks, DesktopConfig config)
    : hooks_(std::move(hooks)), config_(std::move(config)) {}

// Teardown goes from the users to what they use. Scenes and application go first, while sound, ads
// and window still exist; the host goes before ads_ because it was built with a pointer to it, and
// the ad kit is uninstalled only if it is still this one. This also runs after a start() that
// failed halfway, so members may be null here.
DesktopFrontEnd::~DesktopFrontEnd() {
    engine::Director::getInstance()->reset();
    lastScene_ = nullptr;
    app_.reset();
    if (logging_) disconnectServiceEvents();
    if (&engine::adKit() == ads_.get()) engine::installAdKit(nullptr);
    engine::Host::instance().reset();
    ads_.reset();
    engine::Audio::instance().reset();  // closes the sound device before SDL goes
    engine::Platform::instance().reset();
    frames_.reset();
    window_.reset();
    SDL_Quit();
}

bool DesktopFrontEnd::start() {
    window_ = DesktopWindow::open(config_.width, config_.height, "Tortivo", &error_);
    if (!window_) return false;

    auto& files = engine::FileUtils::instance();
    files.setWritablePath(config_.dataDir);

    if (!config_.mute) {
        if (auto audio = SdlAudio::open()) engine::Audio::instance().setBackend(std::move(audio));
    }

    engine::Director* d = engine::Director::getInstance();
    sim::SimAdsOptions adOptions;
    adOptions.fill = config_.ads;
    ads_ = std::make_unique<sim::SimAds>([d](std::function<void()> f) { d->postTask(std::move(f)); }, adOptions);
    engine::installAdKit(ads_.get());

    sim::SimHost::Options hostOptions;
    hostOptions.classPath = hooks_.hostClassPath;
    hostOptions.network = config_.network;
    hostOptions.picturesDir = config_.picturesDir;
    auto host = std::make_unique<sim::SimHost>(ads_.get(), hostOptions);
    host_ = host.get();
    host_->setNatives(hooks_.natives);
    host_->setWords(hooks_.words);
    host_->setClipboard([this](const std::string& text) { window_->setClipboard(text); });
    host_->setQuitHandler([this] { quit(); });
    engine::Host::instance().setBackend(std::move(host));
    touches_ = std::make_unique<sim::HostedTouches>(*ads_, *host_);
    // The game's message boxes are the host's own, drawn over the game: SDL's box blocks the
    // frame loop (and whatever the game asks after it) until OK, and lands where the window
    // manager likes, often off the game or off the window.
    engine::Platform::instance().setBackend(
        std::make_unique<sim::HostMessageBoxes>(*host_, std::make_unique<SdlPlatform>(window_->sdlWindow())));

    if (!config_.logPath.empty()) {
        if (!log_.openFile(config_.logPath, &error_)) return false;
        log_.setClock([this] { return gameSeconds_; });
        connectServiceEvents(log_, {true, false});
        ads_->setCallObserver([this](const std::string& n, const std::string& p, const std::string& c,
                                     const JsonValue& r) { log_.ad(n, p, c, r); });
        ads_->setEventObserver([this](const std::string& n, const std::string& h, const std::string& p,
                                      const JsonArray& a) { log_.adEvent(n, h, p, a); });
        host_->setNativeRunner([this](const std::string& name, const JsonValue& arg, std::function<void()> call) {
            log_.native(name, arg);
            call();
        });
        host_->setFileObserver([this](const std::string& n, const std::string& op, bool ok) { log_.file(n, op, ok); });
        host_->setNoticeObserver([this](const std::string& t) { log_.notice(t); });
        logging_ = true;
    }
    // After the log is connected, so that a user folder that is not there is reported in it.
    files.setSearchPaths(assetSearchPaths(config_.userAssetsDir, config_.assetsDir));

    d->setEpochFollowsRealClock(true);
    d->setRandomSeed(config_.seed ? *config_.seed : static_cast<unsigned>(std::time(nullptr)));
    d->setOpenGLView(engine::GLView::createWithFrameSize("Tortivo", static_cast<float>(window_->width()),
                                                         static_cast<float>(window_->height())));
    d->setRenderEveryFrame(true);
    d->setRenderCallback([this](engine::Scene* s) { render(s); });

    if (!hooks_.makeApplication || !(app_ = hooks_.makeApplication())) {
        error_ = "no game to run";
        return false;
    }
    app_->initGLContextAttrs();
    if (logging_) log_.lifecycle("launch");
    if (!app_->applicationDidFinishLaunching()) {
        error_ = "the game did not launch";
        return false;
    }
    // The networks measure the game's screen, the part of the window the game is shown in:
    // the banner is a tenth of its height. It keeps that share of the game when the window
    // changes size.
    const PixelRect game = viewportPixels(*d->getOpenGLView());
    gameScreen_ = {static_cast<float>(game.w), static_cast<float>(game.h)};
    ads_->options().bannerHeight = static_cast<int>(std::lround(game.h * 0.1));
    lastTicks_ = SDL_GetPerformanceCounter();
    return true;
}

SDL_Window* DesktopFrontEnd::sdlWindow() const { return window_ ? window_->sdlWindow() : nullptr; }

// Both the window's close and the host's quit handler lead here, and a second call does nothing.
// It sets a flag and destroys nothing, so it may be called from inside a running frame.
void DesktopFrontEnd::quit() {
    if (stopped_) return;
    engine::UserDefault::instance().flush();
    if (logging_) log_.lifecycle("quit");
    stopped_ = true;
}

void DesktopFrontEnd::touch(int phase, double x, double y) {
    static const char* kNames[] = {"began", "moved", "ended"};
    engine::Director* d = engine::Director::getInstance();
    if (logging_) {
        const engine::Vec2 w = d->convertToGL({static_cast<float>(x), static_cast<float>(y)});
        log_.touch(kNames[phase], static_cast<float>(x), static_cast<float>(y), w.x, w.y);
    }
    touches_->touch(phase, x, y);
}

void DesktopFrontEnd::backKey() {
    if (logging_) log_.key("back");
    touches_->back();
}

// Empties the window's queue before the time step. A quit among the events does not stop the
// draining; frame() checks stopped_ afterwards.
void DesktopFrontEnd::handleWindowEvents() {
    WindowEvent e;
    while (window_->poll(e)) {
        switch (e.kind) {
        case WindowEvent::TouchDown: touch(sim::SimAds::kTouchBegan, e.x, e.y); break;
        case WindowEvent::TouchMove: touch(sim::SimAds::kTouchMoved, e.x, e.y); break;
        case WindowEvent::TouchUp: touch(sim::SimAds::kTouchEnded, e.x, e.y); break;
        case WindowEvent::Back: backKey(); break;
        case WindowEvent::Quit: quit(); break;
        case WindowEvent::Resized:
            // The game keeps its design resolution; it is fitted into the new shape.
            if (auto* v = engine::Director::getInstance()->getOpenGLView()) {
                v->setFrameSize(static_cast<float>(window_->width()), static_cast<float>(window_->height()));
                window_->setGameRect(viewportPixels(*v));
            }
            break;
        case WindowEvent::Background:
            // background_ keeps the two lifecycle calls in pairs, and frame() reads it to slow the
            // loop down.
            if (!background_) {
                background_ = true;
                if (logging_) log_.lifecycle("background");
                app_->applicationDidEnterBackground();
            }
            break;
        case WindowEvent::Foreground:
            if (background_) {
                background_ = false;
                if (logging_) log_.lifecycle("foreground");
                app_->applicationWillEnterForeground();
            }
            break;
        }
    }
}

// Reached from the Director's render callback, from frame() when the Director drew nothing, and
// from shot() before the first picture. The frame has design resolution whatever the window's
// size; present() does the scaling.
void DesktopFrontEnd::render(engine::Scene* scene) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const engine::Size design = view->getDesignResolutionSize();
    const int w = std::max(1, static_cast<int>(std::lround(design.width)));
    const int h = std::max(1, static_cast<int>(std::lround(design.height)));
    if (!frames_) frames_ = std::make_unique<engine::FrameRenderer>(w, h, design);
    frames_->resize(w, h);
    frames_->setDesignSize(design);
    // Only what changed is drawn and uploaded; a frame where nothing changed costs next to nothing.
    engine::Texture2D* f = overlaid_.render(*frames_, scene, ads_.get(), host_, gameScreen_.width, gameScreen_.height);
    window_->setGameRect(viewportPixels(*view));
    window_->present(*f, frames_->damage());
    rendered_ = true;
}

void DesktopFrontEnd::frame() {
    handleWindowEvents();
    if (stopped_) return;
    const std::uint64_t nowTicks = SDL_GetPerformanceCounter();
    const double real = static_cast<double>(nowTicks - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTicks_ = nowTicks;
    const float dt = engine::Director::clampFrameDelta(real);
    lastDt_ = dt;
    gameSeconds_ += dt;
    ads_->advance(dt);
    host_->advance(dt);
    rendered_ = false;
    engine::Director* d = engine::Director::getInstance();
    d->mainLoop(dt);

    if (engine::Scene* s = d->getRunningScene(); s != lastScene_.get()) {
        lastScene_ = s;
        ++serial_;
        screen_ = hooks_.describeScreen ? hooks_.describeScreen(s) : describeScreenByType(s);
        screen_.serial = s ? serial_ : 0;
        if (logging_) log_.scene(screen_.name, screen_.stage);
    }
    // A paused game draws nothing of its own, but the ad card lives on over the last picture:
    // drawing the unchanged scene again costs nothing, and the card is painted where it changed.
    if (!rendered_ && frames_) render(d->getRunningScene());
    if (background_) {
        SDL_Delay(kBackgroundPollMs);
        return;
    }
    // Without vertical sync the loop would spin: wait out the rest of the frame interval, no
    // shorter than the screen's (a frame it cannot show is a frame drawn for nothing).
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - nowTicks) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    const double rest = std::max(d->getAnimationInterval(), 1.0 / window_->refreshRate()) - spent;
    if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
}

int DesktopFrontEnd::run() {
    while (!stopped_) frame();
    return 0;
}

// Counts clamped game time, not wall time, and plays at least one frame even for 0 seconds. With
// frames of 0.02 s, run(0.05) plays three. The 1e-9 keeps a rounding remainder from costing
// another frame.
void DesktopFrontEnd::run(double seconds) {
    double left = seconds;
    do {
        frame();
        left -= lastDt_;
    } while (left > 1e-9 && !stopped_);
}

// World points are turned into view coordinates and sent through the same touch() as the mouse, so
// these touches are logged and land on an open ad card in the same way.
void DesktopFrontEnd::touchDown(engine::Vec2 w) {
    const engine::Vec2 v = engine::Director::getInstance()->convertToUI(w);
    touch(sim::SimAds::kTouchBegan, v.x, v.y);
}
void DesktopFrontEnd::touchMove(engine::Vec2 w) {
    const engine::Vec2 v = engine::Director::getInstance()->convertToUI(w);
    touch(sim::SimAds::kTouchMoved, v.x, v.y);
}
void DesktopFrontEnd::touchUp(engine::Vec2 w) {
    const engine::Vec2 v = engine::Director::getInstance()->convertToUI(w);
    touch(sim::SimAds::kTouchEnded, v.x, v.y);
}

engine::Node* DesktopFrontEnd::find(const std::string& name) {
    return findNodeByName(engine::Director::getInstance()->getRunningScene(), name);
}

// Saves the last frame drawn; a new one is rendered only when there has been none yet.
bool DesktopFrontEnd::shot(const std::string& path) {
    if (!frames_) render(engine::Director::getInstance()->getRunningScene());
    if (!frames_) return false;
    const PixelRect game = viewportPixels(*engine::Director::getInstance()->getOpenGLView());
    if (game == PixelRect{0, 0, window_->width(), window_->height()}) return frames_->saveScreenshot(path);
    // What the window shows: the game between its bars.
    return saveWindowPicture(*frames_->frame(), window_->width(), window_->height(), game, path);
}

int DesktopFrontEnd::runAutoplay(const AutoplayOptions& options) {
    AutoplayRegistry registry;
    if (hooks_.registerAutoplay) hooks_.registerAutoplay(registry);
    Autoplay autoplay(*this, registry, options);
    const int code = autoplay.run();
    if (code != 0) std::fprintf(stderr, "%s\n", autoplay.error().c_str());
    // A counted run ends with its last cake, as it does headless; the one cake of a plain
    // autoplay stays up to be watched until the window is closed. (A loop without a count has
    // already run until the window closed.)
    if (code == 0 && !options.loop && options.cakes <= 0) run();
    else quit();
    return code;
}

}  // namespace platform::desktop
