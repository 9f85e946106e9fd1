#include "platform/android/FrameClock.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/base/Director.hpp"

using platform::android::FrameClock;

namespace {
constexpr std::int64_t kMs = 1'000'000;
}

// The game steps by the time between the host's frames, as a phone's display gives them: a
// dropped frame is caught up, a stall is not jumped over, a clock that runs backwards steps
// nothing, and the time of a pause is never stepped.
TEST(FrameClock, StepsTheRealTimeBetweenFramesBounded) {
    FrameClock clock;
    EXPECT_EQ(clock.step(1000 * kMs), 0.0f);  // the first frame: nothing before it was the game's
    const struct {
        std::int64_t at;
        float step;
    } frames[] = {
        {1000 * kMs + 16'666'667, 1.0f / 60},
        {1000 * kMs + 50 * kMs, 0.0333333f},          // a dropped frame
        {3000 * kMs, engine::Director::kMaxFrameDelta},  // a stall of two seconds
        {2990 * kMs, 0.0f},                              // backwards
        {3000 * kMs, 0.01f},                             // forwards again from there
    };
    for (const auto& f : frames) EXPECT_NEAR(clock.step(f.at), f.step, 1e-6f) << f.at;

    clock.restart();
    EXPECT_EQ(clock.step(60'000 * kMs), 0.0f);  // a minute away (paused) is not stepped
    EXPECT_NEAR(clock.step(60'000 * kMs + 16 * kMs), 0.016f, 1e-6f);
}

TEST(FrameClock, ExtremeFrameTimesStayWithinTheBound) {
    FrameClock clock;
    clock.step(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(clock.step(std::numeric_limits<std::int64_t>::max()), engine::Director::kMaxFrameDelta);
    EXPECT_EQ(clock.step(std::numeric_limits<std::int64_t>::min()), 0.0f);
}
