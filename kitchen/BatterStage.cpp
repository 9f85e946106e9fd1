#include "kitchen/BatterStage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/actions/EaseActions.hpp"
#include "engine/actions/Repeat.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "kitchen/StageKit.hpp"

using namespace stagekit;

namespace {

// Opacities that carry a tool's state.
constexpr std::uint8_t kAvailable = 255;
// One below fully opaque looks the same on screen but fails the equality test with kAvailable in
// pickUpTool. That is how an emptied tool stays in view on its place and cannot be taken again.
constexpr std::uint8_t kPoured = 254;
constexpr std::uint8_t kHidden = 0;

// Drawing order on the kitchen.
constexpr int kBowlZ = 3;
constexpr int kToolZ = 5;
// Above the particles at 10 while in the hand. A tool drops back to kToolZ before it pours, so
// that its stream is drawn over it.
constexpr int kHeldToolZ = 11;
constexpr int kEggZ = 11;
constexpr int kParticlesZ = 10;

// These numbers index sideTools, toolHomes, kHeldAbove, kPours and toolDone, and also set the
// order of entry. Renumbering a tool means reordering those tables and the art names built from
// the number.
constexpr int kFruitTool = 1, kFlourTool = 2, kSugarTool = 3, kEggTool = 4, kPowderTool = 5, kMilkTool = 6;
constexpr int kLeftTools = 3;  // tools 1..3 wait on the left and pour over the left rim
constexpr float kToolsApart = 0.35f;  // seconds between the tools' entries (and exits)

// How long a child may stand still between two tools before the hand shows the next one.
constexpr float kNextToolHintDelay = 4.0f;

bool isEgg(int tool) { return tool == kEggTool || tool == BatterStage::kSpareEgg; }

// ---------------------------------------------------------------- carrying a tool
constexpr const char* kMilkArt = "cake_p2_sidetool6.png";
constexpr const char* kMilkOpenArt = "cake_p2_sidetool61.png";

// What acts on each picture, in its own pixels (y up): the bowls', the sack's and the tub's
// openings (the fruit bowl's rim is 15 above its picture's middle, the others' mouths are on
// it), the sugar bowl's rim, the carton's cap and the egg's crack. The open carton is drawn
// turned back by 63 degrees, its cap up and left; turned in the hand it stands 77 over the
// middle, as the closed carton's stands 81 over it.
constexpr engine::Vec2 kFruitBowlOpening{115, 100};
constexpr engine::Vec2 kMilkCap{55, 176};
constexpr engine::Vec2 kOpenMilkCap{31.6f, 134.8f};
constexpr engine::Vec2 kEggCrack{85, 205};  // the egg in hand: its middle, 65 over the picture's
engine::Vec2 actingOn(const engine::Sprite* picture, int tool) {
    if (tool == kFruitTool) return kFruitBowlOpening;
    if (tool == kMilkTool) return picture->getFileName() == kMilkOpenArt ? kOpenMilkCap : kMilkCap;
    if (isEgg(tool)) return kEggCrack;
    return centreOf(picture);
}
// A point of a node's picture in the kitchen's space, through the node's parents.
engine::Vec2 inKitchen(const StageServices& kitchen, const engine::Node* node, engine::Vec2 p) {
    for (; node && node != &kitchen.node(); node = node->getParent()) p = node->getNodeToParentTransform().apply(p);
    return p;
}

// The 30 × 30 drop squares on the bowl's rims (their lower-left corners) still take a
// drop; over the opening as drawn takes it too.
constexpr float kTargetSide = 30.0f;
constexpr engine::Vec2 kLeftTarget{-140, 40}, kRightTarget{140, 30};
bool pouredOnTheLeft(int tool) { return tool >= 1 && tool <= kLeftTools; }

// The bowl in its own pixels (y up): 290 × 200, its opening the rim's ellipse; a pour from above
// the opening, up to the top of the picture, falls into it (the carton, taken by its middle,
// pours from its cap 77 higher).
constexpr engine::Size kBowlPicture{290, 200};
constexpr engine::Vec2 kOpening{145, 112};
constexpr float kOpeningRx = 139, kOpeningRy = 30.6f;
constexpr float kPourFromHighest = kBowlPicture.height;

constexpr float kReturnSeconds = 0.5f;
// Longer than kReturnSeconds, so the tool is back and toolStep is set again about 0.2 s before
// this time is up.
constexpr float kLetGoLock = 0.7f;

// ---------------------------------------------------------------- pours
// Each tool but the egg moves over the bowl, tips to r, pours for d seconds, tips back to r0 and
// goes home.
struct Pour {
    LayoutPoint over;    // A
    LayoutPoint tipped;  // B
    float angle;         // r
    float seconds;       // d
    float backAngle;     // r0
};
// Indexed by tool number. Entries 0 and 4 are blank because there is no tool 0 and the eggs go
// through crackEgg; pour must not be called for them. The milk's back angle is 63 because it is
// carried tilted, and it is set upright only once it is home.
constexpr Pour kPours[BatterStage::kTools + 1] = {
    {},
    {L(255, 375), L(290, 448), 60, 2.0f, 0},
    {{247, 0, 310, 90}, {280, 0, 455, 90}, 60, 2.0f, 0},
    {{250, 0, 305, 90}, {301, 0, 452, 90}, 60, 1.85f, 0},
    {},
    {{505, 0, 320, 90}, {505, 0, 390, 90}, -60, 1.05f, 0},
    {{512, 0, 305, 120}, {486, 0, 338, 120}, -30, 2.14f, 63},
};
constexpr float kTipSeconds = 0.5f;
constexpr float kHomeSeconds = 0.3f;

constexpr float kMilkInHandAngle = 63;

// ---------------------------------------------------------------- the egg
constexpr float kEggFrameSeconds = 0.2f;
constexpr const char* kEggArt = "cake_p2_egg_ani1.png";
// The egg in hand is drawn round its probe, high in its picture (the white falls through the
// rest): an egg let go comes back with the egg itself, not the picture's centre, on its place.
constexpr float kEggAboveCentre = 65.0f;

// ---------------------------------------------------------------- the blender and mixing
constexpr const char* kBlenderArt = "cake_p2_blender.png";
// The blender stirs with its head, 80 left of and 90 below its centre (in its picture's pixels).
constexpr engine::Vec2 kBlenderHead{120 - 80, 150 - 90};
// Each step adds 1 to the batter's opacity and takes 1 from the ingredients', so the two sum to
// 255. At 0.05 s a step the cross-fade needs at least 255 × 0.05 = 12.75 s of stirring.
constexpr int kFadeSteps = 255;         // mixing moves that cross-fade the ingredients into batter
constexpr float kFadeStepSeconds = 0.05f;
constexpr int kBatterDone = 4;           // mixStage
// Slightly longer than the two halves of a pulse, 1.1 + 1.1 = 2.2 s, so one pulse has ended before
// the next begins.
constexpr float kStirSeconds = 2.21f;    // one stir sound and one pulse of the batter
constexpr float kPulseSeconds = 1.1f;

// A tool is taken only once it stands still: one grabbed while sliding in would come back to
// where it was grabbed, off its place.
bool atRest(const engine::Node* tool) { return tool->getNumberOfRunningActions() == 0; }

std::vector<std::string> frames(const char* format, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back(numbered(format, i));
    return names;
}

}  // namespace

