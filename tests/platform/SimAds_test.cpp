/*
 * Drives the simulated ad networks through loading, showing, closing and failing, and checks the
 * exact order of the callbacks a game would get. The AdsTest fixture stands in for the host:
 * SimAds posts its listener events into a queue, frame() runs that queue and then advances the
 * clock, and the Listener turns each call into a string that the tests take and compare. Time
 * moves only through frame() and run(), so the delays are exact and no test waits. AppLovin
 * answers through plain callbacks instead of the listener. The last tests cover the installed kit
 * and the conversion of Unity names.
 */
#include "platform/sim/SimAds.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using platform::sim::AdFill;
using platform::sim::SimAds;
using platform::sim::SimAdsOptions;

namespace {

// Writes down every listener call as "handler placement [args]".
class Listener final : public engine::AdMobListener, public engine::UnityAdsListener {
public:
    // One list serves both networks, so the order between AdMob and Unity events is recorded too.
    std::vector<std::string> seen;

    void adViewDidReceiveAd(const std::string& n) override { seen.push_back("adViewDidReceiveAd " + n); }
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string& e) override {
        seen.push_back("adViewDidFailToReceiveAdWithError " + n + " " + e);
    }
    void adViewWillPresentScreen(const std::string& n) override { seen.push_back("adViewWillPresentScreen " + n); }
    void adViewDidDismissScreen(const std::string& n) override { seen.push_back("adViewDidDismissScreen " + n); }
    void adViewWillDismissScreen(const std::string& n) override { seen.push_back("adViewWillDismissScreen " + n); }
    void adViewWillLeaveApplication(const std::string& n) override { seen.push_back("adViewWillLeaveApplication " + n); }
    void reward(const std::string& n, const std::string& c, double a) override {
        // The amount is cut to a whole number to keep the expected text short: 1.0 becomes "1"
        // instead of "1.000000".
        seen.push_back("reward " + n + " " + c + " " + std::to_string(static_cast<int>(a)));
    }
    void unityAdsDidClick(const std::string& p) override { seen.push_back("unityAdsDidClick " + p); }
    void unityAdsPlacementStateChanged(const std::string& p, engine::UnityAdsPlacementState o,
                                       engine::UnityAdsPlacementState n) override {
        seen.push_back("unityAdsPlacementStateChanged " + p + " " + engine::unityAdsName(o) + " " + engine::unityAdsName(n));
    }
    void unityAdsReady(const std::string& p) override { seen.push_back("unityAdsReady " + p); }
    void unityAdsDidError(engine::UnityAdsError e, const std::string& m) override {
        seen.push_back(std::string("unityAdsDidError ") + engine::unityAdsName(e) + " " + m);
    }
    void unityAdsDidStart(const std::string& p) override { seen.push_back("unityAdsDidStart " + p); }
    void unityAdsDidFinish(const std::string& p, engine::UnityAdsFinishState s) override {
        seen.push_back("unityAdsDidFinish " + p + " " + engine::unityAdsName(s));
    }

    // The calls seen since the last take().
    std::vector<std::string> take() { return std::exchange(seen, {}); }
};

// The frame loop in miniature: posted tasks run at the start of a frame, then the networks
// advance by one 1/60 s step.
class AdsTest : public testing::Test {
protected:
    std::vector<std::function<void()>> queue;
    Listener listener;
    SimAdsOptions options;
    // Declared last and therefore destroyed first, while the queue and the listener it points to
    // still exist.
    std::unique_ptr<SimAds> ads;

    // Also called in the middle of a test to start over with other options. The listener is
    // carried over, and so is whatever still sits in the queue. Unity's own init() is left to the
    // tests, because it raises events that would show up in every expected list.
    void make(SimAdsOptions o) {
        ads = std::make_unique<SimAds>([this](std::function<void()> f) { queue.push_back(std::move(f)); }, o);
        ads->init();
        ads->admob().init();
        ads->admob().setListener(&listener);
        ads->unityAds().setListener(&listener);
    }
    void SetUp() override { make(options); }

    void frame() {
        // The queue is swapped out before it is run: a task may post another one, which then waits
        // for the next frame instead of growing the vector being looped over.
        auto tasks = std::exchange(queue, {});
        for (auto& t : tasks) t();
        ads->advance(1.0 / 60.0);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 0.4 s is 24 frames and not 23 when the
        // product falls slightly short. The drain after the loop delivers what the last step
        // raised; run(0) advances no time and does just that drain.
        for (int i = 0, n = static_cast<int>(seconds * 60.0 + 0.5); i < n; ++i) frame();
        auto tasks = std::exchange(queue, {});
        for (auto& t : tasks) t();
    }
};

