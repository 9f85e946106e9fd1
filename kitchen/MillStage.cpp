/*
 * Runs the milling stage: wheat is poured into the mill and ground, then two spoonfuls of flour
 * are carried to a bowl. Began touches move the step from door to bowl, door, switch and spoon,
 * while moved and ended act only in the two held steps. Longer animations lock the step and open
 * the next one from a call-back, so the order of play lives partly in began and partly in the
 * action sequences. Timed locks run beside the step's own lock. Bowl and spoon share
 * dragReturnPoint and heldFromFinger, since only one is held at a time, and spoonTrips tells the
 * first spoonful from the second.
 */
#include "kitchen/MillStage.hpp"

#include <algorithm>
#include <cmath>

#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/ProgressTimer.hpp"
#include "kitchen/StageKit.hpp"

using namespace stagekit;

namespace {

constexpr const char* kSwitchSound = "switch on.mp3";
constexpr const char* kSwitchOffArt = "cake_p0_machine_switch.png";

// The entrance offset and the slide distance must stay the same value: the bowls are built at 565
// * X() + kOffScreen and slide by -kOffScreen, which lands them on 565 * X().
constexpr float kOffScreen = kScreenWidth;

// Held tools keep the point the finger took them by. The pour and drop tests look at what the
// child sees: the bowl's bottom over the hopper's funnel, the spoon's scoop over the flour bowl.
// The small squares tuned to the art count too, wherever they reach beyond the pictures.

// The hopper as the mill draws it (its mouth and funnel), in the mill's space.
constexpr engine::Rect kHopperDrawn{116, 196, 148, 70};
// The small squares: the 30 x 30 square at the middle of the bowl's bottom against the hopper's
// 78 x 40 mouth, and the probe against the 80 x 80 square up-right of the flour bowl's middle.
constexpr float kBowlBottomSquare = 30.0f;
constexpr engine::Vec2 kHopperMouthSize{78, 40};
constexpr float kFlourBowlSquare = 80.0f;
// Where the spoon stops over the flour bowl to drop its load: 90 and 110 left of and below the
// point (710, 522).
constexpr float kDropSpoonLeft = 90.0f;
constexpr float kDropSpoonBelow = 110.0f;

// The bar, the flour and the wheat all change over these 10 seconds. The lock lasts one second
// longer, so the switch cannot be turned off before the flour is fully shown.
constexpr float kGrindSeconds = 10.0f;
constexpr float kGrindLockSeconds = 11.0f;

// Slides a node by dx over the base delay with the entry sound.
void slideIn(StageServices& kitchen, engine::Node* node, float dx) {
    // The target is absolute and taken from where the node stands now, so call this only on a node
    // at rest; during another move it would end in the wrong place.
    const engine::Vec2 p = node->getPosition();
    node->runAction(engine::Spawn::create(engine::MoveTo::create(kitchen.stageDelay(), {p.x + dx, p.y}),
                                          playing(kEntrySound)));
}

}  // namespace

// ================================================================== set-up

