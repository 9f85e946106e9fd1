/*
 * Drives the step panel inside a simulated kitchen and checks how its buttons answer: unfolding
 * and folding, leaving for home or the next stage, the sound switch, the rate button and the
 * praise voices. A test starts a game, enters a stage, steps frames to a chosen game time, and
 * then reads node properties, global flags and the events the run recorded. The time of a press is
 * the zero point for the checks after it, with kMargin to either side of a boundary. A press made
 * while the panel is still locked is ignored, so most tests first wait out the opening 1.5 s.
 */
#include "panel/SettingPanel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "app/BuildSettings.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/services/AudioEngine.hpp"
#include "loading/LoadingScreen.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::kFrame;
using kitchentest::kMargin;
using kitchentest::near;
using platform::JsonValue;

namespace {

constexpr int kNoStage = 8;
// Counting plays of this sound tells whether a menu tap was accepted, since an ignored tap leaves
// the count unchanged.
constexpr const char* kButtonSound = "general_button3.mp3";

// The test screen is 768 × 1024, so every design ratio and the layout scale are 1 and the
// buttons are their pictures' 100 × 100 points.
constexpr engine::Vec2 kMenuPlace{65, 965};
// Home lands 1.15 button widths to the right of the menu button: 65 + 115 = 180.
constexpr engine::Vec2 kHomeUnfolded{65 + 1.15f * 100, 965};
// Sound lands at twice home's offset: 65 + 230 = 295.
constexpr engine::Vec2 kSoundUnfolded{65 + 2.3f * 100, 965};

// The helpers work on run_, the game held by the base fixture, so start() has to come before
// press, runTo or onScreen.
class StepPanel : public kitchentest::KitchenRun {
protected:
    // A kitchen without a stage, its panel past the lock it starts with.
    SettingPanel* ready(kitchentest::RunOptions options = {}) {
        // The wait ends just past the 1.5 s lock. A test that pressed earlier would lose its tap
        // and fail for a reason unrelated to what it checks.
        start(options);
        enter(kNoStage);
        until(1.5 + kMargin);
        return panel();
    }
    // Taps a button and returns the game time at which the panel received the touch.
    double press(const std::string& button) {
        // The touch counts as received one frame from now. The time is read before the tap, so
        // frames that the tap itself may run do not shift the result.
        const double began = run_->now() + kFrame;
        EXPECT_TRUE(run_->tap(button)) << button;
        return began;
    }
    // Steps whole frames until game time reaches t, and does nothing if t has already passed. The
    // 1e-9 absorbs rounding in the summed frame times, which could otherwise cost one frame too
    // many.
    void runTo(double t) {
        while (run_->now() + 1e-9 < t) run_->step();
    }
    // tapAt takes a point on the screen, while the button places above are in the panel's own
    // coordinates.
    engine::Vec2 onScreen(engine::Vec2 panelPoint) { return panel()->convertToWorldSpace(panelPoint); }
};

// Taps once on each side of the 1.5 s boundary. Opacity doubles as the menu's state: 255 while
// folded, 254 once unfolded, a difference the eye does not notice.
TEST_F(StepPanel, IgnoresTouchesForItsFirstSecondAndAHalf) {
    start();
    enter(kNoStage);
    until(1.5 - kMargin);
    run_->tap("menuButton");
    EXPECT_EQ(soundsNamed(kButtonSound), 0);
    EXPECT_EQ(panel()->menuButton->getOpacity(), 255);

    until(1.5 + kMargin);
    run_->tap("menuButton");
    // One sound in total, not two, also shows that the early tap was dropped and not held back
    // until the lock ended.
    EXPECT_EQ(soundsNamed(kButtonSound), 1);
    EXPECT_EQ(panel()->menuButton->getOpacity(), 254);
}

// Samples the movement on its way as well as at its end, because the final pose alone would be the
// same with any easing.
TEST_F(StepPanel, MenuUnfoldsWithBackOutFoldsWithBackInAndIgnoresASecondTapWithin0_6s) {
    SettingPanel* p = ready();
    const double opened = press("menuButton");
    EXPECT_EQ(p->menuButton->getOpacity(), 254);

    runTo(opened + 0.15);
    EXPECT_GT(p->homeButton->getScale(), 1.02f);  // overshoots before it settles
    // 0.5 s lies inside the 0.6 s in which the menu takes no second tap, so the sound count and
    // the opacity must stay as the first tap left them.
    runTo(opened + 0.5);
    run_->tap("menuButton");
    EXPECT_EQ(soundsNamed(kButtonSound), 1);
    EXPECT_EQ(p->menuButton->getOpacity(), 254);

    runTo(opened + 0.6 + kMargin);
    EXPECT_TRUE(near(p->homeButton->getPosition(), kHomeUnfolded));
    EXPECT_FLOAT_EQ(p->homeButton->getScale(), 1.0f);
    // Rotation is the accumulated angle, not one reduced to a single turn: 2160 is six full turns,
    // 2880 for sound is eight and 360 for the menu is one, so all three end upright.
    EXPECT_FLOAT_EQ(p->homeButton->getRotation(), 2160.0f);
    EXPECT_TRUE(near(p->soundButton->getPosition(), kSoundUnfolded));
    EXPECT_FLOAT_EQ(p->soundButton->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(p->soundButton->getRotation(), 2880.0f);
    EXPECT_FLOAT_EQ(p->menuButton->getRotation(), 360.0f);

    const double folded = press("menuButton");
    EXPECT_EQ(soundsNamed(kButtonSound), 2);
    EXPECT_EQ(p->menuButton->getOpacity(), 255);
    // Folding takes 0.5 s against 0.6 s for unfolding. Shortly after it begins home must be
    // further right than 181, one point beyond its resting x of 180.
    runTo(folded + 0.06);
    EXPECT_GT(p->homeButton->getPositionX(), kHomeUnfolded.x + 1.0f);  // backs off before folding
    runTo(folded + 0.5 + kMargin);
    EXPECT_TRUE(near(p->homeButton->getPosition(), kMenuPlace));
    EXPECT_FLOAT_EQ(p->homeButton->getScale(), 0.0f);
    EXPECT_TRUE(near(p->soundButton->getPosition(), kMenuPlace));
    EXPECT_FLOAT_EQ(p->soundButton->getScale(), 0.0f);
    // Folding also unwinds the turns, so the next unfolding starts from the same pose as the
    // first.
    EXPECT_FLOAT_EQ(p->homeButton->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(p->menuButton->getRotation(), 0.0f);
}

TEST_F(StepPanel, TappingWhereHomeUnfoldsDoesNothingWhileTheMenuIsFolded) {
    SettingPanel* p = ready();
    engine::Scene* scene = runningScene();
    run_->tapAt(onScreen(kHomeUnfolded));
    EXPECT_EQ(run_->count("sound"), 0);
    EXPECT_EQ(p->panelLock->getNumberOfRunningActions(), 0u);
    // One second outlasts the 0.4 s a real home press needs to leave, so a delayed scene change
    // would be caught too.
    run_->run(1.0);
    EXPECT_EQ(runningScene(), scene);
}

// The flag is held by address, so one test body can raise whichever global the case names.
struct GateCase {
    const char* name;
    bool* flag;
};

class StepPanelGates : public StepPanel, public ::testing::WithParamInterface<GateCase> {};

// The flag goes up only after ready() has waited out the opening lock, so the flag alone can
// explain why the tap is ignored.
TEST_P(StepPanelGates, KeepEveryButtonFromAnswering) {
    SettingPanel* p = ready();
    *GetParam().flag = true;
    run_->tap("menuButton");
    EXPECT_EQ(run_->count("sound"), 0);
    EXPECT_EQ(p->menuButton->getOpacity(), 255);
    EXPECT_EQ(p->panelLock->getNumberOfRunningActions(), 0u);
}

// The last argument builds the test's name suffix from the case, for example "Loading". GoogleTest
// accepts only letters, digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Flags, StepPanelGates,
                         ::testing::Values(GateCase{"PlayAreaPopup", &isPlayAreaPopupOpen},
                                           GateCase{"Loading", &isLoading},
                                           // only the popup's own buttons answer while it shows
                                           GateCase{"VideoPopup", &isVideoPopup}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepPanel, NextButtonAppearsPulsingAndViewCompleteCelebrates) {
    SettingPanel* p = ready();
    EXPECT_FLOAT_EQ(p->nextButton->getScale(), 0.0f);
    p->EnableNextButton();
    EXPECT_FLOAT_EQ(p->nextButton->getScale(), 1.0f);
    const double shown = run_->now();
    // The three samples fall on the turning points of a one-second pulse: 0.9 at 0.5 s, 1.0 at 1 s
    // and 0.9 again at 1.5 s. The third proves that the pulse repeats instead of running once.
    runTo(shown + 0.5);
    EXPECT_NEAR(p->nextButton->getScale(), 0.9f, 0.005f);
    runTo(shown + 1.0);
    EXPECT_NEAR(p->nextButton->getScale(), 1.0f, 0.005f);
    runTo(shown + 1.5);
    EXPECT_NEAR(p->nextButton->getScale(), 0.9f, 0.005f);

    EXPECT_FALSE(p->finishParticles->isActive());
    p->ViewComplete();
    EXPECT_TRUE(p->finishParticles->isActive());
    EXPECT_EQ(soundsNamed("PARTICLE2.mp3"), 1);
}

// The stage expected to open is from + 1, so {6, 0.3} means stage 7 appears 0.3 s after the press.
struct NextCase {
    int from;
    double beforeNewKitchen;  // seconds between the press and the new kitchen
};

class StepPanelNext : public StepPanel, public ::testing::WithParamInterface<NextCase> {};

TEST_P(StepPanelNext, BuildsAFreshKitchenForTheFollowingStage) {
    const NextCase c = GetParam();
    start({.online = false});  // no ad card over the game when the overlay ends
    enter(c.from);
    until(3.0 + kMargin);  // past any loading overlay
    panel()->EnableNextButton();
    // Kept only to compare addresses. It must not be dereferenced later, as the scene may be gone
    // once it is replaced.
    engine::Scene* old = runningScene();

    const double pressed = press("nextButton");
    // The stage number moves on with the press itself, before any delayed scene change, so it is
    // checked before more time runs.
    EXPECT_EQ(theCake().stage, c.from + 1);
    EXPECT_GE(run_->count("sound_stop", "all", JsonValue(true)), 1);
    // With no delay the new scene may already be there when press returns, so there is no moment
    // at which the old one can be expected.
    if (c.beforeNewKitchen > 0) {
        runTo(pressed + c.beforeNewKitchen - kMargin);
        EXPECT_EQ(runningScene(), old);
    }
    runTo(pressed + c.beforeNewKitchen + kMargin);
    // These stop the test on failure, because the checks after them read the new kitchen and its
    // panel.
    ASSERT_NE(runningScene(), old);
    ASSERT_NE(kitchen(), nullptr);
    EXPECT_EQ(run_->screen().key(), "Tortivo/" + std::to_string(c.from + 1));
    // The new kitchen's panel starts with its next button hidden; enabling the button on the old
    // panel must not carry over.
    EXPECT_FLOAT_EQ(panel()->nextButton->getScale(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Stages, StepPanelNext,
                         ::testing::Values(NextCase{3, 0.0},    // the oven at once
                                           NextCase{6, 0.3}),  // tasting after the cake's snapshot
                         [](const auto& info) { return "FromStage" + std::to_string(info.param.from); });

struct HomeCase {
    int stage;
    bool lastStageOpened;
};

class StepPanelHome : public StepPanel, public ::testing::WithParamInterface<HomeCase> {};

// Home is reached in one step or two. From stage 2 it replaces the kitchen 0.4 s after the press;
// with the last-stage flag raised, the loading screen comes at 0.4 s and home follows 2 s later.
TEST_P(StepPanelHome, LeavesAfter0_4sThroughTheLoadingScreenOnlyAfterTheLastStage) {
    const HomeCase c = GetParam();
    start({.online = false});  // no ad card over the game when the overlay ends
    enter(c.stage);
    IsLastViewOpn = c.lastStageOpened;  // what the tasting stage raises on entry
    until(3.0 + kMargin);
    engine::Scene* old = runningScene();
    press("menuButton");
    // The home button can be tapped at its place only once the menu has finished unfolding, which
    // takes 0.6 s.
    run_->run(0.6 + kMargin);

    const double pressed = press("homeButton");
    EXPECT_GE(run_->count("sound_stop", "all", JsonValue(true)), 1);
    runTo(pressed + 0.4 - kMargin);
    EXPECT_EQ(runningScene(), old);
    runTo(pressed + 0.4 + kMargin);
    ASSERT_NE(runningScene(), old);
    if (c.lastStageOpened) {
        EXPECT_EQ(run_->screen().name, "LoadingScreen");
        run_->run(2.0);  // offline: no ad, home after 2 s
    }
    EXPECT_TRUE(isHome(runningScene()));
}

INSTANTIATE_TEST_SUITE_P(Stages, StepPanelHome,
                         ::testing::Values(HomeCase{2, false}, HomeCase{7, true}),
                         [](const auto& info) { return "FromStage" + std::to_string(info.param.stage); });

// Follows the switch through one full cycle, off and on again, across a trip to the background and
// a change of kitchen. SettingItem4.png is the picture for off and SettingItem3.png the one for
// on.
TEST_F(StepPanel, SoundSwitchSilencesBothAndTheForegroundKeepsThemSilent) {
    SettingPanel* p = ready();
    engine::Audio& audio = engine::Audio::instance();
    press("menuButton");
    run_->run(0.6 + kMargin);

    press("soundButton");
    EXPECT_FALSE(isBG_Sound);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(p->soundButton->getFileName(), "SettingItem4.png");

    run_->background();
    run_->foreground();
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    // The next kitchen's panel shows the switch as it was left.
    enter(kNoStage);
    EXPECT_EQ(panel()->soundButton->getFileName(), "SettingItem4.png");

    until(1.5 + kMargin);
    press("menuButton");
    run_->run(0.6 + kMargin);
    press("soundButton");
    EXPECT_TRUE(isBG_Sound);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    // Switching on does not give both the same volume: effects return to 1.0, music to 0.5.
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
    EXPECT_EQ(panel()->soundButton->getFileName(), "SettingItem3.png");
}

TEST_F(StepPanel, RateButtonBouncesAndOpensTheStorePage) {
    SettingPanel* p = ready({.parentalGate = false});
    p->rateButton->setScale(1.0f);  // as the tasting stage shows it
    const double pressed = press("rateButton");
    // The page opens with the press, before the 0.4 s bounce has run. The check must stop the test
    // on failure, since the next line dereferences the last url event.
    ASSERT_EQ(run_->count("url"), 1);
    EXPECT_EQ(run_->last("url")->operator[]("url").asString(), BuildSettings::appStorePage);
    runTo(pressed + 0.2);
    EXPECT_NEAR(p->rateButton->getScale(), 0.9f, 0.01f);
    runTo(pressed + 0.4 + kMargin);
    EXPECT_FLOAT_EQ(p->rateButton->getScale(), 1.0f);
}

// Opens the gate three times: closed at once, closed after a wrong number, and finally answered
// correctly. Only the last may produce a url event.
TEST_F(StepPanel, RateButtonOpensTheStorePageOnlyPastTheParentalGate) {
    SettingPanel* p = ready();
    p->rateButton->setScale(1.0f);
    // The number as the adult reads it, from the word's picture "ParentalGateWord_N.png".
    auto writtenNumber = [&](int i) {
        const auto* word = run_->nodeAs<engine::Sprite>("parentalGateWords[" + std::to_string(i) + "]");
        const std::string file = word ? word->getFileName() : "";
        // "ParentalGateWord_" is 17 characters long, so index 17 holds the digit:
        // "ParentalGateWord_7.png" gives '7' - '0' = 7. A missing sprite or a shorter name gives
        // 0.
        return file.size() > 17 ? file[17] - '0' : 0;
    };
    auto tapKey = [&](int n) {
        EXPECT_TRUE(run_->tap("parentalGateKeys[" + std::to_string(n) + "]")) << n;
        run_->run(0.2);
    };
    // Closed, then a wrong number and closed: nothing leaves, and the kitchen goes on beneath.
    for (const bool wrongNumber : {false, true}) {
        press("rateButton");
        run_->run(0.7);
        ASSERT_NE(run_->node("parentalGate"), nullptr);
        if (wrongNumber) {
            // Picks a key sure to be wrong: 1, unless the first word asks for 1, and then 2.
            tapKey(writtenNumber(1) == 1 ? 2 : 1);
            run_->run(0.4);
            ASSERT_NE(run_->node("parentalGate"), nullptr) << "a wrong number asks again";
        }
        EXPECT_TRUE(run_->tap("parentalGateClose"));
        run_->run(0.4);
        EXPECT_EQ(run_->node("parentalGate"), nullptr);
        EXPECT_EQ(run_->count("url"), 0);
    }
    press("rateButton");
    run_->run(0.7);
    // All three are read before the first key is tapped, so they belong to the same question.
    const int numbers[] = {writtenNumber(1), writtenNumber(2), writtenNumber(3)};
    tapKey(numbers[0]);
    tapKey(numbers[1]);
    // Two correct numbers are not enough; the page may open only after the third.
    EXPECT_EQ(run_->count("url"), 0);
    tapKey(numbers[2]);
    ASSERT_EQ(run_->count("url"), 1);
    EXPECT_EQ(run_->last("url")->operator[]("url").asString(), BuildSettings::appStorePage);
}

TEST_F(StepPanel, BackKeyIsIgnoredInTheKitchen) {
    ready();
    engine::Scene* scene = runningScene();
    run_->back();
    run_->run(1.0);
    EXPECT_EQ(runningScene(), scene);
    EXPECT_EQ(run_->count("sound"), 0);
    EXPECT_EQ(run_->count("host"), 0);
}

// Draws 12000 voices with a fixed seed, so the result is repeatable, then compares each voice's
// frequency with its share.
TEST_F(StepPanel, PraiseVoicesComeInTheirSharesEachStoppingTheOneBefore) {
    SettingPanel* p = ready({.seed = 7});
    constexpr int kDraws = 12000;
    for (int i = 0; i < kDraws; ++i) p->play_vocal();

    std::map<std::string, int> counts;
    // Starts at 0 because the very first draw is also expected to send a stop, one whose id reads
    // as 0. That is why chained must reach 12000 and not 11999.
    long long previousId = 0;
    int chained = 0;
    for (const platform::Event& e : run_->events()) {
        if (e.ev == "sound_stop" && e["id"].asInt() == previousId) ++chained;
        if (e.ev == "sound") {
            ++counts[e["name"].asString()];
            previousId = e["id"].asInt();
        }
    }
    EXPECT_EQ(chained, kDraws);
    const std::map<std::string, double> shares = {{"amzing.mp3", 1.0 / 2},   {"GOOD_JOB.mp3", 1.0 / 6},
                                                  {"owsome.mp3", 1.0 / 12},  {"perfect.mp3", 1.0 / 20},
                                                  {"Well_Done.mp3", 1.0 / 5}};
    int total = 0;
    for (const auto& [voice, share] : shares) {
        SCOPED_TRACE(voice);
        const double observed = static_cast<double>(counts[voice]) / kDraws;
        // Four standard deviations of a binomial proportion. For a share of 1/2 that is 4 ×
        // sqrt(0.25 / 12000), about 0.018, so 0.482 to 0.518 passes; for 1/20 it is about 0.008.
        const double fourSigma = 4.0 * std::sqrt(share * (1 - share) / kDraws);
        EXPECT_NEAR(observed, share, fourSigma);
        total += counts[voice];
    }
    // The shares add up to 1, so a smaller total would mean that some draw played a voice outside
    // the table.
    EXPECT_EQ(total, kDraws);
}

}  // namespace
