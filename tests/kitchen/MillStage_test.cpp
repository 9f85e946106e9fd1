// The milling stage played with touches through the headless game: the whole path, its locks,
// the pour and drop tests, the early releases and what each step leaves behind.

#include "kitchen/MillStage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/ProgressTimer.hpp"
#include "engine/services/AudioEngine.hpp"
#include "platform/game/StageMoves.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "tests/kitchen/ByHand.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::near;

namespace {

using engine::Vec2;

constexpr int kLocked = StepGate::kLockedNumber;
// Counted as proof that a tap was accepted: the tests take an unchanged count after a tap as a
// sign that the stage ignored it.
constexpr const char* kTapSound = "Tap Button.mp3";
constexpr const char* kEntrySound = "Tool Entry & Exit 1.mp3";

// Kitchen-space finger positions (the design ratios are 1 on the test's 768 × 1024 screen).
// The tools are taken at their middle and keep it under the finger. Here the wheat bowl is over
// the hopper.
constexpr Vec2 kPourFinger{239, 380};
// Here the spoon's scoop, 70 left of and 90 below its middle, is over the flour bowl's middle.
constexpr Vec2 kDropFinger{635, 390};
// Neither tool reaches its target from here.
constexpr Vec2 kAwayFinger{600, 700};

// Kitchen-space points of the mill's parts once it has slid in.
constexpr Vec2 kDoorPoint{235, 395};
// The switch and flour bowl points serve as deliberate misses, tapped while another part is the
// one that answers.
constexpr Vec2 kSwitchPoint{330, 312};
constexpr Vec2 kFlourBowlPoint{565, 300};

class MillStageTest : public kitchentest::StagePlay {
protected:
    // One move of the stage's main path, as a child plays it, and the toolStep it ends in.
    struct Move {
        const char* what;
        // Takes the fixture as a parameter because the table is static and outlives a test. A
        // lambda that captured `this` would still point at the fixture of the first test that
        // built the table.
        std::function<void(MillStageTest&)> play;
        int endsIn;
    };

    // The stage as the home screen's Play opens it.
    void SetUp() override {
        start({.online = false});
        if (HasFatalFailure()) return;
        kitchen = enter(Stage::Milling, /*fromHome=*/true);
        ASSERT_NE(kitchen, nullptr);
        mill = kitchen->stageAs<MillStage>();
        trace = {kitchen->toolStep()};
    }
    // A fresh game at the start of the stage, for each case of a table.
    void restart() {
        run_.reset();
        kitchen = nullptr;
        mill = nullptr;
        SetUp();
    }


    // At the centre of the node's box, as a child aims.
    Vec2 at(const engine::Node* node) const {
        // The bounding box is in the space of the node's parent. For a direct child of the kitchen
        // that is already kitchen space; for a deeper node the centre goes through world space and
        // back.
        const engine::Rect box = node->getBoundingBox();
        const Vec2 centre{box.midX(), box.midY()};
        return node->getParent() == kitchen ? centre : kitchen->convertToNodeSpace(node->getParent()->convertToWorldSpace(centre));
    }
    using StagePlay::tap;
    // The using-declaration above is needed: without it this overload would hide the base class's
    // tap for points.
    void tap(const engine::Node* node) { tap(at(node)); }

    int step() const { return kitchen->toolStep(); }
    int sounds(const char* name) const { return run_->count("sound", "name", name); }
    engine::Sprite* nextButton() const { return kitchen->stepPanel->nextButton; }

