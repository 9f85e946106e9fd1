#include "launch/GameApp.hpp"

#include <memory>

#include "app/EpochClock.hpp"
#include "app/GameState.hpp"
#include "app/Language.hpp"
#include "app/NativeBridge.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/base/Director.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/UserDefault.hpp"
#include "home/MainScreen.hpp"
#include "kitchen/Tortivo.hpp"
#include "loading/SplashScreen.hpp"

namespace {

constexpr float kFrameInterval = 1.0f / 60.0f;
constexpr float kMusicVolumeOn = 0.5f;
constexpr float kEffectsVolumeOn = 1.0f;
constexpr int kPortraitTopBarHeight = 44;

// The game is laid out for portrait only. Any other window shows the whole of it, centred,
// with bars beside it: stretched it would turn round dials into ellipses, and a landscape
// layout of the portrait game cut off its top.
constexpr engine::Size kDesignResolution{768.0f, 1024.0f};

}  // namespace

GameApp::~GameApp() = default;

void GameApp::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::GLView::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    // The screens below open the home screen and the kitchen by these routes, never by name.
    setHomeSceneFactory(&MainScreen::createScene);
    setKitchenSceneFactory(&Tortivo::createScene);

    engine::Director* director = &this->director();
    engine::UserDefault& store = engine::UserDefault::instance();

    // Before the first picture: the splash already has words.
    applyLanguage();

    // The window as the device gives it: measured before a design resolution replaces it.
    engine::GLView* view = director->getOpenGLView();
    if (!view) {
        view = engine::GLView::create(kViewName);
        director->setOpenGLView(view);
    }
    const engine::Size window = director->getVisibleSize();
    Win_SizeX = window.width;
    Win_SizeY = window.height;

    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);

    // A rewarded video never carries over from an earlier run; the first run on a device
    // also starts the review prompt afresh.
    NativeBridge::SetUserDefaultBool(StoredKey::IsVideoComplated, false);
    if (!NativeBridge::GetUserDefaultBool(StoredKey::isGameLaunchFirstTime1)) {
        NativeBridge::SetUserDefaultBool(StoredKey::isGameLaunchFirstTime1, true);
        NativeBridge::SetUserDefaultBool(StoredKey::IsRivewDone, false);
    }

    // No spacing, or one below a second, means the store never held a real one.
    const int storedSpacing = store.getInt(StoredKey::SECOND_AFTER_AD);
    if (storedSpacing < 1) {
        SECOND_AFTER_AD = kDefaultSecondsAfterAd;
        store.setInt(StoredKey::SECOND_AFTER_AD, SECOND_AFTER_AD);
        store.flush();
    } else {
        SECOND_AFTER_AD = storedSpacing;
    }

    // An ad is due at the first due test a whole second from now. The stored form is
    // 32 bits (see storedAdClock); the subtraction wraps like the stored clock does.
    const auto launchClock = static_cast<std::uint32_t>(storedAdClock(epochSecondsNow()));
    store.setInt(StoredKey::AdCounter,
                 static_cast<std::int32_t>(launchClock - static_cast<std::uint32_t>(SECOND_AFTER_AD)));
    store.flush();

    // Every launch starts unscaled; a banner arriving later shrinks it again.
    store.setFloat(StoredKey::AdScale, 1.0f);
    store.flush();

    view->setDesignResolutionSize(kDesignResolution.width, kDesignResolution.height,
                                  engine::ResolutionPolicy::ShowAll);
    // A banner's height is measured against the screen the game is shown on, which in a window
    // of another shape is the part the design covers.
    CurscreenSize = view->getViewportRect().size;

    // Every window shows the portrait layout, and the portrait layout keeps room for the top bar.
    isIphone5 = true;
    I5_Height = kPortraitTopBarHeight;

    // Every scene, the first one included, keeps the banner's view scale.
    NativeBridge::installViewScaleHooks(*director);
    director->runWithScene(SplashScreen::createScene());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    director().pause();
    engine::Audio::instance().setBackgroundMusicVolume(0.0f);
    engine::Audio::instance().setEffectsVolume(0.0f);
}

void GameApp::applicationWillEnterForeground() {
    director().resume();
    if (isBG_Sound) {
        engine::Audio::instance().setBackgroundMusicVolume(kMusicVolumeOn);
        engine::Audio::instance().setEffectsVolume(kEffectsVolumeOn);
    }
}

// ------------------------------------------------------------------- start entry point

namespace {
std::unique_ptr<GameApp>& applicationOwner() {
    static std::unique_ptr<GameApp> owner;
    return owner;
}
}  // namespace

extern "C" void tortivo_app_init(void* /*jniEnv*/) {
    engine::logDebug("main", "tortivo_app_init");
    // Destroy an instance left from an earlier load before the new one registers itself.
    applicationOwner().reset();
    applicationOwner() = std::make_unique<GameApp>();
}

extern "C" void tortivo_app_end() {
    engine::logDebug("main", "tortivo_app_end");
    applicationOwner().reset();
    resetGameState();
}