void MillStage::build(StageServices& kitchen) {
    // Only nodes placed directly on the kitchen take this scale. Their children are given 1
    // because they inherit the parent's scale, and their positions are in the parent's own space.
    const float scale = layoutScale();

    millMachine = addSprite(kitchen, "cake_p0_machineback.png", "millMachine", 0,
                            {230 * X() - kOffScreen, 287 * Y()}, scale);
    // The wheat starts at scale 0 because the pour grows it, while the flour starts at full scale
    // and opacity 0 because the grinding fades it in. Whoever changes one of these starts must
    // change the matching action too.
    millWheat = addSprite(millMachine, "cake_p0_machinewheat.png", "millWheat", 0, {183, 234}, 0);
    millFlour = addSprite(millMachine, "cake_p0_machinewheat1.png", "millFlour", 0, {183, 234}, 1);
    millFlour->setOpacity(0);
    millFront = addSprite(millMachine, "cake_p0_machinefront.png", "millFront", 0, centreOf(millMachine), 1);
    millDoorClosed = addSprite(millMachine, "cake_p0_machine_doorclose.png", "millDoorClosed", 0, {190, 245}, 1);
    millDoorOpen = addSprite(millMachine, "cake_p0_machine_dooropen.png", "millDoorOpen", -1, {185, 358}, 1);
    millDoorOpen->setVisible(false);

    millProgress = engine::ProgressTimer::create(engine::Sprite::create("cake_p0_machine_prg_fill.png"));
    millProgress->setName("millProgress");
    millProgress->setType(engine::ProgressTimer::Type::Bar);
    // Midpoint (0, 0) with change rate (1, 0) makes the bar grow from its left edge, in width
    // only.
    millProgress->setMidpoint({0, 0});
    millProgress->setBarChangeRate({1, 0});
    millProgress->setPercentage(0);
    millProgress->setPosition(176, 164);
    millMachine->addChild(millProgress, 0);

    millSwitch = addSprite(millMachine, kSwitchOffArt, "millSwitch", 0, {285, 162}, 1);

    wheatBowl = addSprite(kitchen, "cake_p0_bowlback.png", "wheatBowl", 0, {565 * X() + kOffScreen, 300 * Y()}, scale);
    wheatBowlGrain = addSprite(wheatBowl, "cake_p0_bowlwheat.png", "wheatBowlGrain", 0, {119, 107}, 1);
    wheatBowlFront = addSprite(wheatBowl, "cake_p0_bowlfront.png", "wheatBowlFront", 0, centreOf(wheatBowl), 1);
    wheatBowlShadow = addSprite(wheatBowl, "cake_p0_bowlshadow.png", "wheatBowlShadow", -1, {120, 18}, 1);

    grainStream = engine::ParticleSystem::create("cake_p0_par.plist");
    grainStream->setName("grainStream");
    grainStream->setPosition(D(294, 473));
    grainStream->setScale(scale);
    kitchen.node().addChild(grainStream, 1);
    // Stopped at once, so that no grain falls before the pour restarts it with resetSystem.
    grainStream->stopSystem();

    flourBowl = addSprite(kitchen, "cake_p0_bowlback11.png", "flourBowl", 0, {565 * X() + kOffScreen, 300 * Y()}, scale);
    flourBowlFlour = addSprite(flourBowl, "cake_p0_bowlflour11.png", "flourBowlFlour", 0, centreOf(flourBowl), 0);
    flourBowlFront = addSprite(flourBowl, "cake_p0_bowlfront11.png", "flourBowlFront", 0, centreOf(flourBowl), 1);

    flourSpoon = addSprite(kitchen, "cake_p0_spoon.png", "flourSpoon", 0, D(285, 465), scale);
    flourSpoon->setOpacity(0);
    flourSpoonLoad = addSprite(flourSpoon, "cake_p0_spoonitem.png", "flourSpoonLoad", 0, {40, 45}, 1);
    flourSpoonLoad->setOpacity(0);

    // Entry: nothing is touchable until the overlay is gone and the mill has slid in.
    const float d = kitchen.stageDelay();
    // The mill waits 4 seconds and then slides for d, so it stands still at d + 4. The sum here is
    // d + 4.2, which leaves 0.2 to spare; change it together with the sequence below.
    lock(kitchen, d + 1.0f + 0.2f + 3.0f);
    const engine::Vec2 m = millMachine->getPosition();
    millMachine->runAction(engine::Sequence::create(
        engine::DelayTime::create(4.0f),
        engine::Spawn::create(engine::MoveTo::create(d, {m.x + kOffScreen, m.y}), playing(kEntrySound))));
}

// The delay, stageDelay + 4, is the moment the mill's entrance slide ends, so the hint does not
// point at an empty spot.
void MillStage::startHint(StageServices& kitchen) {
    blinkHint(kitchen, static_cast<float>(static_cast<double>(kitchen.stageDelay()) + 1 + 3), H(235, 395));
}

// ================================================================== touches

