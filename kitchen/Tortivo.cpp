/*
 * Sets up one kitchen visit around a stage object and stands between the player's touches and that
 * stage. Set-up runs in a fixed order: overlay and panel, background, the stage's own objects,
 * then the hand, probe and burst, and last the touch listener and the idle watcher. A touch passes
 * the gates, is converted into handedTouch and goes to the stage only while the cake's stage
 * equals builtFor_. Pressing Next hands over to StageFlow, whose change of the cake's stage makes
 * that test fail here.
 */
#include "kitchen/Tortivo.hpp"

#include "ads/AdNetwork.hpp"
#include "app/GameState.hpp"
#include "app/HostActivity.hpp"
#include "app/Layout.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "kitchen/StageFlow.hpp"
#include "loading/LoadingScreen.hpp"
#include "panel/SettingPanel.hpp"

namespace {

constexpr int kLoadingOverlayZ = 100;
constexpr int kStepPanelZ = 50;
constexpr int kBackgroundZ = 0;
constexpr int kHandHintZ = 50;
constexpr int kHitProbeZ = -50;  // behind the background: a hit area nobody sees
constexpr int kCompletionParticlesZ = 10;
constexpr int kBottomStripZ = 30;

constexpr double kStepPanelRise = 2.6;    // × I5_Height
constexpr double kHitProbeScale = 0.2;    // × the design ratios
constexpr float kTallLayerScaleY = 0.8f;  // squeezes the play area towards the middle

// The overlay's life: with an ad, the ad comes after 2 s and the overlay goes 1 s later.
constexpr float kOverlayBeforeAd = 2.0f;
constexpr float kOverlayAfterAd = 1.0f;
constexpr float kOverlayWithoutAd = 3.0f;

}  // namespace

// ================================================================== creation

// createScene and create are in kitchen/KitchenScene.cpp, with the stages they put in.

bool Tortivo::init(Cake& cake, std::unique_ptr<KitchenStage>& stage) {
    // Both members are set before init() runs, since it reads cake().stage and calls stage_. The
    // caller's pointer is empty afterwards, even when init() returns false.
    cake_ = &cake;
    stage_ = std::move(stage);
    return init();
}

// The scene graph owns and frees every node; the eraser dot is released with its holder.
Tortivo::~Tortivo() = default;

bool Tortivo::init() {
    if (!Layer::init()) return false;
    setName("Tortivo");
    baseDelay = 0.7f;
    // The number cakeStillHere compares with the cake's stage: built at 6, this kitchen stops
    // passing touches on once the cake is at 7.
    builtFor_ = cake().stage;

    addLoadingOverlay();
    addStepPanel();

    const float x = designRatioX();
    const float y = designRatioY();
    const float scale = layoutScale();

    // Has to precede build, where a stage may put the cake's choices into picture names, as the
    // tasting stage does with table and candle.
    clampChoices(cake());

    backgroundSprite = engine::Sprite::create("cake_view_bg.png");
    backgroundSprite->setName("backgroundSprite");
    backgroundSprite->setPosition(384 * x, 512 * y);
    backgroundSprite->setScale(scale);
    addChild(backgroundSprite, kBackgroundZ);

    stage_->build(*this);

    handHint = engine::Sprite::create("Common_hand.png");
    handHint->setName("handHint");
    handHint->setPosition(kParkPosition);
    handHint->setScale(scale);
    addChild(handHint, kHandHintZ);
    handHint->setOpacity(0);

    // Needs both earlier steps: hints run on handHint, and a stage may place its hint by its own
    // objects, as the tasting stage does from finalCake's position.
    stage_->startHint(*this);

    hitProbe = engine::Sprite::create("SettingItem4.png");
    hitProbe->setName("hitProbe");
    hitProbe->setPosition(kParkPosition);
    hitProbe->setScale(static_cast<float>(kHitProbeScale * x), static_cast<float>(kHitProbeScale * y));
    addChild(hitProbe, kHitProbeZ);

    completionParticles = engine::ParticleSystem::create("Activity_comp_part.plist");
    completionParticles->setName("completionParticles");
    completionParticles->setScale(scale);
    completionParticles->setPosition(kParkPosition);
    addChild(completionParticles, kCompletionParticlesZ);
    completionParticles->stopSystem();

    // Scales the whole layer with its children. Touches are read through convertToNodeSpace, which
    // undoes the scale, so stages keep working in unsqueezed kitchen coordinates.
    if (isIphone5) setScaleY(kTallLayerScaleY);

    engine::Sprite* bottomStrip = engine::Sprite::create("DDBlack_Part.png");
    bottomStrip->setName("bottomStrip");
    bottomStrip->setAnchorPoint({0.5f, 1.0f});
    bottomStrip->setPosition(320 * x, -125);
    bottomStrip->setScale(1.0f);
    addChild(bottomStrip, kBottomStripZ);

    listenToTouches();
    schedule([this](float dt) { watchForAnIdleChild(dt); }, "handComesBack");
    return true;
}

