#include "platform/game/StageMoves.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Node.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/MoveKit.hpp"
#include "platform/headless/SceneQuery.hpp"

using namespace movekit;

namespace {

constexpr int kTools = 6;
constexpr int kSpareEgg = 7;

// While a tool is carried, the point that must meet the rim (its mouth, the egg's crack) is
// this far above the finger, by tool number (7 is the spare egg).
constexpr float kActingAboveFinger[] = {0, 70, 90, 90, 50, 90, 90, 50};
// The hand stands over the rim to pour on: the spot to put that point on is a little below it,
// more to the right on the right rim.
constexpr Vec2 kLeftRimFromHand{5, -15};
constexpr Vec2 kRightRimFromHand{25, -25};
constexpr float kBowlX = 374;

// The blender is stirred round and round in the bowl, the finger on its handle where the hand
// shows.
constexpr Vec2 kStirFromGrip{52, 3};
constexpr float kStirRadiusX = 80, kStirRadiusY = 25;
constexpr double kStirTurn = 0.15;  // radians a frame
constexpr double kMixingSeconds = 90;

std::string toolName(int n) { return n == kSpareEgg ? "spareEgg" : table("sideTools", n); }

bool toolsAtRest(AutoplayPlayer& p) {
    for (int n = 1; n <= kTools; ++n)
        if (!idle(p, toolName(n))) return false;
    return unlocked(p);
}

// Where a finger takes the tool: its middle, except the egg, which the spare egg partly covers
// on its left.
Vec2 gripOf(AutoplayPlayer& p, int n) {
    engine::Node* node = p.find(toolName(n));
    if (!node) {
        p.fail("no " + toolName(n));
        return {};
    }
    if (n != 4) return platform::worldCentre(*node);
    const engine::Rect box = platform::worldBoundingBox(*node);
    return {box.maxX() - box.size.width * 0.15f, box.midY()};
}

// Takes the tool, waits for the hand to show the rim, carries the tool's mouth (or the egg's
// crack) onto it and lets go; then watches it pour.
void carryToBowl(AutoplayPlayer& p, int n) {
    if (!p.waitUntil([&p] { return toolsAtRest(p) && idle(p, "eggSprite"); }, 15)) {
        p.fail("the tools never stood still");
        return;
    }
    p.wait(kLookSeconds);
    const Vec2 grip = gripOf(p, n);
    press(p, grip);
    if (!p.waitUntil([&p] { return handShown(p); }, 2)) {
        p.fail("taking " + toolName(n) + " showed no rim");
        release(p, grip);
        return;
    }
    p.wait(kLookSeconds);
    const Vec2 h = hand(p);
    const Vec2 rim = h + (h.x < kBowlX ? kLeftRimFromHand : kRightRimFromHand);
    const Vec2 drop = onScreen(p, rim - Vec2{0, kActingAboveFinger[n]});
    slide(p, grip, drop, kDragSeconds);
    release(p, drop);
    // Pouring, the tool moves by itself; it is home again when it stands still.
    p.wait(0.2);
}

void mix(AutoplayPlayer& p) {
    followHint(p, "take the blender", 15);
    engine::Node* h = p.find("handHint");
    if (!h || p.failed()) return;
    // The hand's fingertip: 10 left of and 30 above the picture's centre, turned with the hand.
    const engine::Size s = h->getContentSize();
    const Vec2 grip = h->convertToWorldSpace({s.width / 2 - 10, s.height / 2 + 30});
    press(p, grip);
    const Vec2 centre = inKitchen(p, grip) + kStirFromGrip;
    double a = std::atan2(-kStirFromGrip.y / kStirRadiusY, -kStirFromGrip.x / kStirRadiusX);
    const double frame = p.hands().frameSeconds();
    for (double t = 0; t < kMixingSeconds && !p.failed(); t += frame) {
        engine::Node* next = p.find("nextButton");
        if (next && next->getScale() > 0) {
            release(p, onScreen(p, centre));
            return;
        }
        a += kStirTurn;
        p.hands().touchMove(onScreen(p, centre + Vec2{static_cast<float>(kStirRadiusX * std::cos(a)),
                                                      static_cast<float>(kStirRadiusY * std::sin(a))}));
        p.wait(frame);
    }
    release(p, onScreen(p, centre));
    p.fail("stirring never finished the batter");
}

AutoplayResult playBatterStage(AutoplayPlayer& p) {
    // Both eggs or one; with both, either may go first.
    std::vector<int> order = {1, 2, 3, 4, 5, 6};
    if (p.pick(1, 2) == 2) order.insert(order.begin() + (p.pick(0, 1) ? 3 : 4), kSpareEgg);
    for (int n : order) {
        carryToBowl(p, n);
        if (p.failed()) return AutoplayResult::Continue;
    }
    mix(p);
    p.finishStage("nextButton", 5);
    return AutoplayResult::Continue;
}

}  // namespace

namespace platform {

void addBatterStageMoves(AutoplayRegistry& registry) { registry.add("Tortivo/2", playBatterStage); }

}  // namespace platform