// ================================================================== set-up

void BatterStage::build(StageServices& kitchen) {
    const float scale = layoutScale();
    const float d = kitchen.stageDelay();
    const int fruit = kitchen.cake().fruit;

    lock(kitchen, 1.0f);

    // ---------------------------------------------------------------- the bowl and its contents
    mixBowl = addSprite(kitchen, "cake_p2_bowlback.png", "mixBowl", kBowlZ, D(374, 315), 0);
    mixBowl->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f),
        engine::Spawn::create(engine::EaseBackOut::create(engine::ScaleTo::create(d, scale)), playing(kEntrySound))));

    struct Slot {
        std::string art;
        engine::Vec2 at;
    };
    const Slot slots[kIngredientSlots] = {
        {numbered("cake_p2_bowl_item%d.png", 1), {141, 103}},
        {numbered("cake_p2_bowl_item%d.png", 2), {138, 108}},
        {"cake_p2_bowl_item3.png", {99, 102}},
        {"cake_p2_bowl_item3.png", {195, 102}},
        {fruit >= 2 ? numbered("cake_p1_fruit_bowlitem_%d.png", fruit) : numbered("cake_p2_bowl_item%d.png", 5),
         {176, 111}},
        {numbered("cake_p2_bowl_item%d.png", 6), {143, 81}},
    };
    for (int s = 0; s < kIngredientSlots; ++s) {
        ingredientLayers[s] = addSprite(mixBowl, slots[s].art, numbered("ingredientLayers[%d]", s), 0, slots[s].at, 1);
        ingredientLayers[s]->setOpacity(0);
    }
    sugarLayer = addSprite(mixBowl, "cake_p2_bowl_item8.png", "sugarLayer", 0, {110, 117}, 1);
    sugarLayer->setOpacity(0);
    batterSprite = addSprite(mixBowl, numbered("cake_p2_fruit_mix_ani%d_1.png", fruit), "batterSprite", 0, {140, 97}, 1);
    batterSprite->setOpacity(0);
    mixBowlFront = addSprite(mixBowl, "cake_p2_bowlfront.png", "mixBowlFront", 0, centreOf(mixBowl), 1);

    // ---------------------------------------------------------------- the side tools
    toolHomes = {engine::Vec2{}, D(160, 406), D(100, 282), D(241, 200), D(531, 207), D(650, 290), D(565, 446)};
    for (int n = 1; n <= kTools; ++n) {
        const engine::Vec2 home = toolHomes[n];
        const float away = n <= kLeftTools ? -kScreenWidth : kScreenWidth;
        const std::string art = n == kFruitTool ? "cake_p1_fruibowlback.png" : numbered("cake_p2_sidetool%d.png", n);
        sideTools[n] = addSprite(kitchen, art, numbered("sideTools[%d]", n), kToolZ, {home.x + away, home.y}, scale);
        sideTools[n]->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f), engine::DelayTime::create(static_cast<float>(n - 1) * kToolsApart),
            engine::Spawn::create(engine::EaseBackOut::create(engine::MoveTo::create(d, home)), playing(kEntrySound))));
    }

    engine::Sprite* bowl = sideTools[kFruitTool];
    fruitBowlPieces[fruit] = addSprite(bowl, numbered("cake_p1_fruit_bowlitem_%d.png", fruit),
                                       numbered("fruitBowlPieces[%d]", fruit), 0, centreOf(bowl), 1);
    fruitBowlFront = addSprite(bowl, "cake_p1_fruibowlfront.png", "fruitBowlFront", 0, centreOf(bowl), 1);

    engine::Sprite* flour = sideTools[kFlourTool];
    flourFill = addSprite(flour, "cake_p2_sidetool22.png", "flourFill", 0, centreOf(flour) + engine::Vec2{0, 25}, 1);
    flourFront = addSprite(flour, "cake_p2_sidetool21.png", "flourFront", 0, centreOf(flour), 1);

    engine::Sprite* eggs = sideTools[kEggTool];
    spareEgg = addSprite(eggs, "cake_p2_sidetool41.png", "spareEgg", 0, centreOf(eggs) + engine::Vec2{-45, -15}, 1);

    engine::Sprite* powder = sideTools[kPowderTool];
    powderFill = addSprite(powder, "cake_p2_sidetool52.png", "powderFill", 0, centreOf(powder) + engine::Vec2{0, 25}, 1);
    powderFront = addSprite(powder, "cake_p2_sidetool51.png", "powderFront", 0, centreOf(powder), 1);

    // ---------------------------------------------------------------- the hand, blender, egg
    // This hand points with its fingertip from the tub's mouth (the middle of its picture at
    // home) to the middle of the bowl's opening (the bowl at its full size).
    toolHintHand = addSprite(kitchen, "Common_hand.png", "toolHintHand", kToolZ, toolHomes[kPowderTool], scale);
    const engine::Vec2 powderMouth = handPointingAt(*toolHintHand, toolHomes[kPowderTool]);
    const engine::Vec2 opening = handPointingAt(
        *toolHintHand, mixBowl->getPosition() + engine::Vec2{kOpening.x - kBowlPicture.width / 2, kOpening.y - kBowlPicture.height / 2} * scale);
    toolHintHand->setPosition(powderMouth);
    toolHintHand->setVisible(false);
    toolHintHand->runAction(engine::Sequence::create(
        engine::DelayTime::create(4.0f), engine::Show::create(), engine::CallFunc::create([this, opening, powderMouth] {
            toolHintHand->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::MoveTo::create(1.0f, opening), engine::Place::create(powderMouth))));
        })));

    blender = addSprite(kitchen, kBlenderArt, "blender", kToolZ, D(400, 425), scale);
    blender->setOpacity(0);
    eggSprite = addSprite(kitchen, kEggArt, "eggSprite", kEggZ, kParkPosition, scale);

    auto particles = [&kitchen, scale](const std::string& file, const char* name, engine::Vec2 at) {
        engine::ParticleSystem* system = engine::ParticleSystem::create(file);
        system->setName(name);
        system->setScale(scale);
        system->setPosition(at);
        kitchen.node().addChild(system, kParticlesZ);
        system->stopSystem();
        return system;
    };
    fruitFallParticles = particles(numbered("fruitFall%d.plist", fruit), "fruitFallParticles", D(350, 395));
    milkParticles = particles("milkParticle.plist", "milkParticles", D(410, 450));
    powderParticles = particles("flour.plist", "powderParticles", D(458, 430));
    flourParticles = particles("R4_flourPar.plist", "flourParticles", D(329, 495));
    sugarParticles = particles("R8_sugarPar.plist", "sugarParticles", D(329, 495));
}

