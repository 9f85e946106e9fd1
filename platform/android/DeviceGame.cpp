#include "platform/android/DeviceGame.hpp"

#include <cmath>

#include "engine/base/Application.hpp"
#include "engine/base/Director.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/UserDefault.hpp"
#include "launch/GameApp.hpp"
#include "platform/GameHooks.hpp"
#include "platform/Paths.hpp"
#include "platform/android/SilentAudio.hpp"

namespace platform::android {
namespace {

constexpr const char* kTag = "game";

}  // namespace

DeviceGame& DeviceGame::instance() {
    // Never destroyed: the JVM may call a native while the process exits.
    static DeviceGame* const game = new DeviceGame();
    return *game;
}

// ------------------------------------------------------------------------------ lifecycle

void DeviceGame::create(void* jniEnv, const Folders& folders) {
    std::lock_guard lock(mutex_);
    if (created_) {
        engine::logWarning(kTag, "the game is created already; this create changes nothing");
        return;
    }
    engine::FileUtils& files = engine::FileUtils::instance();
    if (!folders.writableDir.empty()) files.setWritablePath(folders.writableDir);
    files.setSearchPaths(assetSearchPaths(userAssetsDir({}), folders.assetsDir));
    SilentAudio::install();
    installFrameLoop();
    // JNI_OnLoad made the first application; after a destroy, the start entry point runs again.
    if (!engine::Application::getInstance()) tortivo_app_init(jniEnv);
    created_ = true;
}

void DeviceGame::installFrameLoop() {
    engine::Director* d = engine::Director::getInstance();
    // The ad clock is the phone's clock: time in the background counts towards the spacing.
    d->setEpochFollowsRealClock(true);
    d->setRenderEveryFrame(true);
    d->setRenderCallback([this](engine::Scene* scene) { render(scene); });
}

bool DeviceGame::surface(int width, int height, float density) {
    std::lock_guard lock(mutex_);
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        engine::logError(kTag, "a surface of " + std::to_string(width) + " x " + std::to_string(height) +
                                   " pixels cannot show the game; ignored");
        return false;
    }
    if (!created_) {
        engine::logError(kTag, "a surface before the game was created; ignored");
        return false;
    }
    if (!(std::isfinite(density) && density > 0.0f)) {
        engine::logWarning(kTag, "surface density " + engine::formatString("%g", static_cast<double>(density)) +
                                     " is not a density; taken as 1");
        density = 1.0f;
    }
    engine::logInfo(kTag, "surface " + std::to_string(width) + " x " + std::to_string(height) + " pixels, density " +
                              engine::formatString("%g", static_cast<double>(density)));
    width_ = width;
    height_ = height;
    wholeFrameDue_ = true;

    engine::Director* d = engine::Director::getInstance();
    if (engine::GLView* view = d->getOpenGLView()) {
        // The game keeps the layout it launched with; it is fitted into the new shape.
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    } else {
        d->setOpenGLView(engine::GLView::createWithFrameSize(kViewName, static_cast<float>(width),
                                                             static_cast<float>(height)));
    }
    if (launched_) return true;

    engine::Application* app = engine::Application::getInstance();
    if (!app) {
        engine::logError(kTag, "no application to launch");
        return false;
    }
    app->initGLContextAttrs();
    if (!app->applicationDidFinishLaunching()) {
        engine::logError(kTag, "the application refused to launch");
        return false;
    }
    launched_ = true;
    clock_.restart();
    if (paused_) app->applicationDidEnterBackground();
    openInput(!paused_);
    return true;
}

void DeviceGame::pause() {
    std::lock_guard lock(mutex_);
    if (paused_) return;
    paused_ = true;
    // The finger cannot stay on a screen the player no longer sees.
    openInput(false);
    if (!launched_) return;
    engine::Application::getInstance()->applicationDidEnterBackground();
    // The host may be ended at any moment from here on.
    engine::UserDefault::instance().flush();
}

void DeviceGame::resume() {
    std::lock_guard lock(mutex_);
    if (!paused_) return;
    paused_ = false;
    clock_.restart();
    // Whatever the host showed while away is not to be trusted: the next frame goes over whole.
    wholeFrameDue_ = true;
    if (!launched_) return;
    engine::Application::getInstance()->applicationWillEnterForeground();
    openInput(true);
}

void DeviceGame::destroy() {
    std::lock_guard lock(mutex_);
    if (!created_) return;
    openInput(false);
    lastScene_ = nullptr;
    engine::Director::getInstance()->reset();
    tortivo_app_end();
    engine::TextureCache::instance().removeAllTextures();
    engine::UserDefault::instance().flush();
    engine::UserDefault::instance().reset();
    frames_.reset();
    surface_ = nullptr;
    created_ = launched_ = paused_ = false;
    width_ = height_ = 0;
    clock_.restart();
    wholeFrameDue_ = true;
    lastBuffer_ = nullptr;
    reportedShortBufferFor_ = 0;
    engine::logInfo(kTag, "destroyed");
}

