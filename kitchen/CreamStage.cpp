#include "kitchen/CreamStage.hpp"

#include <algorithm>

#include "app/GameState.hpp"
#include "engine/actions/EaseActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "kitchen/StageKit.hpp"

using namespace stagekit;

namespace {

constexpr float kOffScreen = kScreenWidth;

// The spoon keeps the point the finger took it by; what creams the cake is its scoop, wherever
// the finger leads it. The cream rubbed on shows under the eraser dot, so a marker counts as soon
// as the dot reaches it (the scoop's small probe alone reaches less far).
constexpr const char* kEraserDotArt = "whitedot.png";

constexpr float kMarkerScale = 0.2f;  // × layoutScale
// Each rubbed marker takes this much opacity off the spoon's cream.
constexpr int kCreamPerMarker = 8;

constexpr float kFirstUpdateSeconds = 1.5f;
constexpr float kReturnSeconds = 0.5f;

// Where the markers lie on the cake's top face, by shape (1..7), in design units.
constexpr engine::Vec2 kMarkerPlaces[kShapeCount][CreamStage::kMarkers] = {
    {{272, 461}, {332, 473}, {401, 463}, {500, 455}, {451, 421}, {374, 414}, {296, 426}, {376, 444}, {328, 441}, {449, 467}},
    {{272, 461}, {332, 473}, {401, 463}, {500, 455}, {451, 421}, {374, 414}, {296, 426}, {376, 444}, {328, 441}, {449, 467}},
    {{299, 436}, {318, 388}, {348, 449}, {368, 391}, {405, 455}, {421, 399}, {456, 453}, {476, 409}, {433, 427}, {357, 424}},
    {{316, 460}, {376, 466}, {452, 469}, {314, 428}, {386, 430}, {458, 432}, {307, 383}, {385, 379}, {473, 381}, {430, 410}},
    {{387, 467}, {342, 439}, {311, 413}, {289, 375}, {424, 433}, {469, 400}, {386, 420}, {361, 371}, {444, 368}, {503, 371}},
    {{289, 450}, {367, 444}, {468, 457}, {298, 408}, {371, 403}, {473, 420}, {420, 420}, {314, 364}, {396, 357}, {474, 372}},
    {{307, 443}, {362, 451}, {431, 451}, {333, 410}, {405, 416}, {457, 418}, {374, 376}, {431, 380}, {304, 375}, {404, 462}},
};

// The flat cake (shape 1) stands 5 higher than the others; shape 2's markers share shape 1's
// places, lowered with its cake.
float markerLift(int shape) {
    if (shape == 1) return -2.0f;
    if (shape == 2) return -7.0f;
    return 0.0f;
}

engine::Vec2 markerPlace(int shape, int marker) {
    if (shape < 1 || shape > kShapeCount) return {};
    const engine::Vec2 p = kMarkerPlaces[shape - 1][marker - 1];
    return {p.x * X(), p.y * Y() + markerLift(shape)};
}

engine::Vec2 tableCakePlace(int shape) {
    return shape == 1 ? D(384, 410) : engine::Vec2{384 * X(), 410 * Y() - 5};
}

}  // namespace

// ================================================================== set-up

