// The home screen's rate and quit popups, its back key and the actions that leave the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/NativeBridge.hpp"
#include "home/MainScreen.hpp"
#include "tests/home/HomeRun.hpp"

using engine::Vec2;
using hometest::kButtonSound;
using hometest::kFrame;
using hometest::kHomeLock;
using hometest::kMargin;
using platform::JsonArray;
using platform::JsonValue;

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kTapSound = "Tap Button.mp3";
constexpr const char* kClickSound = "click_btn.mp3";
constexpr const char* kOpenSound = "pop up Window open.mp3";
constexpr const char* kCloseSound = "pop up Window close.mp3";

// The tests touch the screen and press keys through the headless run, then read two things: the
// fields of the live MainScreen, and the run's event log for sounds, host calls, urls and store
// writes. Times are seconds on the since() clock, so until() waits for a moment and runFor() for a
// length of time.
class Popups : public hometest::HomeRun {
protected:
    // A home screen built after a decorated cake: a rate prompt is pending.
    void launchWithPrompt(bool alreadyRated = false) {
        // Both values are set in the callback handed to launch, because the popup is already
        // expected to be open when launch returns. The stored flag is written even when it is
        // false, so a loop whose earlier pass rated the game starts its next pass unrated.
        launch({}, [alreadyRated] {
            LevelRateCount = 1;
            NativeBridge::SetUserDefaultBool(StoredKey::IsRivewDone, alreadyRated);
        });
    }
    // Taps a node and returns the time (since()) at which the screen received the touch.
    double press(const std::string& name) {
        // The clock is read before the tap and one frame is added, because the screen receives the
        // touch in the next frame. Callers add their offsets to this moment, as in pressed + 0.3
        // for the closing of the rate popup.
        const double at = since() + kFrame;
        EXPECT_TRUE(run_->tap(name)) << name;
        return at;
    }
    // The quit popup, opened and grown to its size.
    void openQuitPopup() {
        // A failed ASSERT in here leaves this helper but not the test that called it, so callers
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        run_->back();
        runFor(0.5);
        ASSERT_TRUE(home()->quitPopupShown);
    }
    // The lock is read from the background: while an action runs on that node the screen counts as
    // locked.
    bool locked() { return home()->homeBackground->getNumberOfRunningActions() > 0; }
    // For a node that is not a child of the home screen, std::find gives the end, so the result is
    // the number of children, one past the last valid index.
    int indexInHome(const engine::Node* n) {
        const auto& kids = home()->getChildren();
        return static_cast<int>(std::find(kids.begin(), kids.end(), n) - kids.begin());
    }
};

// ================================================================== rate popup

TEST_F(Popups, APendingPromptOpensTheRatePopupAtOnceUnlessThePlayerHasRated) {
    for (const bool rated : {false, true}) {
        SCOPED_TRACE(rated ? "rated before" : "not rated yet");
        launchWithPrompt(rated);
        MainScreen* h = home();
        ASSERT_TRUE(h);
        EXPECT_EQ(h->ratePopupShown, !rated);
        EXPECT_EQ(isPlayAreaPopupOpen, !rated);
        // Opening the popup uses up the pending prompt, taking the count from 1 to 0. When the
        // player has rated, nothing opens and the count stays at 1.
        EXPECT_EQ(LevelRateCount, rated ? 1 : 0);
        EXPECT_EQ(run_->node("ratePopupLayer") != nullptr, !rated);

        // The opening sound falls between 0.3 s and 0.5 s. Checking just before and just after
        // that span catches a sound that comes early, late or twice.
        until(0.3 - kMargin);
        EXPECT_EQ(sounds(kOpenSound), 0);
        until(0.5 + kMargin);
        EXPECT_EQ(sounds(kOpenSound), rated ? 0 : 1);
        if (!rated) {
            // Squeezed like the screen, not at the layout scale.
            EXPECT_FLOAT_EQ(h->ratePopupLayer->getScaleX(), 1.0f);
            EXPECT_FLOAT_EQ(h->ratePopupLayer->getScaleY(), 0.8f);
        }
    }
}

TEST_F(Popups, TheRatePopupsButtonsAnswerOnlyAfterTheHomeLock) {
    launchWithPrompt();
    // The same tap is made on both sides of the lock's end. The half second after the first one is
    // longer than the 0.3 s the popup takes to close, so a press wrongly accepted would show
    // before the checks.
    until(kHomeLock - kMargin);
    ASSERT_TRUE(run_->tap("rateLaterButton"));
    runFor(0.5);
    EXPECT_EQ(sounds(kTapSound), 0);
    EXPECT_TRUE(home()->ratePopupShown);

    ASSERT_TRUE(run_->tap("rateLaterButton"));
    runFor(0.5);
    EXPECT_EQ(sounds(kTapSound), 1);
    EXPECT_FALSE(home()->ratePopupShown);
}

