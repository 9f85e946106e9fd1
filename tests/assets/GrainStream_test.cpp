// The wheat poured from the bowl falls into the mill's mouth: the pack's grain stream, placed
// where the milling stage places it, never drops a grain past the mouth's near rim over the
// machine's front.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/nodes/ParticleSystem.hpp"
#include "tests/kitchen/KitchenRun.hpp"

namespace {

// The dark mouth at the top of the mill's funnel, in the mill picture's own space: the ellipse
// the pack draws there.
constexpr engine::Vec2 kMouthCentre{190, 250};
constexpr float kMouthRadiusX = 72, kMouthRadiusY = 16;
// Where the autoplay (like a child) holds the bowl: its bottom over the hopper, in kitchen space.
constexpr engine::Vec2 kOverHopper{239, 380};

using kitchentest::followHint;
using kitchentest::runUntil;

using GrainStream = kitchentest::KitchenRun;

}  // namespace

TEST_F(GrainStream, EveryGrainPouredIntoTheMillEndsInItsMouthNeverOverItsFront) {
    start();
    if (HasFatalFailure()) return;
    enter(0, true);
    platform::GameRun& run = *run_;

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
