/*
 * Checks when a full-screen ad may come again, how the time of the last ad survives storage in 32
 * bits, and what a reset leaves in the game's globals. The timing tests start a run, close an ad
 * through the host's native where one is needed, move the clock and then ask isFullScreenAdDue().
 * That call takes AdCounter from the store, so the store and the clock must be set before it. The
 * last two tests need no run: they work on plain numbers and on the globals.
 */
#include "app/GameState.hpp"

#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

using GameStateTest = AppTest;

struct DueCase {
    const char* name;
    bool fromHome;
    bool network;
    int secondsSinceClose;
    bool due;
    // False for the home screen alone: that flag settles the answer before the host is asked,
    // while the offline case has to ask to learn that there is no network.
    bool hostAsked;
};

class FullScreenAdDue : public AppTest, public ::testing::WithParamInterface<DueCase> {};

// A full-screen ad closes (the host's native), then the test waits and asks.
TEST_P(FullScreenAdDue, NeedsNoHomeFlagThenANetworkThenMoreThanTheSpacing) {
    const DueCase& c = GetParam();
    start({.online = c.network});
    frame();
    ASSERT_TRUE(run().native("fulladCloseAnroid"));
    frame();
    const std::int64_t closedAt = store().getInt("AdCounter");
    ASSERT_EQ(closedAt, director()->time());
    runUntilEpoch(closedAt + c.secondsSinceClose);

    IsHomeScreen = c.fromHome;
    // Forgets the events of the start and the ad, so that the count below covers this one call.
    run().clearEvents();
    EXPECT_EQ(isFullScreenAdDue(), c.due);
    EXPECT_EQ(hostCalls("NetworkisConnected"), c.hostAsked ? 1 : 0);
    // Both clocks are expected in all four cases, even where the home flag has already said no.
    EXPECT_EQ(AdDisplayTime, closedAt + c.secondsSinceClose);
    EXPECT_EQ(AdCounter, closedAt);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullScreenAdDue,
                         ::testing::Values(DueCase{"FromHomeScreen", true, true, 61, false, false},
                                           DueCase{"Offline", false, false, 61, false, true},
                                           DueCase{"ExactlyTheSpacing", false, true, 60, false, true},
                                           DueCase{"OneSecondMore", false, true, 61, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The spacing is time on the clock: a minute spent in the background counts, though the game's
// own time stood still.
TEST_F(GameStateTest, AMinuteInTheBackgroundCountsTowardsTheAdSpacing) {
    start();
    frame();
    ASSERT_TRUE(run().native("fulladCloseAnroid"));
    frame();
    const std::int64_t closedAt = store().getInt("AdCounter");
    const double gameTime = director()->gameTime();
    run().background();
    runFor(61.0);
    run().foreground();
    EXPECT_EQ(director()->gameTime(), gameTime);
    EXPECT_GE(director()->time(), closedAt + 61);
    IsHomeScreen = false;
    EXPECT_TRUE(isFullScreenAdDue());
}

// No ad has closed here, so the sixty-second spacing does not hold yet; zero seconds is still too
// few, as the test is for more, not for equal.
TEST_F(GameStateTest, FirstDueTestPassesOneWholeSecondAfterLaunch) {
    start();
    frame();
    EXPECT_FALSE(isFullScreenAdDue());
    runUntilEpoch(kEpochStart + 1);
    EXPECT_TRUE(isFullScreenAdDue());
}

TEST_F(GameStateTest, StoredAdClockIsSignExtendedForTheComparison) {
    // A clock stored after 2038 wraps negative: it must read as a time long ago, not as a
    // huge positive number that would never let an ad come again.
    start();
    // 2^31 is INT32_MAX + 1, so it is stored as -2147483648.
    store().setInt("AdCounter", storedAdClock(std::int64_t{1} << 31));
    EXPECT_EQ(store().getInt("AdCounter"), INT32_MIN);
    EXPECT_TRUE(isFullScreenAdDue());
    EXPECT_EQ(AdCounter, std::int64_t{INT32_MIN});
}

TEST(StoredAdClock, KeepsTheLowThirtyTwoBitsAsASignedNumber) {
    EXPECT_EQ(storedAdClock(1'700'000'000), 1'700'000'000);
    EXPECT_EQ(storedAdClock(INT32_MAX), INT32_MAX);
    EXPECT_EQ(storedAdClock(std::int64_t{INT32_MAX} + 1), INT32_MIN);
    // The low 32 bits of 2^32 are all zero.
    EXPECT_EQ(storedAdClock(std::int64_t{1} << 32), 0);
}

TEST(GameState, ResetRestoresEveryInitialValue) {
    theCake().stage = 7;
    theCake().fruit = theCake().shape = theCake().table = theCake().candle = 4;
    // Each value is first moved off its initial one, or a reset that forgot it would pass; the
    // sound starts as on, so here it goes off.
    isBG_Sound = false;
    Win_SizeX = Win_SizeY = 3;
    CurscreenSize = {3, 3};
    isIphone5 = IsHomeScreen = isLoading = isPlayAreaPopupOpen = isVideoPopup = IsLastViewOpn = isFirstTime = true;
    I5_Height = 44;
    AdDisplayTime = AdCounter = 9;
    SECOND_AFTER_AD = CountAdd = RDCount = LevelRateCount = 2;
    Reward_Success = true;

    resetGameState();
    EXPECT_EQ(theCake().stage, 0);
    EXPECT_EQ(theCake().fruit, 1);
    EXPECT_EQ(theCake().shape, 1);
    EXPECT_EQ(theCake().table, 1);
    EXPECT_EQ(theCake().candle, 1);
    EXPECT_TRUE(isBG_Sound);
    EXPECT_EQ(Win_SizeX, 0.0f);
    EXPECT_EQ(Win_SizeY, 0.0f);
    EXPECT_EQ(CurscreenSize, engine::Size());
    EXPECT_FALSE(isIphone5 || IsHomeScreen || isLoading || isPlayAreaPopupOpen || isVideoPopup || IsLastViewOpn ||
                 isFirstTime || Reward_Success);
    EXPECT_EQ(I5_Height, 0);
    EXPECT_EQ(AdDisplayTime, 0);
    EXPECT_EQ(AdCounter, 0);
    EXPECT_EQ(SECOND_AFTER_AD, 0);
    EXPECT_EQ(CountAdd, 0);
    EXPECT_EQ(RDCount, 0);
    EXPECT_EQ(LevelRateCount, 0);
}

}  // namespace
}  // namespace apptest
