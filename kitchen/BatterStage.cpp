/*
 * Runs the batter-making stage, from the tools sliding in to the finished batter. The player's
 * touches reach began, moved and ended, which choose a handler by kitchen.toolStep; each animation
 * hands control back by setting toolStep in its last callback. A tool is picked up, dragged until
 * hitProbe meets a square at the bowl's rim, then poured or cracked, and CheckToolDone counts it.
 * Once tools 1 to 6 are in, they leave and the blender takes over, where mix turns finger moves
 * into a cross-fade and then into changes of picture. The stage shares touchPoint, dragReturnPoint
 * and hitProbe with the kitchen, and build has to run first because the other methods use its
 * sprites unchecked.
 */
#include "kitchen/BatterStage.hpp"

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
#include "panel/SettingPanel.hpp"

using namespace stagekit;

namespace {

// Toolsteps of this stage (kToolStepLocked covers every animation and the end).
constexpr int kChoosing = 0;
// A poured, cracked or let-go tool leads back to kChoosing, so these two steps alternate until
// toolsLeave moves on to kBlenderWaiting. A blender let go before the batter is done leads back to
// kBlenderWaiting.
constexpr int kCarrying = 1;
constexpr int kBlenderWaiting = 2;
constexpr int kMixing = 3;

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

bool isEgg(int tool) { return tool == kEggTool || tool == BatterStage::kSpareEgg; }

// ---------------------------------------------------------------- carrying a tool
// How far above the finger each tool is held (below it for the eggs), in design units, by
// tool number; the egg in hand is the eggSprite for tools 4 and 7.
constexpr float kHeldAbove[] = {0, 70, 90, 90, -15, 90, 120, -15};
// Where the probe is on the held sprite: the part that pours or cracks. The tools' pictures
// put their mouths there (the carton's probe is on its body: its spout pours from where the
// tilt takes it, see the manifest).
engine::Vec2 probeOnHeld(int tool) {
    // Added to the centre of the held sprite, which itself is off the finger by kHeldAbove. At Y()
    // = 1 the milk's probe is 120 − 30 = 90 above the finger, and an egg's is −15 + 65 = 50 above
    // it.
    if (tool == kMilkTool) return {0, -30};
    if (isEgg(tool)) return {0, 65};
    return {};
}
// The 30 × 30 drop squares at the bowl's rims (their lower-left corners), and where the hand
// points while a tool is carried, from the bowl's position.
constexpr float kTargetSide = 30.0f;
// Measured from the bowl's position to the corner, so the left square spans x −140 to −110 and y
// 40 to 70, and the right one x 140 to 170 and y 30 to 60. Touching an edge of the square with the
// probe's box is enough; the probe need not be inside.
constexpr engine::Vec2 kLeftTarget{-140, 40}, kRightTarget{140, 30};
constexpr engine::Vec2 kLeftHint{-130, 70}, kRightHint{130, 70};
bool pouredOnTheLeft(int tool) { return tool >= 1 && tool <= kLeftTools; }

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

constexpr const char* kMilkArt = "cake_p2_sidetool6.png";
constexpr const char* kMilkOpenArt = "cake_p2_sidetool61.png";
constexpr float kMilkInHandAngle = 63;

// ---------------------------------------------------------------- the egg
constexpr float kEggFrameSeconds = 0.2f;
constexpr const char* kEggArt = "cake_p2_egg_ani1.png";
// The egg in hand is drawn round its probe, high in its picture (the white falls through the
// rest): an egg let go comes back with the egg itself, not the picture's centre, on its place.
constexpr float kEggAboveCentre = 65.0f;

// ---------------------------------------------------------------- the blender and mixing
constexpr const char* kBlenderArt = "cake_p2_blender.png";
// The blender is held by its handle, 60 right of and 120 above its centre; the probe goes on
// its head, down-left.
constexpr engine::Vec2 kHeadFromBlender{-80, -90};
// Each step adds 1 to the batter's opacity and takes 1 from the ingredients', so the two sum to
// 255. At 0.05 s a step the cross-fade needs at least 255 × 0.05 = 12.75 s of stirring.
constexpr int kFadeSteps = 255;         // mixing moves that cross-fade the ingredients into batter
constexpr float kFadeStepSeconds = 0.05f;
constexpr int kBatterDone = 4;           // mixStage
// Slightly longer than the two halves of a pulse, 1.1 + 1.1 = 2.2 s, so one pulse has ended before
// the next begins.
constexpr float kStirSeconds = 2.21f;    // one stir sound and one pulse of the batter
constexpr float kPulseSeconds = 1.1f;

// Inclusive design-space boxes with offsets: x ∈ [x0·X + dx0, x1·X + dx1], y likewise.
struct Area {
    // The factors follow the screen's ratios while the offsets stay fixed. With X() and Y() at 1,
    // kBlenderGrip is x 395 to 630 and y 500 to 600, and kMixingArea is x 415 to 610 and y 515 to
    // 580.
    float x0, dx0, x1, dx1, y0, dy0, y1, dy1;
    bool contains(engine::Vec2 p) const {
        return p.x >= x0 * X() + dx0 && p.x <= x1 * X() + dx1 && p.y >= y0 * Y() + dy0 && p.y <= y1 * Y() + dy1;
    }
};
// Touching the blender here takes it by its handle; elsewhere on it, it stays until stirred.
constexpr Area kBlenderGrip{335, 60, 570, 60, 380, 120, 480, 120};
// Only moves here stir: the head stays inside the bowl.
constexpr Area kMixingArea{335, 80, 570, 40, 380, 135, 480, 100};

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

void BatterStage::build(Tortivo& kitchen) {
    const float scale = layoutScale();
    const float d = kitchen.baseDelay;
    const int fruit = WhichFruit;

    lock(kitchen, 1.0f);

    // ---------------------------------------------------------------- the bowl and its contents
    mixBowl = addSprite(&kitchen, "cake_p2_bowlback.png", "mixBowl", kBowlZ, D(374, 315), 0);
    // The contents are children of the bowl, so they grow with it from scale 0 and are themselves
    // added at scale 1.
    mixBowl->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f),
        engine::Spawn::create(engine::EaseBackOut::create(engine::ScaleTo::create(d, scale)), playing(kEntrySound))));

    struct Slot {
        std::string art;
        engine::Vec2 at;
    };
    // The index is the contract with the pouring code: slot 0 is faded in by the milk, 1 by the
    // flour, 2 and 3 by the first and second egg cracked, 4 by the fruit and 5 by the powder.
    // Sugar has its own sprite outside this array, so mix has to add it to the list by hand.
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
    // Added after the contents so that the bowl's near side covers their lower part. Something new
    // inside the bowl belongs before this line.
    mixBowlFront = addSprite(mixBowl, "cake_p2_bowlfront.png", "mixBowlFront", 0, centreOf(mixBowl), 1);

    // ---------------------------------------------------------------- the side tools
    toolHomes = {engine::Vec2{}, D(160, 406), D(100, 282), D(241, 200), D(531, 207), D(650, 290), D(565, 446)};
    for (int n = 1; n <= kTools; ++n) {
        const engine::Vec2 home = toolHomes[n];
        // Tools 1 to 3 come from the left and the others from the right, a full kScreenWidth from
        // home. toolsLeave repeats this rule, so a change to one side needs the same change there.
        const float away = n <= kLeftTools ? -kScreenWidth : kScreenWidth;
        const std::string art = n == kFruitTool ? "cake_p1_fruibowlback.png" : numbered("cake_p2_sidetool%d.png", n);
        sideTools[n] = addSprite(&kitchen, art, numbered("sideTools[%d]", n), kToolZ, {home.x + away, home.y}, scale);
        // Tool n sets off 1 + (n − 1) × 0.35 s after the build, so tool 6 starts at 2.75 s and
        // needs baseDelay more to arrive. The first tools can therefore be used while later ones
        // are still sliding, which is why pickUpTool asks atRest.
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
    const engine::Vec2 powderHome = toolHomes[kPowderTool];
    toolHintHand = addSprite(&kitchen, "Common_hand.png", "toolHintHand", kToolZ, powderHome, scale);
    toolHintHand->setVisible(false);
    const engine::Vec2 bowlCentre = mixBowl->getPosition();
    // After 4 s the hand appears and glides from the powder to the bowl in 1 s, jumps back and
    // repeats. The endless loop is started from a callback as an action of its own, since it has
    // no end that a sequence could reach.
    toolHintHand->runAction(engine::Sequence::create(
        engine::DelayTime::create(4.0f), engine::Show::create(), engine::CallFunc::create([this, bowlCentre, powderHome] {
            toolHintHand->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::MoveTo::create(1.0f, bowlCentre), engine::Place::create(powderHome))));
        })));

    blender = addSprite(&kitchen, kBlenderArt, "blender", kToolZ, D(400, 425), scale);
    blender->setOpacity(0);
    // One sprite plays both eggs. It waits at kParkPosition and is brought to the finger when tool
    // 4 or the spare egg is picked up, while the egg's own picture is hidden.
    eggSprite = addSprite(&kitchen, kEggArt, "eggSprite", kEggZ, kParkPosition, scale);

    auto particles = [&kitchen, scale](const std::string& file, const char* name, engine::Vec2 at) {
        engine::ParticleSystem* system = engine::ParticleSystem::create(file);
        system->setName(name);
        system->setScale(scale);
        system->setPosition(at);
        kitchen.addChild(system, kParticlesZ);
        // Silences the system straight after creation; it emits nothing until pour calls
        // resetSystem for its tool.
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

void BatterStage::began(Tortivo& kitchen) {
    if (kitchen.toolStep == kChoosing) pickUpTool(kitchen);
    else if (kitchen.toolStep == kBlenderWaiting) pickUpBlender(kitchen);
}

void BatterStage::moved(Tortivo& kitchen) {
    if (kitchen.toolStep == kCarrying) dragTool(kitchen);
    else if (kitchen.toolStep == kMixing) mix(kitchen);
}

void BatterStage::ended(Tortivo& kitchen) {
    if (kitchen.toolStep == kCarrying) returnTool(kitchen);
    else if (kitchen.toolStep == kMixing) returnBlender(kitchen);
}

// Valid only after pickUpTool has set selectedTool. Tool 4 itself never follows the finger, and
// the spare egg has no entry of its own in sideTools, so both are answered with eggSprite.
engine::Sprite* BatterStage::heldSprite() const { return isEgg(selectedTool) ? eggSprite : sideTools[selectedTool]; }

// ================================================================== carrying a tool

void BatterStage::pickUpTool(Tortivo& kitchen) {
    const engine::Vec2 finger = kitchen.touchPoint;
    // The spare egg lies over tool 4 and is tested first, in tool 4's space.
    int tool = 0;
    if (spareEgg->getBoundingBox().containsPoint(kitchen.stageTouchPoint) && spareEgg->getOpacity() == kAvailable &&
        atRest(sideTools[kEggTool])) {
        tool = kSpareEgg;
    } else {
        // Where boxes overlap, the lowest number wins, since the loop ends at the first hit. The
        // opacity test rejects poured tools (254) and a cracked egg (0).
        for (int n = 1; n <= kTools && tool == 0; ++n) {
            engine::Sprite* t = sideTools[n];
            if (t->getBoundingBox().containsPoint(finger) && t->getOpacity() == kAvailable && atRest(t)) tool = n;
        }
    }
    if (tool == 0) return;

    // Stopping the actions matters even before the hand has appeared: a tool taken in the first 4
    // s would otherwise be followed by the pending Show and the hint loop.
    toolHintHand->stopAllActions();
    toolHintHand->setVisible(false);
    kitchen.Common_Method();
    selectedTool = tool;

    const engine::Vec2 held{finger.x, finger.y + kHeldAbove[tool] * Y()};
    if (tool == kSpareEgg) {
        eggSprite->setPosition(finger);
        kitchen.dragReturnPoint = finger;
        eggSprite->setPosition(finger.x, finger.y + kHeldAbove[tool]);
        spareEgg->setOpacity(kHidden);
    } else {
        engine::Sprite* t = sideTools[tool];
        // Because only a tool at rest can be taken, this is its home, and both returnTool and the
        // end of pour send it back here.
        kitchen.dragReturnPoint = t->getPosition();
        t->setLocalZOrder(kHeldToolZ);
        if (tool == kEggTool) {
            eggSprite->setPosition(held);
            // The egg tool is hidden rather than moved. returnTool restores its opacity if the egg
            // is let go; after a crack it stays 0, which keeps it from being chosen again.
            t->setOpacity(kHidden);
        } else {
            t->setPosition(held);
        }
        if (tool == kMilkTool) {
            t->setTexture(kMilkOpenArt);
            t->setRotation(kMilkInHandAngle);
        }
    }
    const engine::Vec2 hint = pouredOnTheLeft(tool) ? kLeftHint : kRightHint;
    blinkHint(kitchen, 0, mixBowl->getPosition() + hint);
}

// Moves the held sprite and the probe with the finger, and starts the pour or the crack as soon as
// the probe's box meets the drop square. The player does not have to let go over the bowl.
void BatterStage::dragTool(Tortivo& kitchen) {
    const int tool = selectedTool;
    engine::Sprite* held = heldSprite();
    const engine::Vec2 finger = kitchen.touchPoint;
    held->setPosition(finger.x, finger.y + kHeldAbove[tool] * Y());
    kitchen.hitProbe->setPosition(held->getPosition() + probeOnHeld(tool));

    const engine::Vec2 corner = mixBowl->getPosition() + (pouredOnTheLeft(tool) ? kLeftTarget : kRightTarget);
    const engine::Rect target{corner.x, corner.y, kTargetSide, kTargetSide};
    if (!kitchen.hitProbe->getBoundingBox().intersectsRect(target)) return;

    // The carrying has to be over before the next animation starts. Were toolStep still kCarrying,
    // the next move would start a second pour on the same sprite, and lifting the finger would
    // send it home halfway through.
    kitchen.IntersectCommon_Method();
    if (isEgg(tool)) crackEgg(kitchen);
    else pour(kitchen);
}

void BatterStage::returnTool(Tortivo& kitchen) {
    kitchen.IntersectCommon_Method();
    lock(kitchen, kLetGoLock);
    const int tool = selectedTool;
    if (isEgg(tool)) {
        // The drawn egg sits 65 above the picture's centre, so the picture stops that much lower,
        // times layoutScale(). With a return point at y = 200 and a scale of 1 the centre goes to
        // 135 and the egg itself lands on 200.
        const engine::Vec2 back{kitchen.dragReturnPoint.x, kitchen.dragReturnPoint.y - kEggAboveCentre * layoutScale()};
        eggSprite->runAction(engine::Sequence::create(
            engine::MoveTo::create(kReturnSeconds, back), engine::Place::create(kParkPosition),
            engine::CallFunc::create([this, &kitchen, tool] {
                play(kEntrySound);
                kitchen.toolStep = kChoosing;
                if (tool == kSpareEgg) {
                    spareEgg->setOpacity(kAvailable);
                } else {
                    sideTools[kEggTool]->setOpacity(kAvailable);
                    sideTools[kEggTool]->setLocalZOrder(kToolZ);
                }
            })));
        return;
    }
    engine::Sprite* t = sideTools[tool];
    t->runAction(engine::Sequence::create(
        engine::MoveTo::create(kReturnSeconds, kitchen.dragReturnPoint), engine::CallFunc::create([t, &kitchen, tool] {
            play(kEntrySound);
            kitchen.toolStep = kChoosing;
            // Lowered only on arrival, so that the tool passes over the others on its way back.
            // The milk likewise keeps its tilt and its open carton until it is home.
            t->setLocalZOrder(kToolZ);
            if (tool == kMilkTool) {
                t->setRotation(0);
                t->setTexture(kMilkArt);
            }
        })));
}

// ================================================================== pouring

void BatterStage::pour(Tortivo& kitchen) {
    const int tool = selectedTool;
    engine::Sprite* t = sideTools[tool];
    t->setLocalZOrder(kToolZ);
    const Pour& p = kPours[tool];
    const engine::Vec2 over = p.over.at();
    const int fruit = WhichFruit;

    // Runs once the tool is fully tipped. The fades here are matched by hand to the seconds in
    // kPours: the milk waits 0.7 s and fades for 1.44 s, together its 2.14 s. Changing a pour's
    // length means changing its fades too.
    auto* start = engine::CallFunc::create([this, &kitchen, tool, fruit] {
        switch (tool) {
            case kFruitTool:
                fruitFallParticles->resetSystem();
                // The repeats run on the background so that they don't occupy the tool. Seven gaps
                // of 0.29 s make 2.03 s, about the length of the fruit's pour; the flour's three
                // of 0.7 s make 2.1 s.
                kitchen.backgroundSprite->runAction(engine::Repeat::create(
                    engine::Sequence::create(playing("Cucumber put.mp3"), engine::DelayTime::create(0.29f)), 7));
                ingredientLayers[4]->runAction(engine::FadeIn::create(2.0f));
                fruitBowlPieces[fruit]->runAction(engine::FadeOut::create(2.0f));
                break;
            case kFlourTool:
                flourParticles->resetSystem();
                kitchen.backgroundSprite->runAction(engine::Repeat::create(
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
        // Set before the check, not after it: when this was the last tool, the check can lead to
        // toolsLeave, which locks toolStep again, and a later kChoosing would undo that lock.
        kitchen.toolStep = kChoosing;
        kitchen.CheckToolDone();
    });

    t->runAction(engine::Sequence::create({
        engine::MoveTo::create(kTipSeconds, over),
        engine::Spawn::create(engine::MoveTo::create(kTipSeconds, p.tipped.at()), engine::RotateTo::create(kTipSeconds, p.angle)),
        start,
        engine::DelayTime::create(p.seconds),
        done,
        engine::Spawn::create(engine::MoveTo::create(kTipSeconds, over), engine::RotateTo::create(kTipSeconds, p.backAngle)),
        engine::MoveTo::create(kHomeSeconds, kitchen.dragReturnPoint),
        engine::FadeTo::create(0, kPoured),
        end,
    }));
}

// Carries the egg to the bowl's rim, knocks it twice while frames 1 and 2 play, then opens it over
// the bowl with frames 3 to 6. It takes 0.5 + 0.4 + 0.2 + 0.8 + 0.56 + 0.3 = 2.76 s; the knock
// counts 0.4 s because the two frames outlast the 0.2 s jump.
void BatterStage::crackEgg(Tortivo& kitchen) {
    if (selectedTool == kEggTool) sideTools[kEggTool]->setLocalZOrder(kToolZ);
    auto* crackStart = engine::Animate::create(frames("cake_p2_egg_ani%d.png", 1, 2), kEggFrameSeconds);
    // Counts eggs in the order they are cracked, not by tool number: whichever goes first fills
    // slot 2 and the other slot 3. It must be raised before the sequence reaches the callback that
    // reads it.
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
            // The last frame of the animation is still on the sprite, so the whole egg is put back
            // for the other egg's turn.
            eggSprite->setTexture(kEggArt);
            kitchen.toolStep = kChoosing;
            kitchen.CheckToolDone();
        }),
    }));
}

