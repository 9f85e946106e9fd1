// The step panel's rewarded-unlock popup, opened as a stage opens it on a locked item: its
// build and slides, the rewarded rotation behind Yes, the offline message, the unlock check and
// the decoration stage's badges. The mould stage's own unlock is played in its stage test.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "app/NativeBridge.hpp"
#include "panel/SettingPanel.hpp"
#include "kitchen/DecorationStage.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::kFrame;
using kitchentest::kMargin;
using kitchentest::near;
using platform::sim::AdFill;

namespace {

constexpr int kNoStage = 8;
constexpr const char* kButtonSound = "general_button3.mp3";
constexpr const char* kOpenSound = "pop up Window open.mp3";
constexpr const char* kCloseSound = "pop up Window close.mp3";
// Yes blocks both buttons this long after its press.
constexpr double kYesBlock = 1.7;

class VideoPopup : public kitchentest::KitchenRun {
protected:
    // A kitchen at the stage, its panel past the lock it starts with. No network ever fills:
    // a Yes asks for a video and none comes, so nothing covers the game.
    SettingPanel* ready(int stage = kNoStage, kitchentest::RunOptions options = {.ads = AdFill::Never}) {
        run_.reset();  // one game at a time
        start(options);
        enter(stage);
        until(1.5 + kMargin);
        return panel();
    }
    // What a stage does when a locked item is touched, and the popup's slide down.
    void openPopup() {
        panel()->OpenVideoPopup();
        run_->run(0.5 + kMargin);
    }
    // Taps a popup button; returns the game time at which the panel received the touch.
    double press(const std::string& button) {
        const double began = run_->now() + kFrame;
        EXPECT_TRUE(run_->tap(button)) << button;
        return began;
    }
    void runTo(double t) {
        while (run_->now() + 1e-9 < t) run_->step();
    }
    bool videoFlag() { return NativeBridge::GetUserDefaultBool(StoredKey::IsVideoComplated); }
    // A video completed somewhere (AppLovin's host reports it), as the ad layer leaves it.
    void videoWatchedEarlier() {
        ASSERT_TRUE(run_->native("rewardAdShowDone"));
        run_->step();
        ASSERT_TRUE(videoFlag());
    }
    float popupY() { return panel()->popupLayer->getPositionY(); }

