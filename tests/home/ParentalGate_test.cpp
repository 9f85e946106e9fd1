// The parental gate before everything that leaves the game from the home screen: nothing
// leaves until the numbers written as words are tapped in order; a wrong number asks again, the
// close button or the back key close it and nothing leaves. (The home screen's other tests run with
// the gate off, as --no-parental-gate; they show the flows without it.)

#include "app/ParentalGate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/NativeBridge.hpp"
#include "engine/services/UserDefault.hpp"
#include "home/MainScreen.hpp"
#include "tests/home/HomeRun.hpp"

using hometest::kMargin;

namespace {

using Strings = std::vector<std::string>;
using Answer = std::array<int, ParentalGate::kAnswerLength>;

// The home screen is past its lock and every button has come in.
constexpr double kAllButtonsIn = 4.5 + kMargin;
// A home button's press bounce, then the gate's opening.
constexpr double kPressThenGate = 0.4 + 0.6;

class Gate : public hometest::HomeRun {
protected:
    Gate() { parentalGate_ = true; }

    // A new home screen, past its lock and with every button in; for rate now with a rate
    // prompt pending (as after a decorated cake). The game is launched the first time.
    void homeFor(const char* way) {
        const int prompt = isRateNow(way) ? 1 : 0;
        if (!run_) {
            launch({}, [prompt] { LevelRateCount = prompt; });
        } else {
            LevelRateCount = prompt;
            reenterHome();
        }
        until(kAllButtonsIn);
        ASSERT_EQ(home()->ratePopupShown, prompt == 1);
    }
    static bool isRateNow(const char* way) { return std::string(way) == "rate now"; }

    // Presses the way out and waits for the gate to open fully.
    void ask(const char* way) {
        if (isRateNow(way)) {
            ASSERT_TRUE(run_->tap("rateNowButton"));
            runFor(0.3 + 0.6);
        } else {
            ASSERT_TRUE(run_->tap(way));
            runFor(kPressThenGate);
        }
        ASSERT_TRUE(ParentalGate::isShown()) << way;
    }

    // The numbers as the adult reads them: from the pictures of the three words.
    Answer writtenNumbers() {
        Answer numbers{};
        for (int i = 0; i < ParentalGate::kAnswerLength; ++i) {
            const auto* word = run_->nodeAs<engine::Sprite>("parentalGateWords[" + std::to_string(i + 1) + "]");
            EXPECT_NE(word, nullptr);
            const std::string file = word ? word->getFileName() : "";
            const std::string prefix = "ParentalGateWord_";
            EXPECT_EQ(file.rfind(prefix, 0), 0u) << file;
            numbers[i] = file.size() > prefix.size() ? file[prefix.size()] - '0' : 0;
        }
        return numbers;
    }

    void tapKey(int number) {
        ASSERT_TRUE(run_->tap("parentalGateKeys[" + std::to_string(number) + "]")) << number;
        runFor(0.2);
    }

    // Lets the closing animation end.
    void closed() {
        runFor(0.3 + kMargin);
        EXPECT_FALSE(ParentalGate::isShown());
        EXPECT_EQ(run_->node("parentalGate"), nullptr);
    }

    bool storedRated() { return NativeBridge::GetUserDefaultBool(StoredKey::IsRivewDone); }
};

// What each way out leaves as: the same call as without a gate.
struct Way {
    const char* press;   // the button, or "rate now" in the rate popup
    const char* action;  // what HomeRun::actions() names it
};
const Way kWays[] = {
    {"moreAppsButton", "more apps"}, {"rateUsButton", "rate us"}, {"shareButton", "share"},
    {"privacyButton", "privacy"},    {"rate now", "rate us"},
};

TEST_F(Gate, EachWayOutLeavesOnlyOnceTheWrittenNumbersAreTappedInOrder) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.press);
        homeFor(way.press);
        run_->clearEvents();
        ask(way.press);
        EXPECT_EQ(sounds("pop up Window open.mp3"), 1) << "the gate opens like a popup";
        run_->clearEvents();

        const Answer numbers = writtenNumbers();
        tapKey(numbers[0]);
        tapKey(numbers[1]);
        EXPECT_EQ(actions(), Strings{}) << "nothing leaves before the last number";
        EXPECT_EQ(run_->count("store", "key", platform::JsonValue(StoredKey::IsRivewDone)), 0);
        tapKey(numbers[2]);
        EXPECT_EQ(actions(), Strings{way.action});
        EXPECT_EQ(sounds("Tap Button.mp3"), 3) << "every number tapped answers";
        closed();

        EXPECT_EQ(storedRated(), isRateNow(way.press)) << "only rate now ends the prompts";
        EXPECT_FALSE(home()->ratePopupShown) << "passing rate now closes the rate popup";
    }
}