// ================================================================== touches

// The hand points down in this stage (its first hint comes with the tools).
void BatterStage::startHint(StageServices& kitchen) { kitchen.hand().setRotation(kStageHandRotation); }

void BatterStage::began(StageServices& kitchen, const StageTouch& touch) {
    if (step == Step::Choosing) pickUpTool(kitchen, touch);
    else if (step == Step::BlenderWaiting) pickUpBlender(kitchen, touch);
}

void BatterStage::moved(StageServices& kitchen, const StageTouch& touch) {
    if (step == Step::Carrying) dragTool(kitchen, touch);
    else if (step == Step::Mixing) mix(kitchen, touch);
}

void BatterStage::ended(StageServices& kitchen, const StageTouch& touch) {
    if (step == Step::Carrying) {
        // Let go over the bowl, the tool pours as if it had been held there.
        const engine::Vec2 finger{touch.finger.x, std::max(touch.finger.y, kLowestDragY)};
        if (carryTo(kitchen, finger)) {
            kitchen.IntersectCommon_Method();
            if (isEgg(selectedTool)) crackEgg(kitchen);
            else pour(kitchen);
        } else {
            returnTool(kitchen);
        }
    } else if (step == Step::Mixing) {
        returnBlender(kitchen);
    }
}

// Valid only after pickUpTool has set selectedTool. Tool 4 itself never follows the finger, and
// the spare egg has no entry of its own in sideTools, so both are answered with eggSprite.
engine::Sprite* BatterStage::heldSprite() const { return isEgg(selectedTool) ? eggSprite : sideTools[selectedTool]; }

