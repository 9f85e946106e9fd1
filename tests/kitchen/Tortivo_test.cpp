/*
 * Drives the kitchen through a simulated game run and checks what can be observed: nodes,
 * opacities, logged events and shared flags such as isLoading and CountAdd. Most tests start a
 * run, enter a stage, advance the clock, then read the kitchen that enter returned. Entry and
 * first hints are checked stage by stage. Touch gates, the hand hint and the shared tool routines
 * use an index with no stage, so that no stage logic interferes. Flags and the cake's choices live
 * outside the kitchen, so tests set them directly.
 */
#include "kitchen/Tortivo.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Layout.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/services/Log.hpp"
#include "kitchen/MillStage.hpp"
#include "kitchen/TastingStage.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::kMargin;
using kitchentest::near;
using platform::JsonValue;

namespace {

// A stage index that names no stage: the kitchen is the frame alone.
constexpr int kNoStage = 8;
// Written into a touch field before an event, so that a field still holding it proves the event
// was kept out. No test point lies near (-1, -1).
constexpr engine::Vec2 kUnset{-1.0f, -1.0f};

// Where a kitchen point is on the screen: the kitchen is squeezed to 0.8 about its centre, and
// the scene by the banner's view scale.
engine::Vec2 onScreen(const Tortivo& k, engine::Vec2 kitchenPoint) { return k.convertToWorldSpace(kitchenPoint); }

class KitchenFrame : public kitchentest::KitchenRun {};

// ------------------------------------------------------------------ entering a stage

struct EntryCase {
    int stage;
    bool fromHome;
    bool online;
    bool overlay;
    bool ad;
};

// KitchenRun is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class KitchenEntry : public kitchentest::KitchenRun, public ::testing::WithParamInterface<EntryCase> {};

// The overlay and isLoading are read once straight after entry and again just past three seconds.
// A stage without an overlay must pass the second reading too, so nothing may appear late.
TEST_P(KitchenEntry, ShowsTheLoadingOverlayForThreeSecondsAndAnAdOnlyWhenDue) {
    const EntryCase c = GetParam();
    start({.online = c.online});
    enter(c.stage, c.fromHome);

    EXPECT_EQ(run_->node("loadingOverlay") != nullptr, c.overlay);
    EXPECT_EQ(isLoading, c.overlay);
    until(3.0 + kMargin);
    EXPECT_EQ(run_->node("loadingOverlay"), nullptr);
    EXPECT_FALSE(isLoading);
    // The ad log and CountAdd must agree: both 1 when an ad is due, both 0 otherwise. Stage 1
    // online expects 1 and 1; the same stage offline still shows its overlay but expects 0 and 0.
    EXPECT_EQ(run_->count("ad", "call", JsonValue("show")), c.ad ? 1 : 0);
    EXPECT_EQ(CountAdd, c.ad ? 1 : 0);
    if (c.overlay) {
        EXPECT_FALSE(IsHomeScreen);
    }
}

// Stage 1 has two rows, and gtest needs unique test names, so the name generator adds a suffix:
// they become Stage1 and Stage1Offline.
INSTANTIATE_TEST_SUITE_P(Stages, KitchenEntry,
                         ::testing::Values(EntryCase{0, true, true, true, false},   // straight from home
                                           EntryCase{1, false, true, true, true},
                                           EntryCase{1, false, false, true, false},  // offline
                                           EntryCase{3, false, true, true, true},
                                           EntryCase{7, false, true, true, true},
                                           EntryCase{2, false, true, false, false},
                                           EntryCase{4, false, true, false, false},
                                           EntryCase{5, false, true, false, false},
                                           EntryCase{6, false, true, false, false}),
                         [](const auto& info) {
                             return "Stage" + std::to_string(info.param.stage) + (info.param.fromHome ? "FromHome" : "") +
                                    (info.param.online ? "" : "Offline");
                         });

TEST_F(KitchenFrame, MillingFromHomeKeepsItsOverlayThreeSecondsWithoutAskingForANetwork) {
    start();
    enter(Stage::Milling, /*fromHome=*/true);
    // until takes a point on the clock, not a duration: the two calls bracket the three-second
    // mark, so an overlay that leaves too early fails as surely as one that stays too long.
    until(3.0 - kMargin);
    EXPECT_NE(run_->node("loadingOverlay"), nullptr);
    EXPECT_TRUE(isLoading);
    until(3.0 + kMargin);
    EXPECT_EQ(run_->node("loadingOverlay"), nullptr);
    EXPECT_EQ(run_->count("host", "method", JsonValue("NetworkisConnected")), 0);
}

TEST_F(KitchenFrame, FruitWithAnAdDueShowsItAfter2sAndDropsTheOverlayAt3s) {
    start();
    enter(Stage::Fruit);

    until(2.0 - kMargin);
    EXPECT_EQ(run_->count("ad", "call", JsonValue("show")), 0);
    EXPECT_TRUE(isLoading);
    until(2.0 + kMargin);
    // An ASSERT, because the loop below checks nothing if no show event was logged. With exactly
    // one, its two expectations run exactly once.
    ASSERT_EQ(run_->count("ad", "call", JsonValue("show")), 1);
    for (const platform::Event& e : run_->events("ad")) {
        if (e["call"].asString() == "show") {
            EXPECT_EQ(e["network"].asString(), "admob");
            EXPECT_EQ(e["placement"].asString(), "gameover");
        }
    }
    EXPECT_EQ(CountAdd, 1);
    // Loading ends in two stages here: isLoading falls when the ad shows at 2 s, while the overlay
    // node stays until 3 s. Code that needs the overlay gone can't rely on the flag alone.
    EXPECT_FALSE(isLoading);
    EXPECT_FALSE(IsHomeScreen);

    until(3.0 - kMargin);
    EXPECT_NE(run_->node("loadingOverlay"), nullptr);
    until(3.0 + kMargin);
    EXPECT_EQ(run_->node("loadingOverlay"), nullptr);
}

TEST_F(KitchenFrame, AnIndexOutsideTheStagesBuildsOnlyTheFrame) {
    start();
    // One index just above the last stage, 7, and one just below the first, 0, so both ends of the
    // range check are exercised. The second pass enters a new kitchen within the same run.
    for (int stage : {kNoStage, -1}) {
        SCOPED_TRACE(stage);
        Tortivo* k = enter(stage);
        ASSERT_NE(k, nullptr);

        // A multiset keeps duplicates, so a frame node added twice fails the comparison; a plain
        // set would hide it. A missing or additional child fails as well.
        std::multiset<std::string> names;
        for (engine::Node* child : k->getChildren()) names.insert(child->getName());
        EXPECT_EQ(names, (std::multiset<std::string>{"stepPanel", "backgroundSprite", "handHint", "hitProbe",
                                                     "completionParticles", "bottomStrip"}));
        EXPECT_FLOAT_EQ(k->getScaleY(), 0.8f);
        EXPECT_FLOAT_EQ(k->baseDelay, 0.7f);

        EXPECT_EQ(k->stepPanel->getLocalZOrder(), 50);
        EXPECT_FLOAT_EQ(k->stepPanel->getPositionY(), 114.4f);
        EXPECT_TRUE(near(k->backgroundSprite->getPosition(), {384, 512}));
        EXPECT_EQ(k->hitProbe->getLocalZOrder(), -50);
        EXPECT_FLOAT_EQ(k->hitProbe->getScaleX(), 0.2f);
        EXPECT_FLOAT_EQ(k->hitProbe->getScaleY(), 0.2f);
        EXPECT_TRUE(near(k->hitProbe->getPosition(), kParkPosition));
        EXPECT_FALSE(k->completionParticles->isActive());
        EXPECT_TRUE(near(k->completionParticles->getPosition(), kParkPosition));
        engine::Node* strip = k->getChildByName("bottomStrip");
        EXPECT_EQ(strip->getLocalZOrder(), 30);
        EXPECT_TRUE(near(strip->getAnchorPoint(), {0.5f, 1.0f}));
        EXPECT_TRUE(near(strip->getPosition(), {320, -125}));

        // Late enough to catch a stray hint: the longest first delay in the stage table below is
        // 4.7 s, so at 6.0 s such a hand would be 1.3 s into its cycle and still partly visible.
        until(6.0);
        EXPECT_EQ(k->handHint->getOpacity(), 0);
        EXPECT_EQ(k->handHint->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(near(k->handHint->getPosition(), kParkPosition));
    }
}

// The rotation is checked for every row. The delay and the two points count only where hint is
// true, which is why the other rows leave them empty.
struct StageHintCase {
    int stage;
    float rotation;
    bool hint;
    double delay;
    engine::Vec2 from, to;
};

class KitchenStageHints : public kitchentest::KitchenRun, public ::testing::WithParamInterface<StageHintCase> {};

TEST_P(KitchenStageHints, TurnTheHandAndStartTheStagesFirstHint) {
    const StageHintCase c = GetParam();
    start({.online = false});
    Tortivo* k = enter(c.stage);
    engine::Sprite* hand = k->handHint;
    EXPECT_FLOAT_EQ(hand->getRotation(), c.rotation);
    EXPECT_EQ(hand->getLocalZOrder(), 50);
    // A stage without a first hint must have no action queued at all. Checking the opacity alone
    // would miss a hint still waiting out its delay.
    if (!c.hint) {
        EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
        return;
    }
    // Follows one stroke: hidden until the delay ends, fading in at the start point for 0.5 s,
    // then 0.7 s of travel. For stage 5 the hand is half faded in at (180, 280) at 1.95 s, opaque
    // at 2.2 s and at (125, 220) by 2.9 s.
    until(c.delay - kMargin);
    EXPECT_EQ(hand->getOpacity(), 0);
    EXPECT_TRUE(near(hand->getPosition(), kParkPosition));
    until(c.delay + 0.25);
    EXPECT_GT(hand->getOpacity(), 0);
    EXPECT_TRUE(near(hand->getPosition(), c.from));
    until(c.delay + 0.5 + kMargin);
    EXPECT_EQ(hand->getOpacity(), 255);
    until(c.delay + 1.2 + kMargin);
    EXPECT_TRUE(near(hand->getPosition(), c.to));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, KitchenStageHints,
    ::testing::Values(StageHintCase{0, 0.0f, true, 4.7, {245, 365}, {245, 365}},
                      StageHintCase{1, -170.0f, false, 0, {}, {}},
                      StageHintCase{2, -170.0f, false, 0, {}, {}},
                      StageHintCase{3, -170.0f, false, 0, {}, {}},
                      StageHintCase{4, -170.0f, true, 1.0, {270, 390}, {270, 390}},
                      StageHintCase{5, 0.0f, true, 1.7, {180, 280}, {125, 220}},
                      StageHintCase{6, 0.0f, false, 0, {}, {}}),
    [](const auto& info) { return "Stage" + std::to_string(info.param.stage); });

// ------------------------------------------------------------------ opening a cake at a stage

class KitchenStart : public ::testing::TestWithParam<int> {};

// Builds its own run instead of using the KitchenRun fixture, because the start stage has to be
// set on the hooks before the run is created. It therefore resets the game state itself, so that
// nothing an earlier test left behind carries over.
TEST_P(KitchenStart, AStartAtAStageOpensItAfterTheSplashWithTheEarlierChoicesAndNoHomeScreen) {
    const int stage = GetParam();
    resetGameState();
    platform::GameHooks hooks = platform::tortivoHooks();
    // Four different values, so that two choices swapped on the way to the cake would show. All
    // are within range, so the correction made when the kitchen is built leaves them alone.
    hooks.startAtStage(stage, {.fruit = 3, .shape = 6, .table = 9, .candle = 2});
    platform::HeadlessConfig config;
    config.assetsDir = TORTIVO_ASSET_PACK_DIR;
    config.epoch = kitchentest::kEpochStart;
    config.network = true;
    platform::GameRun run(hooks, config);
    ASSERT_TRUE(run.started()) << run.error();
    // The 3.5 s after launch outlast the three-second loading overlay, which is why the overlay
    // must be gone at the end.
    run.run(kitchentest::kLaunchToHome + 3.5);

    const auto scenes = run.events("scene");
    // Exactly two scenes: the count is what proves the home screen was skipped, since a visit to
    // it would log a third.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"].asString(), "SplashScreen");
    EXPECT_EQ(scenes[1]["name"].asString(), "Tortivo");
    EXPECT_EQ(theCake().stage, stage);
    EXPECT_EQ(theCake().fruit, 3);
    EXPECT_EQ(theCake().shape, 6);
    EXPECT_EQ(theCake().table, 9);
    EXPECT_EQ(theCake().candle, 2);
    // Like a cake from the home screen: its first overlay shows no full-screen ad (the banner
    // shows as always).
    for (const auto& ad : run.events("ad")) {
        if (ad["call"].asString() == "show") {
            EXPECT_EQ(ad["placement"].asString(), "home");
        }
    }
    EXPECT_EQ(CountAdd, 0);
    EXPECT_EQ(run.node("loadingOverlay"), nullptr);
}

// Range leaves out its upper end, so this runs stages 0 to 7 and not 8, the index that names no
// stage.
INSTANTIATE_TEST_SUITE_P(EveryStage, KitchenStart, ::testing::Range(0, 8),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

TEST_F(KitchenFrame, ChoicesOutOfRangeAreBroughtBackWithOneWarningWhenTheKitchenIsBuilt) {
    start();
    // Must exist before the kitchen is entered, since the warning is written while it is being
    // built.
    engine::ScopedLogCapture log;
    theCake().fruit = 9;
    theCake().shape = 0;
    theCake().table = -4;
    theCake().candle = 11;
    ASSERT_NE(enter(Stage::Batter), nullptr);
    // Each value goes to the nearest end of its range: fruit 9 becomes 5, shape 0 and table -4
    // become 1, candle 11 becomes 10. The four corrections share one warning, whose text gives the
    // original values.
    EXPECT_EQ(theCake().fruit, 5);
    EXPECT_EQ(theCake().shape, 1);
    EXPECT_EQ(theCake().table, 1);
    EXPECT_EQ(theCake().candle, 10);
    const auto warnings = log.linesAt(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find("WhichFruit 9 is out of 1..5"), std::string::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find("which_candle 11"), std::string::npos) << warnings[0].text;

    // In range, nothing is said.
    log.clear();
    // The choices are not set again, so the silence also shows that the first build wrote the
    // corrected values back into the cake.
    ASSERT_NE(enter(Stage::Batter), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u);
}

// ------------------------------------------------------------------ touches

TEST_F(KitchenFrame, TouchesArriveInKitchenSpaceAndDragsStayAbove150) {
    start();
    Tortivo* k = enter(kNoStage);
    k->handedTouch.inWork = kUnset;

    // The point goes out through the kitchen's scale and must come back unchanged, so the expected
    // values can be written in kitchen units. The step after each input lets a frame pass before
    // the result is read.
    run_->downAt(onScreen(*k, {300, 622}));
    run_->step();
    EXPECT_TRUE(near(k->handedTouch.began, {300, 622}));
    EXPECT_TRUE(near(k->handedTouch.finger, {300, 622}));

    // Only y is raised, and only below the limit: (320, 122) arrives as (320, 150), while (330,
    // 151) passes unchanged.
    run_->moveAt(onScreen(*k, {320, 122}));
    run_->step();
    EXPECT_TRUE(near(k->handedTouch.finger, {320, 150}));
    run_->moveAt(onScreen(*k, {330, 151}));
    run_->step();
    EXPECT_TRUE(near(k->handedTouch.finger, {330, 151}));

    run_->upAt(onScreen(*k, {340, 122}));
    run_->step();
    EXPECT_TRUE(near(k->handedTouch.finger, {340, 122}));  // only drags are raised
    EXPECT_TRUE(near(k->handedTouch.began, {300, 622}));
    EXPECT_TRUE(near(k->handedTouch.inWork, kUnset));  // no stage reads touches in a work node here
}

TEST_F(KitchenFrame, MillingReadsBeganTouchesInTheMillOnlyAtItsDoorAndSwitchSteps) {
    start();
    Tortivo* k = enter(Stage::Milling, /*fromHome=*/true);
    until(5.5);  // the mill is in and the entry lock is over
    // A point where no control of the stage is, so that no step moves on.
    const engine::Vec2 screen = onScreen(*k, {700, 850});
    for (int step : {0, 1, 3, 4, 5, 6, 7, 8, 10}) {
        SCOPED_TRACE(step);
        k->setToolStep(step);
        // Cleared on every pass. Otherwise the point converted at step 0 would still be there at
        // step 1, where nothing may be written.
        k->handedTouch.inWork = kUnset;
        run_->tapAt(screen);
        const bool inMill = step == 0 || step == 3 || step == 4 || step == 6 || step == 7;
        EXPECT_TRUE(near(k->handedTouch.inWork, inMill ? k->stageAs<MillStage>()->millMachine->convertToNodeSpace(screen) : kUnset, 0.05f));
        EXPECT_EQ(k->toolStep(), step);
    }
}

struct GateCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture; they reach the kitchen
    // through the argument and the flags as globals.
    void (*arrange)(Tortivo&);
    bool beganPasses;
    bool movedAndEndedPass;
};

class KitchenGates : public kitchentest::KitchenRun, public ::testing::WithParamInterface<GateCase> {};

TEST_P(KitchenGates, KeepTheTouchFromTheStage) {
    const GateCase c = GetParam();
    start();
    Tortivo* k = enter(kNoStage);
    c.arrange(*k);
    // Cleared after the arrangement, so whatever is read later came from this touch. The finger is
    // cleared again between move and lift, to judge those two separately.
    k->handedTouch.finger = k->handedTouch.began = kUnset;

    run_->downAt(onScreen(*k, {300, 600}));
    run_->step();
    EXPECT_EQ(near(k->handedTouch.began, {300, 600}), c.beganPasses);
    run_->moveAt(onScreen(*k, {310, 620}));
    run_->step();
    EXPECT_EQ(near(k->handedTouch.finger, {310, 620}), c.movedAndEndedPass);
    k->handedTouch.finger = kUnset;
    run_->upAt(onScreen(*k, {320, 640}));
    run_->step();
    EXPECT_EQ(near(k->handedTouch.finger, {320, 640}), c.movedAndEndedPass);
}

// Most gates stop the whole touch. Step 200 stops only its beginning: the press at (300, 600)
// leaves began unset, yet the move to (310, 620) and the lift at (320, 640) arrive, so a finger
// already down can finish its drag. The background action moves to where the sprite already
// stands, which shows that a running action shuts the gate even without visible movement.
INSTANTIATE_TEST_SUITE_P(
    Kitchen, KitchenGates,
    ::testing::Values(
        GateCase{"Open", [](Tortivo&) {}, true, true},
        GateCase{"BackgroundRunsAnyAction",
                 [](Tortivo& k) { k.backgroundSprite->runAction(engine::MoveTo::create(5.0f, {384, 512})); }, false,
                 false},
        GateCase{"PlayAreaPopup", [](Tortivo&) { isPlayAreaPopupOpen = true; }, false, false},
        GateCase{"VideoPopup", [](Tortivo&) { isVideoPopup = true; }, false, false},
        GateCase{"Loading", [](Tortivo&) { isLoading = true; }, false, false},
        GateCase{"ToolStep200", [](Tortivo& k) { k.setToolStep(200); }, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ routines

struct HintSample {
    double t;              // seconds after the hint was started
    int minOpacity, maxOpacity;
    engine::Vec2 at;
    float tolerance;       // one frame of the move, either way
};

// The samples fall in the middle of each phase: 0.5 s fade in, 0.7 s travel, 0.5 s fade out, 0.7 s
// back unseen and a 0.2 s pause, 2.6 s together. After the 1 s delay the first fade is half done
// at 1.25 s, and the next cycle repeats it at 3.85 s.
TEST_F(KitchenFrame, HandHintWaitsThenBlinksAndTravelsInA2_6sCycle) {
    start();
    Tortivo* k = enter(kNoStage);
    const engine::Vec2 from{200, 300}, to{500, 300};
    k->HandIndication_Action(1.0f, from, to);
    const double started = run_->now();

    const engine::Vec2 half{350, 300};
    const HintSample samples[] = {
        {0.9, 0, 0, kParkPosition, 0.0f},         // waiting: invisible and parked
        {1.25, 110, 145, from, 0.0f},             // fading in on the spot
        {1.85, 255, 255, half, 15.0f},            // moving, linearly
        {2.45, 110, 145, to, 0.0f},               // fading out at the target
        {3.05, 0, 0, half, 15.0f},                // back, invisible
        {3.5, 0, 0, from, 0.0f},                  // the pause
        {3.85, 110, 145, from, 0.0f},             // the next cycle, 2.6 s on
        {4.45, 255, 255, half, 15.0f},
    };
    // Samples must be in rising time order, as the clock only moves forward. The small 1e-9 keeps
    // rounding from costing an additional frame when the clock has just reached the sample.
    for (const HintSample& s : samples) {
        SCOPED_TRACE(s.t);
        while (run_->now() - started + 1e-9 < s.t) run_->step();
        EXPECT_GE(k->handHint->getOpacity(), s.minOpacity);
        EXPECT_LE(k->handHint->getOpacity(), s.maxOpacity);
        EXPECT_TRUE(near(k->handHint->getPosition(), s.at, s.tolerance + 0.01f));
    }
}

TEST_F(KitchenFrame, HintStoppedWhileItsDelayRunsNeverShows) {
    start();
    Tortivo* k = enter(kNoStage);
    k->HandIndication_Action(4.7f, {200, 300}, {200, 300});
    until(2.0);
    k->HandIndication_StopAction();
    // Checks every frame rather than only the end, because the hand blinks and a single late
    // reading could fall in an invisible phase. The watch goes on well past the 4.7 s at which the
    // hint would have begun.
    for (int frame = 0; frame < 8 * 60; ++frame) {
        run_->step();
        ASSERT_EQ(k->handHint->getOpacity(), 0) << "frame " << frame;
    }
    EXPECT_TRUE(near(k->handHint->getPosition(), kParkPosition));
}

// A second call doesn't replace the first: both sequences then act on the same hand. A caller that
// wants only the new hint has to stop the old one first; one stop clears both.
TEST_F(KitchenFrame, StartingTheHintTwiceRunsTwoSequencesUntilStopped) {
    start();
    Tortivo* k = enter(kNoStage);
    k->HandIndication_Action(0.0f, {200, 300}, {200, 300});
    k->HandIndication_Action(0.0f, {400, 500}, {400, 500});
    run_->run(1.0);
    EXPECT_EQ(k->handHint->getNumberOfRunningActions(), 2u);

    k->HandIndication_StopAction();
    EXPECT_EQ(k->handHint->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(k->handHint->getOpacity(), 0);
    EXPECT_TRUE(near(k->handHint->getPosition(), kParkPosition));
}

// The tap's routine moves no step: the stage says where it goes next, and a step of 199 is a
// step like any other, not a lock one increment away.
TEST_F(KitchenFrame, CommonMethodTapsAndPutsTheHandAwayButLeavesTheStepToTheStage) {
    start();
    Tortivo* k = enter(kNoStage);
    k->HandIndication_Action(0.0f, {200, 300}, {200, 300});
    run_->run(1.0);
    k->setToolStep(199);

    k->Common_Method();
    EXPECT_EQ(k->toolStep(), 199);
    EXPECT_EQ(soundsNamed("Tap Button.mp3"), 1);
    EXPECT_EQ(k->handHint->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(k->handHint->getOpacity(), 0);
    EXPECT_TRUE(near(k->handHint->getPosition(), kParkPosition));

    k->handedTouch.began = kUnset;
    run_->tapAt(onScreen(*k, {300, 600}));
    EXPECT_TRUE(near(k->handedTouch.began, {300, 600}));
}

// The lock is a gate of its own: probes read 200 only while it is shut, and a stage opens it by
// moving to a step.
TEST_F(KitchenFrame, MovingToAStepOpensTheLockThatADropShut) {
    start();
    Tortivo* k = enter(kNoStage);
    k->setToolStep(3);
    k->IntersectCommon_Method();
    EXPECT_EQ(k->toolStep(), 200);
    EXPECT_TRUE(k->stage()->gate().locked());
    k->handedTouch.began = kUnset;
    run_->tapAt(onScreen(*k, {300, 600}));
    EXPECT_TRUE(near(k->handedTouch.began, kUnset));

    // The same number as before the lock. Setting a step opens the gate even when the stage
    // returns to the step it was in.
    k->setToolStep(3);
    EXPECT_FALSE(k->stage()->gate().locked());
    run_->tapAt(onScreen(*k, {300, 600}));
    EXPECT_TRUE(near(k->handedTouch.began, {300, 600}));
}

TEST_F(KitchenFrame, IntersectCommonMethodLocksTouchesAndParksHandAndProbe) {
    start();
    Tortivo* k = enter(kNoStage);
    k->setToolStep(3);
    // Moved off its parking place, and the hand given a second to become fully visible, so that
    // the checks below can only pass if the call puts both away.
    k->hitProbe->setPosition(300, 400);
    k->HandIndication_Action(0.0f, {200, 300}, {200, 300});
    run_->run(1.0);

    k->IntersectCommon_Method();
    EXPECT_EQ(k->toolStep(), 200);
    EXPECT_EQ(k->handHint->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(k->handHint->getOpacity(), 0);
    EXPECT_TRUE(near(k->handHint->getPosition(), kParkPosition));
    EXPECT_TRUE(near(k->hitProbe->getPosition(), kParkPosition));
    // Unlike Common_Method, which plays the tap sound, this routine is silent.
    EXPECT_EQ(run_->count("sound"), 0);
}

TEST_F(KitchenFrame, ToolCompleteBurstsAtThePointWithAPraiseVoice) {
    start();
    Tortivo* k = enter(kNoStage);
    k->ToolComplete_Par({250, 420});

    EXPECT_TRUE(near(k->completionParticles->getPosition(), {250, 420}));
    EXPECT_TRUE(k->completionParticles->isActive());
    EXPECT_EQ(soundsNamed("PARTICLE1.mp3"), 1);
    // Summed over the five voices because the test doesn't fix which one is played, only that
    // exactly one is.
    int voices = 0;
    for (const char* voice : {"amzing.mp3", "GOOD_JOB.mp3", "owsome.mp3", "perfect.mp3", "Well_Done.mp3"})
        voices += soundsNamed(voice);
    EXPECT_EQ(voices, 1);
}

// ------------------------------------------------------------------ the hand comes back

// The finger lifts off the tool away from its target; the stage sends the tool home (locked on
// the way, as every stage does) and waits in the hint's step again.
void letGoElsewhere(Tortivo& k, platform::GameRun& run) {
    // The order matters: the step is 200 while the finger lifts, as on a tool's way home, and
    // returns to 3, the hint's step, only afterwards. Step 200 still lets a lift through.
    k.setToolStep(200);
    run.upAt(k.convertToWorldSpace({600, 700}));
    run.step();
    k.setToolStep(3);
}

struct HintAgainCase {
    const char* name;
    // What follows once the child has taken the tool the hint showed (toolStep 3 → 4, finger
    // down): the stage and the finger, up to the moment the child stops touching.
    void (*then)(Tortivo&, platform::GameRun&);
    double comesBackAfter;  // seconds after that moment; < 0: not within 9 s
};

class KitchenHintAgain : public kitchentest::KitchenRun, public ::testing::WithParamInterface<HintAgainCase> {};

// Shows a hint in step 3, takes the tool, lets the row act, then watches for up to 9 s. The hand
// must return after the expected wait, or not at all for rows with a negative time.
TEST_P(KitchenHintAgain, TheLastHintShowsAgainWhileTheStageWaitsInItsStepAndNobodyTouches) {
    const HintAgainCase c = GetParam();
    start();
    Tortivo* k = enter(kNoStage);
    const engine::Vec2 from{200, 300}, to{500, 400};
    k->setToolStep(3);
    k->HandIndication_Action(0.0f, from, to);
    run_->run(1.0);
    run_->downAt(onScreen(*k, {210, 330}));
    run_->step();
    // Puts the hand away but leaves the hint able to return. HandIndication_StopAction drops it
    // for good, as the StagePutTheHandAway row expects.
    k->Common_Method();
    k->setToolStep(4);  // the stage moves on to its next step itself
    run_->step();

    c.then(*k, *run_);
    // The wait is measured from here, after the row's own steps, so time spent inside the row
    // doesn't count towards it.
    const double quiet = run_->now();
    double shown = -1;
    while (run_->now() - quiet < 9.0 && shown < 0) {
        run_->step();
        if (k->handHint->getOpacity() > 0) shown = run_->now() - quiet;
    }
    if (c.comesBackAfter < 0) {
        EXPECT_LT(shown, 0) << "the hand came back after " << shown << " s";
        return;
    }
    ASSERT_GE(shown, 0) << "the hand never came back";
    EXPECT_NEAR(shown, c.comesBackAfter, 0.1);
    EXPECT_TRUE(near(k->handHint->getPosition(), from));
    // From the first visible frame, 0.5 s of fading and 0.7 s of travel end at the target. The
    // 15-unit tolerance absorbs the part of the fade that had already passed when the hand was
    // first seen.
    run_->run(1.2);
    EXPECT_TRUE(near(k->handHint->getPosition(), to, 15.0f)) << "the same stroke";
}

INSTANTIATE_TEST_SUITE_P(
    Kitchen, KitchenHintAgain,
    ::testing::Values(
        // The tool let go off its target goes home: the stage waits in the hint's step again.
        HintAgainCase{"ToolLetGoElsewhere", letGoElsewhere, Tortivo::kHintAgainSeconds},
        HintAgainCase{"ToolComingHomeUnderALock",
                      [](Tortivo& k, platform::GameRun& run) {
                          k.setToolStep(200);
                          run.upAt(k.convertToWorldSpace({600, 700}));
                          run.step();
                          // The hand is held back until both obstacles are gone: the step returns
                          // to 3 at 5.5 s, but the background's action runs until 6.0 s. Appearing
                          // right at 6.0 shows that the wait ran on under the lock and did not
                          // start afresh when it opened.
                          k.backgroundSprite->runAction(engine::DelayTime::create(6.0f));
                          k.runAction(engine::Sequence::create(engine::DelayTime::create(5.5f),
                                                               engine::CallFunc::create([&k] { k.setToolStep(3); })));
                      },
                      6.0},
        HintAgainCase{"TapsElsewhereWhileItWaits",
                      [](Tortivo& k, platform::GameRun& run) {
                          letGoElsewhere(k, run);
                          run.run(3.0);
                          // This tap comes 3 s into the wait and starts it over: the full time is
                          // expected from the tap, not what was left of it.
                          run.tapAt(k.convertToWorldSpace({650, 800}));
                      },
                      Tortivo::kHintAgainSeconds},
        HintAgainCase{"FingerStillDownOnTheTool",
                      [](Tortivo& k, platform::GameRun&) { k.setToolStep(3); }, -1},
        HintAgainCase{"StageWentOnToAnotherStep",
                      [](Tortivo& k, platform::GameRun& run) {
                          k.setToolStep(5);  // the tool reached its target
                          run.upAt(k.convertToWorldSpace({600, 700}));
                          run.step();
                          run.run(1.0);
                          k.setToolStep(3);  // a later visit to the same number is another step
                      },
                      -1},
        HintAgainCase{"StagePutTheHandAway",
                      [](Tortivo& k, platform::GameRun& run) {
                          k.HandIndication_StopAction();
                          letGoElsewhere(k, run);
                      },
                      -1},
        HintAgainCase{"PopupOpen",
                      [](Tortivo& k, platform::GameRun& run) {
                          letGoElsewhere(k, run);
                          // Left open for the whole watch, so the hint stays hidden although the
                          // step is right and no finger is down.
                          isPlayAreaPopupOpen = true;
                      },
                      -1},
        HintAgainCase{"StageFinished",
                      [](Tortivo& k, platform::GameRun& run) {
                          // The step stays at 200 and never returns to 3, so the stage is no
                          // longer waiting for what the hint showed.
                          k.setToolStep(200);
                          run.upAt(k.convertToWorldSpace({600, 700}));
                          run.step();
                      },
                      -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
