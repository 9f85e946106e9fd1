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

// The blender is stirred round and round in the bowl, taken where the hand shows its head and
// circled about where the hand goes.
constexpr float kStirRadiusX = 80, kStirRadiusY = 20;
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

// The hand's fingertip on the screen: 10 left of and 30 above its picture's centre, turned
// with the hand.
Vec2 fingertip(AutoplayPlayer& p) {
    engine::Node* h = p.find("handHint");
    if (!h) return {};
    const engine::Size s = h->getContentSize();
    return h->convertToWorldSpace({s.width / 2 - 10, s.height / 2 + 30});
}

// One stroke of the hand, on the screen: where it points once it has faded in, and where it
// points when it starts to fade out.
struct Stroke {
    Vec2 from, to;
};
bool watchStroke(AutoplayPlayer& p, Stroke& stroke) {
    auto opacity = [&p] {
        engine::Node* h = p.find("handHint");
        return h ? h->getOpacity() : 0;
    };
    if (!p.waitUntil([&] { return opacity() == 255; }, 4)) return false;
    stroke.from = fingertip(p);
    if (!p.waitUntil([&] { return opacity() < 255; }, 2)) return false;
    stroke.to = fingertip(p);
    return true;
}

// Takes the tool, watches the hand lead it from where it acts to the bowl, and moves the finger
// by as much; then lets go and watches it pour.
void carryToBowl(AutoplayPlayer& p, int n) {
    if (!p.waitUntil([&p] { return toolsAtRest(p) && idle(p, "eggSprite"); }, 15)) {
        p.fail("the tools never stood still");
        return;
    }
    p.wait(kLookSeconds);
    const Vec2 grip = gripOf(p, n);
    press(p, grip);
    Stroke stroke;
    if (!watchStroke(p, stroke)) {
        p.fail("taking " + toolName(n) + " showed no way to the bowl");
        release(p, grip);
        return;
    }
    const Vec2 drop = grip + (stroke.to - stroke.from);
    slide(p, grip, drop, kDragSeconds);
    release(p, drop);
    // Pouring, the tool moves by itself; it is home again when it stands still.
    p.wait(0.2);
}

void mix(AutoplayPlayer& p) {
    if (!p.waitUntil([&p] { return handShown(p) && unlocked(p); }, 15)) {
        p.fail("no hint to take the blender");
        return;
    }
    // The blender is taken where the hand starts, on its head, and circled about where it goes.
    Stroke stroke;
    if (!watchStroke(p, stroke)) {
        p.fail("no hand on the blender");
        return;
    }
    press(p, stroke.from);
    const Vec2 centre = inKitchen(p, stroke.to);
    const Vec2 head = inKitchen(p, stroke.from);
    double a = std::atan2((head.y - centre.y) / kStirRadiusY, (head.x - centre.x) / kStirRadiusX);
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
