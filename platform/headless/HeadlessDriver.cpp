/*
 * Plays the game without a window by hand-cranking the engine: the constructor clears the engine's
 * shared singletons and plugs simulated ads, a simulated host and the event log into them, and
 * start() then makes and launches the application. From there time moves only through step(),
 * which run(), the script commands and the drag loop all come down to. Touches and keys are queued
 * or handed to an ad card, and take effect as frames are stepped. Screenshots and dumps read the
 * present state without advancing it. The destructor undoes the wiring in an order that matters,
 * because the host, the ad kit and the director hold pointers into this object.
 */
#include "platform/headless/HeadlessDriver.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <thread>

#include "engine/base/Director.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/core/Worker.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/HostCalls.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/Platform.hpp"
#include "engine/services/UserDefault.hpp"
#include "platform/Paths.hpp"
#include "platform/WindowFrame.hpp"
#include "platform/headless/SceneQuery.hpp"
#include "platform/headless/ServiceEvents.hpp"
#include "platform/sim/Overlay.hpp"

namespace platform {

namespace {

// The one frame renderer of headless runs (screenshots), made on first use: a run that never
// asks for a picture never allocates one. It lives from shot to shot, so that a shot costs what
// changed since the one before.
struct Frames {
    std::unique_ptr<engine::FrameRenderer> renderer;
    sim::OverlaidFrames overlaid;
    // The size and design are set again on each call, not just at creation, because the game's
    // part of the window may differ from the last picture's.
    engine::FrameRenderer& get(int w, int h, engine::Size design) {
        if (!renderer)
            renderer = std::make_unique<engine::FrameRenderer>(w, h, design);
        renderer->resize(w, h);
        renderer->setDesignSize(design);
        return *renderer;
    }
};
Frames gFrames;

// Each type that StoredValue can hold must convert to a JsonValue; a new alternative without such
// a conversion stops this from compiling.
JsonValue storedJson(const engine::StoredValue& v) {
    return std::visit([](const auto& x) -> JsonValue { return JsonValue(x); }, v);
}

}  // namespace

// The fallback for games that supply no describeScreen hook. A null scene gives a default
// ScreenInfo, and the stage is left at its default because nothing here can tell it.
ScreenInfo describeScreenByType(engine::Scene* scene) {
    ScreenInfo info;
    if (!scene) return info;
    const auto& kids = scene->getChildren();
    // A scene without a layer of its own (a placeholder) is known by its name, if it has one.
    info.name = !kids.empty() ? kids.front()->typeName() : !scene->getName().empty() ? scene->getName() : scene->typeName();
    return info;
}

HeadlessDriver::HeadlessDriver(GameHooks hooks, HeadlessConfig config)
    : hooks_(std::move(hooks)), config_(std::move(config)) {
    engine::Director* d = engine::Director::getInstance();
    d->reset();
    engine::Audio::instance().reset();
    engine::Platform::instance().reset();
    engine::UserDefault::instance().reset();
    // A run starts from nothing: no picture of an earlier run kept aside.
    engine::TextureCache::instance().purge();
    auto& files = engine::FileUtils::instance();
    files.setWritablePath(config_.dataDir);

    // The time is counted in frames, not read from the machine: whatever is logged before the
    // first step has t = 0, and an event during frame 90 has t = 1.5.
    log_.setClock([this] { return now(); });
    log_.setKeepInMemory(config_.keepEvents);

    sim::SimAdsOptions adOptions;
    adOptions.fill = config_.ads;
    adOptions.autoCloseSeconds = config_.adAutoCloseSeconds;
    // What the ad networks want to run later goes through the director's task queue, so it runs
    // inside a frame and not in the middle of whatever call caused it.
    ads_ = std::make_unique<sim::SimAds>([d](std::function<void()> f) { d->postTask(std::move(f)); }, adOptions);
    ads_->setCallObserver([this](const std::string& net, const std::string& placement, const std::string& call,
                                 const JsonValue& result) { log_.ad(net, placement, call, result); });
    ads_->setEventObserver([this](const std::string& net, const std::string& handler, const std::string& placement,
                                  const JsonArray& args) { log_.adEvent(net, handler, placement, args); });
    // The engine gets a bare pointer while ads_ keeps the ownership, so the kit must be taken out
    // again before ads_ is destroyed.
    engine::installAdKit(ads_.get());

    sim::SimHost::Options hostOptions;
    hostOptions.classPath = hooks_.hostClassPath;
    hostOptions.network = config_.network;
    hostOptions.picturesDir = config_.picturesDir;
    // Read at each call, so the epoch start set further down still counts. The cast drops
    // fractions of a second.
    hostOptions.clock = [d] { return static_cast<std::time_t>(d->time()); };
    auto host = std::make_unique<sim::SimHost>(ads_.get(), hostOptions);
    // The pointer is kept before ownership moves to the Host facade below; it is good until that
    // facade is reset in the destructor.
    host_ = host.get();
    host_->setNatives(hooks_.natives);
    host_->setWords(hooks_.words);
    // Logged before the call, so that the native's line stands ahead of the events the native
    // itself causes.
    host_->setNativeRunner([this](const std::string& name, const JsonValue& arg, std::function<void()> call) {
        log_.native(name, arg);
        call();
    });
    host_->setQuitHandler([this] { quit(); });
    host_->setFileObserver([this](const std::string& n, const std::string& op, bool ok) { log_.file(n, op, ok); });
    host_->setNoticeObserver([this](const std::string& text) { log_.notice(text); });
    engine::Host::instance().setBackend(std::move(host));

    connectServiceEvents(log_, {config_.echoProblems, false});
    // After the log is connected, so that a user folder that is not there is reported in it.
    files.setSearchPaths(assetSearchPaths(config_.userAssetsDir, config_.assetsDir));

    // Without a configured epoch the run starts at the machine's time, so a game that looks at the
    // date can only be repeated exactly with one set.
    d->setEpochStart(config_.epoch ? *config_.epoch : static_cast<std::int64_t>(std::time(nullptr)));
    d->setRandomSeed(config_.seed);
    d->setOpenGLView(engine::GLView::createWithFrameSize("Tortivo", static_cast<float>(config_.width),
                                                         static_cast<float>(config_.height)));
    // For the frames the director draws itself. The renderer that comes back is not needed here;
    // shot() asks for its own.
    d->setRenderCallback([this](engine::Scene* s) { renderFrame(s); });
}

HeadlessDriver::~HeadlessDriver() {
    // Nothing may still be writing into the run's folders once it is over.
    engine::Worker::instance().waitUntilIdle();
    // The scenes go while the application, the host and the ads still exist, so that nothing they
    // call on their way out is already gone. The reference in lastScene_ has to be dropped as
    // well, or the last scene would outlive this reset.
    engine::Director::getInstance()->reset();
    lastScene_ = nullptr;
    app_.reset();
    disconnectServiceEvents();
    // Removed only if it is still this driver's kit; one installed by somebody else since then
    // stays.
    if (&engine::adKit() == ads_.get()) engine::installAdKit(nullptr);
    engine::Host::instance().reset();  // the simulated host goes with its facade slot
    // After the host, which was given a pointer to these ads when it was made.
    ads_.reset();
    engine::Audio::instance().reset();
    engine::Platform::instance().reset();
    engine::UserDefault::instance().reset();
    engine::TextureCache::instance().purge();
    gFrames.renderer.reset();
    log_.closeFile();
}

// A second call after success does nothing and returns true. Failure leaves started_ false and the
// reason in error_.
bool HeadlessDriver::start() {
    if (started_) return true;
    // Opened before the application is made, so the file has the launch from its first event. An
    // empty path means no file and is not a failure.
    if (!config_.logPath.empty() && !log_.openFile(config_.logPath, &error_)) return false;
    if (!hooks_.makeApplication) {
        error_ = "no game to run";
        return false;
    }
    app_ = hooks_.makeApplication();
    if (!app_) {
        error_ = "the game could not be made";
        return false;
    }
    app_->initGLContextAttrs();
    log_.lifecycle("launch");
    if (!app_->applicationDidFinishLaunching()) {
        error_ = "the game did not launch";
        return false;
    }
    // The networks measure the game's screen, the part of the window the game is shown in:
    // the banner is a tenth of its height.
    const PixelRect game = viewportPixels(*engine::Director::getInstance()->getOpenGLView());
    // Kept for renderFrame(), which lays out the overlay against this size. It stays empty until
    // the launch has succeeded.
    gameScreen_ = {static_cast<float>(game.w), static_cast<float>(game.h)};
    // A game area 1024 pixels high gives round(102.4) = 102.
    ads_->options().bannerHeight = static_cast<int>(std::lround(game.h * 0.1));
    started_ = true;
    return true;
}

engine::Scene* HeadlessDriver::runningScene() const { return engine::Director::getInstance()->getRunningScene(); }

void HeadlessDriver::step() {
    // Background work posted in the last frame hands its result over in this one, whatever the
    // machine's speed: runs repeat exactly.
    engine::Worker::instance().waitUntilIdle();
    // Counted before anything acts, so events of the first frame are stamped 1/60 s and not 0.
    ++frames_;
    // The networks and the host act first, so that what they post runs in this very frame.
    ads_->advance(kStep);
    host_->advance(kStep);
    engine::Director::getInstance()->mainLoop(static_cast<float>(kStep));
    // After the main loop, so a scene change is noticed in the frame that makes it; whatever that
    // loop logged stands before the `scene` line.
    watchScene();
}

// Looks at stopped_ before each frame: a quit during a frame lets that frame finish and prevents
// the next.
void HeadlessDriver::steps(int n) {
    for (int i = 0; i < n && !stopped_; ++i) step();
}

void HeadlessDriver::run(double seconds) {
    // Written as a negation so that NaN is turned away too, along with zero and negative times.
    if (!(seconds > 0)) return;
    // Rounded to whole frames, with at least one for any positive time: 0.5 s is 30 frames, and
    // 0.005 s rounds to 0 but still runs 1.
    steps(std::max(1, static_cast<int>(std::lround(seconds / kStep))));
}

// Compares the running scene with the one held from the last frame and, on a change, describes it
// and logs it. The first frames without a scene log nothing, since null equals the initial
// lastScene_.
void HeadlessDriver::watchScene() {
    engine::Scene* s = runningScene();
    if (s == lastScene_.get()) return;
    // Holding the scene keeps its address from being reused by the next one.
    lastScene_ = s;
    ++serial_;
    // Described once, as it arrives: what it shows (a kitchen's stage) is read while it is new.
    screen_ = hooks_.describeScreen ? hooks_.describeScreen(s) : describeScreenByType(s);
    // Serial 0 means that no scene runs, and resolve() relies on it for its message. The counter
    // itself moves on regardless: scene, none, scene gives 1, 0, 3.
    screen_.serial = s ? serial_ : 0;
    log_.scene(screen_.name, screen_.stage);
}

// The description made when the scene arrived; later changes inside the same scene do not show in
// it.
ScreenInfo HeadlessDriver::screen() { return screen_; }

engine::Vec2 HeadlessDriver::worldToView(engine::Vec2 world) const {
    return engine::Director::getInstance()->convertToUI(world);
}

engine::Vec2 HeadlessDriver::viewToWorld(engine::Vec2 view) const {
    return engine::Director::getInstance()->convertToGL(view);
}

void HeadlessDriver::touch(int phase, engine::Vec2 world) {
    // Indexed by the phase, so the SimAds touch constants must be 0, 1 and 2 in this order.
    static const char* kNames[] = {"began", "moved", "ended"};
    const engine::Vec2 view = worldToView(world);
    // Decided once, when the touch begins, and kept until it ends. If the card closes in between,
    // the rest of the touch still goes to the ads, and the game never gets an end without its
    // beginning.
    if (phase == sim::SimAds::kTouchBegan) cardTouch_ = ads_->card() != nullptr;
    log_.touch(kNames[phase], view.x, view.y, world.x, world.y);
    if (cardTouch_) {
        // The card covers the game, not the bars beside it.
        const PixelRect game = viewportPixels(*engine::Director::getInstance()->getOpenGLView());
        // Moved from window to game coordinates: with a bar 96 pixels wide on the left, view x 396
        // becomes 300.
        ads_->touch(phase, view.x - game.x, view.y - game.y, game.w, game.h);
        if (phase == sim::SimAds::kTouchEnded) cardTouch_ = false;
        return;
    }
    const engine::TouchPhase p = phase == sim::SimAds::kTouchBegan   ? engine::TouchPhase::Began
                               : phase == sim::SimAds::kTouchMoved ? engine::TouchPhase::Moved
                                                                   : engine::TouchPhase::Ended;
    // Always the same touch id, so there is one finger. The touch is only queued; a step() has to
    // follow for the game to react.
    engine::Director::getInstance()->queueTouch(p, 1, view.x, view.y);
}

void HeadlessDriver::touchDown(engine::Vec2 w) { touch(sim::SimAds::kTouchBegan, w); }
void HeadlessDriver::touchMove(engine::Vec2 w) { touch(sim::SimAds::kTouchMoved, w); }
void HeadlessDriver::touchUp(engine::Vec2 w) { touch(sim::SimAds::kTouchEnded, w); }

void HeadlessDriver::backKey() {
    log_.key("back");
    if (ads_->card()) {
        ads_->closeCard();  // the back key closes an ad, as on a phone
        return;
    }
    engine::Director* d = engine::Director::getInstance();
    // Press and release are queued together, with no frame between them.
    d->queueKey(engine::KeyCode::Back, true);
    d->queueKey(engine::KeyCode::Back, false);
}

engine::Node* HeadlessDriver::find(const std::string& name) { return findNodeByName(runningScene(), name); }

// Draws the given scene at the size the game has in the window, or at the configured window size
// while there is no view. The renderer it returns is shared and is drawn over by the next call.
engine::FrameRenderer& HeadlessDriver::renderFrame(engine::Scene* scene) {
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const PixelRect game = view ? viewportPixels(*view) : PixelRect{0, 0, config_.width, config_.height};
    const engine::Size design = view ? view->getDesignResolutionSize()
                                     : engine::Size(static_cast<float>(config_.width), static_cast<float>(config_.height));
    engine::FrameRenderer& fr = gFrames.get(game.w, game.h, design);
    // Frames drawn before start() has measured the screen use the present size instead.
    const engine::Size screen = gameScreen_.width > 0 ? gameScreen_ : engine::Size(game.w, game.h);
    gFrames.overlaid.render(fr, scene, ads_.get(), host_, screen.width, screen.height);
    return fr;
}

bool HeadlessDriver::shot(const std::string& path) {
    // Drawn anew rather than taken from the last frame, so touches or ads that changed something
    // since then are in the picture; no game time passes.
    engine::FrameRenderer& fr = renderFrame(runningScene());
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const PixelRect window{0, 0, config_.width, config_.height};
    const PixelRect game = view ? viewportPixels(*view) : window;
    bool ok = false;
    // Without bars the frame already is the window and is saved as it stands.
    if (game == window) {
        ok = fr.saveScreenshot(path);
    } else {
        // The whole window, as a player would see it: the game between its bars.
        ok = saveWindowPicture(*fr.frame(), window.w, window.h, game, path);
    }
    log_.file(path, "shot", ok);
    return ok;
}

JsonValue HeadlessDriver::dumpJson() {
    JsonValue v;
    v.set("t", now());
    v.set("screen", screen().key());
    engine::Scene* s = runningScene();
    v.set("scene", s ? dumpNode(*s) : JsonValue());
    // A game without a state hook gives an empty object, while a missing scene above gives null.
    v.set("state", hooks_.state ? hooks_.state() : JsonValue(JsonObject{}));
    JsonObject stored;
    for (const auto& [key, value] : engine::UserDefault::instance().values()) stored.emplace_back(key, storedJson(value));
    v.set("stored", std::move(stored));
    // These are the window's measurements, bars included. `adCard` is added only while a card is
    // up, so a reader has to test for the key.
    JsonObject screenInfo{{"width", config_.width}, {"height", config_.height}};
    if (const sim::AdCard* card = ads_->card())
        screenInfo.emplace_back("adCard", JsonObject{{"network", card->network}, {"placement", card->placement},
                                                     {"rewarded", card->rewarded}});
    screenInfo.emplace_back("banner", ads_->bannerHeight());
    screenInfo.emplace_back("notice", host_->notice());
    v.set("device", std::move(screenInfo));
    return v;
}

bool HeadlessDriver::dump(const std::string& path) {
    const std::string text = toJsonPretty(dumpJson());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check, because a failed write may only show when the buffer is flushed. A
    // file that could not be opened ends up here too, as the stream is then already in a failed
    // state.
    out.close();
    const bool ok = static_cast<bool>(out);
    if (!ok) engine::logError("headless", "cannot write the dump " + path);
    log_.file(path, "dump", ok);
    return ok;
}

bool HeadlessDriver::callNativeFromHostThread(const std::string& name, const std::string& arg) {
    // This path calls the exported natives directly, past the runner set in the constructor, so it
    // logs for itself. The line is written even if the name turns out not to be exported, and an
    // empty argument is logged as null.
    log_.native(name, arg.empty() ? JsonValue() : JsonValue(arg));
    // Written by the other thread and read only after join(), so it needs no lock.
    bool ok = false;
    // The host calls natives on its own UI thread; the natives hand their work to the main
    // thread. Waiting for the call to return keeps runs repeatable: its work is queued before
    // the next frame starts.
    std::thread hostThread([&] { ok = sim::callNative(hooks_.natives, name, arg); });
    hostThread.join();
    if (!ok) engine::logError("headless", "native " + name + (arg.empty() ? "" : " " + arg) + " cannot be called: the game does not export it");
    return ok;
}

// The flag keeps the two callbacks paired: a second background, or a foreground without a
// background, does nothing. It does not hold up step(); time goes on in the background.
void HeadlessDriver::background() {
    if (background_ || !app_) return;
    background_ = true;
    log_.lifecycle("background");
    app_->applicationDidEnterBackground();
}

void HeadlessDriver::foreground() {
    if (!background_ || !app_) return;
    background_ = false;
    log_.lifecycle("foreground");
    app_->applicationWillEnterForeground();
}

// Only raises a flag, since the host may ask for it in the middle of a frame; steps() and
// runScript() then stop by themselves. The flush comes first, so that what it logs stands before
// `quit`.
void HeadlessDriver::quit() {
    if (stopped_) return;
    engine::UserDefault::instance().flush();
    log_.lifecycle("quit");
    stopped_ = true;
}

bool HeadlessDriver::onScreen(engine::Vec2 world) const {
    const engine::Size s = engine::Director::getInstance()->getVisibleSize();
    return engine::Rect(0, 0, s.width, s.height).containsPoint(world);
}

std::string HeadlessDriver::offScreen(engine::Vec2 world) const {
    const engine::Size s = engine::Director::getInstance()->getVisibleSize();
    return engine::formatString("the target (%g, %g) is outside the screen (0..%g, 0..%g); the touch lands beside the game",
                                static_cast<double>(world.x), static_cast<double>(world.y),
                                static_cast<double>(s.width), static_cast<double>(s.height));
}

// An unnamed target is a world point in itself; for a named one x and y are an offset from the
// node's centre. A node centred at (384, 512) with offset (10, -20) gives (394, 492).
std::optional<engine::Vec2> HeadlessDriver::resolve(const ScriptTarget& t, std::string* why) {
    const engine::Vec2 offset(static_cast<float>(t.x), static_cast<float>(t.y));
    if (!t.named) return offset;
    engine::Node* n = find(t.name);
    if (!n) {
        if (why) *why = "no node named '" + t.name + "' on " + (screen().serial ? screen().key() : "the screen (no scene runs yet)");
        return std::nullopt;
    }
    return worldCentre(*n) + offset;
}

// Runs the commands in order and returns at the first one that cannot be carried out. A quit, from
// the script or the game, ends the loop with kExitOk.
int HeadlessDriver::runScript(const Script& script) {
    for (const ScriptCommand& c : script.commands) {
        if (stopped_) break;
        auto where = [&](const std::string& why) { return script.file + ":" + std::to_string(c.line) + ": " + why; };
        std::string why;
        std::optional<engine::Vec2> a, b;
        if (c.op == ScriptOp::Tap || c.op == ScriptOp::Down || c.op == ScriptOp::Move || c.op == ScriptOp::Up ||
            c.op == ScriptOp::Drag) {
            // All targets are resolved before the first touch, so a drag whose end is missing
            // never leaves a finger down. The end point is fixed here as well: a node that moves
            // during the drag is not followed.
            a = resolve(c.target, &why);
            if (a && c.op == ScriptOp::Drag) b = resolve(c.target2, &why);
            if (!a || (c.op == ScriptOp::Drag && !b)) {
                const std::string msg = where(why);
                std::fprintf(stderr, "%s\n", msg.c_str());
                log_.error(msg);
                return kExitTargetMissing;
            }
            // The touch is still made: it lands on a bar beside the game, and touches nothing.
            for (const std::optional<engine::Vec2>& p : {a, b})
                if (p && !onScreen(*p)) engine::logWarning("script", where(offScreen(*p)));
        }
        switch (c.op) {
        case ScriptOp::Wait: run(c.seconds); break;
        case ScriptOp::Tap:
            touchDown(*a);
            // The frame between lets the game see the finger down before it is lifted.
            step();
            touchUp(*a);
            step();
            break;
        case ScriptOp::Down: touchDown(*a); step(); break;
        case ScriptOp::Move: touchMove(*a); step(); break;
        case ScriptOp::Up: touchUp(*a); step(); break;
        case ScriptOp::Drag: {
            // The time is spent on the moves: 0.5 s makes 30 of them, plus one frame each for the
            // press and the release. Zero seconds still makes one move.
            const int n = std::max(1, static_cast<int>(std::lround(c.seconds / kStep)));
            touchDown(*a);
            step();
            for (int f = 1; f <= n; ++f) {
                // The last move has f = n, a factor of 1, so the finger reaches the end point
                // before it is lifted there.
                touchMove(*a + (*b - *a) * (static_cast<float>(f) / static_cast<float>(n)));
                step();
            }
            touchUp(*b);
            step();
            break;
        }
        case ScriptOp::Key: backKey(); step(); break;
        // Background and foreground call the application at once and step no frame, so they take
        // no game time.
        case ScriptOp::Background: background(); break;
        case ScriptOp::Foreground: foreground(); break;
        case ScriptOp::Shot:
        case ScriptOp::Dump:
            if (!(c.op == ScriptOp::Shot ? shot(c.name) : dump(c.name))) {
                const std::string msg = where("cannot write " + c.name);
                std::fprintf(stderr, "%s\n", msg.c_str());
                log_.error(msg);
                return kExitFailed;
            }
            break;
        // Only the first argument is passed on. A native that cannot be called is logged as an
        // error, and the script continues.
        case ScriptOp::Native: callNativeFromHostThread(c.name, c.args.empty() ? std::string() : c.args[0]); break;
        case ScriptOp::HostNetwork: host_->setNetwork(c.on); break;
        case ScriptOp::HostMissing: host_->setMissing(c.name); break;
        case ScriptOp::Ads:
            // An unknown name leaves the present fill as it is.
            if (auto f = sim::adFillFromName(c.name)) ads_->setFill(*f);
            break;
        case ScriptOp::AdEvent:
            // Logged, but not fatal: the script goes on and the exit code is not affected.
            if (!ads_->inject(c.name, c.placement, c.event, c.args)) log_.error(where("the ad event cannot be made"));
            break;
        case ScriptOp::Quit: quit(); break;
        }
    }
    return kExitOk;
}

int HeadlessDriver::runAutoplay(const AutoplayOptions& options) {
    AutoplayRegistry registry;
    // Without the hook the registry stays empty and the autoplay runs with no moves registered by
    // the game.
    if (hooks_.registerAutoplay) hooks_.registerAutoplay(registry);
    Autoplay autoplay(*this, registry, options);
    const int code = autoplay.run();
    // The reason goes both to stderr and into the log, as for a script; the autoplay's own code is
    // returned unchanged.
    if (code != 0) {
        std::fprintf(stderr, "%s\n", autoplay.error().c_str());
        log_.error(autoplay.error());
    }
    return code;
}

}  // namespace platform