    // ------------------------------------------------------------ the main path
    static const std::vector<Move>& path() {
        // Each wait is a little longer than the animation or lock it covers, such as 11.1 s for
        // the 11 s grinding, so that endsIn is read after the step has settled. The first drop
        // ends in 8 and not in a new step, because the stage goes back to waiting for a scoop.
        static const std::vector<Move> moves = {
            {"wait out the entry", [](MillStageTest& t) { t.wait(5.0); }, 0},
            {"open the door", [](MillStageTest& t) { t.tap(t.mill->millDoorClosed); t.wait(1.0); }, 1},
            {"pick up the wheat bowl", [](MillStageTest& t) { t.down(t.at(t.mill->wheatBowl)); }, 2},
            {"tip it over the hopper", [](MillStageTest& t) { t.move(kPourFinger); t.up(kPourFinger); t.wait(5.2); }, 3},
            {"close the door", [](MillStageTest& t) { t.tap(t.mill->millDoorOpen); t.wait(0.6); }, 4},
            {"switch on and grind", [](MillStageTest& t) { t.tap(t.mill->millSwitch); t.wait(11.1); }, 6},
            {"switch off", [](MillStageTest& t) { t.tap(t.mill->millSwitch); t.wait(0.6); }, 7},
            {"open the door again", [](MillStageTest& t) { t.tap(t.mill->millDoorClosed); t.wait(1.0); }, 8},
            {"scoop", [](MillStageTest& t) { t.tap(t.mill->flourSpoon); t.wait(0.8); }, 10},
            {"pick up the spoon", [](MillStageTest& t) { t.down(t.at(t.mill->flourSpoon)); }, 11},
            {"drop the flour", [](MillStageTest& t) { t.move(kDropFinger); t.up(kDropFinger); t.wait(1.4); }, 8},
            {"scoop again", [](MillStageTest& t) { t.tap(t.mill->flourSpoon); t.wait(0.8); }, 10},
            {"pick up the spoon again", [](MillStageTest& t) { t.down(t.at(t.mill->flourSpoon)); }, 11},
            {"drop the last flour", [](MillStageTest& t) { t.move(kDropFinger); t.up(kDropFinger); t.wait(1.8); }, kLocked},
        };
        return moves;
    }
    // Indices into path(), to be kept in step with the order of its rows. Index 0, the wait for
    // the entry, has no name.
    static constexpr std::size_t kOpenDoor = 1, kPickUpBowl = 2, kPour = 3, kCloseDoor = 4, kSwitchOn = 5,
                                 kSwitchOff = 6, kReopen = 7, kScoop = 8, kPickUpSpoon = 9, kDrop = 10,
                                 kScoopAgain = 11, kPickUpSpoonAgain = 12, kLastDrop = 13;

    // Plays the moves [from, to) and checks where each ends.
    void play(std::size_t from, std::size_t to) {
        // The range is half open: play(8, 9) plays just the first scoop. A failed assertion leaves
        // this function but not the test, so callers that go on to depend on the result check
        // HasFatalFailure() themselves.
        for (std::size_t i = from; i < to; ++i) {
            path()[i].play(*this);
            ASSERT_EQ(step(), path()[i].endsIn) << "after: " << path()[i].what;
        }
    }
    // Stops before the named move. playUntil(kPour), for example, returns with the bowl already in
    // the hand at step 2.
    void playUntil(std::size_t move) { play(0, move); }