void CreamStage::build(StageServices& kitchen) {
    const float scale = layoutScale();
    const int shape = kitchen.cake().shape;

    creamStand = addSprite(kitchen, "cake_p5_stend.png", "creamStand", 0, {384 * X(), 300 * Y() - 2}, 0);
    tableCake = addSprite(kitchen, numbered("cake_p5_tblcake_%d_%d.png", kitchen.cake().fruit, shape), "tableCake", 0,
                          tableCakePlace(shape), 0);
    creamCoat = addSprite(tableCake, numbered("cake_p5_tblcake_cream_%d.png", shape), "creamCoat", 0,
                          centreOf(tableCake), 1);
    creamCoat->setVisible(false);

    creamBowl = addSprite(kitchen, "cake_p5_bowlback.png", "creamBowl", 5, {130 * X() - kOffScreen, 210 * Y()}, scale);
    creamBowlCream = addSprite(creamBowl, "cake_p5_bowlcream.png", "creamBowlCream", 0, centreOf(creamBowl), 1);
    creamBowlFront = addSprite(creamBowl, "cake_p5_bowlfront.png", "creamBowlFront", 0, centreOf(creamBowl), 1);

    creamSpoon = addSprite(kitchen, "cake_p5_spoon.png", "creamSpoon", 5, D(222, 345), scale);
    creamSpoon->setOpacity(0);
    creamSpoonLoad = addSprite(creamSpoon, "cake_p5_spooncream.png", "creamSpoonLoad", 0, {50, 63}, 1);
    creamSpoonLoad->setOpacity(0);

    kitchen.addPaintTexture();
    rubbedSize = engine::Sprite::create(kEraserDotArt)->getContentSize();

    for (int k = 1; k <= kMarkers; ++k)
        creamCheckpoints[k] = addSprite(kitchen, "SettingItem2.png", numbered("creamCheckpoints[%d]", k), -50,
                                        markerPlace(shape, k), scale * kMarkerScale);
    creamCheckpointCount = 0;

    // Entrance: nothing answers until the spoon starts to show.
    const float d = kitchen.stageDelay();
    lock(kitchen, d + 1.0f);
    creamStand->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f),
        engine::Spawn::create(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, scale)), playing(kEntrySound))));
    tableCake->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                                  engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, scale))));
    const engine::Vec2 bowl = creamBowl->getPosition();
    creamBowl->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f),
        engine::Spawn::create(engine::MoveTo::create(d, {bowl.x + kOffScreen, bowl.y}), playing(kEntrySound))));
    creamSpoon->runAction(engine::Sequence::create(engine::DelayTime::create(d + 1.0f), engine::FadeIn::create(0.5f)));

    kitchen.scheduleAfter(kFirstUpdateSeconds, "updateRT", [&kitchen](float dt) { kitchen.updateRT(dt); });
}

void CreamStage::startHint(StageServices& kitchen) {
    kitchen.HandIndication_Action(static_cast<float>(static_cast<double>(kitchen.stageDelay()) + 1),
                                  {180 * X(), 310 * Y() - 30}, {125 * X(), 250 * Y() - 30});
}

void CreamStage::paintCover(StageServices& kitchen) {
    if (!tableCake) return;
    // As it stands once its entrance is over: the last frame of its bounce may still be to
    // come, and the cover must match the cake pixel for pixel.
    const engine::Vec2 scale{tableCake->getScaleX(), tableCake->getScaleY()};
    tableCake->setScale(layoutScale());
    kitchen.drawOnCover(tableCake);
    tableCake->setScale(scale.x, scale.y);
    creamCoat->setVisible(true);
}

// ================================================================== touches

void CreamStage::began(StageServices& kitchen, const StageTouch& touch) {
    const engine::Vec2 finger = touch.finger;
    const bool onSpoon = creamSpoon->getBoundingBox().containsPoint(finger);
    if (step == Step::SpoonWaiting) {
        // The spoon rests in the cream: a touch on either dips it.
        if (!onSpoon && !creamBowl->getBoundingBox().containsPoint(finger)) return;
        kitchen.Common_Method();
        step = Step::Scooping;
        scoop(kitchen);
    } else if (step == Step::SpoonLoaded) {
        if (!onSpoon) return;
        kitchen.Common_Method();
        step = Step::Spreading;
        dragReturnPoint = creamSpoon->getPosition();
        spoonFromFinger = creamSpoon->getPosition() - finger;
        holdSpoon(kitchen, touch);
    }
}

void CreamStage::moved(StageServices& kitchen, const StageTouch& touch) {
    if (step != Step::Spreading) return;
    holdSpoon(kitchen, touch);
    if (!rubbedArea(kitchen).intersectsRect(tableCake->getBoundingBox())) return;
    // The stroke the scoop made, however far it is from the finger.
    const engine::Vec2 scoopFromFinger = kitchen.probePosition() - touch.finger;
    kitchen.draw_color_RT(touch.movedTo + scoopFromFinger, touch.movedFrom + scoopFromFinger,
                          0, 0);
    rubMarker(kitchen);
}

void CreamStage::ended(StageServices& kitchen, const StageTouch&) {
    if (step == Step::Spreading) returnSpoon(kitchen);
}