// ================================================================== where things act

engine::Vec2 BatterStage::actingPart(const StageServices& kitchen) const {
    const engine::Sprite* held = heldSprite();
    return inKitchen(kitchen, held, actingOn(held, selectedTool));
}

engine::Vec2 BatterStage::actingPartAtHome(const StageServices& kitchen, int tool) const {
    if (tool == kSpareEgg) return inKitchen(kitchen, spareEgg, centreOf(spareEgg));
    const engine::Sprite* t = sideTools[tool];
    // The egg waiting in its tray acts with its middle, as the egg in hand does.
    if (tool == kEggTool) return inKitchen(kitchen, t, centreOf(t));
    return inKitchen(kitchen, t, actingOn(t, tool));
}

// The bowl is never turned: its pixels are its position's offsets over its scale, from its
// middle. A bowl still growing from nothing takes nothing.
bool BatterStage::inBowlPixels(engine::Vec2 p, engine::Vec2& q) const {
    const float sx = mixBowl->getScaleX(), sy = mixBowl->getScaleY();
    if (sx <= 0 || sy <= 0) return false;
    const engine::Vec2 at = mixBowl->getPosition();
    q = {(p.x - at.x) / sx + kBowlPicture.width / 2, (p.y - at.y) / sy + kBowlPicture.height / 2};
    return true;
}

bool BatterStage::inOpening(engine::Vec2 p) const {
    engine::Vec2 q;
    if (!inBowlPixels(p, q)) return false;
    const float dx = (q.x - kOpening.x) / kOpeningRx, dy = (q.y - kOpening.y) / kOpeningRy;
    return dx * dx + dy * dy <= 1;
}