using Seq = std::vector<std::string>;

}  // namespace

TEST_F(AdsTest, AdMobFullScreenLoadsThenPresentsAndDismissesInSdkOrder) {
    ads->admob().cache("gameover");
    EXPECT_FALSE(ads->admob().isAvailable("gameover"));
    // Together the two runs bracket the loading time: nothing has arrived after 0.4 s, and the ad
    // is there by 0.6 s.
    run(0.4);
    EXPECT_TRUE(listener.take().empty());
    run(0.2);
    EXPECT_EQ(listener.take(), Seq{"adViewDidReceiveAd gameover"});
    ASSERT_TRUE(ads->admob().isAvailable("gameover"));

    ads->admob().show("gameover");
    ASSERT_NE(ads->card(), nullptr);
    EXPECT_EQ(ads->card()->network, "admob");
    EXPECT_FALSE(ads->card()->rewarded);
    EXPECT_FALSE(ads->admob().isAvailable("gameover"));  // shown ads are used up
    EXPECT_TRUE(listener.seen.empty());                   // events come through the queue only
    run(0.1);
    EXPECT_EQ(listener.take(), Seq{"adViewWillPresentScreen gameover"});

    ads->closeCard();
    EXPECT_EQ(ads->card(), nullptr);
    run(0.1);
    EXPECT_EQ(listener.take(), (Seq{"adViewWillDismissScreen gameover", "adViewDidDismissScreen gameover"}));
    run(1.0);
    EXPECT_EQ(listener.take(), Seq{"adViewDidReceiveAd gameover"});  // it reloads by itself
}

TEST_F(AdsTest, AdMobRewardedVideoRewardsBeforeItsDismissalOrNotWhenClosedEarly) {
    ads->admob().cache("rewarded");
    run(1.0);
    listener.take();
    ads->admob().show("rewarded");
    ASSERT_TRUE(ads->card()->rewarded);
    run(2.0);
    // The countdown starts at about 5 seconds, so roughly 3 are left after 2. The next run brings
    // the total to 5.1, just past the end, and the reward arrives while the card is still open.
    EXPECT_GT(ads->card()->countdown, 2.9);
    EXPECT_EQ(listener.take(), Seq{"adViewWillPresentScreen rewarded"});
    run(3.1);
    EXPECT_TRUE(ads->card()->rewardEarned);
    EXPECT_EQ(listener.take(), Seq{"reward rewarded coins 1"});
    ads->closeCard();
    run(0.1);
    EXPECT_EQ(listener.take(), (Seq{"adViewWillDismissScreen rewarded", "adViewDidDismissScreen rewarded"}));

    // No new cache() is needed: the placement reloads after the dismissal, and the events of that
    // reload are thrown away before the second showing.
    run(1.0);
    listener.take();
    ads->admob().show("rewarded");
    run(2.0);
    ads->closeCard();  // a skip
    run(0.1);
    EXPECT_EQ(listener.take(), (Seq{"adViewWillPresentScreen rewarded", "adViewWillDismissScreen rewarded",
                                    "adViewDidDismissScreen rewarded"}));
}

TEST_F(AdsTest, FillDecidesWhenPlacementsArriveOrFail) {
    ads->setFill(AdFill::Never);
    ads->admob().cache("gameover");
    run(2.0);
    // A single failure in two seconds shows that a refused placement isn't asked for again by
    // itself within that time.
    EXPECT_EQ(listener.take(), Seq{"adViewDidFailToReceiveAdWithError gameover Request Error: No ad to show."});
    EXPECT_FALSE(ads->admob().isAvailable("gameover"));

    ads->setFill(AdFill::Slow);
    ads->admob().cache("gameover");  // a failed placement may be asked again
    // Slow fill arrives somewhere between 7.0 and 8.5 seconds after the request. The events are
    // not taken here, so the success turns up in the list checked further down.
    run(7.0);
    EXPECT_FALSE(ads->admob().isAvailable("gameover"));
    run(1.5);
    EXPECT_TRUE(ads->admob().isAvailable("gameover"));

    // A placement with no ad unit fails with its own message, and within 1.5 s even though the
    // fill is still Slow.
    ads->admob().cache("nowhere");
    run(1.5);
    EXPECT_EQ(listener.take(), (Seq{"adViewDidReceiveAd gameover",
                                    "adViewDidFailToReceiveAdWithError nowhere No ad unit is configured for placement nowhere"}));
}

