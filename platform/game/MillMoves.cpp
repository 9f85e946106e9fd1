/*
 * Plays the mill stage as a fixed script. Before each tap or drag followHint waits until the hand
 * shows and the background is still, because a touch on a locked kitchen gets no answer. The
 * script is registered under the screen name Tortivo/0.
 */
#include "platform/game/StageMoves.hpp"

#include "engine/scene/Node.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/MoveKit.hpp"

using namespace movekit;

namespace {


AutoplayResult playMillStage(AutoplayPlayer& p) {
    followHint(p, "open the mill", 10);
    p.tap("millDoorClosed");
    followHint(p, "pour the wheat", 5);
    // Each tool is taken where the hand shows it and keeps that point under the finger.
    p.drag("wheatBowl", "millWheat", kDragSeconds);
    followHint(p, "close the door", 10);
    p.tap("millDoorOpen");
    followHint(p, "switch the mill on", 5);
    p.tap("millSwitch");
    // The same switch turns the mill on and off, so the second tap must wait for a new hint.
    followHint(p, "switch the mill off", 15);
    p.tap("millSwitch");
    followHint(p, "open the mill again", 5);
    p.tap("millDoorClosed");
    for (int spoonful = 1; spoonful <= 2; ++spoonful) {
        followHint(p, "scoop flour", 5);
        p.tap("flourSpoon");
        followHint(p, "carry the flour", 5);
        p.drag("flourSpoonLoad", "flourBowl", kDragSeconds);
    }
    p.finishStage("nextButton", 5);
    return AutoplayResult::Continue;
}

}  // namespace

namespace platform {

void addMillStageMoves(AutoplayRegistry& registry) { registry.add("Tortivo/0", playMillStage); }

}  // namespace platform
