#include "platform/game/StageMoves.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/MoveKit.hpp"

using namespace movekit;

namespace {

// The scoop goes over the cake's top face in rows at most this far apart (it creams a band
// wider than that), one small step a frame.
constexpr float kRowSpacing = 25.0f;
constexpr float kStepPerFrame = 8.0f;
constexpr int kTries = 3;

// Where the top face lies in the cake's box (kitchen space): above the walls, inside the rim.
struct Face {
    float left, right, bottom, top;
};

Face topFace(const engine::Rect& cake) {
    return {cake.minX() + 55, cake.maxX() - 50, cake.minY() + 35, cake.maxY() - 10};
}

// Rubs the face row by row from the back, then lets go.
void spreadOver(AutoplayPlayer& p, const Face& face) {
    const double frame = p.hands().frameSeconds();
    // The spoon is taken by its scoop, where the hand points, and keeps it under the finger.
    const Vec2 grip = p.centre("creamSpoonLoad");
    press(p, grip);
    Vec2 at = grip;
    const auto go = [&](Vec2 scoop) {
        const Vec2 to = onScreen(p, scoop);
        const float frames = std::max(1.0f, std::ceil(inKitchen(p, to).distance(inKitchen(p, at)) / kStepPerFrame));
        slide(p, at, to, frames * frame);
        at = to;
    };
    const int gaps = std::max(1, static_cast<int>(std::ceil((face.top - face.bottom) / kRowSpacing)));
    for (int row = 0; row <= gaps && !p.failed(); ++row) {
        const float y = face.top - (face.top - face.bottom) * static_cast<float>(row) / static_cast<float>(gaps);
        const bool leftToRight = row % 2 == 0;
        go({leftToRight ? face.left : face.right, y});
        go({leftToRight ? face.right : face.left, y});
    }
    release(p, at);
}

// The cream is gone from the spoon only once the whole cake is creamed.
bool creamed(AutoplayPlayer& p) {
    engine::Node* load = p.find("creamSpoonLoad");
    return load && load->getOpacity() == 0;
}

AutoplayResult playCreamStage(AutoplayPlayer& p) {
    followHint(p, "scoop the cream", 10);
    p.tap("creamSpoon");
    followHint(p, "spread the cream", 5);
    engine::Node* cake = p.find("tableCake");
    if (!cake) {
        p.fail("no cake");
        return AutoplayResult::Continue;
    }
    const Face face = topFace(cake->getBoundingBox());
    for (int tries = 0; tries < kTries && !p.failed() && !creamed(p); ++tries) {
        // Back home after a finger lifted too soon: the spoon is taken up again.
        if (!p.waitUntil([&p] { return unlocked(p) && idle(p, "creamSpoon"); }, 5)) {
            p.fail("the spoon never came to rest");
            break;
        }
        spreadOver(p, face);
        p.waitUntil([&p] { return creamed(p); }, kLookSeconds);
    }
    if (!creamed(p)) p.fail("the cake never got all its cream");
    p.finishStage("nextButton", 5);
    return AutoplayResult::Continue;
}

}  // namespace

namespace platform {

void addCreamStageMoves(AutoplayRegistry& registry) { registry.add("Tortivo/5", playCreamStage); }

}  // namespace platform