// The door and the switch are hit-tested in the mill's space.
KitchenStage::WorkNodes MillStage::workNodes() const {
    // These comparisons are false while the step is locked, so no node is named then. In these
    // five steps began tests boxes of the mill's children, which are in the mill's space; a new
    // step that touches a part of the mill must be added here.
    const bool inMill = step == Step::DoorClosed || step == Step::DoorToClose || step == Step::SwitchToTurnOn ||
                        step == Step::SwitchToTurnOff || step == Step::DoorToReopen;
    return {inMill ? millMachine : nullptr, nullptr};
}

// A spoon that is still fading in, dipping or moving home does not count as tapped. pickUpSpoon
// therefore reads a resting position as the place to return to.
bool MillStage::spoonTapped(engine::Vec2 finger) const {
    return flourSpoon->getBoundingBox().containsPoint(finger) &&
           flourSpoon->getNumberOfRunningActions() == 0;
}

// Each case tests its target first and returns on a miss, so a stray tap changes nothing. The step
// is set before the helper is called, because the helper may branch on it or lock it.
void MillStage::began(StageServices& kitchen, const StageTouch& touch) {
    const engine::Vec2 inMill = touch.inWork;
    const engine::Vec2 inKitchen = touch.finger;
    switch (step.now()) {
        case Step::DoorClosed:
        case Step::DoorToReopen:
            if (!millDoorClosed->getBoundingBox().containsPoint(inMill)) return;
            kitchen.Common_Method();
            // The right side is worked out from the old step before the assignment. openDoor then
            // reads the new step to know whether this is the first or the second opening.
            step = step == Step::DoorClosed ? Step::BowlWaiting : Step::SpoonEmpty;
            openDoor(kitchen);
            break;
        case Step::BowlWaiting:
            if (!wheatBowl->getBoundingBox().containsPoint(inKitchen)) return;
            kitchen.Common_Method();
            step = Step::BowlHeld;
            pickUpWheatBowl(inKitchen);
            break;
        case Step::DoorToClose:
            if (!millDoorOpen->getBoundingBox().containsPoint(inMill)) return;
            kitchen.Common_Method();
            step = Step::SwitchToTurnOn;
            closeDoor(kitchen);
            break;
        case Step::SwitchToTurnOn:
            if (!millSwitch->getBoundingBox().containsPoint(inMill)) return;
            kitchen.Common_Method();
            step = Step::Grinding;
            switchOn(kitchen);
            break;
        case Step::SwitchToTurnOff:
            if (!millSwitch->getBoundingBox().containsPoint(inMill)) return;
            kitchen.Common_Method();
            step = Step::DoorToReopen;
            switchOff(kitchen);
            break;
        case Step::SpoonEmpty:
            if (!spoonTapped(inKitchen)) return;
            kitchen.Common_Method();
            step = Step::Dipping;
            scoop(kitchen);
            break;
        case Step::SpoonLoaded:
            if (!spoonTapped(inKitchen)) return;
            kitchen.Common_Method();
            step = Step::SpoonHeld;
            pickUpSpoon(kitchen, inKitchen);
            break;
        // Grinding and Dipping end up here, and so do the held steps, so a second touch cannot
        // restart an action.
        default: break;  // passing steps and animations
    }
}

// pour and dropFlour lock the step, which makes both comparisons false. Later moves and the
// release of the same drag then neither repeat the action nor send the tool home.
void MillStage::moved(StageServices& kitchen, const StageTouch& touch) {
    if (step == Step::BowlHeld) dragWheatBowl(kitchen, touch.finger);
    else if (step == Step::SpoonHeld) dragSpoon(kitchen, touch.finger);
}

// Let go over its target, a tool acts as if it had been held there; anywhere else it goes home.
void MillStage::ended(StageServices& kitchen, const StageTouch& touch) {
    if (step == Step::BowlHeld) {
        // The tool is placed at the release point before the test, since the finger may have
        // travelled since the last move.
        follow(kitchen, wheatBowl, touch.finger);
        if (bowlOverHopper(kitchen)) pour(kitchen);
        else returnWheatBowl(kitchen);
    } else if (step == Step::SpoonHeld) {
        follow(kitchen, flourSpoon, touch.finger);
        if (scoopOverFlourBowl(kitchen)) dropFlour(kitchen);
        else returnSpoon(kitchen);
    }
}

