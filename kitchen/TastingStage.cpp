#include "kitchen/TastingStage.hpp"

#include "app/GameState.hpp"
#include "engine/actions/EaseActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "kitchen/StageKit.hpp"

using namespace stagekit;

namespace {

constexpr const char* kBiteSound = "eat_cake.mp3";

// The entrance: the overlay's 3 s, then the table and the cake bounce in; the cover takes the
// cake's picture as the candle comes; the cake answers once the hint can show.
constexpr float kArrivalSeconds = 4.0f;
constexpr float kBounceSeconds = 0.5f;
constexpr float kCandleSeconds = 4.5f;
constexpr float kCoverFilledSeconds = 4.5f;
constexpr float kEntranceSeconds = 4.6f;

// A bite is a finger's square: it reaches this far up and right of the touch.
constexpr float kBiteReach = 30.0f;
// The eraser dot's scale: the size of a bite.
constexpr float kBiteDotScale = 2.0f;

constexpr int kTableZ = 0;
constexpr int kCakeZ = 0;
constexpr int kCandleZ = 5;
constexpr int kCrumbsZ = 10;

// The flame is this far over the candle's middle, in heights of its picture.
constexpr float kFlameAboveMiddle = 0.33f;
// The puff comes first; the candle fades in it and is gone.
constexpr float kSmokeLeadSeconds = 0.3f;
constexpr float kCandleFadeSeconds = 0.4f;

// The flat cake (shape 1) is taller at the top: its candle stands higher.
engine::Vec2 candlePlace(int shape) { return shape == 1 ? D(384, 540) : D(384, 525); }

}  // namespace

// ================================================================== set-up

void TastingStage::build(StageServices& kitchen) {
    const float scale = layoutScale();
    IsLastViewOpn = true;  // the way home now passes the loading screen
    lock(kitchen, kEntranceSeconds);
    kitchen.scaleRateButton(scale);

    tableCover = addSprite(kitchen, numbered("cake_p6_tableapply_%d_%d.png", 1, kitchen.cake().table), "tableCover", kTableZ,
                           {384 * X(), 300 * Y() - 5}, 0);

    finalCake = engine::Sprite::createWithTexture(kitchen.finalSnapshotPicture());
    finalCake->setName("finalCake");
    finalCake->setPosition(384 * X(), 414 * Y() + 2);
    finalCake->setScale(0);
    kitchen.node().addChild(finalCake, kCakeZ);

    candle = addSprite(kitchen, numbered("cake_p6_apply_candle_%d.png", kitchen.cake().candle), "candle", kCandleZ,
                       candlePlace(kitchen.cake().shape), scale);
    candle->setVisible(false);

    kitchen.addPaintTexture();

    biteParticles = engine::ParticleSystem::create("biting.plist");
    biteParticles->setName("biteParticles");
    biteParticles->setScale(scale);
    biteParticles->setPosition(kParkPosition);
    kitchen.node().addChild(biteParticles, kCrumbsZ);
    biteParticles->stopSystem();

    candleSmoke = engine::ParticleSystem::create("candle_smoke.plist");
    candleSmoke->setName("candleSmoke");
    candleSmoke->setScale(scale);
    candleSmoke->setPosition(kParkPosition);
    kitchen.node().addChild(candleSmoke, kCrumbsZ);
    candleSmoke->stopSystem();

    tableCover->runAction(engine::Sequence::create(
        engine::DelayTime::create(kArrivalSeconds),
        engine::Spawn::create(engine::EaseBackOut::create(engine::ScaleTo::create(kBounceSeconds, scale)),
                              playing(kEntrySound))));
    finalCake->runAction(engine::Sequence::create(
        engine::DelayTime::create(kArrivalSeconds),
        engine::EaseBackOut::create(engine::ScaleTo::create(kBounceSeconds, scale))));
    candle->runAction(engine::Sequence::create(engine::DelayTime::create(kCandleSeconds), engine::Show::create()));

    kitchen.scheduleAfter(kCoverFilledSeconds, "updateRT", [&kitchen](float dt) { kitchen.updateRT(dt); });
    kitchen.scheduleAfter(kEntranceSeconds, "entranceEnded", [this, &kitchen](float) { entranceEnded(kitchen); });
}

void TastingStage::entranceEnded(StageServices& kitchen) {
    // The gallery keeps the finished cake, as it stands before the first bite.
    kitchen.keepCake();
    // A photo of the cake is worth taking from now on.
    kitchen.showCameraButton();
}

// ================================================================== a bite

void TastingStage::startHint(StageServices& kitchen) {
    const engine::Vec2 belowCake = finalCake->getPosition() - engine::Vec2{0, 30};
    blinkHint(kitchen, 4.6f, belowCake);
}

void TastingStage::paintCover(StageServices& kitchen) {
    kitchen.drawOnCover(finalCake);
    finalCake->setVisible(false);
}

void TastingStage::began(StageServices& kitchen, const StageTouch& touch) {
    if (!finalCake) return;  // not built: nothing to bite
    const engine::Rect bite{touch.finger, {kBiteReach, kBiteReach}};
    // The box of the hidden cake still says where the cake is.
    if (!bite.intersectsRect(finalCake->getBoundingBox())) return;
    kitchen.HandIndication_StopAction();
    biteParticles->setPosition(touch.finger);
    biteParticles->resetSystem();
    play(kBiteSound);
    blowOutCandle();
    kitchen.eraseAt(touch.finger, kBiteDotScale);
}

void TastingStage::blowOutCandle() {
    if (candleBlownOut) return;
    candleBlownOut = true;
    // One that has not come yet never will.
    const bool lit = candle->isVisible();
    candle->stopAllActions();
    if (!lit) {
        candle->setVisible(false);
        return;
    }
    const engine::Vec2 at = candle->getPosition();
    candleSmoke->setPosition(at.x, at.y + kFlameAboveMiddle * candle->getContentSize().height * candle->getScaleY());
    candleSmoke->resetSystem();
    candle->runAction(engine::Sequence::create({
        engine::DelayTime::create(kSmokeLeadSeconds),
        engine::FadeOut::create(kCandleFadeSeconds),
        engine::Hide::create(),
    }));
}