TEST_F(Gate, AWrongNumberShakesThePanelSaysNoAndAsksOtherNumbersAndTheRightOnesThenLetThroughAlone) {
    const std::pair<const char*, std::function<void(const Answer&)>> wrongs[] = {
        {"a wrong first number", [this](const Answer& n) { tapKey(n[0] == 1 ? 2 : 1); }},
        {"a wrong last number",
         [this](const Answer& n) {
             tapKey(n[0]);
             tapKey(n[1]);
             tapKey(n[0]);  // the numbers are all different: the first is never the last
         }},
    };
    const Way way = kWays[2];  // share: every way out asks the same gate
    for (const auto& [what, wrong] : wrongs) {
        SCOPED_TRACE(what);
        homeFor(way.press);
        ask(way.press);
        const engine::Node* window = run_->node("parentalGateWindow");
        ASSERT_NE(window, nullptr);
        const engine::Vec2 rest = window->getPosition();
        const Answer asked = writtenNumbers();
        run_->clearEvents();

        // Watched frame by frame from the wrong tap on: the panel moves both ways, then settles.
        float left = rest.x, right = rest.x;
        wrong(asked);
        for (int i = 0; i < 40; ++i) {
            left = std::min(left, window->getPositionX());
            right = std::max(right, window->getPositionX());
            run_->step();
        }
        EXPECT_LT(left, rest.x - 5) << "a shake";
        EXPECT_GT(right, rest.x + 5);
        EXPECT_FLOAT_EQ(window->getPositionX(), rest.x) << "and back in its place";
        EXPECT_EQ(sounds("parental_gate_no.mp3"), 1);
        EXPECT_EQ(sounds("pop up Window close.mp3"), 0);
        EXPECT_TRUE(ParentalGate::isShown()) << "the gate stays";
        const Answer again = writtenNumbers();
        EXPECT_NE(again, asked) << "another question";
        for (int i = 0; i < ParentalGate::kAnswerLength; ++i)
            EXPECT_EQ(run_->nodeAs<engine::Sprite>("parentalGateWords[" + std::to_string(i + 1) + "]")->getOpacity(), 255)
                << "no number of the new question is done yet";
        EXPECT_EQ(actions(), Strings{});

        // The new numbers let through, the old ones no longer count.
        for (const int n : again) tapKey(n);
        closed();
        EXPECT_EQ(actions(), Strings{way.action});
        EXPECT_EQ(sounds("parental_gate_no.mp3"), 1);
    }
}

TEST_F(Gate, TheCloseButtonOrTheBackKeyClosesItAndNothingLeaves) {
    const std::pair<const char*, std::function<void()>> refusals[] = {
        {"the close button", [this] { ASSERT_TRUE(run_->tap("parentalGateClose")); }},
        {"the back key", [this] { run_->back(); }},
    };
    for (const Way& way : kWays) {
        for (const auto& [refusal, refuse] : refusals) {
            SCOPED_TRACE(std::string(way.press) + ", refused by " + refusal);
            homeFor(way.press);
            ask(way.press);
            run_->clearEvents();
            refuse();
            EXPECT_EQ(sounds("pop up Window close.mp3"), 1);
            closed();
            runFor(2.0);
            EXPECT_EQ(actions(), Strings{});
            EXPECT_EQ(run_->count("store"), 0) << "nothing is stored";
            EXPECT_FALSE(home()->quitPopupShown) << "the back key closed the gate and did nothing else";
            // The screen beneath answers again, the rate popup still up for rate now.
            EXPECT_EQ(home()->ratePopupShown, isRateNow(way.press));
            ask(way.press);
            ASSERT_TRUE(run_->tap("parentalGateClose"));
            closed();
        }
    }
}

TEST_F(Gate, WhileShownTouchesReachNothingBeneathIt) {
    launch();
    until(kAllButtonsIn);
    ask("rateUsButton");
    run_->clearEvents();
    // Play lies under the panel, share beside it under the shade; taps between the keys and on
    // the words do nothing either.
    const MainScreen* h = home();
    for (const engine::Sprite* beneath : {h->playButton, h->shareButton})
        run_->tapAt(beneath->getParent()->convertToWorldSpace(beneath->getPosition()));
    ASSERT_TRUE(run_->tap("parentalGateWords[2]"));
    ASSERT_TRUE(run_->tap("parentalGateKeys[5]", {65, 0}));
    runFor(1.5);
    EXPECT_TRUE(ParentalGate::isShown());
    EXPECT_EQ(screen(), "MainScreen");
    EXPECT_EQ(actions(), Strings{});
    EXPECT_EQ(run_->count("sound"), 0);
}

TEST_F(Gate, TheNumbersAreThreeDifferentOnesDrawnFromTheRunsSeed) {
    // Two runs of the same seed ask the same numbers, gate after gate; within a run they change.
    std::vector<Answer> firstRun;
    for (int runs = 0; runs < 2; ++runs) {
        launch();  // afresh, with the same seed
        until(kAllButtonsIn);
        std::vector<Answer> asked;
        for (int gate = 0; gate < 4; ++gate) {
            ask("privacyButton");
            const Answer n = writtenNumbers();
            for (int i = 0; i < ParentalGate::kAnswerLength; ++i) {
                EXPECT_GE(n[i], 1);
                EXPECT_LE(n[i], ParentalGate::kKeys);
                for (int j = 0; j < i; ++j) EXPECT_NE(n[i], n[j]);
            }
            asked.push_back(n);
            ASSERT_TRUE(run_->tap("parentalGateClose"));
            closed();
        }
        EXPECT_FALSE(asked[0] == asked[1] && asked[1] == asked[2] && asked[2] == asked[3]);
        if (runs == 0) firstRun = asked;
        else EXPECT_EQ(asked, firstRun);
    }
}

TEST_F(Gate, TheStoredSettingTurnsItOffForGood) {
    launch({}, [] { NativeBridge::SetUserDefaultBool(StoredKey::ParentalGate, false); });
    until(kAllButtonsIn);
    run_->clearEvents();
    ASSERT_TRUE(run_->tap("privacyButton"));
    runFor(0.4 + kMargin);
    EXPECT_EQ(actions(), Strings{"privacy"}) << "straight after the press, as without a gate";
    EXPECT_FALSE(ParentalGate::isShown());
    EXPECT_EQ(run_->node("parentalGate"), nullptr);
}

}  // namespace
