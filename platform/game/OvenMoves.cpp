#include "platform/game/StageMoves.hpp"

#include "engine/scene/Node.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/MoveKit.hpp"

using namespace movekit;

namespace {

// The oven's hints stand 60 above what they point at (the hand hangs upside down over it).
constexpr float kHandAboveTarget = 60.0f;
// The bake: the clock comes down (0.5 s), turns (7.2 s), and the hint waits 0.55 s after it.
constexpr double kBakeSeconds = 12.0;

// Taps what the hand points at.
void tapWhereTheHandPoints(AutoplayPlayer& p, const char* what, double timeout) {
    followHint(p, what, timeout);
    if (p.failed()) return;
    const Vec2 h = hand(p);
    p.tapAt(onScreen(p, {h.x, h.y - kHandAboveTarget}));
}

AutoplayResult playOvenStage(AutoplayPlayer& p) {
    tapWhereTheHandPoints(p, "open the oven", 10);
    tapWhereTheHandPoints(p, "close the door", 5);
    tapWhereTheHandPoints(p, "switch the oven on", 5);
    tapWhereTheHandPoints(p, "turn the first knob", 5);
    tapWhereTheHandPoints(p, "turn the second knob", 5);
    tapWhereTheHandPoints(p, "switch the oven off", kBakeSeconds);
    tapWhereTheHandPoints(p, "turn the first knob back", 5);
    tapWhereTheHandPoints(p, "turn the second knob back", 5);
    tapWhereTheHandPoints(p, "take the cake out", 5);
    p.finishStage("nextButton", 5);
    return AutoplayResult::Continue;
}

}  // namespace

namespace platform {

void addOvenStageMoves(AutoplayRegistry& registry) { registry.add("Tortivo/4", playOvenStage); }

}  // namespace platform