    MillStage* mill = nullptr;
};

// ================================================================== the whole stage

TEST_F(MillStageTest, WholePathRunsThroughEveryStepAndEnablesNext) {
    ASSERT_EQ(nextButton()->getScale(), 0.0f);
    playUntil(path().size());
    if (HasFatalFailure()) return;

    // The trace shows passing values that the table's endsIn cannot, such as 9 while the spoon
    // dips. The four locks are the pour, the grinding and the two drops; 5 does not occur, since
    // grinding goes from 4 through the lock to 6.
    const std::vector<int> expected = {0, 1, 2, kLocked, 3, 4, kLocked, 6, 7, 8, 9, 10, 11, kLocked,
                                       8, 9, 10, 11, kLocked};
    EXPECT_EQ(trace, expected);
    EXPECT_GT(nextButton()->getScale(), 0.0f);
    EXPECT_GT(nextButton()->getNumberOfRunningActions(), 0u);  // the pulse
    // Not a plain count of scoops: it is 1 after the first scoop and 3 once both spoonfuls are
    // done.
    EXPECT_EQ(mill->spoonTrips, 3);
    EXPECT_EQ(mill->flourSpoon->getOpacity(), 0);

    // Finished: nothing answers any more.
    const int tapsBefore = sounds(kTapSound);
    tap(mill->flourSpoon);
    tap(kDoorPoint);
    EXPECT_EQ(step(), kLocked);
    EXPECT_EQ(sounds(kTapSound), tapsBefore);
}

// One game serves all the cases, so they must stay in the order of the path. The pour and the
// drops are left out because they are drags, not taps.
TEST_F(MillStageTest, EveryStepIgnoresTapsBesideItsTargetSilently) {
    // Before each tap move, a tap on another part of the scene.
    const struct {
        std::size_t beforeMove;
        Vec2 beside;
    } cases[] = {
        {kOpenDoor, kSwitchPoint},      {kPickUpBowl, kDoorPoint},   {kCloseDoor, kSwitchPoint},
        {kSwitchOn, kDoorPoint},        {kSwitchOff, kDoorPoint},    {kReopen, kSwitchPoint},
        {kScoop, kFlourBowlPoint},      {kPickUpSpoon, kFlourBowlPoint},
    };
    std::size_t played = 0;
    for (const auto& c : cases) {
        // Plays just the moves between the previous case and this one. From kPickUpBowl to
        // kCloseDoor that is play(2, 4), the pick-up and the pour. An ignored tap moves nothing
        // on, so the path continues where it stopped.
        play(played, c.beforeMove);
        if (HasFatalFailure()) return;
        played = c.beforeMove;
        const int before = step();
        const int taps = sounds(kTapSound);
        tap(c.beside);
        // Gives a delayed reaction time to show before the step and the sound are compared.
        wait(0.2);
        EXPECT_EQ(step(), before) << "before: " << path()[c.beforeMove].what;
        EXPECT_EQ(sounds(kTapSound), taps) << "before: " << path()[c.beforeMove].what;
    }
}

// ================================================================== locks

TEST_F(MillStageTest, EntryLocksTouchesForTheFirst4_9Seconds) {
    // The tap lasts two frames and ends near 4.8 s, still inside the lock. The 0.2 s wait that
    // follows brings the clock to about 5.0 s, just past it.
    wait(4.75);
    // The mill is in place and the door under the finger, yet the lock holds.
    EXPECT_TRUE(near(mill->millMachine->getPosition(), {230, 287}));
    EXPECT_EQ(sounds(kEntrySound), 1);
    tap(mill->millDoorClosed);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(sounds(kTapSound), 0);

    wait(0.2);
    tap(mill->millDoorClosed);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(sounds(kTapSound), 1);
}

TEST_F(MillStageTest, GrindingLocksTouchesFor11SecondsWhileTheBarFills) {
    playUntil(kSwitchOn);
    tap(mill->millSwitch);
    EXPECT_EQ(step(), kLocked);
    EXPECT_EQ(mill->millSwitch->getFileName(), "cake_p0_machine_switchon.png");

    wait(10.2);
    EXPECT_EQ(mill->millProgress->getPercentage(), 100.0f);
    EXPECT_EQ(mill->millFlour->getOpacity(), 255);
    EXPECT_EQ(mill->millWheat->getOpacity(), 0);

    const int taps = sounds(kTapSound);
    // Both taps together take four frames, so they end near 10.85 s. The next wait of 0.3 s then
    // crosses the 11 s mark.
    wait(0.55);  // 10.75 s into the grinding
    tap(mill->millSwitch);
    tap(kDoorPoint);
    EXPECT_EQ(step(), kLocked);
    EXPECT_EQ(sounds(kTapSound), taps);

    wait(0.3);
    EXPECT_EQ(step(), 6);
    tap(mill->millSwitch);
    EXPECT_EQ(step(), 7);
    EXPECT_EQ(mill->millSwitch->getFileName(), "cake_p0_machine_switch.png");
}

TEST_F(MillStageTest, MillSoundLoopsFromSwitchOnUntilTheSwitchOffTap) {
    playUntil(kSwitchOn);
    engine::RecordingAudio* audio = engine::Audio::instance().recording();
    ASSERT_NE(audio, nullptr);
    tap(mill->millSwitch);
    // Kept in a local so that the iterators given to find_if, and the end() compared with its
    // result, belong to the same container.
    const auto played = run_->events("sound");
    const auto stir = std::find_if(played.begin(), played.end(),
                                   [](const platform::Event& e) { return e["name"].asString() == "machine_stir.mp3"; });
    ASSERT_NE(stir, played.end());
    EXPECT_TRUE((*stir)["loop"].asBool());

    wait(11.1);  // the grinding is over, the mill still sounds
    const auto playing = audio->playingEffects();
    EXPECT_NE(std::find(playing.begin(), playing.end(), "machine_stir.mp3"), playing.end());

    // Compared as a difference, so stops recorded earlier in the stage do not matter.
    const int stopsBefore = run_->count("sound_stop", "all", true);
    tap(mill->millSwitch);
    EXPECT_EQ(run_->count("sound_stop", "all", true), stopsBefore + 1);
    EXPECT_TRUE(audio->playingEffects().empty());
    // The same sound is played for switching on and for switching off, hence two.
    EXPECT_EQ(sounds("switch on.mp3"), 2);
}

// ================================================================== the wheat bowl

TEST_F(MillStageTest, PourNeedsTheBowlsBottomOverTheHopperAsDrawn) {
    // The bowl (240 x 190) is held by its middle. The funnel is drawn over x 161..309 and
    // y 346..416; the bowl's bottom is the middle half of its width, up to its middle height.
    const struct {
        const char* where;
        Vec2 finger;
        bool pours;
    } cases[] = {
        {"bowl on the hopper's middle", {235, 400}, true},
        {"bottom's left end just over the funnel's right edge", {366, 400}, true},
        {"only the bowl's left side over the funnel", {372, 400}, false},
        {"bottom's right end just over the funnel's left edge", {104, 400}, true},
        {"only the bowl's right side over the funnel", {98, 400}, false},
        {"bottom just reaching the funnel's top", {235, 509}, true},
        {"bowl above the funnel", {235, 515}, false},
        {"bowl in front of the mill, below the funnel", {235, 342}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        restart();
        playUntil(kPickUpBowl + 1);
        if (HasFatalFailure()) return;
        move(c.finger);
        EXPECT_EQ(step(), c.pours ? kLocked : 2);
        // Until it pours, the bowl's middle stays under the finger.
        if (!c.pours) {
            EXPECT_TRUE(near(mill->wheatBowl->getPosition(), c.finger));
        }
    }
}

TEST_F(MillStageTest, ToolsLetGoOverTheirTargetActAsIfHeldThere) {
    const struct {
        const char* tool;
        std::size_t pickUp;
        Vec2 letGo;
        int stepAfter;
    } cases[] = {
        {"wheat bowl over the hopper", kPickUpBowl, kPourFinger, 3},
        {"spoon over the flour bowl", kPickUpSpoon, kDropFinger, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        restart();
        playUntil(c.pickUp + 1);
        if (HasFatalFailure()) return;
        // The finger jumps: the last move is far off, the release over the target.
        move(kAwayFinger);
        up(c.letGo);
        EXPECT_EQ(step(), kLocked);
        wait(5.5);
        EXPECT_EQ(step(), c.stepAfter);
    }
}

TEST_F(MillStageTest, PourTipsTheBowlFillsTheHopperAndSendsTheBowlAway) {
    playUntil(kPour);
    EXPECT_FALSE(mill->wheatBowlShadow->isVisible());  // held up off the table
    EXPECT_FALSE(mill->grainStream->isActive());
    const Vec2 home = mill->dragReturnPoint;
    move(kPourFinger);
    wait(1.1);  // over the hopper and tipped
    EXPECT_FLOAT_EQ(mill->wheatBowl->getRotation(), -60.0f);
    EXPECT_TRUE(mill->grainStream->isActive());
    EXPECT_EQ(sounds("pour_flour.mp3"), 1);

    wait(2.0);
    EXPECT_FLOAT_EQ(mill->millWheat->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(mill->wheatBowlGrain->getScale(), 0.0f);
    EXPECT_FALSE(mill->grainStream->isVisible());

    wait(2.0);
    EXPECT_EQ(step(), 3);
    EXPECT_FLOAT_EQ(mill->wheatBowl->getRotation(), 0.0f);
    EXPECT_TRUE(near(mill->wheatBowl->getPosition(), home + Vec2{768, 0}));
    EXPECT_TRUE(mill->wheatBowlShadow->isVisible());
    EXPECT_GT(kitchen->handHint->getNumberOfRunningActions(), 0u);
}

// ================================================================== drags

TEST_F(MillStageTest, HeldToolsKeepTheirGripUnderTheFingerAndStopAtTheHeightOfY150) {
    const struct {
        const char* tool;
        std::size_t pickUp;
        std::function<engine::Sprite*(MillStage&)> sprite;
        Vec2 grip;  // from the tool's middle
        bool carriesProbe;
    } cases[] = {
        {"wheat bowl by its right rim", kPickUpBowl, [](MillStage& m) { return m.wheatBowl; }, {90, 60}, false},
        {"spoon by its handle", kPickUpSpoon, [](MillStage& m) { return m.flourSpoon; }, {60, 80}, true},
        {"spoon by its scoop", kPickUpSpoon, [](MillStage& m) { return m.flourSpoon; }, {-70, -90}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        restart();
        playUntil(c.pickUp);
        if (HasFatalFailure()) return;
        engine::Sprite* tool = c.sprite(*mill);
        const Vec2 rest = tool->getPosition();
        const Vec2 finger = rest + c.grip;
        down(finger);
        EXPECT_EQ(step(), path()[c.pickUp].endsIn);
        EXPECT_TRUE(near(tool->getPosition(), rest)) << "no jump on pick-up";
        // The probe is on the scoop as drawn, where the spoon's load sits.
        const auto scoop = [&] {
            return kitchen->convertToNodeSpace(tool->convertToWorldSpace(mill->flourSpoonLoad->getPosition()));
        };
        if (c.carriesProbe) {
            EXPECT_TRUE(near(kitchen->hitProbe->getPosition(), scoop(), 0.05f));
        }

        move({400, 150});
        const Vec2 at150 = tool->getPosition();
        EXPECT_TRUE(near(at150, Vec2{400, 150} - c.grip));
        move({400, 100});
        EXPECT_TRUE(near(tool->getPosition(), at150));
        move({400, 0});
        EXPECT_TRUE(near(tool->getPosition(), at150));
        if (c.carriesProbe) {
            EXPECT_TRUE(near(kitchen->hitProbe->getPosition(), scoop(), 0.05f));
        }
    }
}

TEST_F(MillStageTest, TheSpoonfulDropsWhereverTheScoopIsOverTheFlourBowlAsDrawn) {
    // The spoon taken by its scoop: the finger is where the scoop goes. The flour bowl is drawn
    // over x 445..685 and y 205..395.
    const struct {
        const char* where;
        Vec2 scoop;
        bool drops;
    } cases[] = {
        {"the bowl's middle", {565, 300}, true},
        {"its lower left corner", {450, 210}, true},
        {"its upper right corner", {680, 390}, true},
        {"left of the bowl", {438, 300}, false},
        {"under the bowl", {565, 198}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        restart();
        playUntil(kPickUpSpoon);
        if (HasFatalFailure()) return;
        const Vec2 scoop = kitchen->convertToNodeSpace(
            mill->flourSpoon->convertToWorldSpace(mill->flourSpoonLoad->getPosition()));
        down(scoop);
        move(c.scoop);
        EXPECT_EQ(step(), c.drops ? kLocked : 11);
        if (!c.drops) {
            EXPECT_TRUE(near(kitchen->hitProbe->getPosition(), c.scoop, 0.05f));
        }
    }
}

TEST_F(MillStageTest, ReleasingAToolBeforeItsTargetPutsItBackAndKeepsTheCounters) {
    const struct {
        const char* tool;
        std::size_t pickUp;
        std::function<engine::Sprite*(MillStage&)> sprite;
        int waiting;
        // What the hand then points at, from the tool's middle, and where it goes.
        Vec2 pointsAt;
        Vec2 goesTo;
    } cases[] = {
        {"wheat bowl", kPickUpBowl, [](MillStage& m) { return m.wheatBowl; }, 1, {0, 0}, kDoorPoint},
        {"spoon", kPickUpSpoon, [](MillStage& m) { return m.flourSpoon; }, 10, {-70, -90}, kFlourBowlPoint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        restart();
        playUntil(c.pickUp);
        if (HasFatalFailure()) return;
        engine::Sprite* tool = c.sprite(*mill);
        const Vec2 home = tool->getPosition();
        const int trips = mill->spoonTrips;
        const int entries = sounds(kEntrySound);

        down(at(tool));
        move(kAwayFinger);
        up(kAwayFinger);
        EXPECT_EQ(step(), kLocked);
        wait(0.8);
        EXPECT_EQ(step(), c.waiting);
        EXPECT_TRUE(near(tool->getPosition(), home));
        EXPECT_EQ(sounds(kEntrySound), entries + 1);
        EXPECT_EQ(mill->spoonTrips, trips);
        EXPECT_TRUE(mill->wheatBowlShadow->isVisible());
        EXPECT_FLOAT_EQ(mill->flourBowlFlour->getScale(), 0.0f);
        // The hand is back at once: from the part of the tool that acts to the target.
        EXPECT_GT(kitchen->handHint->getOpacity(), 0);
        EXPECT_TRUE(near(kitchen->handHint->getPosition(), home + c.pointsAt + Vec2{10, -30}));
        wait(1.0);
        EXPECT_TRUE(near(kitchen->handHint->getPosition(), c.goesTo + Vec2{10, -30}));

        // The same pick-up and drag work as if nothing had happened.
        play(c.pickUp, c.pickUp + 2);
        if (c.pickUp == kPickUpSpoon) {
            EXPECT_FLOAT_EQ(mill->flourBowlFlour->getScale(), 0.6f);
        }
    }
}

// ================================================================== the spoon

TEST_F(MillStageTest, TapOnTheSpoonWhileItDipsIsIgnored) {
    playUntil(kScoop);
    const Vec2 rest = mill->flourSpoon->getPosition();
    tap(mill->flourSpoon);
    EXPECT_EQ(step(), 9);
    const int taps = sounds(kTapSound);

    wait(0.25);
    // Makes sure the spoon is still moving; otherwise the ignored tap below would prove nothing
    // about the dip.
    ASSERT_GT(mill->flourSpoon->getNumberOfRunningActions(), 0u);
    tap(mill->flourSpoon);
    EXPECT_EQ(sounds(kTapSound), taps);
    EXPECT_EQ(step(), 9);

    wait(0.5);
    EXPECT_EQ(step(), 10);
    EXPECT_EQ(mill->spoonTrips, 1);
    EXPECT_TRUE(near(mill->flourSpoon->getPosition(), rest));
    EXPECT_EQ(mill->flourSpoonLoad->getOpacity(), 255);
}

TEST_F(MillStageTest, EachSpoonfulMovesFlourFromTheMillToTheBowl) {
    playUntil(kScoop);
    const Vec2 millStart = mill->millFlour->getPosition();
    const Vec2 bowlStart = mill->flourBowlFlour->getPosition();
    // Offsets are measured from the starting positions, not from the previous spoonful. The second
    // one therefore lowers the mill's flour by 10 more and raises the bowl's by 10, from -5 to 5.
    const struct {
        std::size_t scoop;
        float millScale;
        float millDrop;
        float bowlScale;
        float bowlRise;
    } spoonfuls[] = {
        {kScoop, 0.6f, -5, 0.6f, -5},
        {kScoopAgain, 0.0f, -15, 1.0f, 5},
    };
    for (const auto& s : spoonfuls) {
        SCOPED_TRACE(path()[s.scoop].what);
        // The mill's flour is checked right after the scoop, before the spoon is lifted; the
        // bowl's changes with the drop, so the two following moves are played first.
        play(s.scoop, s.scoop + 1);
        EXPECT_FLOAT_EQ(mill->millFlour->getScale(), s.millScale);
        EXPECT_TRUE(near(mill->millFlour->getPosition(), millStart + Vec2{0, s.millDrop}));
        play(s.scoop + 1, s.scoop + 3);
        EXPECT_FLOAT_EQ(mill->flourBowlFlour->getScale(), s.bowlScale);
        EXPECT_TRUE(near(mill->flourBowlFlour->getPosition(), bowlStart + Vec2{0, s.bowlRise}));
        EXPECT_EQ(mill->flourSpoonLoad->getOpacity(), 0);
    }
}

TEST_F(MillStageTest, NextIsEnabled0_3SecondsAfterTheSpoonIsHomeFromTheSecondDrop) {
    playUntil(kLastDrop);
    const Vec2 home = mill->dragReturnPoint;
    move(kDropFinger);
    up(kDropFinger);
    int guard = 0;
    while (!near(mill->flourSpoon->getPosition(), home) && ++guard < 600) frame();
    ASSERT_LT(guard, 600) << "the spoon never came home";

    frames(15);  // 0.25 s: still hidden, the spoon fading
    EXPECT_EQ(nextButton()->getScale(), 0.0f);
    EXPECT_GT(mill->flourSpoon->getOpacity(), 0);
    EXPECT_LT(mill->flourSpoon->getOpacity(), 255);
    frames(5);   // 0.33 s
    EXPECT_GT(nextButton()->getScale(), 0.0f);
    EXPECT_EQ(mill->flourSpoon->getOpacity(), 0);
}

// ================================================================== autoplay

TEST_F(MillStageTest, AutoplayFollowsTheHintsThroughTheStageAndPressesNext) {
    // The moves are looked up under the key of the screen now showing, so this also checks that
    // they are registered for this stage. They touch the game through the driver and use neither
    // path() nor the trace.
    platform::AutoplayRegistry registry;
    platform::addMillStageMoves(registry);
    const platform::AutoplayMoves* moves = registry.find(run_->screen().key());
    ASSERT_NE(moves, nullptr) << run_->screen().key();

    platform::AutoplayPlayer player(run_->driver(), {}, 1);
    EXPECT_EQ((*moves)(player), platform::AutoplayResult::Continue);
    EXPECT_FALSE(player.failed()) << player.error();
    EXPECT_EQ(run_->count("sound", "name", "Cucumber put.mp3"), 2);
    // One more frame lets a scene change requested by the last press take place before the key is
    // read.
    run_->step();
    EXPECT_EQ(run_->screen().key(), "Tortivo/1");
}

}  // namespace

// ================================================================== by hand

// The stage played by a child's finger that follows only the screen: taps where the hand
// points, and carries each tool in a straight line, either along the hand's stroke or from the
// middle of the tool's picture to the middle of the target's.
class MillStageByHand : public kitchentest::ByHand {
protected:
    void SetUp() override {
        start({.online = false});
        if (HasFatalFailure()) return;
        kitchen = enter(Stage::Milling, /*fromHome=*/true);
        ASSERT_NE(kitchen, nullptr);
        trace = {kitchen->toolStep()};
    }
    // Carries a tool: along the hand's stroke, or picture to picture when `tool` is given.
    bool carry(const char* tool = nullptr, const char* target = nullptr) {
        const std::optional<Stroke> stroke = handStroke();
        if (!stroke) return false;
        if (tool) slide(drawnCentre(tool), drawnCentre(target));
        else slide(stroke->from, stroke->to);
        return true;
    }
};

TEST_F(MillStageByHand, AChildMakesTheFlourFollowingOnlyTheScreen) {
    // Each way of carrying the tools: the hand's strokes, or the middles of the pictures.
    for (const bool pictureToPicture : {false, true}) {
        SCOPED_TRACE(pictureToPicture ? "picture to picture" : "along the hand's strokes");
        if (pictureToPicture) SetUp();
        const char* bowl = pictureToPicture ? "wheatBowl" : nullptr;
        const char* spoon = pictureToPicture ? "flourSpoon" : nullptr;
        ASSERT_TRUE(tapTheHand()) << "the door";
        ASSERT_TRUE(carry(bowl, "millWheat")) << "the wheat into the hopper";
        ASSERT_TRUE(tapTheHand()) << "the door shut";
        ASSERT_TRUE(tapTheHand()) << "the switch on";
        ASSERT_TRUE(tapTheHand(15)) << "the switch off";
        ASSERT_TRUE(tapTheHand()) << "the door open again";
        for (int spoonful = 1; spoonful <= 2; ++spoonful) {
            SCOPED_TRACE(spoonful);
            ASSERT_TRUE(tapTheHand()) << "the scoop";
            ASSERT_TRUE(carry(spoon, "flourBowl")) << "the flour into the bowl";
        }
        EXPECT_TRUE(waitUntil([this] { return kitchen->stepPanel->nextButton->getScale() > 0; }, 4)) << ::testing::PrintToString(trace)
            << "Next is lit";
    }
}