bool BatterStage::overOpening(engine::Vec2 p) const {
    engine::Vec2 q;
    if (!inBowlPixels(p, q)) return false;
    if (inOpening(p)) return true;
    return std::fabs(q.x - kOpening.x) <= kOpeningRx && q.y >= kOpening.y && q.y <= kPourFromHighest;
}

bool BatterStage::onBowlPicture(engine::Vec2 p) const {
    engine::Vec2 q;
    if (!inBowlPixels(p, q)) return false;
    return q.x >= 0 && q.x <= kBowlPicture.width && q.y >= 0 && q.y <= kBowlPicture.height;
}

engine::Vec2 BatterStage::openingCentre() const {
    const engine::Vec2 fromMiddle{kOpening.x - kBowlPicture.width / 2, kOpening.y - kBowlPicture.height / 2};
    return mixBowl->getPosition() + engine::Vec2{fromMiddle.x * mixBowl->getScaleX(), fromMiddle.y * mixBowl->getScaleY()};
}

void BatterStage::showTheWay(StageServices& kitchen, engine::Vec2 from, float delay) {
    kitchen.HandIndication_Action(delay, handPointingAt(kitchen.hand(), from), handPointingAt(kitchen.hand(), openingCentre()));
}

// From the blender's head, where it stirs, over the bowl.
void BatterStage::showTheBlender(StageServices& kitchen, float delay) { showTheWay(kitchen, blenderHead(), delay); }

engine::Vec2 BatterStage::blenderHead() const { return blender->getNodeToParentTransform().apply(kBlenderHead); }

// ================================================================== carrying a tool

void BatterStage::pickUpTool(StageServices& kitchen, const StageTouch& touch) {
    const engine::Vec2 finger = touch.finger;
    // The spare egg lies over tool 4 and is tested first, in tool 4's space.
    int tool = 0;
    if (spareEgg->getBoundingBox().containsPoint(touch.inWork) && spareEgg->getOpacity() == kAvailable &&
        atRest(sideTools[kEggTool])) {
        tool = kSpareEgg;
    } else {
        for (int n = 1; n <= kTools && tool == 0; ++n) {
            engine::Sprite* t = sideTools[n];
            if (t->getBoundingBox().containsPoint(finger) && t->getOpacity() == kAvailable && atRest(t)) tool = n;
        }
    }
    if (tool == 0) return;

    toolHintHand->stopAllActions();
    toolHintHand->setVisible(false);
    kitchen.Common_Method();
    step = Step::Carrying;
    selectedTool = tool;

    // Nothing jumps: the egg in hand is put with its middle on the egg's middle where it lay, the
    // carton opens where it stands.
    const engine::Vec2 eggMiddle{0, kEggAboveCentre * eggSprite->getScaleY()};
    if (tool == kSpareEgg) {
        dragReturnPoint = actingPartAtHome(kitchen, kSpareEgg);
        eggSprite->setPosition(dragReturnPoint - eggMiddle);
        spareEgg->setOpacity(kHidden);
    } else {
        engine::Sprite* t = sideTools[tool];
        dragReturnPoint = t->getPosition();
        t->setLocalZOrder(kHeldToolZ);
        if (tool == kEggTool) {
            eggSprite->setPosition(actingPartAtHome(kitchen, kEggTool) - eggMiddle);
            t->setOpacity(kHidden);
        }
        if (tool == kMilkTool) {
            t->setTexture(kMilkOpenArt);
            t->setRotation(kMilkInHandAngle);
        }
    }
    grabOffset = heldSprite()->getPosition() - finger;
    showTheWay(kitchen, actingPart(kitchen));
}

bool BatterStage::carryTo(StageServices& kitchen, engine::Vec2 finger) {
    heldSprite()->setPosition(finger + grabOffset);
    const engine::Vec2 acting = actingPart(kitchen);
    kitchen.placeProbe(acting);
    const engine::Vec2 corner = mixBowl->getPosition() + (pouredOnTheLeft(selectedTool) ? kLeftTarget : kRightTarget);
    const engine::Rect square{corner.x, corner.y, kTargetSide, kTargetSide};
    // A child aims at the bowl, not at its rim: its front wall takes the drop too.
    return overOpening(acting) || onBowlPicture(acting) || kitchen.probeBox().intersectsRect(square);
}