// ================================================================== the door

void MillStage::openDoor(StageServices& kitchen) {
    millDoorClosed->setVisible(false);
    millDoorOpen->setVisible(true);
    lock(kitchen, kitchen.stageDelay() + 0.2f);

    // True only on the first opening, when began has just set BowlWaiting. The comparison also
    // needs an unlocked step, so the step itself must not be locked before this point.
    if (step == Step::BowlWaiting) {
        // The hint starts where the bowl will stop, read before it moves.
        const engine::Vec2 bowl = wheatBowl->getPosition();
        slideIn(kitchen, wheatBowl, -kOffScreen);
        kitchen.HandIndication_Action(kitchen.stageDelay(),
                                      {bowl.x - kOffScreen + 10 * X(), bowl.y - 30 * Y()}, H(235, 395));
    } else {
        flourSpoon->runAction(engine::FadeIn::create(0.5f));
        // The flour bowl comes to rest where the wheat bowl stood; that one left the screen at the
        // end of the pour.
        slideIn(kitchen, flourBowl, -kOffScreen);
        kitchen.HandIndication_Action(kitchen.stageDelay(), D(264, 385), H(225, 370));
    }
    kitchen.ToolComplete_Par(D(235, 395));
}

void MillStage::closeDoor(StageServices& kitchen) {
    lock(kitchen, 0.5f);
    millDoorClosed->setVisible(true);
    millDoorOpen->setVisible(false);
    kitchen.HandIndication_Action(0.2f, H(340, 305), H(340, 305));
    kitchen.ToolComplete_Par(D(235, 395));
}

// ================================================================== the wheat bowl

void MillStage::pickUpWheatBowl(engine::Vec2 finger) {
    // Both values must be read before the first drag moves the bowl. Taken at (520, 310) with its
    // position at (500, 300), the bowl keeps the offset (-20, -10) from the finger.
    dragReturnPoint = wheatBowl->getPosition();
    heldFromFinger = wheatBowl->getPosition() - finger;
    wheatBowlShadow->setVisible(false);
}

void MillStage::follow(StageServices& kitchen, engine::Sprite* tool, engine::Vec2 finger) const {
    // A release point is not raised by the frame, so the limit is applied here as well. It bounds
    // the finger, not the tool: with an offset of -10, a finger at y 100 counts as 150 and the
    // tool stands at 140.
    if (finger.y < kLowestDragY) finger.y = kLowestDragY;
    tool->setPosition(finger + heldFromFinger);
    // scoopOverFlourBowl reads the probe's box, so the probe has to follow every move of the spoon
    // before that test runs.
    if (tool == flourSpoon) kitchen.placeProbe(scoopPoint());
}

void MillStage::dragWheatBowl(StageServices& kitchen, engine::Vec2 finger) {
    follow(kitchen, wheatBowl, finger);
    if (bowlOverHopper(kitchen)) pour(kitchen);
}

