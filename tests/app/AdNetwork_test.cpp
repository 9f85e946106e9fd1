/*
 * Drives the game's ad handling from both ends: tests ask for ads or raise the callbacks of the ad
 * networks and the host, then read the request journal, the stored values, the sound volumes and
 * the scene's scale. The first fixture starts on the home screen with its listeners registered and
 * an empty journal; the banner fixture stops just after the ad kit starts, so that the startup
 * requests can be examined. Callbacks are raised in the order a real ad would send them, because
 * the result of a close depends on what came before it.
 */
#include "ads/AdNetwork.hpp"

#include "app/LoadingScreen.hpp"
#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

// The game past its splash (the ad kit started at 5 s, the home screen up), every network
// ready to fill.
class AdNetworkTest : public AppTest {
protected:
    // The networks are stocked before launch so that they can fill from the first request. The
    // journal is cleared last, which leaves each test with only the requests it causes itself.
    void SetUp() override {
        AppTest::SetUp();
        admob().available = {"gameover", "rewarded"};
        unity().ready = {"video", "rewardedVideo"};
        launch();
        runUntil(6.1);
        ASSERT_TRUE(onHomeScreen());
        ASSERT_NE(admob().listener, nullptr);
        ASSERT_NE(unity().listener, nullptr);
        journal().clear();
    }

public:
    // The listeners the game registered, to raise events as the plug-in layer does.
    engine::AdMobListener& admobEvents() { return *admob().listener; }
    // Public, like admobEvents(), because the lambdas in the FullCloseCase values are not members
    // of the fixture.
    engine::UnityAdsListener& unityEvents() { return *unity().listener; }

protected:
    float music() { return engine::Audio::instance().getBackgroundMusicVolume(); }
    float effects() { return engine::Audio::instance().getEffectsVolume(); }
};

// Four turns over three networks wrap once: the fourth is AdMob again, and CountAdd ends at 1, the
// same value a single turn leaves in the next test.
TEST_F(AdNetworkTest, FullScreenAdsAfterTheLastStageRotateAdMobAppLovinUnityAdMob) {
    for (int i = 0; i < 4; ++i) {
        admob().available.insert("gameover");  // reloaded after each show
        // Raised before the loading screen is created, so it is in place however early that screen
        // reads it.
        IsLastViewOpn = true;
        director()->replaceScene(LoadingScreen::createScene());
        runFor(4.1);
        ASSERT_TRUE(onHomeScreen());
    }
    EXPECT_EQ(journal(), (std::vector<std::string>{"admob show gameover", "host displayAppLovinFullAd",
                                                   "unity show video", "admob show gameover"}));
    EXPECT_EQ(CountAdd, 1);
}

// A turn is used up even when nothing is shown: AdMob has no ad, yet CountAdd still advances to 1,
// so an empty network cannot hold up the others.
TEST_F(AdNetworkTest, TheFullScreenRotationMovesOnWhenTheNetworkHasNothing) {
    admob().available.clear();
    AdNetwork::getInstance()->showFullScreenAdByRotation();
    EXPECT_TRUE(journal().empty());  // no preload either
    EXPECT_EQ(CountAdd, 1);
}

// The flag starts as true so that its clearing can be seen. Turn 1 is AppLovin's, and the flag is
// read straight after the call, without a frame between.
TEST_F(AdNetworkTest, RewardedVideosRotateAdMobAppLovinUnityAdMob) {
    store().setBool("IsVideoComplated", true);
    for (int i = 0; i < 4; ++i) {
        admob().available.insert("rewarded");
        AdNetwork::getInstance()->showRewardedAdByRotation();
        if (i == 1) {
            EXPECT_FALSE(store().getBool("IsVideoComplated"));  // cleared before AppLovin shows
        }
    }
    EXPECT_EQ(journal(), (std::vector<std::string>{"admob show rewarded", "host displayAppLovinRewardAd",
                                                   "unity show rewardedVideo", "admob show rewarded"}));
    EXPECT_EQ(RDCount, 1);
}

// The journal must hold the preload and nothing else: no show is attempted and the turn is not
// passed to another network. The full-screen rotation makes no such preload.
TEST_F(AdNetworkTest, AnAdMobRewardedVideoThatIsNotLoadedIsPreloaded) {
    admob().available.clear();
    AdNetwork::getInstance()->showRewardedAdByRotation();
    EXPECT_EQ(journal(), std::vector<std::string>{"admob cache rewarded"});
}

// Here flag is the value expected in the store after the close, and preloadsOnClose counts the
// requests made by the final dismiss callback alone.
struct RewardedCase {
    const char* name;
    bool rewarded;
    bool flag;
    int preloadsOnClose;
};

class AdMobRewardedClose : public AdNetworkTest, public ::testing::WithParamInterface<RewardedCase> {};