void BatterStage::dragTool(StageServices& kitchen, const StageTouch& touch) {
    if (!carryTo(kitchen, touch.finger)) return;
    kitchen.IntersectCommon_Method();
    if (isEgg(selectedTool)) crackEgg(kitchen);
    else pour(kitchen);
}

// Home again, the hand shows the same tool carried over the bowl.
void BatterStage::returnTool(StageServices& kitchen) {
    kitchen.IntersectCommon_Method();
    lock(kitchen, kLetGoLock);
    const int tool = selectedTool;
    if (isEgg(tool)) {
        const engine::Vec2 back = dragReturnPoint - engine::Vec2{0, kEggAboveCentre * eggSprite->getScaleY()};
        eggSprite->runAction(engine::Sequence::create(
            engine::MoveTo::create(kReturnSeconds, back), engine::Place::create(kParkPosition),
            engine::CallFunc::create([this, &kitchen, tool] {
                play(kEntrySound);
                step = Step::Choosing;
                if (tool == kSpareEgg) {
                    spareEgg->setOpacity(kAvailable);
                } else {
                    sideTools[kEggTool]->setOpacity(kAvailable);
                    sideTools[kEggTool]->setLocalZOrder(kToolZ);
                }
                showTheWay(kitchen, actingPartAtHome(kitchen, tool));
            })));
        return;
    }
    engine::Sprite* t = sideTools[tool];
    t->runAction(engine::Sequence::create(
        engine::MoveTo::create(kReturnSeconds, dragReturnPoint), engine::CallFunc::create([this, t, &kitchen, tool] {
            play(kEntrySound);
            step = Step::Choosing;
            t->setLocalZOrder(kToolZ);
            if (tool == kMilkTool) {
                t->setRotation(0);
                t->setTexture(kMilkArt);
            }
            showTheWay(kitchen, actingPartAtHome(kitchen, tool));
        })));
}

// ================================================================== pouring

void BatterStage::pour(StageServices& kitchen) {
    const int tool = selectedTool;
    engine::Sprite* t = sideTools[tool];
    t->setLocalZOrder(kToolZ);
    const Pour& p = kPours[tool];
    const engine::Vec2 over = p.over.at();
    const int fruit = kitchen.cake().fruit;

    auto* start = engine::CallFunc::create([this, &kitchen, tool, fruit] {
        switch (tool) {
            case kFruitTool:
                fruitFallParticles->resetSystem();
                kitchen.lockWhile(engine::Repeat::create(
                    engine::Sequence::create(playing("Cucumber put.mp3"), engine::DelayTime::create(0.29f)), 7));
                ingredientLayers[4]->runAction(engine::FadeIn::create(2.0f));
                fruitBowlPieces[fruit]->runAction(engine::FadeOut::create(2.0f));
                break;
            case kFlourTool:
                flourParticles->resetSystem();
                kitchen.lockWhile(engine::Repeat::create(
                    engine::Sequence::create(playing("flour pour.mp3"), engine::DelayTime::create(0.7f)), 3));
                ingredientLayers[1]->runAction(engine::FadeIn::create(2.0f));
                flourFill->runAction(engine::FadeOut::create(2.0f));
                break;
            case kSugarTool:
                sugarLayer->runAction(engine::FadeIn::create(1.85f));
                sugarParticles->resetSystem();
                play("maker_pouring_sugar.mp3");
                break;
            case kPowderTool:
                powderParticles->resetSystem();
                play("add powder.mp3");
                ingredientLayers[5]->runAction(engine::FadeIn::create(1.05f));
                powderFill->runAction(engine::FadeOut::create(1.05f));
                break;
            case kMilkTool:
                milkParticles->resetSystem();
                play("pour_milk.mp3");
                ingredientLayers[0]->runAction(
                    engine::Sequence::create(engine::DelayTime::create(0.7f), engine::FadeIn::create(1.44f)));
                break;
            default: break;
        }
    });
    auto* done = engine::CallFunc::create([this, &kitchen, tool] {
        if (tool == kFruitTool) fruitFallParticles->setVisible(false);
        if (tool == kPowderTool) {
            powderParticles->setVisible(false);
            powderParticles->stopSystem();
        }
        if (tool == kMilkTool) {
            milkParticles->stopSystem();
            milkParticles->setVisible(false);
        }
        kitchen.ToolComplete_Par(mixBowl->getPosition());
    });
    auto* end = engine::CallFunc::create([this, &kitchen, t, tool] {
        if (tool == kMilkTool) {
            t->setRotation(0);
            t->setTexture(kMilkArt);
        }
        step = Step::Choosing;
        kitchen.CheckToolDone();
    });

    t->runAction(engine::Sequence::create({
        engine::MoveTo::create(kTipSeconds, over),
        engine::Spawn::create(engine::MoveTo::create(kTipSeconds, p.tipped.at()), engine::RotateTo::create(kTipSeconds, p.angle)),
        start,
        engine::DelayTime::create(p.seconds),
        done,
        engine::Spawn::create(engine::MoveTo::create(kTipSeconds, over), engine::RotateTo::create(kTipSeconds, p.backAngle)),
        engine::MoveTo::create(kHomeSeconds, dragReturnPoint),
        engine::FadeTo::create(0, kPoured),
        end,
    }));
}

