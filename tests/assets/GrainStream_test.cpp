// The wheat poured from the bowl falls into the mill's mouth: the pack's grain stream, placed
// where the milling stage places it, never drops a grain past the mouth's near rim over the
// machine's front.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "app/GameState.hpp"
#include "engine/base/Director.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "kitchen/Tortivo.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/TestFixture.hpp"

namespace {

// The dark mouth at the top of the mill's funnel, in the mill picture's own space: the ellipse
// the pack draws there.
constexpr engine::Vec2 kMouthCentre{190, 250};
constexpr float kMouthRadiusX = 72, kMouthRadiusY = 16;
// Where the autoplay (like a child) holds the bowl: its bottom over the hopper, in kitchen space.
constexpr engine::Vec2 kOverHopper{239, 380};
constexpr double kLaunchToHome = 6.1;
constexpr double kLookSeconds = 0.6;

bool runUntil(platform::GameRun& run, const std::function<bool()>& condition, double timeout) {
    for (double t = 0; t < timeout; t += 1.0 / 60.0) {
        if (condition()) return true;
        run.step();
    }
    return condition();
}

// Waits for the hand to show the next move, then looks at it a moment, as a child does (the
// stage ignores touches while it is still setting the move up).
bool followHint(platform::GameRun& run, double timeout) {
    const bool shown = runUntil(run, [&run] {
        engine::Node* hand = run.node("handHint");
        return hand && hand->getOpacity() > 0;
    }, timeout);
    run.run(kLookSeconds);
    return shown;
}

}  // namespace

TEST(GrainStream, EveryGrainPouredIntoTheMillEndsInItsMouthNeverOverItsFront) {
    resetGameState();
    platform::HeadlessConfig config;
    config.assetsDir = TORTIVO_ASSET_PACK_DIR;
    config.epoch = 1'700'000'000;
    config.network = true;
    platform::GameRun run(platform::tortivoHooks(), config);
    ASSERT_TRUE(run.started()) << run.error();
    run.run(kLaunchToHome);
    View_InSeq = 0;
    IsHomeScreen = true;
    engine::Director::getInstance()->replaceScene(Tortivo::createScene());
    run.step();

    ASSERT_TRUE(followHint(run, 10)) << "no hint to open the mill";
    ASSERT_TRUE(run.tap("millDoorClosed"));
    ASSERT_TRUE(followHint(run, 5)) << "no hint to pour the wheat";
    auto* kitchen = run.nodeAs<Tortivo>("Tortivo");
    auto* stream = run.nodeAs<engine::ParticleSystem>("grainStream");
    engine::Node* mill = run.node("millMachine");
    ASSERT_TRUE(kitchen && stream && mill);
    ASSERT_FALSE(stream->isInert()) << "the grain stream's definition did not load";
    run.dragAt(run.centre("wheatBowl"), kitchen->convertToWorldSpace(kOverHopper), 1.0);
    ASSERT_TRUE(runUntil(run, [&] { return stream->isVisible() && stream->getParticleCount() > 0; }, 3))
        << "the wheat was not poured";

    // Every frame of the pour, every grain on the screen: below the mouth's middle a grain is
    // in front of the funnel unless it is inside the mouth.
    int grainsSeen = 0, overTheFront = 0;
    std::ostringstream first;
    while (stream->isVisible() && run.now() < 60) {
        for (const engine::Particle& p : stream->getParticles()) {
            const engine::Vec2 at = mill->convertToNodeSpace(stream->convertToWorldSpace(p.pos));
            ++grainsSeen;
            const float dx = (at.x - kMouthCentre.x) / kMouthRadiusX, dy = (at.y - kMouthCentre.y) / kMouthRadiusY;
            if (at.y < kMouthCentre.y && dx * dx + dy * dy > 1.0f) {
                if (overTheFront++ == 0) first << "(" << at.x << ", " << at.y << ") at " << run.now() << " s";
            }
        }
        run.step();
    }
    EXPECT_GT(grainsSeen, 100);
    EXPECT_EQ(overTheFront, 0) << overTheFront << " of " << grainsSeen
                               << " grain positions lie over the mill's front, the first at mill " << first.str();
}
