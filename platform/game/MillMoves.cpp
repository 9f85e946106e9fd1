#include "platform/game/StageMoves.hpp"

#include <string>

#include "engine/scene/Node.hpp"
#include "platform/autoplay/Autoplay.hpp"

namespace {

using platform::AutoplayPlayer;
using platform::AutoplayResult;

// Kitchen-space finger positions: the bowl's bottom over the hopper, the spoon's scoop over the
// flour bowl.
constexpr engine::Vec2 kOverHopper{239, 380};
constexpr engine::Vec2 kOverFlourBowl{740, 540};

constexpr double kDragSeconds = 1.0;
// How long a child looks at the hand before doing what it shows.
constexpr double kLookSeconds = 0.6;

engine::Vec2 onScreen(AutoplayPlayer& p, engine::Vec2 kitchenPoint) {
    engine::Node* kitchen = p.find("Tortivo");
    if (!kitchen) {
        p.fail("no kitchen on screen");
        return kitchenPoint;
    }
    return kitchen->convertToWorldSpace(kitchenPoint);
}

// Waits for the hand to show what comes next, then looks at it for a moment.
void followHint(AutoplayPlayer& p, const char* what, double timeout) {
    const bool shown = p.waitUntil(
        [&p] {
            engine::Node* hand = p.find("handHint");
            return hand && hand->getOpacity() > 0;
        },
        timeout);
    if (!shown) {
        p.fail(std::string("no hint to ") + what);
        return;
    }
    p.wait(kLookSeconds);
}

AutoplayResult playMillStage(AutoplayPlayer& p) {
    followHint(p, "open the mill", 10);
    p.tap("millDoorClosed");
    followHint(p, "pour the wheat", 5);
    p.dragTo("wheatBowl", onScreen(p, kOverHopper), kDragSeconds);
    followHint(p, "close the door", 10);
    p.tap("millDoorOpen");
    followHint(p, "switch the mill on", 5);
    p.tap("millSwitch");
    followHint(p, "switch the mill off", 15);
    p.tap("millSwitch");
    followHint(p, "open the mill again", 5);
    p.tap("millDoorClosed");
    for (int spoonful = 1; spoonful <= 2; ++spoonful) {
        followHint(p, "scoop flour", 5);
        p.tap("flourSpoon");
        followHint(p, "carry the flour", 5);
        p.dragTo("flourSpoon", onScreen(p, kOverFlourBowl), kDragSeconds);
    }
    p.finishStage("nextButton", 5);
    return AutoplayResult::Continue;
}

}  // namespace

namespace platform {

void addMillStageMoves(AutoplayRegistry& registry) { registry.add("Tortivo/0", playMillStage); }

}  // namespace platform