void BatterStage::crackEgg(StageServices& kitchen) {
    if (selectedTool == kEggTool) sideTools[kEggTool]->setLocalZOrder(kToolZ);
    auto* crackStart = engine::Animate::create(frames("cake_p2_egg_ani%d.png", 1, 2), kEggFrameSeconds);
    ++eggCount;
    auto* crackOpen = engine::Animate::create(frames("cake_p2_egg_ani%d.png", 3, 6), kEggFrameSeconds);

    eggSprite->runAction(engine::Sequence::create({
        engine::MoveTo::create(0.5f, {495 * X(), 315 * Y() - 15}),
        engine::Spawn::create(engine::JumpBy::create(0.2f, {0, 0}, 30, 2), crackStart, playing("egg_crack.mp3")),
        engine::MoveTo::create(0.2f, {380 * X(), 415 * Y() - 15}),
        crackOpen,
        engine::CallFunc::create([this] {
            play("eggInBowl.mp3");
            ingredientLayers[eggCount == 1 ? 2 : 3]->runAction(engine::FadeIn::create(0.56f));
        }),
        engine::DelayTime::create(0.56f),
        engine::CallFunc::create([this, &kitchen] { kitchen.ToolComplete_Par(mixBowl->getPosition()); }),
        engine::MoveTo::create(0.3f, kParkPosition),
        engine::CallFunc::create([this, &kitchen] {
            eggSprite->setTexture(kEggArt);
            step = Step::Choosing;
            kitchen.CheckToolDone();
        }),
    }));
}

// ================================================================== all six in

void BatterStage::CheckToolDone(StageServices& kitchen) {
    if (selectedTool >= 1 && selectedTool <= kSpareEgg) toolDone[selectedTool] = 1;
    for (int n = 1; n <= kTools; ++n) {
        if (toolDone[n] == 1) continue;
        // A child who stops here is shown, after a while, the next tool still to go in (the
        // second egg looks just like the first: the hand tells which one is needed).
        if (sideTools[n]->getOpacity() == kAvailable)
            showTheWay(kitchen, actingPartAtHome(kitchen, n), kNextToolHintDelay);
        return;
    }
    toolsLeave(kitchen);
}

// All six are in: the tools go back the way they came and the blender fades in where the hand
// shows it.
void BatterStage::toolsLeave(StageServices& kitchen) {
    step.lock();
    const float d = kitchen.stageDelay();
    kitchen.lockWhile(engine::Sequence::create({
        engine::DelayTime::create(d + 1.75f),
        engine::CallFunc::create([this, &kitchen] {
            blender->runAction(engine::FadeIn::create(0.5f));
            showTheBlender(kitchen, 0.5f);
        }),
        engine::DelayTime::create(0.5f),
        engine::CallFunc::create([this] { step = Step::BlenderWaiting; }),
    }));
    for (int n = 1; n <= kTools; ++n) {
        const engine::Vec2 home = toolHomes[n];
        const float away = n <= kLeftTools ? -kScreenWidth : kScreenWidth;
        sideTools[n]->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(n - 1) * kToolsApart),
            engine::Spawn::create(engine::EaseBackIn::create(engine::MoveTo::create(d, {home.x + away, home.y})),
                                  playing(kEntrySound))));
    }
}

