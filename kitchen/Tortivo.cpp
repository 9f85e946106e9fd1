#include "kitchen/Tortivo.hpp"

#include "ads/AdNetwork.hpp"
#include "app/GameState.hpp"
#include "app/HostActivity.hpp"
#include "app/Layout.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/base/Director.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/RenderTexture.hpp"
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
constexpr float kStageHandRotation = -170.0f;

// The overlay's life: with an ad, the ad comes after 2 s and the overlay goes 1 s later.
constexpr float kOverlayBeforeAd = 2.0f;
constexpr float kOverlayAfterAd = 1.0f;
constexpr float kOverlayWithoutAd = 3.0f;

bool showsLoadingOverlay(int stage) {
    return stage == Stage::Milling || stage == Stage::Fruit || stage == Stage::Mould ||
           stage == Stage::Tasting;
}

bool millReadsBeganInMill(int toolStep) {
    return toolStep == 0 || toolStep == 3 || toolStep == 4 || toolStep == 6 || toolStep == 7;
}

bool fruitReadsBeganInPieces(int toolStep) { return toolStep == 2 || toolStep == 20; }

}  // namespace

// ================================================================== creation

engine::Scene* Tortivo::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (Tortivo* kitchen = Tortivo::create()) scene->addChild(kitchen);
    return scene;
}

Tortivo* Tortivo::create() { return engine::createAutoreleased<Tortivo>(); }

// The scene graph owns and frees every node; the eraser dot is released with its holder.
Tortivo::~Tortivo() = default;

bool Tortivo::init() {
    if (!Layer::init()) return false;
    setName("Tortivo");
    baseDelay = 0.7f;

    addLoadingOverlay();
    addStepPanel();

    const float x = designRatioX();
    const float y = designRatioY();
    const float scale = layoutScale();

    clampChoices();

    backgroundSprite = engine::Sprite::create("cake_view_bg.png");
    backgroundSprite->setName("backgroundSprite");
    backgroundSprite->setPosition(384 * x, 512 * y);
    backgroundSprite->setScale(scale);
    addChild(backgroundSprite, kBackgroundZ);

    buildStage();

    handHint = engine::Sprite::create("Common_hand.png");
    handHint->setName("handHint");
    handHint->setPosition(kParkPosition);
    handHint->setScale(scale);
    addChild(handHint, kHandHintZ);
    handHint->setOpacity(0);

    startStageHint();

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

void Tortivo::addLoadingOverlay() {
    if (!showsLoadingOverlay(View_InSeq)) return;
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

void Tortivo::buildStage() {
    switch (View_InSeq) {
        case Stage::Milling: mill.build(*this); break;
        case Stage::Fruit: fruit.build(*this); break;
        case Stage::Batter: batter.build(*this); break;
        case Stage::Mould: mould.build(*this); break;
        case Stage::Oven: oven.build(*this); break;
        case Stage::Cream: cream.build(*this); break;
        case Stage::Decoration: decoration.build(*this); break;
        case Stage::Tasting: tasting.build(*this); break;
        default: break;  // no stage objects; the frame still runs
    }
}

void Tortivo::startStageHint() {
    const float x = designRatioX();
    const float y = designRatioY();
    switch (View_InSeq) {
        case Stage::Milling: {
            const engine::Vec2 door{235 * x + 10, 395 * y - 30};
            HandIndication_Action(static_cast<float>(static_cast<double>(baseDelay) + 1 + 3), door, door);
            break;
        }
        case Stage::Fruit:
        case Stage::Batter:
        case Stage::Mould:
            handHint->setRotation(kStageHandRotation);
            break;
        case Stage::Oven: {
            handHint->setRotation(kStageHandRotation);
            const engine::Vec2 ovenDoor{270 * x, 330 * y + 60};
            HandIndication_Action(1.0f, ovenDoor, ovenDoor);
            break;
        }
        case Stage::Cream:
            HandIndication_Action(static_cast<float>(static_cast<double>(baseDelay) + 1),
                                  {180 * x, 310 * y - 30}, {125 * x, 250 * y - 30});
            break;
        case Stage::Tasting:
            // Without the cake (stage not built) there is nothing to point at.
            if (tasting.finalCake) {
                const engine::Vec2 belowCake = tasting.finalCake->getPosition() - engine::Vec2{0, 30};
                HandIndication_Action(4.6f, belowCake, belowCake);
            }
            break;
        default: break;
    }
}

void Tortivo::listenToTouches() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchesBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchesMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchesEnded(t, e); };
    // A finger the system takes away is no longer down (the stages never see it).
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { fingerDown = false; };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    dispatcher->setEnabled(true);
}