// ================================================================== all six in

void BatterStage::CheckToolDone(Tortivo& kitchen) {
    // The spare egg marks entry 7, which the loop below does not look at. It is therefore optional
    // and cannot stand in for tool 4: with 1, 2, 3, 5, 6 and 7 done, the stage still waits for the
    // egg of tool 4.
    if (selectedTool >= 1 && selectedTool <= kSpareEgg) toolDone[selectedTool] = 1;
    for (int n = 1; n <= kTools; ++n)
        if (toolDone[n] != 1) return;
    toolsLeave(kitchen);
}

// All six are in: the tools go back the way they came and the blender fades in where the hand
// shows it.
void BatterStage::toolsLeave(Tortivo& kitchen) {
    kitchen.toolStep = kToolStepLocked;
    const float d = kitchen.baseDelay;
    // The last tool leaves after 5 × 0.35 = 1.75 s and slides for d, so the blender starts to fade
    // in just as the side tools are gone. Touches on it count only 0.5 s later, when the fade is
    // complete.
    kitchen.backgroundSprite->runAction(engine::Sequence::create({
        engine::DelayTime::create(d + 1.75f),
        engine::CallFunc::create([this, &kitchen] {
            blender->runAction(engine::FadeIn::create(0.5f));
            blinkHint(kitchen, 0.5f, {455 * X(), 515 * Y() + 60});
        }),
        engine::DelayTime::create(0.5f),
        engine::CallFunc::create([&kitchen] { kitchen.toolStep = kBlenderWaiting; }),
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

void BatterStage::pickUpBlender(Tortivo& kitchen) {
    const engine::Vec2 finger = kitchen.touchPoint;
    if (!blender->getBoundingBox().containsPoint(finger)) return;
    kitchen.Common_Method();
    // The blender's resting place, since it can be picked up only in kBlenderWaiting.
    // returnBlender and batterDone both bring it back here.
    kitchen.dragReturnPoint = blender->getPosition();
    if (kBlenderGrip.contains(finger)) blender->setPosition(finger + engine::Vec2{-60, -120});
}

// Progress is made only by moves inside kMixingArea; a finger held still or outside it changes
// nothing. The first 255 steps cross-fade the ingredients into batter, and after that each move
// counts towards the next picture.
void BatterStage::mix(Tortivo& kitchen) {
    const engine::Vec2 finger = kitchen.touchPoint;
    if (!kMixingArea.contains(finger)) return;

    blender->setPosition(finger.x - 60 * X(), finger.y - 120 * Y());
    kitchen.hitProbe->setPosition(blender->getPosition() + kHeadFromBlender);
    // Moves come far faster than the 0.2 s of this two-frame spin, so it is started only when the
    // last one has ended. It finishes on kBlenderArt, which leaves the blender at rest when the
    // stirring stops.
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
    // Layer 0 works as the gate because the milk is sure to be in by now. At c = 99 the step is n
    // = 100: the ingredients fade to 155 and the batter to 100. At n = 255 they reach 0 and 255.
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
    // First true at c = 399, since c = 299 is below the limit. From a mixStage of 0, it rises when
    // mixCounter reaches 400, 500, 600 and 700; the first three bring pictures 2 to 4 and the
    // fourth ends the mixing, before a fifth picture is asked for.
    if (c >= 300 && (c + 1) % 100 == 0) ++mixStage;
    if (mixStage == kBatterDone) {
        batterDone(kitchen);
        return;
    }
    const std::string frame = numbered("cake_p2_fruit_mix_ani%d_%d.png", WhichFruit, mixStage + 1);
    // Compared first because this line is reached on each move, while the picture changes only
    // once in a hundred of them.
    if (batterSprite->getFileName() != frame) batterSprite->setTexture(frame);
}

// Ends the mixing: the stir sound is cut, then the blender goes to its resting place, rises 150
// and slides out to the right. The next button is enabled only after 0.5 + 0.5 + baseDelay
// seconds, when the blender is off the screen; without a stepPanel that step does nothing.
void BatterStage::batterDone(Tortivo& kitchen) {
    kitchen.IntersectCommon_Method();
    engine::Audio::instance().stopAllEffects();
    kitchen.ToolComplete_Par(mixBowl->getPosition());
    const engine::Vec2 back = kitchen.dragReturnPoint;
    const engine::Vec2 up{back.x, back.y + 150};
    blender->runAction(engine::Sequence::create({
        engine::MoveTo::create(0.5f, back),
        engine::MoveTo::create(0.5f, up),
        engine::Spawn::create(engine::MoveTo::create(kitchen.baseDelay, {up.x + kScreenWidth, up.y}), playing(kEntrySound)),
        engine::CallFunc::create([&kitchen] {
            if (kitchen.stepPanel) kitchen.stepPanel->EnableNextButton();
        }),
    }));
}

// Sends a blender let go too early back to its place. mixCounter and mixStage are left as they
// are, so the next pick-up carries on from the same shade of batter.
void BatterStage::returnBlender(Tortivo& kitchen) {
    kitchen.IntersectCommon_Method();
    lock(kitchen, kLetGoLock);
    blender->runAction(engine::Sequence::create(
        engine::MoveTo::create(kReturnSeconds, kitchen.dragReturnPoint), engine::CallFunc::create([&kitchen] {
            play(kEntrySound);
            kitchen.toolStep = kBlenderWaiting;
        })));
}