namespace {

// A rectangle of a node's space, in the kitchen's.
engine::Rect inKitchen(const StageServices& kitchen, const engine::Node* node, const engine::Rect& r) {
    // Two opposite corners describe the rectangle only while the node is not turned against the
    // kitchen, which holds for the mill. The min and fabs keep the size positive if an axis is
    // flipped.
    const engine::Vec2 a = kitchen.node().convertToNodeSpace(node->convertToWorldSpace({r.minX(), r.minY()}));
    const engine::Vec2 b = kitchen.node().convertToNodeSpace(node->convertToWorldSpace({r.maxX(), r.maxY()}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace

// The bowl pours once its bottom - the middle half of its width, up to its middle height - is
// over the funnel as drawn. Its far sides alone hanging over the funnel do not pour.
bool MillStage::bowlOverHopper(const StageServices& kitchen) const {
    const engine::Rect box = wheatBowl->getBoundingBox();
    // For a box 200 wide and 160 high starting at x 400, this is x 450 to 550 and the lower 80.
    const engine::Rect bottom{box.minX() + box.size.width * 0.25f, box.minY(), box.size.width * 0.5f,
                              box.size.height * 0.5f};
    if (bottom.intersectsRect(inKitchen(kitchen, millMachine, kHopperDrawn))) return true;

    // The square has its lower left corner at the middle of the bottom edge and reaches 30 right
    // and up from there. Neither it nor the mouth grows with the layout scale.
    const engine::Rect bottomSquare{box.midX(), box.minY(), kBowlBottomSquare, kBowlBottomSquare};
    const engine::Vec2 mouth = D(200, 360);
    return bottomSquare.intersectsRect({mouth.x, mouth.y, kHopperMouthSize.x, kHopperMouthSize.y});
}

void MillStage::pour(StageServices& kitchen) {
    // Holds through the whole sequence, about 4.4 seconds, until the last call-back assigns
    // DoorToClose.
    step.lock();
    const engine::Vec2 back = dragReturnPoint;
    // Over the hopper, then tipped into it: 80 above the points (350, 365) and (380, 465).
    const engine::Vec2 overHopper{350 * X(), 365 * Y() + 80};
    const engine::Vec2 tipped{380 * X(), 465 * Y() + 80};

    // The call-backs keep this stage and the kitchen by pointer and reference, so both must
    // outlive the running actions.
    wheatBowl->runAction(engine::Sequence::create({
        engine::MoveTo::create(0.5f, overHopper),
        // Negative is anticlockwise: the bowl tips towards the mill.
        engine::Spawn::create(engine::MoveTo::create(0.5f, tipped), engine::RotateTo::create(0.5f, -60)),
        engine::CallFunc::create([this] {
            grainStream->resetSystem();
            play("pour_flour.mp3");
            millWheat->runAction(engine::ScaleTo::create(1.8f, 1));
            // The move is in the bowl's own space, which is tipped by 60 degrees by now. The 100
            // to the bowl's left therefore shows as about 50 left and 87 down before scaling, so
            // the grain seems to run out over the rim.
            wheatBowlGrain->runAction(
                engine::Spawn::create(engine::ScaleTo::create(1.9f, 0), engine::MoveBy::create(1.9f, {-100, 0})));
        }),
        engine::DelayTime::create(1.9f),
        engine::CallFunc::create([this, &kitchen] {
            grainStream->stopSystem();
            // A stopped system lets its living particles finish; hiding it removes them at once.
            // It need not be shown again, as the pour happens once per stage.
            grainStream->setVisible(false);
            kitchen.ToolComplete_Par(D(235, 395));
        }),
        engine::Spawn::create(engine::MoveTo::create(0.5f, overHopper), engine::RotateTo::create(0.5f, 0)),
        engine::MoveTo::create(0.5f, back),
        engine::CallFunc::create([this] { wheatBowlShadow->setVisible(true); }),
        engine::Spawn::create(engine::MoveTo::create(0.5f, {back.x + kOffScreen, back.y}), playing(kEntrySound)),
        engine::CallFunc::create([this, &kitchen] {
            // The assignment below opens the step's lock, and this timed lock keeps touches off
            // for another half second.
            lock(kitchen, 0.5f);
            step = Step::DoorToClose;
            kitchen.HandIndication_Action(0, H(235, 570), H(235, 570));
        }),
    }));
}

// The step returns to BowlWaiting only when the bowl is home, so a new grab records the resting
// place again. The timed lock outlasts the 0.5 second move by 0.2.
void MillStage::returnWheatBowl(StageServices& kitchen) {
    step.lock();
    lock(kitchen, 0.7f);
    wheatBowl->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.5f, dragReturnPoint), engine::CallFunc::create([this, &kitchen] {
            play(kEntrySound);
            step = Step::BowlWaiting;
            wheatBowlShadow->setVisible(true);
            const engine::Vec2 bowl = wheatBowl->getPosition();
            kitchen.HandIndication_Action(0, {bowl.x + 10 * X(), bowl.y - 30 * Y()}, H(235, 395));
        })));
}

// ================================================================== the switch

void MillStage::switchOn(StageServices& kitchen) {
    // Stopping the effects has to come before the click and the loop started below, or it would
    // silence them too.
    engine::Audio::instance().stopAllEffects();
    play(kSwitchSound);
    step.lock();
    millSwitch->setTexture("cake_p0_machine_switchon.png");

    // The grinding is also a touch lock.
    kitchen.lockWhile(engine::Sequence::create(
        engine::DelayTime::create(kGrindLockSeconds),
        engine::CallFunc::create([this] { step = Step::SwitchToTurnOff; })));
    engine::Audio::instance().playEffect("machine_stir.mp3", true);

    millProgress->runAction(engine::ProgressFromTo::create(kGrindSeconds, 0, 100));
    millFlour->runAction(engine::FadeIn::create(kGrindSeconds));
    millWheat->runAction(engine::FadeOut::create(kGrindSeconds));

    // At 10.5 seconds the grinding is over, and the switch answers half a second later.
    kitchen.HandIndication_Action(10.5f, H(340, 305), H(340, 305));
    kitchen.ToolComplete_Par(D(340, 305));
}

void MillStage::switchOff(StageServices& kitchen) {
    // Also ends the mill's looping sound.
    engine::Audio::instance().stopAllEffects();
    play(kSwitchSound);
    lock(kitchen, 0.5f);
    millSwitch->setTexture(kSwitchOffArt);
    kitchen.HandIndication_Action(0.2f, H(235, 395), H(235, 395));
    kitchen.ToolComplete_Par(D(340, 305));
}

// ================================================================== the spoon

void MillStage::scoop(StageServices& kitchen) {
    lock(kitchen, 0.7f);
    // spoonTrips is 0 at the first scoop, which shrinks the mill's flour to 0.6, and becomes 1.
    // The first drop sets it to 2, so the second scoop takes the other branch, empties the mill
    // and leaves it at 3.
    if (spoonTrips == 0)
        millFlour->runAction(engine::Spawn::create(engine::ScaleTo::create(0.3f, 0.6f), engine::MoveBy::create(0.3f, {0, -5})));
    else
        millFlour->runAction(engine::Spawn::create(engine::ScaleTo::create(0.3f, 0), engine::MoveBy::create(0.3f, {0, -10})));
    ++spoonTrips;

    // The dip and its reverse cancel out, so the spoon ends exactly where it began. Together they
    // take 0.6 seconds, as long as the load's fade and just under the 0.7 second lock.
    engine::MoveBy* dip = engine::MoveBy::create(0.3f, {-10, -10});
    flourSpoon->runAction(engine::Sequence::create(
        dip, dip->reverse(), engine::CallFunc::create([this] { step = Step::SpoonLoaded; })));
    flourSpoonLoad->runAction(engine::FadeIn::create(0.6f));

    hintScoopToBowl(kitchen, 0.6f);
}

// Works out the load's place from the spoon's position, its scale and the load's offset from the
// centre. With an offset of (-60, -15) and scale 0.5, the point lies 30 left and 7.5 below the
// spoon's position. This holds only while the spoon is not rotated.
engine::Vec2 MillStage::scoopPoint() const {
    const engine::Vec2 fromCentre = flourSpoonLoad->getPosition() - centreOf(flourSpoon);
    return flourSpoon->getPosition() + fromCentre * flourSpoon->getScale();
}

// From the spoon's scoop to the middle of the flour bowl.
void MillStage::hintScoopToBowl(StageServices& kitchen, float delay) const {
    // Both ends are read now, not when the delay is over, so call this with the spoon and the bowl
    // at their resting places.
    const engine::Vec2 scoop = scoopPoint();
    const engine::Vec2 bowl = flourBowl->getPosition();
    kitchen.HandIndication_Action(delay, {scoop.x + 10, scoop.y - 30}, {bowl.x + 10, bowl.y - 30});
}

void MillStage::pickUpSpoon(StageServices& kitchen, engine::Vec2 finger) {
    dragReturnPoint = flourSpoon->getPosition();
    heldFromFinger = flourSpoon->getPosition() - finger;
    // Sets the probe on the scoop at once, so that it does not keep an older place until the first
    // move.
    kitchen.placeProbe(scoopPoint());
}

void MillStage::dragSpoon(StageServices& kitchen, engine::Vec2 finger) {
    follow(kitchen, flourSpoon, finger);
    if (scoopOverFlourBowl(kitchen)) dropFlour(kitchen);
}

// The spoonful drops once the middle of the scoop is over the flour bowl as drawn (seen from the
// side, the bowl's whole picture is its opening's reach).
bool MillStage::scoopOverFlourBowl(const StageServices& kitchen) const {
    const engine::Rect bowl = flourBowl->getBoundingBox();
    if (bowl.containsPoint(scoopPoint())) return true;
    // The square starts at the bowl's middle and reaches 80 right and up, so it counts beyond the
    // picture only where the bowl reaches less than 80 from its middle.
    const engine::Rect square{bowl.midX(), bowl.midY(), kFlourBowlSquare, kFlourBowlSquare};
    return kitchen.probeBox().intersectsRect(square);
}

void MillStage::dropFlour(StageServices& kitchen) {
    // Stays locked until the first spoonful's last call-back assigns SpoonEmpty; after the second
    // no step is assigned.
    step.lock();
    const engine::Vec2 back = dragReturnPoint;

    flourSpoon->runAction(engine::Sequence::create({
        engine::MoveTo::create(0.5f, {710 * X() - kDropSpoonLeft, 522 * Y() - kDropSpoonBelow}),
        engine::CallFunc::create([this] {
            // The count is 1 for the first load and 3 for the second. The bowl's flour grows from
            // 0 to 0.6 and then to 1, mirroring what scoop takes from the mill.
            if (spoonTrips == 1)
                flourBowlFlour->runAction(
                    engine::Spawn::create(engine::ScaleTo::create(0.3f, 0.6f), engine::MoveBy::create(0.3f, {0, -5})));
            else
                flourBowlFlour->runAction(
                    engine::Spawn::create(engine::ScaleTo::create(0.3f, 1), engine::MoveBy::create(0.3f, {0, 10})));
            flourSpoonLoad->runAction(engine::FadeOut::create(0.3f));
            play("Cucumber put.mp3");
        }),
        engine::DelayTime::create(0.3f),
        engine::CallFunc::create([this, &kitchen] { kitchen.ToolComplete_Par(flourBowl->getPosition()); }),
        engine::MoveTo::create(0.5f, back),
        engine::CallFunc::create([this, &kitchen] {
            if (spoonTrips == 1) {
                step = Step::SpoonEmpty;
                // Marks the first spoonful as delivered. With 1 left here, the next scoop would
                // make it 2, which is still the second load, but 2 keeps the count moving once per
                // scoop and once per first drop.
                spoonTrips = 2;
                kitchen.HandIndication_Action(0, D(264, 385), H(225, 370));
                return;
            }
            // Both spoonfuls are in: the stage is done, toolStep stays locked.
            flourSpoon->runAction(engine::FadeOut::create(0.3f));
            // Next is enabled only after the 0.3 seconds in which the empty spoon fades out.
            kitchen.lockWhile(engine::Sequence::create(
                engine::DelayTime::create(0.3f), engine::CallFunc::create([&kitchen] {
                    kitchen.enableNext();
                })));
        }),
    }));
}

// The step goes back to SpoonLoaded rather than SpoonEmpty, and spoonTrips is left alone: the
// flour is still on the spoon, so another scoop would count it twice.
void MillStage::returnSpoon(StageServices& kitchen) {
    step.lock();
    lock(kitchen, 0.7f);
    flourSpoon->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.5f, dragReturnPoint), engine::CallFunc::create([this, &kitchen] {
            play(kEntrySound);
            step = Step::SpoonLoaded;
            hintScoopToBowl(kitchen, 0);
        })));
}
