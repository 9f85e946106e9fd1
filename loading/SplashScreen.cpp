/*
 * Shows two stacked splash pictures while advertising starts up in stages, then moves on to the
 * next scene. init schedules setPackageName, which loads the host's ads and queues the plug-in
 * start, which in turn schedules CallMethod. Each delay counts from the step before it, so the
 * steps fall at about 2 s, 5 s and 6 s after init.
 */
#include "loading/SplashScreen.hpp"

#include "ads/AdNetwork.hpp"
#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/scene/SceneTree.hpp"

namespace {
constexpr float kHostAdsAfter = 2.0f;      // from init: the host loads its ads
constexpr float kAdKitAfterHost = 3.0f;    // then the plug-in layer starts
constexpr float kHomeAfterAdKit = 1.0f;    // then the home screen opens
constexpr double kTallSecondSplashScaleY = 0.8;
}  // namespace

engine::Scene* SplashScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (SplashScreen* layer = SplashScreen::create()) scene->addChild(layer);
    return scene;
}

SplashScreen* SplashScreen::create() { return engine::createAutoreleased<SplashScreen>(); }

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    const engine::Size window = getSceneTree().visibleSize();
    const engine::Vec2 centre{window.width * 0.5f, window.height * 0.5f};

    firstSplash = engine::Sprite::create("SplashScreen.png");
    firstSplash->setName("firstSplash");
    firstSplash->setPosition(centre);
    firstSplash->setScale(layoutScale());
    addChild(firstSplash);

    secondSplash = engine::Sprite::create("SplashScreen2.png");
    secondSplash->setName("secondSplash");
    secondSplash->setPosition(centre);
    secondSplash->setScale(layoutScale());
    // Has to follow setScale, which would overwrite it; only the height changes, to 0.8 of the
    // vertical ratio. Launch sets isIphone5 before it builds this screen, so the first splash
    // takes this branch.
    if (isIphone5) secondSplash->setScaleY(static_cast<float>(designRatioY() * kTallSecondSplashScaleY));
    addChild(secondSplash);

    scheduleOnce([this](float) { setPackageName(); }, kHostAdsAfter, "setPackageName");
    return true;
}

void SplashScreen::setPackageName() {
    AdNetwork::getInstance()->AndroidAllAdLoad();
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kAdKitAfterHost),
        engine::CallFunc::create([this] {
            AdNetwork::getInstance()->initAdKit();
            AdNetwork::getInstance()->loadAdKit();
            // Scheduled from inside the callback, so the last second starts only after both ad kit
            // calls have returned.
            scheduleOnce([this](float) { CallMethod(); }, kHomeAfterAdKit, "CallMethod");
        })));
}

void SplashScreen::CallMethod() {
    // With no next scene the splash stays on screen, and nothing here tries again.
    if (engine::Scene* next = createSceneAfterSplash()) getSceneTree().replaceScene(next);
}
