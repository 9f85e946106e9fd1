#include "platform/game/StageMoves.hpp"

#include <string>

#include "engine/scene/Node.hpp"
#include "engine/services/Log.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/MoveKit.hpp"

using namespace movekit;

namespace {

// A tap that is not answered is tried again after this long, a few times (the loading
// overlay's ad may still be closing when the panel has come down).
constexpr double kRetrySeconds = 0.5;
constexpr int kTries = 4;

// A rewarded video runs a few seconds; headless its card closes by itself once it has paid
// out, a window's waits for its close button, which the back key is on a phone.
constexpr double kVideoSeconds = 8.0;
constexpr double kAfterBackKey = 2.0;

bool lockedShape(AutoplayPlayer& p, int shape) {
    engine::Node* badge = p.find(table("lockBadges", shape));
    return badge && badge->getOpacity() == 255;
}

// The popup is down and still, and its buttons answer.
bool popupReady(AutoplayPlayer& p) {
    engine::Node* layer = p.find("popupLayer");
    return layer && layer->getPositionY() == 0 && idle(p, "popupLayer") && idle(p, "popupYesButton") &&
           idle(p, "popupNoButton");
}

bool popupClosed(AutoplayPlayer& p) {
    engine::Node* layer = p.find("popupLayer");
    return layer && layer->getPositionY() > 0 && idle(p, "popupLayer");
}

// Taps the shape until the kitchen answers: the panel leaves with a free shape, the popup comes
// down for a locked one.
void tapShape(AutoplayPlayer& p, int shape) {
    const std::string button = table("shapeButtons", shape);
    bringIntoView(p, "shapeStrip", button);
    for (int i = 0; i < kTries && !p.failed(); ++i) {
        p.tap(button);
        if (p.waitUntil([&p] { return !idle(p, "shapePanelLayer") || !idle(p, "popupLayer"); }, kRetrySeconds))
            return;
    }
    p.fail("tapping " + button + " did nothing");
}

// Yes, then the video: true once the shapes are unlocked. Without a video, No.
bool watchVideo(AutoplayPlayer& p, int shape) {
    if (!p.waitUntil([&p] { return popupReady(p); }, 3)) {
        p.fail("the unlock popup never came down");
        return false;
    }
    p.wait(kLookSeconds);
    p.tap("popupYesButton");
    const auto unlocked = [&p, shape] { return !lockedShape(p, shape); };
    if (!p.waitUntil(unlocked, kVideoSeconds)) {
        p.backKey();
        p.waitUntil(unlocked, kAfterBackKey);
    }
    if (!unlocked()) {
        if (!p.waitUntil([&p] { return popupReady(p); }, 3)) {
            p.fail("the unlock popup's buttons never answered again");
            return false;
        }
        p.tap("popupNoButton");
    }
    if (!p.waitUntil([&p] { return popupClosed(p) && movekit::unlocked(p); }, 3)) p.fail("the unlock popup never closed");
    return unlocked();
}

void chooseShape(AutoplayPlayer& p) {
    // The panel comes down once the loading overlay has gone.
    if (!p.waitUntil([&p] { return p.has("shapePanelLayer") && idle(p, "shapePanelLayer") && unlocked(p); }, 15)) {
        p.fail("the shape panel never came");
        return;
    }
    p.wait(kLookSeconds);
    int shape = p.shape();
    if (lockedShape(p, shape)) {
        tapShape(p, shape);
        if (!watchVideo(p, shape) && !p.failed()) {
            // A child without a video picks the free shape beside it.
            engine::logWarning("autoplay", "no rewarded video came for shape " + std::to_string(shape) +
                                               ": No pressed, shape " + std::to_string(shape - 1) + " chosen instead");
            shape -= 1;
        }
        p.wait(kLookSeconds);
    }
    tapShape(p, shape);
}

void pour(AutoplayPlayer& p) {
    followHint(p, "tap the bowl", 10);
    p.tap("batterBowl");
}

AutoplayResult playMouldStage(AutoplayPlayer& p) {
    chooseShape(p);
    pour(p);
    p.finishStage("nextButton", 10);
    return AutoplayResult::Continue;
}

}  // namespace

namespace platform {

void addMouldStageMoves(AutoplayRegistry& registry) { registry.add("Tortivo/3", playMouldStage); }

}  // namespace platform
