/*
 * Checks the back and elastic easing curves as plain functions of t between 0 and 1, through their
 * end points, values worked out by hand and symmetry.
 */
#include "engine/actions/Easing.hpp"

#include <gtest/gtest.h>

#include <functional>

using engine::easeBackIn;
using engine::easeBackOut;
using engine::easeElasticInOut;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Lambdas, because the elastic curve has a default period that a plain function pointer would
    // lose.
    const std::function<float(float)> curves[] = {
        [](float t) { return easeBackIn(t); },
        [](float t) { return easeBackOut(t); },
        [](float t) { return easeElasticInOut(t); },
        [](float t) { return easeElasticInOut(t, 0.45f); },
    };
    for (const auto& f : curves) {
        EXPECT_NEAR(f(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(f(1.0f), 1.0f, 1e-6f);
    }
}

TEST(Easing, BackCurvesSwingTenPercentPastTheirEnds) {
    // t²((s+1)t − s) at t = 0.5 with s = 1.70158.
    EXPECT_NEAR(easeBackIn(0.5f), -0.0876975f, 1e-6f);
    EXPECT_NEAR(easeBackOut(0.5f), 1.0876975f, 1e-6f);
    // The deepest point of back-in is at t = 2s / (3(s + 1)), about 10 % below the start.
    const float tMin = 2.0f * engine::kBackOvershoot / (3.0f * (engine::kBackOvershoot + 1.0f));
    EXPECT_NEAR(easeBackIn(tMin), -0.1000f, 1e-4f);
    // Points 0.02 to either side lie higher, so tMin, about 0.42, really is the lowest place.
    EXPECT_LT(easeBackIn(tMin), easeBackIn(tMin - 0.02f));
    EXPECT_LT(easeBackIn(tMin), easeBackIn(tMin + 0.02f));
    EXPECT_NEAR(easeBackOut(1.0f - tMin), 1.1000f, 1e-4f);
}

TEST(Easing, BackOutMirrorsBackIn) {
    for (float t : {0.1f, 0.3f, 0.42f, 0.77f, 0.9f}) EXPECT_NEAR(easeBackOut(t), 1.0f - easeBackIn(1.0f - t), 1e-6f);
}

TEST(Easing, ElasticInOutPassesTheMiddleAndWobblesSymmetrically) {
    EXPECT_NEAR(easeElasticInOut(0.5f, 0.3f), 0.5f, 1e-6f);
    // At t = 0.25 with period 0.3 the wave is at sin(π/6) and the envelope at 2^-5.
    EXPECT_NEAR(easeElasticInOut(0.25f, 0.3f), -0.0078125f, 1e-6f);
    // Turning the curve by half a turn about (0.5, 0.5) gives the same curve.
    for (float t : {0.05f, 0.2f, 0.35f, 0.45f}) EXPECT_NEAR(easeElasticInOut(1.0f - t), 1.0f - easeElasticInOut(t), 1e-5f);
}

TEST(Easing, ElasticWithoutAPositivePeriodUsesTheDefaultWobble) {
    // A wave cannot have a zero or negative period, so both fall back to 0.45 instead of giving a
    // broken number.
    for (float t : {0.2f, 0.6f, 0.8f}) {
        EXPECT_FLOAT_EQ(easeElasticInOut(t, 0.0f), easeElasticInOut(t, 0.45f));
        EXPECT_FLOAT_EQ(easeElasticInOut(t, -1.0f), easeElasticInOut(t, 0.45f));
    }
}