engine::Vec2 CreamStage::scoopPoint() const {
    const engine::Vec2 fromCentre = creamSpoonLoad->getPosition() - centreOf(creamSpoon);
    return creamSpoon->getPosition() + fromCentre * creamSpoon->getScale();
}

// What the scoop rubs where it is: the eraser dot's square, and at least the probe's.
engine::Rect CreamStage::rubbedArea(const StageServices& kitchen) const {
    const engine::Rect probe = kitchen.probeBox();
    const engine::Vec2 at = kitchen.probePosition();
    const float w = std::max(rubbedSize.width, probe.size.width), h = std::max(rubbedSize.height, probe.size.height);
    return {at.x - w * 0.5f, at.y - h * 0.5f, w, h};
}

// ================================================================== the scoop

void CreamStage::scoop(StageServices& kitchen) {
    lock(kitchen, 0.7f);
    engine::MoveBy* dip = engine::MoveBy::create(0.3f, {-40, -10});
    creamSpoon->runAction(engine::Sequence::create(
        dip, dip->reverse(), engine::CallFunc::create([this] { step = Step::SpoonLoaded; })));
    creamBowlCream->runAction(
        engine::Spawn::create(engine::ScaleTo::create(0.3f, 0.8f), engine::MoveBy::create(0.3f, {0, -5})));
    creamSpoonLoad->runAction(engine::FadeIn::create(0.6f));

    // From the spoon's scoop to the middle of the cake.
    const engine::Vec2 scoop = scoopPoint();
    const engine::Vec2 cake = tableCake->getPosition();
    kitchen.HandIndication_Action(0.6f, {scoop.x + 10, scoop.y - 30}, {cake.x + 10, cake.y - 30});
}

// ================================================================== spreading

// The spoon follows the finger by the point it was taken at; the probe sits on its scoop.
void CreamStage::holdSpoon(StageServices& kitchen, const StageTouch& touch) {
    creamSpoon->setPosition(touch.finger + spoonFromFinger);
    kitchen.placeProbe(scoopPoint());
}

// The first marker under the scoop not rubbed yet counts, and only it: one marker a move.
void CreamStage::rubMarker(StageServices& kitchen) {
    const engine::Rect probe = rubbedArea(kitchen);
    for (int k = 1; k <= kMarkers; ++k) {
        engine::Sprite* marker = creamCheckpoints[k];
        if (marker->getOpacity() != 255 || !marker->getBoundingBox().intersectsRect(probe)) continue;
        marker->setOpacity(254);
        ++creamCheckpointCount;
        creamSpoonLoad->setOpacity(static_cast<std::uint8_t>(255 - kCreamPerMarker * creamCheckpointCount));
        if (creamCheckpointCount == kMarkers) complete(kitchen);
        return;
    }
}

// However much was really rubbed, the whole cake turns creamed.
void CreamStage::complete(StageServices& kitchen) {
    step.lock();
    kitchen.clearCover();
    engine::Audio::instance().stopAllEffects();
    kitchen.ToolComplete_Par(tableCake->getPosition());
    creamSpoonLoad->setOpacity(0);

    creamSpoon->runAction(engine::Sequence::create({
        engine::MoveTo::create(kReturnSeconds, dragReturnPoint),
        engine::FadeOut::create(0.5f),
        engine::CallFunc::create([this, &kitchen] {
            kitchen.enableNext();
            const engine::Vec2 bowl = creamBowl->getPosition();
            creamBowl->runAction(engine::Spawn::create(
                engine::MoveTo::create(kitchen.stageDelay(), {bowl.x - kOffScreen, bowl.y}), playing(kEntrySound)));
        }),
    }));
}

// A finger lifted before the end: the spoon goes home, everything rubbed so far stays.
void CreamStage::returnSpoon(StageServices& kitchen) {
    kitchen.IntersectCommon_Method();
    lock(kitchen, 0.7f);
    creamStand->stopAllActions();  // the next stroke starts the rub sound again
    engine::Audio::instance().stopAllEffects();
    creamSpoon->runAction(engine::Sequence::create(
        engine::MoveTo::create(kReturnSeconds, dragReturnPoint), engine::CallFunc::create([this, &kitchen] {
            play(kEntrySound);
            step = Step::SpoonLoaded;
        })));
}
