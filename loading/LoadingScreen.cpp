/*
 * Builds a layer with a still picture and a repeating animation and, when IsLastViewOpn is set,
 * also times its own way out. init runs the ad due test before it picks the animation frames, then
 * lets runLastStagePath queue an optional ad and the change to the home scene as actions on the
 * picture. Without that flag the layer starts no exit of its own, so its owner decides how long it
 * stays. Touches only update touchPoint and do not shorten the stay.
 */
#include "loading/LoadingScreen.hpp"

#include <string>
#include <vector>

#include "ads/AdNetwork.hpp"
#include "app/GameState.hpp"
#include "app/HostActivity.hpp"
#include "app/Layout.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Repeat.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/scene/SceneTree.hpp"

namespace {
constexpr int kAnimationFrames = 4;
constexpr float kSecondsPerFrame = 0.5f;
// One pass takes 4 frames × 0.5 s = 2 s, so 20 passes make the
constexpr unsigned kAnimationRepeats = 20;  // 40 s, longer than any stay
constexpr float kTallLayerScaleY = 0.8f;
constexpr int kBottomStripZ = 10;

// "loading_img1%d.png" (ad coming) or "loading_img%d.png", frames 1 to 4.
std::vector<std::string> animationFrames(bool adDue) {
    std::vector<std::string> frames;
    for (int i = 1; i <= kAnimationFrames; ++i)
        frames.push_back((adDue ? "loading_img1" : "loading_img") + std::to_string(i) + ".png");
    return frames;
}
}  // namespace

engine::Scene* LoadingScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (LoadingScreen* layer = LoadingScreen::create()) scene->addChild(layer);
    return scene;
}

LoadingScreen* LoadingScreen::create() { return engine::createAutoreleased<LoadingScreen>(); }

bool LoadingScreen::init() {
    if (!Layer::init()) return false;
    isLoading = true;
    const float x = designRatioX();
    const float y = designRatioY();

    loadingPicture = engine::Sprite::create("lodingscreen.png");
    loadingPicture->setName("loadingPicture");
    // Half of the 768 by 1024 design set at launch, so at ratios of 1 the picture is centred.
    loadingPicture->setPosition(384 * x, 512 * y);
    loadingPicture->setScale(layoutScale());
    addChild(loadingPicture, 0);

    // Tested once and kept, so that isAdDue() keeps agreeing with the frames chosen below.
    adDue_ = isFullScreenAdDue();

    const std::vector<std::string> frames = animationFrames(adDue_);
    loadingAnimation = engine::Sprite::create(frames.front());
    loadingAnimation->setName("loadingAnimation");
    // The 90 is added after scaling and stays fixed whatever the ratio: at ratio 1 the height is
    // 270.
    loadingAnimation->setPosition(384 * x, 180 * y + 90);
    loadingAnimation->setScale(x, y);
    addChild(loadingAnimation, 0);
    loadingAnimation->runAction(engine::Repeat::create(
        engine::Animate::create(frames, kSecondsPerFrame), kAnimationRepeats));

    // Must come after loadingPicture exists, since the timed steps run as actions on it.
    if (IsLastViewOpn) runLastStagePath();

    engine::Sprite* bottomStrip = engine::Sprite::create("DDBlack_Part.png");
    bottomStrip->setName("bottomStrip");
    // Anchored by its top edge, the strip hangs down from 125 units below the layer's origin; its
    // z of 10 draws it over the picture and the animation.
    bottomStrip->setAnchorPoint({0.5f, 1.0f});
    bottomStrip->setPosition(320 * x, -125);
    bottomStrip->setScale(1.0f);
    addChild(bottomStrip, kBottomStripZ);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchesBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchesMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchesEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void LoadingScreen::runLastStagePath() {
    // The due test above is made again here without the home-screen gate: after the last
    // stage the player did not come from the home screen, whatever the flag says.
    const bool due = HostActivity::isNetworkConnected() && adSpacingElapsed();
    if (isIphone5) setScaleY(kTallLayerScaleY);
    // Used up here, so a loading screen built later does not take this path unless the flag is set
    // again.
    IsLastViewOpn = false;

    auto goHome = engine::CallFunc::create([this] {
        // If no home scene can be made, the loading screen simply stays up.
        if (engine::Scene* home = createHomeScene()) getSceneTree().replaceScene(home);
    });
    if (due) {
        // The ad is requested at 1 s and home opens at 4 s; the sequence runs on time alone and
        // does not wait for the ad to close.
        loadingPicture->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f),
            engine::CallFunc::create([] { AdNetwork::getInstance()->showFullScreenAdByRotation(); }),
            engine::DelayTime::create(3.0f),
            goHome));
    } else {
        // Without an ad, home opens after 1 + 1 = 2 s.
        loadingPicture->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f),
            engine::DelayTime::create(1.0f),
            goHome));
    }
}

bool LoadingScreen::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    touchPoint = convertTouchToNodeSpace(*touch);
    // Returning true claims the touch; otherwise its move and end events would not reach this
    // listener.
    return true;
}

void LoadingScreen::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    touchPoint = convertTouchToNodeSpace(*touch);
}

void LoadingScreen::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    touchPoint = convertTouchToNodeSpace(*touch);
}
