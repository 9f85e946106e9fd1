#include "platform/game/HomeMoves.hpp"

#include "engine/scene/Node.hpp"
#include "platform/autoplay/Autoplay.hpp"

namespace {

using platform::AutoplayPlayer;
using platform::AutoplayResult;

// How long a child looks at the screen before pressing.
constexpr double kLookSeconds = 0.5;

// The screen ignores every touch while its background runs an action (its first 3 s, and a
// moment after most presses).
void waitForTheLock(AutoplayPlayer& p, double timeout) {
    const bool free = p.waitUntil(
        [&p] {
            engine::Node* background = p.find("homeBackground");
            return background && background->getNumberOfRunningActions() == 0;
        },
        timeout);
    if (!free) p.fail("the home screen stayed locked");
}

// A closed popup stays in the scene at scale 0.
bool popupShown(AutoplayPlayer& p, const char* layer) {
    engine::Node* n = p.find(layer);
    return n && n->getScaleX() > 0;
}

AutoplayResult playHomeScreen(AutoplayPlayer& p) {
    waitForTheLock(p, 10);
    // After a decorated cake the rate popup asks for a rating; play waits behind it.
    if (popupShown(p, "ratePopupLayer")) {
        p.tap("rateLaterButton");
        waitForTheLock(p, 5);
    }
    p.wait(kLookSeconds);
    // Taken before play: the press spins the button and fires the burst over the screen.
    p.screenShot();
    p.tap("playButton");
    return AutoplayResult::Continue;
}

}  // namespace

namespace platform {

void addHomeScreenMoves(AutoplayRegistry& registry) { registry.add("MainScreen", playHomeScreen); }

}  // namespace platform