// ================================================================== mixing

// The blender is taken anywhere on it and keeps that point under the finger.
void BatterStage::pickUpBlender(StageServices& kitchen, const StageTouch& touch) {
    const engine::Vec2 finger = touch.finger;
    if (!blender->getBoundingBox().containsPoint(finger)) return;
    kitchen.Common_Method();
    step = Step::Mixing;
    dragReturnPoint = blender->getPosition();
    grabOffset = blender->getPosition() - finger;
}

// The blender follows the finger everywhere; it stirs while its head is in the bowl's opening,
// or while the finger that holds it circles on the bowl's picture (a child holding it higher up
// watches the bowl, not the head).
void BatterStage::mix(StageServices& kitchen, const StageTouch& touch) {
    const engine::Vec2 finger = touch.finger;
    blender->setPosition(finger + grabOffset);
    kitchen.placeProbe(blenderHead());
    if (!inOpening(blenderHead()) && !onBowlPicture(finger)) return;

    if (blender->getNumberOfRunningActions() == 0)
        blender->runAction(engine::Animate::create({"cake_p2_blenderani.png", kBlenderArt}, 0.1f));
    if (mixBowl->getNumberOfRunningActions() == 0) {
        // The bowl's bare delay times the stirs: one sound and one pulse of the batter each.
        const float scale = layoutScale();
        mixBowl->runAction(engine::DelayTime::create(kStirSeconds));
        play("pour_dough.mp3");
        batterSprite->runAction(engine::Sequence::create(engine::ScaleTo::create(kPulseSeconds, scale * 0.96f),
                                                         engine::ScaleTo::create(kPulseSeconds, scale)));
    }

    const int c = mixCounter;
    if (c < kFadeSteps) {
        // One fade step at a time: each waits for the one before.
        if (ingredientLayers[0]->getNumberOfRunningActions() > 0) return;
        const int n = c + 1;
        mixCounter = n;
        const auto fading = static_cast<std::uint8_t>(255 - n);
        std::vector<engine::Sprite*> pictures(ingredientLayers.begin(), ingredientLayers.end());
        pictures.push_back(sugarLayer);
        for (engine::Sprite* picture : pictures) {
            // A slot that was never filled (the second egg, when only one was cracked) stays empty
            // rather than showing an egg that never went in.
            if (picture->getOpacity() == kHidden) continue;
            picture->runAction(engine::FadeTo::create(kFadeStepSeconds, fading));
        }
        batterSprite->runAction(engine::FadeTo::create(kFadeStepSeconds, static_cast<std::uint8_t>(n)));
        return;
    }

    mixCounter = c + 1;
    if (c >= 300 && (c + 1) % 100 == 0) ++mixStage;
    if (mixStage == kBatterDone) {
        batterDone(kitchen);
        return;
    }
    const std::string frame = numbered("cake_p2_fruit_mix_ani%d_%d.png", kitchen.cake().fruit, mixStage + 1);
    if (batterSprite->getFileName() != frame) batterSprite->setTexture(frame);
}

void BatterStage::batterDone(StageServices& kitchen) {
    kitchen.IntersectCommon_Method();
    engine::Audio::instance().stopAllEffects();
    kitchen.ToolComplete_Par(mixBowl->getPosition());
    const engine::Vec2 back = dragReturnPoint;
    const engine::Vec2 up{back.x, back.y + 150};
    blender->runAction(engine::Sequence::create({
        engine::MoveTo::create(0.5f, back),
        engine::MoveTo::create(0.5f, up),
        engine::Spawn::create(engine::MoveTo::create(kitchen.stageDelay(), {up.x + kScreenWidth, up.y}), playing(kEntrySound)),
        engine::CallFunc::create([&kitchen] {
            kitchen.enableNext();
        }),
    }));
}

void BatterStage::returnBlender(StageServices& kitchen) {
    kitchen.IntersectCommon_Method();
    lock(kitchen, kLetGoLock);
    blender->runAction(engine::Sequence::create(
        engine::MoveTo::create(kReturnSeconds, dragReturnPoint), engine::CallFunc::create([this, &kitchen] {
            play(kEntrySound);
            step = Step::BlenderWaiting;
            showTheBlender(kitchen, 0);
        })));
}