bool Tortivo::isInternetConnected() { return HostActivity::isNetworkConnected(); }

std::vector<engine::Sprite*> Tortivo::videoLockBadges() {
    std::vector<engine::Sprite*> badges;
    if (View_InSeq == Stage::Mould) {
        badges.assign(mould.lockBadges.begin(), mould.lockBadges.end());
    } else if (View_InSeq == Stage::Decoration) {
        // Only the even items carry a badge; no category open reads no table.
        const int c = decoration.openCategory;
        for (int k = 2; k <= DecorationStage::itemCount(c); k += 2) badges.push_back(decoration.itemLockBadges[c][k]);
    }
    return badges;
}

std::vector<engine::Node*> Tortivo::photoGuides() { return {handHint}; }

// ================================================================== touches

bool Tortivo::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    // Any touch, even one a lock turns away, shows the child is busy.
    fingerDown = true;
    if (backgroundSprite->getNumberOfRunningActions() > 0) return true;
    if (isPlayAreaPopupOpen) return true;
    if (toolStep == kToolStepLocked) return true;
    if (isVideoPopup || isLoading) return true;

    const engine::Vec2 gl = touch->getLocation();
    convertToStageSpace(gl);
    touchPoint = convertToNodeSpace(gl);
    touchBeganPoint = touchPoint;

    switch (View_InSeq) {
        case Stage::Milling: mill.began(*this); break;
        case Stage::Fruit: fruit.began(*this); break;
        case Stage::Batter: batter.began(*this); break;
        case Stage::Mould: mould.began(*this); break;
        case Stage::Oven: oven.began(*this); break;
        case Stage::Cream: cream.began(*this); break;
        case Stage::Decoration: decoration.began(*this); break;
        case Stage::Tasting: tasting.began(*this); break;
        default: break;
    }
    return true;
}

void Tortivo::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    if (movedOrEndedGated()) return;
    movedTouchPoint = convertToNodeSpace(touch->getLocation());
    movedTouchPreviousPoint = convertToNodeSpace(touch->getPreviousLocation());
    touchPoint = movedTouchPoint;
    if (touchPoint.y < kLowestDragY) touchPoint.y = kLowestDragY;

    switch (View_InSeq) {
        case Stage::Milling: mill.moved(*this); break;
        case Stage::Fruit: fruit.moved(*this); break;
        case Stage::Batter: batter.moved(*this); break;
        case Stage::Cream: cream.moved(*this); break;
        case Stage::Decoration: decoration.moved(*this); break;
        default: break;
    }
}

void Tortivo::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    fingerDown = false;
    secondsUntouched = 0.0f;
    if (movedOrEndedGated()) return;
    touchPoint = convertToNodeSpace(touch->getLocation());

    switch (View_InSeq) {
        case Stage::Milling: mill.ended(*this); break;
        case Stage::Fruit: fruit.ended(*this); break;
        case Stage::Batter: batter.ended(*this); break;
        case Stage::Mould: mould.ended(*this); break;
        case Stage::Cream: cream.ended(*this); break;
        case Stage::Decoration: decoration.ended(*this); break;
        default: break;
    }
}

bool Tortivo::movedOrEndedGated() const {
    if (backgroundSprite->getNumberOfRunningActions() > 0) return true;
    return isPlayAreaPopupOpen || isVideoPopup || isLoading;
}

void Tortivo::convertToStageSpace(engine::Vec2 glPoint) {
    // A work node that does not exist (its stage is not built) leaves the point as it was.
    auto into = [glPoint](engine::Vec2& point, const engine::Node* workNode) {
        if (workNode) point = workNode->convertToNodeSpace(glPoint);
    };
    switch (View_InSeq) {
        case Stage::Milling:
            if (millReadsBeganInMill(toolStep)) into(stageTouchPoint, mill.millMachine);
            break;
        case Stage::Fruit:
            if (fruitReadsBeganInPieces(toolStep)) into(stageTouchPoint, fruit.piecesLayer);
            break;
        case Stage::Batter:
            into(stageTouchPoint, batter.sideTools[4]);
            break;
        case Stage::Decoration:
            into(stageTouchPoint, decoration.itemPanelLayer);
            into(stageTouchPoint2, decoration.sidePanelLayer);
            break;
        default: break;
    }
}
