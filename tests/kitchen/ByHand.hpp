#pragma once
// A child's finger in a kitchen test. It knows only what the screen shows: where each picture
// is drawn and where the pointing hand points. It takes a tool at the middle of its picture (or
// where the hand points), moves in a straight line to the middle of the target as drawn and
// lets go; it stirs in circles over the bowl; it taps what the hand shows. It never uses the
// autoplay's moves, a tool's hidden probe or a hold offset.

#include <algorithm>
#include <cmath>
#include <optional>

#include "tests/kitchen/KitchenRun.hpp"

namespace kitchentest {

class ByHand : public StagePlay {
protected:
    // ------------------------------------------------------------ looking at the screen
    // The middle of a node's picture as drawn, in the kitchen's space (whatever its parents).
    Vec2 drawnCentre(const engine::Node* node) const {
        const engine::Size s = node->getContentSize();
        return kitchen->convertToNodeSpace(node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f}));
    }
    Vec2 drawnCentre(const char* name) { return drawnCentre(run_->node(name)); }

    // Where the pointing hand's fingertip is, as the hand is drawn: 10 left of and 30 above
    // the middle of its 100-wide picture, turned and scaled with the hand.
    Vec2 fingertip() const {
        const engine::Node* hand = kitchen->handHint;
        const engine::Size s = hand->getContentSize();
        const float unit = s.width / 100.0f;
        const Vec2 tip{s.width * 0.5f - 10 * unit, s.height * 0.5f + 30 * unit};
        return kitchen->convertToNodeSpace(hand->convertToWorldSpace(tip));
    }
    bool handShown() const { return kitchen->handHint->getOpacity() == 255; }

    // Waits for the hand to show fully and returns where it points (nothing when it does not
    // come back within `seconds`).
    std::optional<Vec2> handPoints(double seconds = 12) {
        if (!waitUntil([this] { return handShown(); }, seconds)) return std::nullopt;
        return fingertip();
    }
    // Waits for the hand, then watches one stroke of it: where it starts pointing and where it
    // points when it stops moving (the same point for a tap hint).
    struct Stroke {
        Vec2 from, to;
    };
    std::optional<Stroke> handStroke(double seconds = 12) {
        std::optional<Vec2> from = handPoints(seconds);
        if (!from) return std::nullopt;
        Vec2 last = fingertip();
        // The stroke lasts 0.7 s and the hand then fades: it has arrived when it stops.
        for (int still = 0, i = 0; still < 6 && i < 120; ++i) {
            frame();
            const Vec2 now = fingertip();
            still = (std::fabs(now.x - last.x) < 0.01f && std::fabs(now.y - last.y) < 0.01f) ? still + 1 : 0;
            last = now;
        }
        return Stroke{*from, last};
    }

    // ------------------------------------------------------------ the finger
    // Down at `from`, a straight line to `to` in steps of a frame over `seconds`, up at `to`.
    void slide(Vec2 from, Vec2 to, double seconds = 0.8) {
        down(from);
        const int steps = std::max(2, static_cast<int>(seconds * 60));
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        up(to);
    }
    // With the finger already down: `turns` circles of `radius` about `centre`, one turn in
    // `secondsPerTurn`, starting and ending on the circle's right.
    void circle(Vec2 centre, float radius, int turns, double secondsPerTurn = 1.0) {
        const int perTurn = std::max(8, static_cast<int>(secondsPerTurn * 60));
        for (int i = 1; i <= turns * perTurn; ++i) {
            const double a = 2 * M_PI * i / perTurn;
            move({centre.x + radius * static_cast<float>(std::cos(a)), centre.y + radius * static_cast<float>(std::sin(a))});
        }
    }
    // Taps where the hand points; false when no hand comes.
    bool tapTheHand(double seconds = 12) {
        const std::optional<Vec2> at = handPoints(seconds);
        if (!at) return false;
        tap(*at);
        return true;
    }
};

}  // namespace kitchentest