TEST_F(AdsTest, BannerTakesItsHeightOnlyWhileShown) {
    ads->admob().show("home");  // not loaded yet: nothing shows
    EXPECT_EQ(ads->admob().getCurrentHeight(""), 0);
    ads->admob().cache("home");
    run(1.0);
    EXPECT_EQ(listener.take(), Seq{"adViewDidReceiveAd home"});
    // The show() made before loading was not remembered: the banner is loaded now but takes no
    // space until it is shown again.
    EXPECT_EQ(ads->bannerHeight(), 0);
    ads->admob().show("home");
    EXPECT_EQ(ads->admob().getCurrentHeight(""), 100);
    EXPECT_EQ(ads->admob().getCurrentHeight("home"), 100);
    EXPECT_EQ(ads->bannerHeight(), 100);
    EXPECT_EQ(ads->card(), nullptr);  // a banner is no card
    run(0.5);
    EXPECT_TRUE(listener.take().empty());  // showing a banner raises nothing
    ads->admob().hide("home");
    EXPECT_EQ(ads->bannerHeight(), 0);
    // Unlike a full-screen ad, a banner is not used up by being shown; after hide() it can be
    // shown again without another load.
    EXPECT_TRUE(ads->admob().isAvailable("home"));
}

TEST_F(AdsTest, UnityPlacementsWakeUpAtInitAndReportStartAndFinish) {
    ads->unityAds().init();
    EXPECT_FALSE(ads->unityAds().isReady("video"));
    run(1.0);
    // Both placements first go to WAITING and then become READY, each READY change followed
    // directly by its unityAdsReady. No cache call is involved; init() starts the loading.
    EXPECT_EQ(listener.take(), (Seq{
        "unityAdsPlacementStateChanged rewardedVideo NOT_AVAILABLE WAITING",
        "unityAdsPlacementStateChanged video NOT_AVAILABLE WAITING",
        "unityAdsPlacementStateChanged rewardedVideo WAITING READY", "unityAdsReady rewardedVideo",
        "unityAdsPlacementStateChanged video WAITING READY", "unityAdsReady video"}));
    ASSERT_TRUE(ads->unityAds().isReady("rewardedVideo"));

    ads->unityAds().show("rewardedVideo");
    // Six seconds outlast the countdown, so closing counts as COMPLETED. No READY appears in the
    // list, so the placement doesn't refill while its card is up.
    run(6.0);
    ads->closeCard();
    run(0.1);
    EXPECT_EQ(listener.take(), (Seq{"unityAdsPlacementStateChanged rewardedVideo READY WAITING",
                                    "unityAdsDidStart rewardedVideo", "unityAdsDidFinish rewardedVideo COMPLETED"}));

    ads->unityAds().show("video");
    // Closing at once still finishes COMPLETED because this placement is not rewarded; an early
    // close counts as a skip just for rewarded ones.
    ads->closeCard();
    run(0.1);
    EXPECT_EQ(listener.take(), (Seq{"unityAdsPlacementStateChanged video READY WAITING", "unityAdsDidStart video",
                                    "unityAdsDidFinish video COMPLETED"}));

    // The video was used up a moment ago and 0.1 s is too short to reload it, so show() answers
    // with an error event and opens no card.
    ads->unityAds().show("video");  // not back yet
    run(0.1);
    EXPECT_EQ(listener.take(), Seq{"unityAdsDidError SHOW_ERROR Placement video is not ready"});
    run(1.0);
    EXPECT_EQ(listener.take(), (Seq{"unityAdsPlacementStateChanged rewardedVideo WAITING READY",
                                    "unityAdsReady rewardedVideo", "unityAdsPlacementStateChanged video WAITING READY",
                                    "unityAdsReady video"}));
}