// ------------------------------------------------------------------------------ frames

bool DeviceGame::frame(std::int64_t frameTimeNanos, std::uint8_t* rgba, std::size_t capacity, PixelRect* changed) {
    std::lock_guard lock(mutex_);
    if (changed) *changed = {};
    if (!launched_) return false;
    rendered_ = false;
    engine::Director::getInstance()->mainLoop(clock_.step(frameTimeNanos));
    watchScreen();
    if (!rendered_) return false;

    const std::size_t needed = rgbaFrameBytes(width_, height_);
    if (!rgba || capacity < needed) {
        if (reportedShortBufferFor_ != needed) {
            reportedShortBufferFor_ = needed;
            engine::logError(kTag, "the frame needs a direct buffer of " + std::to_string(needed) + " bytes, got " +
                                       (rgba ? std::to_string(capacity) : std::string("none")) + "; nothing drawn");
        }
        return false;
    }
    // A buffer the host has not had from us before holds none of the earlier frames.
    if (rgba != lastBuffer_ || !changed) wholeFrameDue_ = true;
    const PixelRect region = wholeFrameDue_ ? PixelRect{0, 0, width_, height_} : changedRegion();
    copyAsRgba(surfacePicture(), region, rgba);
    lastBuffer_ = rgba;
    wholeFrameDue_ = false;
    if (changed) *changed = region;
    return !region.empty();
}

// The part of the new frame that differs from the one the host holds: the box of what the
// renderer drew again (nothing, when nothing changed).
PixelRect DeviceGame::changedRegion() const {
    engine::PixelRect box;
    for (const engine::PixelRect& r : frames_->damage()) box = box.unite(r);
    return clampToFrame({box.x, box.y, box.w, box.h}, width_, height_);
}

void DeviceGame::render(engine::Scene* scene) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    const engine::Size design = view->getDesignResolutionSize();
    // A surface of another shape than the game's shows it whole between bars, as the touches
    // are read through the same viewport.
    const platform::PixelRect game = platform::viewportPixels(*view);
    if (!frames_ || frames_->frame()->getPixelsWide() != game.w || frames_->frame()->getPixelsHigh() != game.h ||
        frames_->designSize() != design) {
        frames_ = std::make_unique<engine::FrameRenderer>(game.w, game.h, design);
        wholeFrameDue_ = true;
    }
    frames_->render(scene);
    if (!(game == platform::PixelRect{0, 0, width_, height_})) {
        if (!surface_ || surface_->getPixelsWide() != width_ || surface_->getPixelsHigh() != height_ ||
            !(surfaceGame_ == game)) {
            surface_ = engine::Texture2D::createTransparent(width_, height_);
            if (surface_) platform::paintBars(*surface_, game);
            surfaceGame_ = game;
            wholeFrameDue_ = true;
        }
        if (surface_) platform::placeGame(*surface_, *frames_->frame(), game);
    } else {
        surface_ = nullptr;
    }
    rendered_ = true;
}

const engine::Texture2D& DeviceGame::surfacePicture() const { return surface_ ? *surface_ : *frames_->frame(); }

void DeviceGame::watchScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == lastScene_.get()) return;
    // Held, so that the next scene cannot take its address and pass unnoticed.
    lastScene_ = scene;
    if (scene) engine::logInfo(kTag, "screen " + describeScreenByType(scene).name);
}

// ------------------------------------------------------------------------------ input

void DeviceGame::openInput(bool open) {
    std::lock_guard lock(inputMutex_);
    inputOpen_ = open;
    if (open) return;
    if (const auto cancelled = finger_.cancel())
        engine::Director::getInstance()->queueTouch(cancelled->phase, 1, cancelled->x, cancelled->y);
}

void DeviceGame::touch(int action, int pointerId, float x, float y) {
    std::lock_guard lock(inputMutex_);
    if (!inputOpen_) return;
    if (const auto event = finger_.feed(action, pointerId, x, y))
        engine::Director::getInstance()->queueTouch(event->phase, 1, event->x, event->y);
}

void DeviceGame::backKey() {
    std::lock_guard lock(inputMutex_);
    if (!inputOpen_) return;
    engine::Director* d = engine::Director::getInstance();
    d->queueKey(engine::KeyCode::Back, true);
    d->queueKey(engine::KeyCode::Back, false);
}

// ------------------------------------------------------------------------------ observers

void DeviceGame::observe(const std::function<void()>& look) {
    std::lock_guard lock(mutex_);
    look();
}

const engine::Texture2D* DeviceGame::latestFrame() const { return frames_ ? &surfacePicture() : nullptr; }

}  // namespace platform::android