TEST_F(Popups, RateNowOpensTheStoreAndEndsThePromptsForGoodLaterOnlyClosesEachLocksTheScreen) {
    struct Case {
        const char* button;
        bool rates;
        // Seconds from the press until the back key is answered again.
        double lock;
    };
    const Case cases[] = {{"rateNowButton", true, 1.0}, {"rateLaterButton", false, 1.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        launchWithPrompt();
        MainScreen* h = home();
        ASSERT_TRUE(h);
        until(kHomeLock + kMargin);
        run_->clearEvents();
        const double pressed = press(c.button);
        EXPECT_EQ(sounds(kTapSound), 1);

        // The popup's state, its closing sound, the store page and the stored flag are all
        // expected to change at 0.3 s after the press, so the checks stand one margin before and
        // one margin after it.
        until(pressed + 0.3 - kMargin);
        EXPECT_TRUE(h->ratePopupShown);
        EXPECT_EQ(sounds(kCloseSound), 0);
        until(pressed + 0.3 + kMargin);
        EXPECT_EQ(sounds(kCloseSound), 1);
        EXPECT_FALSE(h->ratePopupShown);
        EXPECT_FALSE(isPlayAreaPopupOpen);
        // The first count takes in every url event and the second just the store page. Together
        // they show that rate now opens that page once and no other address.
        EXPECT_EQ(run_->events("url").size(), c.rates ? 1u : 0u);
        EXPECT_EQ(urls(BuildSettings::appStorePage), c.rates ? 1 : 0);
        EXPECT_EQ(storeWrites(StoredKey::IsRivewDone), c.rates ? 1 : 0);
        EXPECT_EQ(NativeBridge::GetUserDefaultBool(StoredKey::IsRivewDone), c.rates);

        // The shade goes; the popup stays, folded away.
        until(pressed + 0.6 + kMargin);
        EXPECT_EQ(run_->node("ratePopupShade"), nullptr);
        EXPECT_EQ(h->ratePopupShade, nullptr);
        ASSERT_NE(run_->node("ratePopupLayer"), nullptr);
        EXPECT_FLOAT_EQ(h->ratePopupLayer->getScaleX(), 0.0f);

        // The back key serves as the probe for the lock. Pressed a margin too early it must be
        // swallowed, and pressed a margin after the end it must open the quit popup.
        until(pressed + c.lock - kMargin);
        run_->back();
        EXPECT_FALSE(h->quitPopupShown);
        until(pressed + c.lock + kMargin);
        run_->back();
        EXPECT_TRUE(h->quitPopupShown);
    }
}

// ================================================================== quit popup

TEST_F(Popups, TheBackKeyOpensTheQuitPopupBeneathAnOpenRatePopupAndBothAnswer) {
    launchWithPrompt();
    MainScreen* h = home();
    ASSERT_TRUE(h);
    until(kHomeLock + kMargin);
    ASSERT_NO_FATAL_FAILURE(openQuitPopup());
    EXPECT_TRUE(h->ratePopupShown);
    // Drawing order is checked twice, by z order and by place among the children, since the child
    // list is what the nodes are drawn from.
    EXPECT_LT(h->quitPopupLayer->getLocalZOrder(), h->ratePopupShade->getLocalZOrder());
    EXPECT_LT(indexInHome(h->quitPopupLayer), indexInHome(h->ratePopupShade));  // drawn first, below

    const double stayed = press("quitButtons[2]");
    EXPECT_EQ(sounds(kClickSound), 1);
    until(stayed + 0.2 + kMargin);
    EXPECT_FALSE(h->quitPopupShown);
    EXPECT_TRUE(h->ratePopupShown);

    // The stay button locks the screen for 0.8 s, so the rate popup's button is pressed after that
    // has run out.
    until(stayed + 0.8 + kMargin);
    press("rateLaterButton");
    runFor(0.5);
    EXPECT_FALSE(h->ratePopupShown);
}

TEST_F(Popups, QuitAsksTheHostAndStaysOpenStayClosesTheQuitPopupEachLocksTheScreen) {
    struct Case {
        const char* what;
        int button;
        bool hostQuits;  // the host has "QuitGame"
    };
    const Case cases[] = {
        {"quit", 1, true},
        {"quit on a host without QuitGame", 1, false},
        {"stay", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launch();
        MainScreen* h = home();
        ASSERT_TRUE(h);
        // The handler counts requests instead of ending the run, which lets the popup be examined
        // afterwards. It holds a reference to this counter, so the counter has to live as long as
        // the steps of this pass.
        int quitsAsked = 0;
        run_->host().setQuitHandler([&quitsAsked] { ++quitsAsked; });  // a host that takes its time
        // Without the method on the host the call is still logged, with found set to false, and
        // the handler is not reached.
        if (!c.hostQuits) run_->host().setMissing("QuitGame");
        until(kHomeLock + kMargin);
        ASSERT_NO_FATAL_FAILURE(openQuitPopup());
        run_->clearEvents();

        const double pressed = press("quitButtons[" + std::to_string(c.button) + "]");
        EXPECT_EQ(sounds(kClickSound), 1);
        EXPECT_EQ(h->quitChoice, c.button);
        until(pressed + 0.2 + kMargin);
        if (c.button == 1) {
            // This has to be an ASSERT: the lines below dereference the last host event, which
            // must exist.
            ASSERT_EQ(hostCalls("QuitGame"), 1);
            const platform::Event* call = run_->last("host");
            EXPECT_EQ((*call)["found"], JsonValue(c.hostQuits));
            EXPECT_EQ((*call)["args"], JsonValue(JsonArray{JsonValue("0")}));
            EXPECT_EQ(quitsAsked, c.hostQuits ? 1 : 0);
            EXPECT_TRUE(h->quitPopupShown);
        } else {
            EXPECT_EQ(hostCalls("QuitGame"), 0);
            EXPECT_FALSE(h->quitPopupShown);
        }

        until(pressed + 0.8 - kMargin);
        EXPECT_TRUE(locked());
        until(pressed + 0.8 + kMargin);
        EXPECT_FALSE(locked());
        // Since the lock has just ended, this key press is accepted. After quit the popup is still
        // open and keeps scale 1; after stay a new one is built, and its scale is read in the same
        // moment, before it grows.
        run_->back();
        // An open popup is not built again; a closed one is (starting at scale 0).
        EXPECT_TRUE(h->quitPopupShown);
        EXPECT_FLOAT_EQ(h->quitPopupLayer->getScale(), c.button == 1 ? 1.0f : 0.0f);
    }
}

TEST_F(Popups, TheBackKeyDoesNothingWhileTheQuitPopupIsOpenAndOtherKeysNeverDo) {
    launch();
    MainScreen* h = home();
    ASSERT_TRUE(h);
    until(kHomeLock + kMargin);
    // A queued key is handed out during the next step, so the check has to come after it.
    engine::Director::getInstance()->queueKey(engine::KeyCode::Menu, false);
    run_->step();
    EXPECT_FALSE(h->quitPopupShown);

    ASSERT_NO_FATAL_FAILURE(openQuitPopup());
    run_->back();
    // Opening again would start a new popup at scale 0.
    EXPECT_FLOAT_EQ(h->quitPopupLayer->getScale(), 1.0f);
}

// ================================================================== modal

TEST_F(Popups, WhileAPopupIsShownTapsOnTheShadeAndOnTheHomeButtonsDoNothing) {
    for (const bool rate : {true, false}) {
        SCOPED_TRACE(rate ? "rate popup" : "quit popup");
        if (rate) launchWithPrompt();
        else launch();
        MainScreen* h = home();
        ASSERT_TRUE(h);
        until(kHomeLock + kMargin);
        if (!rate) {
            ASSERT_NO_FATAL_FAILURE(openQuitPopup());
        }
        run_->clearEvents();

        for (const char* button : {"playButton", "shareButton", "rateUsButton", "moreAppsButton", "privacyButton"}) {
            ASSERT_TRUE(run_->tap(button)) << button;
            runFor(0.6);  // past any lock a press would have set
        }
        tapHome({700, 100});  // the shade, away from every button
        runFor(0.5);
        EXPECT_EQ(actions(), Strings{});
        // Counts cannot be negative, so a sum of zero means that none of the three press sounds
        // was played.
        EXPECT_EQ(sounds(kButtonSound) + sounds(kTapSound) + sounds(kClickSound), 0);
        EXPECT_EQ(rate ? h->ratePopupShown : h->quitPopupShown, true);
        EXPECT_EQ(screen(), "MainScreen");
    }
}

// ================================================================== outward actions

TEST_F(Popups, TheSecondaryButtonsLeaveTheGameAfterTheirPressWithoutStoringAnything) {
    struct Case {
        const char* button;
        const char* action;
    };
    const Case cases[] = {
        {"moreAppsButton", "more apps"},
        {"rateUsButton", "rate us"},
        {"shareButton", "share"},
        {"privacyButton", "privacy"},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A fresh home screen for each button keeps the lock and the press of the one before out
        // of the timing.
        reenterHome();
        until(4.5 + kMargin);
        run_->clearEvents();
        const double pressed = press(c.button);
        EXPECT_EQ(sounds(kButtonSound), 1);
        // The action comes 0.4 s after the touch, once the press has played. Comparing the whole
        // list afterwards proves that this action happened, once, and no other.
        until(pressed + 0.4 - kMargin);
        EXPECT_EQ(actions(), Strings{});
        until(pressed + 0.4 + kMargin);
        EXPECT_EQ(actions(), Strings{c.action});
        EXPECT_EQ(run_->count("store"), 0);
    }
}

TEST_F(Popups, SharingSendsTheStorePageAddressAsPlainText) {
    launch();
    until(4.5 + kMargin);
    run_->clearEvents();
    ASSERT_TRUE(run_->tap("shareButton"));
    runFor(0.5);
    ASSERT_EQ(hostCalls("ShareGameLink"), 1);
    const platform::Event* call = run_->last("host");
    EXPECT_EQ((*call)["sig"], JsonValue("(Ljava/lang/String;)V"));
    EXPECT_EQ((*call)["args"], JsonValue(JsonArray{JsonValue(BuildSettings::appStorePage)}));
    // Besides calling the host's method, sharing leaves the same address on the clipboard.
    EXPECT_EQ(run_->host().clipboardText(), BuildSettings::appStorePage);
}

}  // namespace