TEST_F(AdsTest, UnityRewardedClosedEarlyFinishesSkippedAndNoFillRetriesLater) {
    ads->unityAds().init();
    run(1.0);
    listener.take();
    ads->unityAds().show("rewardedVideo");
    run(1.0);
    ads->closeCard();
    run(0.1);
    // Closed after 1 of about 5 seconds. The start events come earlier in the list, so the last
    // entry is the one that tells.
    EXPECT_EQ(listener.take().back(), "unityAdsDidFinish rewardedVideo SKIPPED");

    options.fill = AdFill::Never;
    make(options);
    ads->unityAds().init();
    run(2.0);
    const auto seq = listener.take();
    // Two placements with two changes each: to WAITING, then to NO_FILL. A fifth event would mean
    // a retry within the first two seconds.
    ASSERT_EQ(seq.size(), 4u);
    EXPECT_EQ(seq[2], "unityAdsPlacementStateChanged rewardedVideo WAITING NO_FILL");
    ads->setFill(AdFill::Ready);
    // Nothing asks for the ad again; the networks retry on their own, and 30 seconds cover both
    // the retry delay and the load.
    run(30.0);
    EXPECT_TRUE(ads->unityAds().isReady("video"));
}

TEST_F(AdsTest, HeadlessCardsCloseByThemselvesAndRewardedCanBeSkipped) {
    // Cards now close with no touch and no closeCard(). A plain card goes at 3 s: it is open after
    // 2.9 and gone after 3.1.
    options.autoCloseSeconds = 3.0;
    make(options);
    ads->admob().cache("gameover");
    ads->admob().cache("rewarded");
    run(1.0);
    ads->admob().show("gameover");
    run(2.9);
    EXPECT_NE(ads->card(), nullptr);
    run(0.2);
    EXPECT_EQ(ads->card(), nullptr);

    run(1.0);
    listener.take();
    ads->admob().show("rewarded");
    // A rewarded card ignores the 3 seconds and stays until its countdown has paid the reward,
    // closing between 5.4 and 5.6 s.
    run(5.4);
    EXPECT_NE(ads->card(), nullptr);
    run(0.2);
    EXPECT_EQ(ads->card(), nullptr);
    EXPECT_EQ(listener.take(), (Seq{"adViewWillPresentScreen rewarded", "reward rewarded coins 1",
                                    "adViewWillDismissScreen rewarded", "adViewDidDismissScreen rewarded"}));

    options.skipRewarded = true;
    make(options);
    ads->admob().cache("rewarded");
    run(1.0);
    listener.take();
    ads->admob().show("rewarded");
    // With skipping on, the rewarded card is gone within 2.6 s, well before the countdown ends, so
    // no reward appears between presenting and dismissing.
    run(2.6);
    EXPECT_EQ(ads->card(), nullptr);
    EXPECT_EQ(listener.take(), (Seq{"adViewWillPresentScreen rewarded", "adViewWillDismissScreen rewarded",
                                    "adViewDidDismissScreen rewarded"}));
}

TEST_F(AdsTest, CardTakesEveryTouchClosesOnItsButtonAndCountsOneClick) {
    // The return value tells the host whether the ad took the touch; false leaves it to the game.
    EXPECT_FALSE(ads->touch(SimAds::kTouchBegan, 10, 10, 768, 1024));  // no card: the game's touch
    ads->admob().cache("gameover");
    run(1.0);
    listener.take();
    ads->admob().show("gameover");
    EXPECT_TRUE(ads->touch(SimAds::kTouchBegan, 384, 512, 768, 1024));
    EXPECT_TRUE(ads->touch(SimAds::kTouchEnded, 384, 512, 768, 1024));
    // A second tap on the card body is swallowed like the first but adds no second
    // adViewWillLeaveApplication to the list below.
    EXPECT_TRUE(ads->touch(SimAds::kTouchEnded, 380, 500, 768, 1024));
    EXPECT_NE(ads->card(), nullptr);
    // The layout must be asked for with the same window size that touch() gets, or the computed
    // centre of the close button would miss it.
    const auto l = platform::sim::adCardLayout(768, 1024);
    EXPECT_TRUE(ads->touch(SimAds::kTouchEnded, l.closeX + l.closeSize / 2, l.closeY + l.closeSize / 2, 768, 1024));
    EXPECT_EQ(ads->card(), nullptr);
    run(0.1);
    EXPECT_EQ(listener.take(), (Seq{"adViewWillPresentScreen gameover", "adViewWillLeaveApplication gameover",
                                    "adViewWillDismissScreen gameover", "adViewDidDismissScreen gameover"}));
}

TEST_F(AdsTest, OneCardAtATime) {
    ads->admob().cache("gameover");
    ads->unityAds().init();
    run(1.0);
    listener.take();
    ads->admob().show("gameover");
    ads->unityAds().show("video");
    EXPECT_EQ(ads->card()->network, "admob");
    // The refused show() does not use up the Unity ad, so it stays ready for later.
    EXPECT_TRUE(ads->unityAds().isReady("video"));
}