    // The rewarded networks asked so far, in order.
    std::vector<std::string> rewardedRequests() {
        std::vector<std::string> asked;
        for (const platform::Event& e : run_->events()) {
            if (e.ev == "ad" && e["call"].asString() == "isAvailable" && e["placement"].asString() == "rewarded")
                asked.push_back("AdMob");
            else if (e.ev == "host" && e["method"].asString() == "displayAppLovinRewardAd")
                asked.push_back("AppLovin");
            else if (e.ev == "ad" && e["call"].asString() == "isReady" && e["placement"].asString() == "rewardedVideo")
                asked.push_back("Unity Ads");
        }
        return asked;
    }
};

TEST_F(VideoPopup, WaitsAboveTheScreenAndSlidesDownBeforeItsBackdropShows) {
    SettingPanel* p = ready();
    ASSERT_NE(p->popupLayer, nullptr);
    EXPECT_EQ(p->popupLayer->getParent(), p);
    EXPECT_EQ(p->popupLayer->getLocalZOrder(), 100);
    EXPECT_TRUE(near(p->popupLayer->getPosition(), {0, 2048}));
    std::vector<engine::Node*> order(p->popupLayer->getChildren().begin(), p->popupLayer->getChildren().end());
    EXPECT_EQ(order, (std::vector<engine::Node*>{p->popupBackdrop, p->popupWindow, p->popupYesButton, p->popupNoButton}));
    EXPECT_EQ(p->popupBackdrop->getFileName(), "transparentblack.png");
    EXPECT_FALSE(p->popupBackdrop->isVisible());
    EXPECT_TRUE(near(p->popupWindow->getPosition(), {384, 512}));
    EXPECT_TRUE(near(p->popupYesButton->getPosition(), {280, 410}));
    EXPECT_TRUE(near(p->popupNoButton->getPosition(), {490, 410}));

    const double opened = run_->now();
    p->OpenVideoPopup();
    EXPECT_TRUE(isVideoPopup);
    runTo(opened + 0.25);
    EXPECT_GT(popupY(), 0.0f);
    EXPECT_LT(popupY(), 2048.0f);
    EXPECT_EQ(soundsNamed(kOpenSound), 1);
    EXPECT_FALSE(p->popupBackdrop->isVisible());
    runTo(opened + 0.5 + kMargin);
    EXPECT_FLOAT_EQ(popupY(), 0.0f);
    EXPECT_TRUE(p->popupBackdrop->isVisible());
}

TEST_F(VideoPopup, YesAsksAdMobAppLovinAndUnityAdsInTurnAndTheTurnCarriesToTheNextKitchen) {
    SettingPanel* p = ready();
    openPopup();
    double pressed = press("popupYesButton");
    EXPECT_EQ(soundsNamed(kButtonSound), 1);
    runTo(pressed + 0.2);
    EXPECT_NEAR(p->popupYesButton->getScale(), 0.8f, 0.01f);
    runTo(pressed + 0.4 - kMargin);
    EXPECT_TRUE(rewardedRequests().empty()) << "asked before the button is back";
    runTo(pressed + 0.4 + kMargin);
    EXPECT_EQ(rewardedRequests(), (std::vector<std::string>{"AdMob"}));
    EXPECT_FLOAT_EQ(p->popupYesButton->getScale(), 1.0f);

    // Both buttons wait out the 1.7 s after a Yes.
    runTo(pressed + 1.0);
    press("popupNoButton");
    runTo(pressed + kYesBlock - kMargin);
    press("popupYesButton");
    EXPECT_EQ(soundsNamed(kButtonSound), 1);
    runTo(pressed + kYesBlock + kMargin);

    for (int i = 0; i < 3; ++i) {
        pressed = press("popupYesButton");
        runTo(pressed + kYesBlock + kMargin);
    }
    EXPECT_EQ(rewardedRequests(), (std::vector<std::string>{"AdMob", "AppLovin", "Unity Ads", "AdMob"}));
    EXPECT_FLOAT_EQ(popupY(), 0.0f) << "no video came: the popup waits";
    EXPECT_TRUE(isVideoPopup);

    run_->clearEvents();
    enter(kNoStage);
    until(1.5 + kMargin);
    openPopup();
    press("popupYesButton");
    run_->run(0.5);
    EXPECT_EQ(rewardedRequests(), (std::vector<std::string>{"AppLovin"}));
}

TEST_F(VideoPopup, OfflineYesSaysSoAndNeitherAsksForAVideoNorWatchesForOne) {
    SettingPanel* p = ready(kNoStage, {.online = false, .ads = AdFill::Never});
    openPopup();
    press("popupYesButton");
    run_->run(0.5);
    ASSERT_EQ(run_->count("message"), 1);
    EXPECT_EQ(run_->last("message")->operator[]("text").asString(), "Not Connected to the Internet");
    EXPECT_EQ(run_->last("message")->operator[]("title").asString(), "");
    EXPECT_TRUE(rewardedRequests().empty());

    // Nothing watches for a video: one that completes once the network is back unlocks nothing.
    videoWatchedEarlier();
    run_->host().setNetwork(true);
    run_->run(1.0);
    EXPECT_TRUE(videoFlag());
    EXPECT_FLOAT_EQ(popupY(), 0.0f);
    EXPECT_TRUE(isVideoPopup);
    EXPECT_TRUE(p->popupBackdrop->isVisible());
}

TEST_F(VideoPopup, AFlagLeftByAnEarlierVideoUnlocksAtTheFirstFrameAfterYesUnlessAppLovinIsAsked) {
    const struct {
        const char* network;
        int yesBefore;  // presses that move the rotation on first
        bool closes;
    } cases[] = {{"AdMob", 0, true}, {"AppLovin", 1, false}, {"Unity Ads", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.network);
        ready();
        openPopup();
        for (int i = 0; i < c.yesBefore; ++i) {
            const double before = press("popupYesButton");
            runTo(before + kYesBlock + kMargin);
        }
        // The popup is left with No, and a video completes while nothing watches.
        const double no = press("popupNoButton");
        runTo(no + 1.0);
        ASSERT_FALSE(isVideoPopup);
        videoWatchedEarlier();
        run_->run(0.5);
        EXPECT_TRUE(videoFlag()) << "consumed while nothing watched";

        openPopup();
        run_->clearEvents();
        const double pressed = press("popupYesButton");
        runTo(pressed + 0.4 - kMargin);
        EXPECT_FLOAT_EQ(popupY(), 0.0f);
        runTo(pressed + 0.4 + kMargin);
        EXPECT_EQ(rewardedRequests(), std::vector<std::string>{c.network});
        EXPECT_FALSE(videoFlag());
        EXPECT_EQ(panel()->popupBackdrop->isVisible(), !c.closes);
        runTo(pressed + 1.0);
        EXPECT_EQ(popupY() > 0.0f, c.closes);
        EXPECT_EQ(soundsNamed(kCloseSound), c.closes ? 1 : 0);
        EXPECT_EQ(isVideoPopup, c.closes ? false : true);
    }
}

TEST_F(VideoPopup, TheCheckWaitsForTheNetworkAndTheClosingPopupTakesNoMorePresses) {
    ready();
    openPopup();
    const double pressed = press("popupYesButton");
    run_->run(0.5);
    run_->host().setNetwork(false);
    videoWatchedEarlier();
    runTo(pressed + kYesBlock + kMargin);
    EXPECT_TRUE(videoFlag());
    EXPECT_FLOAT_EQ(popupY(), 0.0f);

    run_->host().setNetwork(true);
    run_->step(2);
    EXPECT_FALSE(videoFlag());
    EXPECT_GT(popupY(), 0.0f);
    // A Yes on the sliding popup would bring a video after it has gone.
    run_->tap("popupYesButton");
    run_->run(1.0);
    EXPECT_EQ(soundsNamed(kButtonSound), 1);
    EXPECT_EQ(rewardedRequests().size(), 1u);
    EXPECT_FALSE(isVideoPopup);
}

TEST_F(VideoPopup, NoHidesTheBackdropAtOnceAndFreesTheKitchenOnlyAtTheEndOfTheSlide) {
    SettingPanel* p = ready();
    openPopup();
    // Beside both buttons, on the window: nothing.
    run_->tapAt(panel()->popupLayer->convertToWorldSpace({384, 600}));
    run_->run(0.1);
    EXPECT_EQ(soundsNamed(kButtonSound), 0);

    press("popupYesButton");
    run_->run(kYesBlock + kMargin);
    const double no = press("popupNoButton");
    runTo(no + 0.4 - kMargin);
    EXPECT_TRUE(p->popupBackdrop->isVisible()) << "the button's squeeze comes first";
    EXPECT_FLOAT_EQ(popupY(), 0.0f);
    const double closing = no + 0.4;
    runTo(closing + kMargin);
    EXPECT_FALSE(p->popupBackdrop->isVisible());
    const int asked = static_cast<int>(rewardedRequests().size());
    runTo(closing + 0.25);
    EXPECT_FALSE(p->popupBackdrop->isVisible());
    EXPECT_EQ(soundsNamed(kCloseSound), 1);
    EXPECT_GT(popupY(), 0.0f);
    EXPECT_TRUE(isVideoPopup);
    runTo(closing + 0.5 - kMargin);
    EXPECT_TRUE(isVideoPopup);
    runTo(closing + 0.5 + kMargin);
    EXPECT_FALSE(isVideoPopup);
    EXPECT_FLOAT_EQ(popupY(), 2048.0f);

    // No also stopped the check: a video completing now is kept for later.
    videoWatchedEarlier();
    run_->run(1.0);
    EXPECT_TRUE(videoFlag());
    EXPECT_EQ(static_cast<int>(rewardedRequests().size()), asked);
}

TEST_F(VideoPopup, AVideoInTheDecorationStageUnlocksTheEvenItemsOfTheOpenCategoryOnly) {
    const struct {
        int category;
        std::vector<int> unlocked;  // items of that category
    } cases[] = {{3, {2, 4, 6, 8, 10}}, {6, {2, 4, 6, 8}}, {0, {}}, {8, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        ready(Stage::Decoration);
        // The badges as the decoration stage keeps them: every item of categories 3 and 6, and
        // an opaque one on each so that the unlock shows.
        Tortivo* k = kitchen();
        for (int cat : {3, 6}) {
            for (int item = 1; item <= DecorationStage::kMaxItems; ++item) {
                engine::Sprite* badge = engine::Sprite::create("video_button.png");
                k->addChild(badge);
                k->stageAs<DecorationStage>()->itemLockBadges[cat][item] = badge;
            }
        }
        k->stageAs<DecorationStage>()->openCategory = c.category;
        videoWatchedEarlier();
        openPopup();
        const double pressed = press("popupYesButton");
        runTo(pressed + 0.4 + kMargin);
        ASSERT_FALSE(videoFlag()) << "the check never took the flag";

        auto expected = [&c](int cat, int item, std::uint8_t unlocked, std::uint8_t locked) {
            const bool opens = cat == c.category &&
                               std::find(c.unlocked.begin(), c.unlocked.end(), item) != c.unlocked.end();
            return opens ? unlocked : locked;
        };
        for (int cat : {3, 6})
            for (int item = 1; item <= DecorationStage::kMaxItems; ++item)
                EXPECT_EQ(k->stageAs<DecorationStage>()->itemLockBadges[cat][item]->getOpacity(), expected(cat, item, 254, 255))
                    << cat << "," << item;
        runTo(pressed + 0.4 + 0.6 + kMargin);
        for (int cat : {3, 6})
            for (int item = 1; item <= DecorationStage::kMaxItems; ++item)
                EXPECT_EQ(k->stageAs<DecorationStage>()->itemLockBadges[cat][item]->getOpacity(), expected(cat, item, 0, 255))
                    << cat << "," << item;
    }
}

}  // namespace