// A stage without an overlay, or a failed create, returns before isLoading is touched. Otherwise a
// sequence on the overlay itself clears it, and RemoveSelf stands last because it takes away the
// node running the sequence.
void Tortivo::addLoadingOverlay() {
    if (!stage_->showsLoadingOverlay()) return;
    LoadingScreen* overlay = LoadingScreen::create();
    if (!overlay) return;
    overlay->setName("loadingOverlay");
    addChild(overlay, kLoadingOverlayZ);

    if (isFullScreenAdDue()) {
        overlay->runAction(engine::Sequence::create({
            engine::DelayTime::create(kOverlayBeforeAd),
            engine::CallFunc::create([] {
                IsHomeScreen = false;
                AdNetwork::getInstance()->showFullScreenAdByRotation();
                // From here touches get past the isLoading gate, at 2 s, while the overlay still
                // has 1 s to go; without an ad the flag falls at 3 s, together with the overlay.
                isLoading = false;
            }),
            engine::DelayTime::create(kOverlayAfterAd),
            engine::RemoveSelf::create(),
        }));
    } else {
        overlay->runAction(engine::Sequence::create({
            engine::DelayTime::create(kOverlayWithoutAd),
            engine::CallFunc::create([] {
                IsHomeScreen = false;
                isLoading = false;
            }),
            engine::RemoveSelf::create(),
        }));
    }
}

void Tortivo::addStepPanel() {
    stepPanel = SettingPanel::create();
    if (!stepPanel) return;
    stepPanel->setName("stepPanel");
    addChild(stepPanel, kStepPanelZ);
    stepPanel->setPositionY(static_cast<float>(I5_Height * kStepPanelRise));
}

void Tortivo::listenToTouches() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchesBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchesMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchesEnded(t, e); };
    // A finger the system takes away is no longer down (the stages never see it).
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { fingerDown = false; };
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    dispatcher->setEnabled(true);
}

bool Tortivo::isInternetConnected() { return HostActivity::isNetworkConnected(); }

std::vector<engine::Sprite*> Tortivo::videoLockBadges() {
    return cakeStillHere() ? stage_->videoLockBadges() : std::vector<engine::Sprite*>{};
}

std::vector<engine::Node*> Tortivo::photoGuides() { return {handHint}; }

// The flow object can be a temporary: the scene change it leaves pending refers to the kitchen,
// not to the flow.
void Tortivo::nextPressed() {
    StageFlow(cake()).moveOn(*this, [this] { TakeScreenShot(); });
}

// ================================================================== touches

bool Tortivo::cakeStillHere() const { return cake().stage == builtFor_; }

bool Tortivo::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    // Any touch, even one a lock turns away, shows the child is busy.
    fingerDown = true;
    // The gates return true, not false, so the touch stays claimed and its end still arrives to
    // clear fingerDown.
    if (backgroundSprite->getNumberOfRunningActions() > 0) return true;
    if (isPlayAreaPopupOpen) return true;
    // Asked here but not in movedOrEndedGated: a drag already under way when the stage locks still
    // gets its moves and its end.
    if (stage_->gate().locked()) return true;
    if (isVideoPopup || isLoading) return true;

    const engine::Vec2 gl = touch->getLocation();
    convertToStageSpace(gl);
    handedTouch.finger = convertToNodeSpace(gl);
    // Moves and the end leave this down point alone, so a stage can measure how far the finger
    // went; a strip tap, for one, needs less than 10.
    handedTouch.began = handedTouch.finger;
    if (cakeStillHere()) stage_->began(*this, handedTouch);
    return true;
}

void Tortivo::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    if (movedOrEndedGated()) return;
    handedTouch.movedTo = convertToNodeSpace(touch->getLocation());
    handedTouch.movedFrom = convertToNodeSpace(touch->getPreviousLocation());
    handedTouch.finger = handedTouch.movedTo;
    // Only finger is held at the limit: a touch 5 below it gives finger.y = kLowestDragY, while
    // movedTo.y stays 5 lower.
    if (handedTouch.finger.y < kLowestDragY) handedTouch.finger.y = kLowestDragY;
    if (cakeStillHere()) stage_->moved(*this, handedTouch);
}

void Tortivo::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    fingerDown = false;
    // Reset before the gates, so even a touch the stage never saw restarts the idle count.
    secondsUntouched = 0.0f;
    if (movedOrEndedGated()) return;
    handedTouch.finger = convertToNodeSpace(touch->getLocation());
    if (cakeStillHere()) stage_->ended(*this, handedTouch);
}

bool Tortivo::movedOrEndedGated() const {
    if (backgroundSprite->getNumberOfRunningActions() > 0) return true;
    return isPlayAreaPopupOpen || isVideoPopup || isLoading;
}

// Takes the unconverted GL point, since each work node converts it into its own space. Only began
// calls this, so inWork and inWork2 keep the place where the touch went down.
void Tortivo::convertToStageSpace(engine::Vec2 glPoint) {
    // A work node that does not exist (its stage is not built) leaves the point as it was.
    const KitchenStage::WorkNodes nodes = stage_->workNodes();
    if (nodes.first) handedTouch.inWork = nodes.first->convertToNodeSpace(glPoint);
    if (nodes.second) handedTouch.inWork2 = nodes.second->convertToNodeSpace(glPoint);
}