TEST_F(AdsTest, AppLovinAnswersFullCloseRewardAndBanner) {
    std::vector<std::string> answers;
    platform::sim::AppLovinAnswers a;
    a.fullClosed = [&] { answers.push_back("fullClosed"); };
    a.rewardDone = [&] { answers.push_back("rewardDone"); };
    a.rewardFailed = [&] { answers.push_back("rewardFailed"); };
    a.bannerShown = [&](int h) { answers.push_back("bannerShown " + std::to_string(h)); };
    a.bannerFailed = [&] { answers.push_back("bannerFailed"); };

    // A full-screen request that can't be met just returns false, while the reward request below
    // also calls rewardFailed, and does so at once with no frame in between.
    EXPECT_FALSE(ads->appLovinShowFull());  // nothing loaded
    ads->appLovinLoad(a);
    EXPECT_FALSE(ads->appLovinShowReward());
    EXPECT_EQ(answers, Seq{"rewardFailed"});
    run(1.0);
    // The AppLovin banner appears as soon as it has loaded, without a show call, and reports its
    // height through bannerShown.
    EXPECT_EQ(ads->bannerHeight(), 100);
    ASSERT_TRUE(ads->appLovinShowFull());
    EXPECT_EQ(ads->card()->network, "applovin");
    ads->closeCard();
    ASSERT_TRUE(ads->appLovinShowReward());
    // Just past the countdown of about 5 seconds, so closing the card yields rewardDone; the later
    // showing is closed after 1 second and yields rewardFailed.
    run(5.1);
    ads->closeCard();
    EXPECT_EQ(answers, (Seq{"rewardFailed", "bannerShown 100", "fullClosed", "rewardDone"}));

    run(1.0);
    ASSERT_TRUE(ads->appLovinShowReward());
    run(1.0);
    ads->closeCard();
    EXPECT_EQ(answers.back(), "rewardFailed");  // skipped

    answers.clear();
    options.fill = AdFill::Never;
    make(options);
    ads->appLovinLoad(a);
    run(2.0);
    // Full-screen and reward ads also find no fill but stay silent about it until somebody tries
    // to show them; the banner is the one that reports.
    EXPECT_EQ(answers, Seq{"bannerFailed"});
    EXPECT_FALSE(ads->appLovinShowFull());
}

TEST_F(AdsTest, InjectedEventsReachTheListenerWithTheirArguments) {
    struct Case {
        const char* network;
        const char* placement;
        const char* handler;
        std::vector<std::string> args;
        const char* seen;
    };
    // Injection needs no loaded or shown ad, so the events can come in any order. The second
    // reward case passes no arguments and gets the defaults, coins and 1.
    const Case cases[] = {
        {"admob", "home", "adViewDidReceiveAd", {}, "adViewDidReceiveAd home"},
        {"admob", "home", "adViewDidFailToReceiveAdWithError", {"boom"}, "adViewDidFailToReceiveAdWithError home boom"},
        {"admob", "gameover", "adViewWillPresentScreen", {}, "adViewWillPresentScreen gameover"},
        {"admob", "gameover", "adViewWillDismissScreen", {}, "adViewWillDismissScreen gameover"},
        {"admob", "gameover", "adViewDidDismissScreen", {}, "adViewDidDismissScreen gameover"},
        {"admob", "gameover", "adViewWillLeaveApplication", {}, "adViewWillLeaveApplication gameover"},
        {"admob", "rewarded", "reward", {"gems", "7"}, "reward rewarded gems 7"},
        {"admob", "rewarded", "reward", {}, "reward rewarded coins 1"},
        {"unity", "video", "unityAdsDidClick", {}, "unityAdsDidClick video"},
        {"unity", "video", "unityAdsPlacementStateChanged", {"WAITING", "NO_FILL"},
         "unityAdsPlacementStateChanged video WAITING NO_FILL"},
        {"unity", "video", "unityAdsReady", {}, "unityAdsReady video"},
        {"unity", "", "unityAdsDidError", {"INTERNAL_ERROR", "oops"}, "unityAdsDidError INTERNAL_ERROR oops"},
        {"unity", "video", "unityAdsDidStart", {}, "unityAdsDidStart video"},
        {"unity", "rewardedVideo", "unityAdsDidFinish", {"SKIPPED"}, "unityAdsDidFinish rewardedVideo SKIPPED"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ads->inject(c.network, c.placement, c.handler, c.args)) << c.handler;
        // Injected events take the same queue as real ones, so the listener hears nothing until
        // run(0) drains it.
        EXPECT_TRUE(listener.seen.empty()) << c.handler;
        run(0);
        EXPECT_EQ(listener.take(), Seq{c.seen}) << c.handler;
    }
    // Four ways to be refused: a handler of the other network, an unknown finish state, an amount
    // that is not a number, and a network without injectable events.
    EXPECT_FALSE(ads->inject("admob", "x", "unityAdsReady", {}));
    EXPECT_FALSE(ads->inject("unity", "x", "unityAdsDidFinish", {"MAYBE"}));
    EXPECT_FALSE(ads->inject("admob", "x", "reward", {"c", "lots"}));
    EXPECT_FALSE(ads->inject("applovin", "x", "reward", {}));
}

