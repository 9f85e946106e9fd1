#include "platform/game/StageMoves.hpp"

#include <vector>

#include "engine/nodes/RenderTexture.hpp"
#include "engine/scene/Node.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/MoveKit.hpp"

using namespace movekit;

namespace {

constexpr int kBites = 4;
// A child eats on from the last bite: the next one lands about this far from it.
constexpr float kNextBiteNear = 35.0f, kNextBiteFar = 70.0f;
// A bite lands on the cake where the cover shows it this solid.
constexpr unsigned kSolidCake = 200;
// How far apart the places looked at for a bite lie (kitchen units).
constexpr float kGrid = 12.0f;

// Kitchen points inside the cake's box where the cake is still there to eat.
std::vector<Vec2> cakeLeft(AutoplayPlayer& p) {
    std::vector<Vec2> points;
    engine::Node* cake = p.find("finalCake");
    auto* cover = dynamic_cast<engine::RenderTexture*>(p.find("paintTexture"));
    if (!cake || !cover) return points;
    // The cover's pixels are the kitchen's points.
    const engine::Rect box = cake->getBoundingBox();
    for (float y = box.minY() + kGrid; y < box.maxY(); y += kGrid)
        for (float x = box.minX() + kGrid; x < box.maxX(); x += kGrid)
            if ((cover->readPixel(static_cast<int>(x), static_cast<int>(y)) >> 24) >= kSolidCake) points.push_back({x, y});
    return points;
}

void openTheMenuAndGoHome(AutoplayPlayer& p) {
    p.wait(kLookSeconds);
    p.tap("menuButton");
    // The Home button unfolds from under the menu button.
    p.waitUntil([&p] { return idle(p, "homeButton") && idle(p, "panelLock"); }, 3);
    p.tap("homeButton");
}

AutoplayResult playTastingStage(AutoplayPlayer& p) {
    followHint(p, "take a bite", 10);
    // The whole cake, candle lit, before the first bite: an ad that came up with the stage is
    // watched and closed first, or the picture of the cake would be the ad.
    p.closeAd();
    p.shot("cake");

    // The first bite where the hand shows, the others beside the last one while there is cake
    // there, else wherever cake is left.
    Vec2 last = hand(p);
    p.tapAt(onScreen(p, last));
    for (int bite = 1; bite < kBites && !p.failed(); ++bite) {
        p.wait(kLookSeconds);
        const std::vector<Vec2> left = cakeLeft(p);
        std::vector<Vec2> beside;
        for (const Vec2 at : left) {
            const float d = at.distance(last);
            if (d >= kNextBiteNear && d <= kNextBiteFar) beside.push_back(at);
        }
        const std::vector<Vec2>& choices = beside.empty() ? left : beside;
        if (choices.empty()) {
            p.fail("no cake left to bite");
            break;
        }
        last = choices[static_cast<std::size_t>(p.pick(0, static_cast<int>(choices.size()) - 1))];
        p.tapAt(onScreen(p, last));
    }
    p.wait(kLookSeconds);
    p.screenShot();
    // Another cake follows: back home through the step panel, as a child starts again.
    if (p.moreCakesToCome()) openTheMenuAndGoHome(p);
    return AutoplayResult::CakeDone;
}

}  // namespace

namespace platform {

void addTastingStageMoves(AutoplayRegistry& registry) { registry.add("Tortivo/7", playTastingStage); }

}  // namespace platform