// With a reward, the flag goes from false to true and nothing is preloaded; without one, it goes
// from true to false and one preload follows.
TEST_P(AdMobRewardedClose, SetsTheFlagOnlyAfterARewardAndPreloadsOtherwise) {
    const RewardedCase& c = GetParam();
    // Storing the opposite of the expected value proves that the close wrote the flag, since a
    // leftover value would fail.
    store().setBool("IsVideoComplated", !c.flag);
    admobEvents().adViewWillPresentScreen("rewarded");
    if (c.rewarded) admobEvents().reward("rewarded", "coins", 1.0);
    admobEvents().adViewWillDismissScreen("rewarded");
    // Cleared between the two dismiss callbacks so that requests made earlier in the ad's life are
    // not counted.
    journal().clear();
    admobEvents().adViewDidDismissScreen("rewarded");

    EXPECT_EQ(store().getBool("IsVideoComplated"), c.flag);
    // Lowered in both cases, so a reward cannot carry over to the next video.
    EXPECT_FALSE(Reward_Success);
    EXPECT_EQ(countOf(journal(), "admob cache rewarded"), c.preloadsOnClose);
}

INSTANTIATE_TEST_SUITE_P(Closes, AdMobRewardedClose,
                         ::testing::Values(RewardedCase{"AfterReward", true, true, 0},
                                           RewardedCase{"WithoutReward", false, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class UnityRewardedFinish : public AdNetworkTest,
                            public ::testing::WithParamInterface<engine::UnityAdsFinishState> {};

// AdMob needs a separate reward callback, but for Unity the finish alone decides: Skipped and
// Error set the flag just as Completed does.
TEST_P(UnityRewardedFinish, SetsTheFlagWhateverTheFinishState) {
    unityEvents().unityAdsDidStart("rewardedVideo");
    unityEvents().unityAdsDidFinish("rewardedVideo", GetParam());
    EXPECT_TRUE(store().getBool("IsVideoComplated"));
}

INSTANTIATE_TEST_SUITE_P(States, UnityRewardedFinish,
                         ::testing::Values(engine::UnityAdsFinishState::Completed,
                                           engine::UnityAdsFinishState::Skipped,
                                           engine::UnityAdsFinishState::Error),
                         [](const auto& info) { return std::string(engine::unityAdsName(info.param)); });

// The steps take the fixture as an argument because the cases are built before a fixture exists,
// and the listeners are registered only during SetUp.
struct FullCloseCase {
    const char* name;
    std::function<void(AdNetworkTest&)> present;
    std::function<void(AdNetworkTest&)> close;
};

class FullScreenClose : public AdNetworkTest, public ::testing::WithParamInterface<FullCloseCase> {};

// The ad opens at second 30 and closes at second 40, so a stored 40 shows that the clock restarts
// from the close, not the opening. The frame after each step lets work deferred to the game loop
// run before the values are read.
TEST_P(FullScreenClose, SilencesWhileShowingThenRestoresSoundAndResetsTheAdClock) {
    const FullCloseCase& c = GetParam();
    runUntilEpoch(kEpochStart + 30);
    c.present(*this);
    frame();
    EXPECT_EQ(music(), 0.0f);
    EXPECT_EQ(effects(), 0.0f);
    runUntilEpoch(kEpochStart + 40);
    c.close(*this);
    frame();
    EXPECT_EQ(music(), 0.5f);
    EXPECT_EQ(effects(), 1.0f);
    EXPECT_EQ(store().getInt("AdCounter"), kEpochStart + 40);
    EXPECT_EQ(store().getInt("AdDisplayTime"), kEpochStart + 40);
}

// AdMob and Unity report through their listeners, AdMob with two callbacks per close. AppLovin is
// reported through host natives, so its lambdas ignore the fixture.
INSTANTIATE_TEST_SUITE_P(
    Networks, FullScreenClose,
    ::testing::Values(
        FullCloseCase{"AdMob", [](AdNetworkTest& t) { t.admobEvents().adViewWillPresentScreen("gameover"); },
                      [](AdNetworkTest& t) {
                          t.admobEvents().adViewWillDismissScreen("gameover");
                          t.admobEvents().adViewDidDismissScreen("gameover");
                      }},
        FullCloseCase{"Unity", [](AdNetworkTest& t) { t.unityEvents().unityAdsDidStart("video"); },
                      [](AdNetworkTest& t) {
                          t.unityEvents().unityAdsDidFinish("video", engine::UnityAdsFinishState::Completed);
                      }},
        FullCloseCase{"AppLovin", [](AdNetworkTest&) { HostNative::soundOff(); },
                      [](AdNetworkTest&) { HostNative::fulladCloseAnroid(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Music still at 0 after three rewarded closes is the point: a full-screen close would have raised
// it to 0.5 and rewritten AdCounter.
TEST_F(AdNetworkTest, RewardedClosesLeaveTheSoundAndTheAdClockAlone) {
    const int clock = store().getInt("AdCounter");
    unityEvents().unityAdsDidStart("rewardedVideo");
    unityEvents().unityAdsDidFinish("rewardedVideo", engine::UnityAdsFinishState::Completed);
    admobEvents().adViewWillPresentScreen("rewarded");
    admobEvents().adViewDidDismissScreen("rewarded");
    HostNative::rewardAdShowDone();
    frame();
    EXPECT_EQ(music(), 0.0f);
    EXPECT_EQ(store().getInt("AdCounter"), clock);
    EXPECT_TRUE(store().getBool("IsVideoComplated"));
}

TEST_F(AdNetworkTest, BannerFailureBackAtFullScaleWritesNothingAndStartsNoAnimation) {
    store().setObserver([](const engine::StoreEvent&) { ADD_FAILURE() << "the store was written"; });
    HostNative::bannerAdScaleFaild();
    frame();
    // Removed before the test goes on, so that later writes are not reported as failures.
    store().setObserver({});
    EXPECT_EQ(running()->getNumberOfRunningActions(), 0u);
}

TEST_F(AdNetworkTest, BannerFailureAfterABannerAnimatesBackToFullHeight) {
    HostNative::bannerAdScaleGet(192.0f);
    runFor(1.1);
    HostNative::bannerAdScaleFaild();
    frame();
    // The stored scale is already 1 after one frame, while the scene gets there by animation, so
    // its own scale is read only after 1.1 s.
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
    runFor(1.1);
    EXPECT_EQ(running()->getScaleY(), 1.0f);
}

// The ad kit's banner: shown at once when loaded, otherwise when it arrives.
class AdMobBanner : public AppTest {
protected:
    // The height is set for a loaded banner too, so an unchanged scale there cannot be put down to
    // a banner without height.
    void startAdKitWithBanner(bool loaded) {
        if (loaded) admob().available.insert("home");
        admob().bannerHeight = 192;
        launch();
        runUntil(5.1);
        ASSERT_NE(admob().listener, nullptr);
    }
};

TEST_F(AdMobBanner, ALoadedBannerShowsAtOnceWithoutChangingTheViewScale) {
    startAdKitWithBanner(true);
    EXPECT_EQ(countOf(journal(), "admob show home"), 1);
    EXPECT_EQ(countOf(journal(), "admob cache home"), 1);
    EXPECT_FALSE(AdNetwork::getInstance()->isBannerPending());
    EXPECT_TRUE(logLinesStartingWith("Cur View Scale").empty());
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
}

// An arrival for another placement comes first, and the two arrivals together must give exactly
// one show of the home banner. Its height of 192 brings the scale down to 0.9.
TEST_F(AdMobBanner, APendingBannerShowsOnArrivalAndShrinksTheScene) {
    startAdKitWithBanner(false);
    EXPECT_TRUE(AdNetwork::getInstance()->isBannerPending());
    EXPECT_EQ(countOf(journal(), "admob show home"), 0);
    admob().listener->adViewDidReceiveAd("gameover");
    admob().listener->adViewDidReceiveAd("home");
    EXPECT_EQ(countOf(journal(), "admob show home"), 1);
    EXPECT_FALSE(AdNetwork::getInstance()->isBannerPending());
    EXPECT_EQ(logLinesStartingWith("set View Scale"), std::vector<std::string>{"set View Scale 0.900000 = 1"});
    EXPECT_EQ(store().getFloat("AdScale"), 0.9f);
}

// The failure ends the wait for good: the journal, cleared beforehand, must show neither a new
// request nor a show when the banner loads later.
TEST_F(AdMobBanner, APendingBannerThatFailsIsDroppedWithoutRetry) {
    startAdKitWithBanner(false);
    journal().clear();
    admob().listener->adViewDidFailToReceiveAdWithError("home", "no fill");
    EXPECT_FALSE(AdNetwork::getInstance()->isBannerPending());
    admob().listener->adViewDidReceiveAd("home");  // a late load on its own
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
}

TEST_F(AdMobBanner, ClosingAHostAdBeforeTheSplashStartedTheAdsStillResetsClockAndSound) {
    launch();
    frame();
    // Muted by hand, since no ad has opened to do it; otherwise the restored volumes would prove
    // nothing.
    engine::Audio::instance().setBackgroundMusicVolume(0.0f);
    engine::Audio::instance().setEffectsVolume(0.0f);
    runUntilEpoch(kEpochStart + 1);
    HostNative::fulladCloseAnroid();
    frame();
    // Confirms that the close was handled well before the ad kit's start at 5 s.
    EXPECT_LT(director()->gameTime(), 2.0);
    EXPECT_EQ(store().getInt("AdCounter"), kEpochStart + 1);
    EXPECT_EQ(store().getInt("AdDisplayTime"), kEpochStart + 1);
    EXPECT_EQ(engine::Audio::instance().getBackgroundMusicVolume(), 0.5f);
    EXPECT_EQ(engine::Audio::instance().getEffectsVolume(), 1.0f);
}

}  // namespace
}  // namespace apptest