TEST_F(AdsTest, ReportsCallsAndDeliveredEventsToItsObservers) {
    std::vector<std::string> calls, events;
    ads->setCallObserver([&](const std::string& net, const std::string& p, const std::string& call,
                             const platform::JsonValue& result) {
        calls.push_back(net + " " + p + " " + call + " " + platform::toJson(result));
    });
    ads->setEventObserver([&](const std::string& net, const std::string& h, const std::string& p,
                              const platform::JsonArray&) { events.push_back(net + " " + h + " " + p); });
    ads->admob().cache("gameover");
    ads->admob().isAvailable("gameover");
    run(1.0);
    ads->admob().show("gameover");
    // Calls are reported when they are made, along with their result; cache() returns nothing and
    // is written as null.
    EXPECT_EQ(calls, (Seq{"admob gameover cache null", "admob gameover isAvailable false", "admob gameover show true"}));
    // Calls and events differ in timing: show() has already been reported, but its
    // adViewWillPresentScreen is still in the queue and counts once it is delivered.
    EXPECT_EQ(events, Seq{"admob adViewDidReceiveAd gameover"});

    ads->admob().setListener(nullptr);
    run(0.1);
    EXPECT_EQ(events.size(), 1u);  // an event with no listener reaches no one and is not reported
}

TEST_F(AdsTest, EventsStillQueuedWhenTheNetworksGoAwayAreDropped) {
    ads->inject("admob", "home", "adViewDidReceiveAd", {});
    // The queued task outlives the SimAds that posted it. Running it afterwards must notice that
    // its owner is gone instead of reaching through it to the listener.
    ads.reset();
    auto tasks = std::exchange(queue, {});
    for (auto& t : tasks) t();
    EXPECT_TRUE(listener.seen.empty());
}

TEST(AdKit, WithNoKitInstalledNothingIsEverAvailable) {
    // The installed kit is shared by the whole process, so it is cleared explicitly rather than
    // relying on what ran earlier.
    engine::installAdKit(nullptr);
    auto& kit = engine::adKit();
    // adKit() still returns a usable object with nothing installed: calls do nothing and queries
    // answer false or 0, so game code needs no check of its own.
    kit.init();
    kit.admob().cache("gameover");
    EXPECT_FALSE(kit.admob().isAvailable("gameover"));
    EXPECT_EQ(kit.admob().getCurrentHeight(""), 0);
    EXPECT_FALSE(kit.unityAds().isReady("video"));

    SimAds sim([](std::function<void()>) {});
    engine::installAdKit(&sim);
    EXPECT_EQ(&engine::adKit(), &sim);
}

TEST(AdKit, UnityNamesReadBack) {
    for (auto s : {engine::UnityAdsPlacementState::Ready, engine::UnityAdsPlacementState::NoFill,
                   engine::UnityAdsPlacementState::NotAvailable})
        EXPECT_EQ(engine::unityAdsPlacementStateFromName(engine::unityAdsName(s)), s);
    EXPECT_EQ(engine::unityAdsFinishStateFromName("SKIPPED"), engine::UnityAdsFinishState::Skipped);
    EXPECT_EQ(engine::unityAdsErrorFromName("SHOW_ERROR"), engine::UnityAdsError::ShowError);
    // Reading a name back is case-sensitive, and an unknown name gives an empty result instead of
    // some default error.
    EXPECT_FALSE(engine::unityAdsErrorFromName("show_error"));
}
