/*
 * Runs the game against simulated ad networks and a simulated host, and checks which ads AdNetwork
 * asks for, what a closing ad changes and how banners scale the scene. A test starts the game,
 * moves time on, asks for an ad or injects a callback, then reads the event log, the store, the
 * volumes and the running scene. Callbacks and native calls take effect on a later frame, so one
 * has to run before the result is checked.
 */
#include "ads/AdNetwork.hpp"

#include "loading/LoadingScreen.hpp"
#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

// The game on its home screen, the simulated networks filled (every placement loads within a
// second of being asked; full-screen cards close by themselves after 3 s).
class AdNetworkTest : public AppTest {
protected:
    // Stops half a second after the music rises and then empties the log, so that what a test
    // finds there happened after this point.
    void startOnHome(Device device = {}) {
        start(device);
        // The home screen opens at 6 s and turns the music up 1 s later: ads start after that.
        runUntil(7.5);
        ASSERT_TRUE(onHomeScreen());
        run().clearEvents();
    }
    AdNetwork& ads() { return *AdNetwork::getInstance(); }
    // Until the ad card on screen (if any) has gone.
    void waitForTheCardToClose() {
        // With no card on screen the condition holds at once. The 20 s limit is far beyond the 3 s
        // a card stays up, so reaching it means the card is stuck.
        ASSERT_GT(timeWhen([&] { return run().ads().card() == nullptr; }, now() + 20), 0);
        frame();  // its events reach the game
    }
    // The events the listeners got, as "handler placement".
    std::vector<std::string> adEvents() {
        std::vector<std::string> out;
        for (const auto& e : run().events("ad_event"))
            out.push_back(e["handler"].asString() + " " + e["placement"].asString());
        return out;
    }
    // The index in the whole log of the first event for which `is` holds, or -1.
    int indexOf(const std::function<bool(const platform::Event&)>& is) {
        // Positions follow the order in which things happened, so comparing two of them tells
        // which event came first.
        const auto& all = run().events();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (is(all[i])) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(AdNetworkTest, FullScreenAdsAfterTheLastStageRotateAdMobAppLovinUnityAdMob) {
    startOnHome();
    // Four rounds over three networks: the last one shows that the order wraps round to AdMob.
    for (int i = 0; i < 4; ++i) {
        runFor(61);  // past the spacing since the previous close
        IsLastViewOpn = true;
        director()->replaceScene(LoadingScreen::createScene());
        runFor(4.1);
        ASSERT_TRUE(onHomeScreen());
    }
    std::vector<std::string> shows;
    // The leading space matches calls that begin with show, such as showFull, and leaves out the
    // cache requests.
    for (const auto& r : adRequests(true))
        if (r.find(" show") != std::string::npos) shows.push_back(r);
    EXPECT_EQ(shows, (std::vector<std::string>{"admob show gameover", "applovin showFull", "unity show video",
                                               "admob show gameover"}));
    // A single advance leaves 1 as well, as the next test shows, so four advances have gone once
    // round the three networks.
    EXPECT_EQ(CountAdd, 1);
}

TEST_F(AdNetworkTest, TheFullScreenRotationMovesOnWhenTheNetworkHasNothing) {
    startOnHome({.ads = platform::sim::AdFill::Never});
    ads().showFullScreenAdByRotation();
    EXPECT_TRUE(adRequests().empty());  // not shown, not preloaded
    // The turn is used up although nothing was shown, so a network without ads can't hold up the
    // rotation.
    EXPECT_EQ(CountAdd, 1);
}

TEST_F(AdNetworkTest, RewardedVideosRotateAdMobAppLovinUnityAdMob) {
    startOnHome();
    for (int i = 0; i < 4; ++i) {
        ads().showRewardedAdByRotation();
        waitForTheCardToClose();
        runFor(1.0);  // the network reloads
    }
    std::vector<std::string> shows;
    for (const auto& r : adRequests(true))
        if (r.find(" show") != std::string::npos) shows.push_back(r);
    EXPECT_EQ(shows, (std::vector<std::string>{"admob show rewarded", "applovin showReward",
                                               "unity show rewardedVideo", "admob show rewarded"}));
    EXPECT_EQ(RDCount, 1);
    // AppLovin's flag is cleared before the host is asked.
    const int cleared = indexOf([](const platform::Event& e) {
        return e.ev == "store" && e["key"].asString() == "IsVideoComplated" && e["value"] == platform::JsonValue(false);
    });
    // If the host was never asked this is -1, and the comparison below fails because cleared is at
    // least 0.
    const int asked = indexOf([](const platform::Event& e) {
        return e.ev == "host" && e["method"].asString() == "displayAppLovinRewardAd";
    });
    ASSERT_GE(cleared, 0);
    EXPECT_LT(cleared, asked);
}

TEST_F(AdNetworkTest, AnAdMobRewardedVideoThatIsNotLoadedIsPreloaded) {
    startOnHome({.ads = platform::sim::AdFill::Never});
    // With nothing loaded, the request turns into one cache call and no show.
    ads().showAdMobRewardAd();
    EXPECT_EQ(adRequests(), std::vector<std::string>{"admob cache rewarded"});
}

// The flag is the value IsVideoComplated must end with, and preloadsOnClose is how many cache
// requests must follow the dismissal.
struct RewardedCase {
    const char* name;
    bool skipped;
    bool flag;
    int preloadsOnClose;
};

class AdMobRewardedClose : public AdNetworkTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(AdMobRewardedClose, SetsTheFlagOnlyAfterARewardAndPreloadsOtherwise) {
    const RewardedCase& c = GetParam();
    startOnHome();
    run().ads().options().skipRewarded = c.skipped;
    // Starts at the opposite of the expected value, so the check below passes only if the game
    // wrote the flag: false before AfterReward, true before Skipped.
    NativeBridge::SetUserDefaultBool("IsVideoComplated", !c.flag);
    ads().showAdMobRewardAd();
    waitForTheCardToClose();

    EXPECT_EQ(countOf(adEvents(), "reward rewarded"), c.skipped ? 0 : 1);
    EXPECT_EQ(store().getBool("IsVideoComplated"), c.flag);
    EXPECT_FALSE(Reward_Success);
    const int dismissed = indexOf([](const platform::Event& e) {
        return e.ev == "ad_event" && e["handler"].asString() == "adViewDidDismissScreen";
    });
    ASSERT_GE(dismissed, 0);
    int preloads = 0;
    const auto& all = run().events();
    // Counting from the dismissal leaves out any request made before or during the show.
    for (std::size_t i = static_cast<std::size_t>(dismissed); i < all.size(); ++i)
        preloads += all[i].ev == "ad" && all[i]["call"].asString() == "cache" &&
                    all[i]["placement"].asString() == "rewarded";
    EXPECT_EQ(preloads, c.preloadsOnClose);
}

INSTANTIATE_TEST_SUITE_P(Closes, AdMobRewardedClose,
                         ::testing::Values(RewardedCase{"AfterReward", false, true, 0},
                                           RewardedCase{"Skipped", true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class UnityRewardedFinish : public AdNetworkTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnityRewardedFinish, SetsTheFlagWhateverTheFinishState) {
    startOnHome();
    // No video is shown here: the two callbacks are injected in their natural order, start before
    // finish, and the frame hands them to the game.
    ASSERT_TRUE(run().ads().inject("unity", "rewardedVideo", "unityAdsDidStart", {}));
    ASSERT_TRUE(run().ads().inject("unity", "rewardedVideo", "unityAdsDidFinish", {GetParam()}));
    frame();
    EXPECT_TRUE(store().getBool("IsVideoComplated"));
}

INSTANTIATE_TEST_SUITE_P(States, UnityRewardedFinish, ::testing::Values("COMPLETED", "SKIPPED", "ERROR"),
                         [](const auto& info) { return std::string(info.param); });

// The member pointer lets one test body drive the show method of each network.
struct FullCloseCase {
    const char* name;
    void (AdNetwork::*show)();
    bool silencedWhileShowing;  // AppLovin's sound is the host's business
};

class FullScreenClose : public AdNetworkTest, public ::testing::WithParamInterface<FullCloseCase> {};

TEST_P(FullScreenClose, RestoresTheSoundAndResetsTheAdClockWhenItCloses) {
    const FullCloseCase& c = GetParam();
    startOnHome();
    (ads().*c.show)();
    frames(2);
    ASSERT_NE(run().ads().card(), nullptr);
    // Compares two truth values: when true is expected both volumes must be 0, and when false is
    // expected at least one must not be.
    EXPECT_EQ(music() == 0.0f && effects() == 0.0f, c.silencedWhileShowing);
    // The game doesn't silence the sound for AppLovin, so the effects are muted by hand to give
    // the close something to restore.
    engine::Audio::instance().setEffectsVolume(0.0f);
    waitForTheCardToClose();
    EXPECT_EQ(music(), 0.5f);
    EXPECT_EQ(effects(), 1.0f);
    // Both keys must hold the clock's present second, since only one frame has run since the card
    // went.
    EXPECT_EQ(store().getInt("AdCounter"), director()->time());
    EXPECT_EQ(store().getInt("AdDisplayTime"), director()->time());
}

INSTANTIATE_TEST_SUITE_P(Networks, FullScreenClose,
                         ::testing::Values(FullCloseCase{"AdMob", &AdNetwork::showAdMobFullAd, true},
                                           FullCloseCase{"Unity", &AdNetwork::showUnityFullAd, true},
                                           FullCloseCase{"AppLovin", &AdNetwork::DisplayAppLovinFullAd, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdNetworkTest, RewardedClosesLeaveTheSoundAndTheAdClockAlone) {
    startOnHome();
    const int clock = store().getInt("AdCounter");
    ads().showUnityRewardAd();
    waitForTheCardToClose();
    runFor(1.0);
    ads().showAdMobRewardAd();
    waitForTheCardToClose();
    // The videos silenced the sound and neither close restored it, so both volumes are still 0. A
    // full-screen close would have left 0.5 and 1.
    EXPECT_EQ(music(), 0.0f);
    EXPECT_EQ(effects(), 0.0f);
    EXPECT_EQ(store().getInt("AdCounter"), clock);
    EXPECT_TRUE(store().getBool("IsVideoComplated"));
}

TEST_F(AdNetworkTest, HostRewardDoneSetsTheFlag) {
    startOnHome();
    ASSERT_TRUE(run().native("rewardAdShowDone"));
    frame();
    EXPECT_TRUE(store().getBool("IsVideoComplated"));
}

// --------------------------------------------------------------------------- banners

// No AppLovin (the host's banner would set the view scale too); the AdMob banner as given.
class AdMobBanner : public AdNetworkTest {
protected:
    void startWithoutHostBanner(Device device = {}) {
        // The method is made missing before the test moves time on to the point where the game
        // starts its ads.
        start(device);
        run().host().setMissing("allLoadAd");
    }
};

TEST_F(AdMobBanner, ALoadedBannerShowsAtOnceWithoutChangingTheViewScale) {
    startWithoutHostBanner();
    runUntil(3.0);
    engine::adKit().admob().init();
    // Asked for at 3.0 and loaded within a second, so the banner is ready before the game's own
    // request, which has been made by 5.1.
    engine::adKit().admob().cache("home");  // loaded before the game asks for it
    runUntil(5.1);
    EXPECT_EQ(countOf(adRequests(true), "admob show home"), 1);
    EXPECT_FALSE(ads().isBannerPending());
    runUntil(7.0);
    EXPECT_TRUE(logLinesStartingWith("Cur View Scale").empty());
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
}

TEST_F(AdMobBanner, APendingBannerShowsOnArrivalAndShrinksTheScene) {
    startWithoutHostBanner();
    runUntil(5.1);
    EXPECT_TRUE(ads().isBannerPending());
    EXPECT_EQ(countOf(adRequests(true), "admob show home"), 0);
    // At 5.1 the request was still unanswered; by 6.5 the load has arrived, the banner is shown
    // and the stored scale has gone from 1 to 0.9.
    runUntil(6.5);
    EXPECT_EQ(countOf(adRequests(true), "admob show home"), 1);
    EXPECT_FALSE(ads().isBannerPending());
    EXPECT_EQ(logLinesStartingWith("set View Scale"), std::vector<std::string>{"set View Scale 0.900000 = 1"});
    EXPECT_EQ(store().getFloat("AdScale"), 0.9f);
}

TEST_F(AdMobBanner, APendingBannerThatFailsIsDroppedWithoutRetry) {
    startWithoutHostBanner({.ads = platform::sim::AdFill::Never});
    runUntil(5.1);
    EXPECT_TRUE(ads().isBannerPending());
    runUntil(8.0);
    EXPECT_FALSE(ads().isBannerPending());
    EXPECT_EQ(countOf(adRequests(), "admob cache home"), 2);  // the preload and the banner request
    ASSERT_TRUE(run().ads().inject("admob", "home", "adViewDidReceiveAd", {}));  // a late load of its own
    frame();
    // The request is no longer pending, so a load that arrives now neither shows the banner nor
    // changes the scale.
    EXPECT_EQ(countOf(adRequests(), "admob show home"), 0);
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
}

TEST_F(AdNetworkTest, HostBannerFailureAtFullScaleWritesNothingAndStartsNoAnimation) {
    startOnHome({.ads = platform::sim::AdFill::Never});
    ASSERT_TRUE(run().native("bannerAdScaleFaild"));
    frame();
    // The scale is already 1, so there is nothing to write and nothing to animate back from.
    EXPECT_EQ(storeWrites("AdScale"), 0);
    EXPECT_EQ(running()->getNumberOfRunningActions(), 0u);
}

TEST_F(AdNetworkTest, HostBannerFailureAfterABannerAnimatesBackToFullHeight) {
    startOnHome({.ads = platform::sim::AdFill::Never});
    // The value 144 leads to a scale of 0.9 here, and 1.1 s is long enough for the animation to
    // finish.
    ASSERT_TRUE(run().native("bannerAdScaleGet", "144"));
    runFor(1.1);
    ASSERT_FLOAT_EQ(running()->getScaleY(), 0.9f);
    ASSERT_TRUE(run().native("bannerAdScaleFaild"));
    frame();
    // The store has the new scale after one frame, while the scene is given another 1.1 s to reach
    // it.
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
    runFor(1.1);
    EXPECT_EQ(running()->getScaleY(), 1.0f);
}

TEST_F(AdNetworkTest, ClosingAHostAdBeforeTheSplashStartedTheAdsStillResetsClockAndSound) {
    start();
    frame();
    engine::Audio::instance().setBackgroundMusicVolume(0.0f);
    engine::Audio::instance().setEffectsVolume(0.0f);
    // Moves the clock one second past the launch, so the stamps checked below can't be mistaken
    // for the launch time. The volumes were set to 0 by hand so that their return to 0.5 and 1
    // shows.
    runUntilEpoch(kEpochStart + 1);
    ASSERT_TRUE(run().native("fulladCloseAnroid"));
    frame();
    EXPECT_LT(now(), 2.0);
    EXPECT_EQ(store().getInt("AdCounter"), kEpochStart + 1);
    EXPECT_EQ(store().getInt("AdDisplayTime"), kEpochStart + 1);
    EXPECT_EQ(music(), 0.5f);
    EXPECT_EQ(effects(), 1.0f);
}

}  // namespace
}  // namespace apptest
