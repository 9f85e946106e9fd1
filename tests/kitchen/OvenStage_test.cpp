// The oven stage played with touches through the headless game: the ten taps in order, their
// rectangles and the tap square, the bake with its clock, what draws over what, and autoplay.

#include "kitchen/OvenStage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/Layout.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/services/AudioEngine.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/StageMoves.hpp"
#include "tests/kitchen/ByHand.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::near;

namespace {

using engine::Vec2;

constexpr int kLocked = StepGate::kLockedNumber;
// Stands for an accepted tap: the tests count this sound, so a tap that is ignored has to leave
// the count unchanged.
constexpr const char* kTapSound = "Tap Button.mp3";
constexpr int kFruit = 2;
// Together with kFruit this ends up in the picture names, for example
// cake_p3_fruitshape_sel2_3.png for fruit 2 and shape 3.
constexpr int kShape = 3;

// Kitchen-space fingers (the design ratios are 1 on the test's 768 × 1024 screen), each with
// its tap square over the middle of the control: a finger on a knob's centre would reach the
// other knob's box while that one is turned.
constexpr Vec2 kDoor{255, 325};         // the door's window is 197..350 × 298..390
constexpr Vec2 kDroppedDoor{265, 195};  // the open door's rectangle is 185..375 × 195..225
constexpr Vec2 kSwitch{520, 395};
constexpr Vec2 kKnob1{525, 307};
constexpr Vec2 kKnob2{525, 232};
// Where the hand stands for each of them.
constexpr Vec2 kDoorHint{270, 390};
// The dropped door is too flat for the hand 60 above it: the hand's fingertip touches the
// middle of the flap as drawn.
constexpr Vec2 kDroppedDoorHint{-1, -1};
constexpr Vec2 kDroppedDoorDrawn{297, 213};
constexpr Vec2 kSwitchHint{535, 470};
constexpr Vec2 kKnob1Hint{540, 382};
constexpr Vec2 kKnob2Hint{540, 307};

class OvenStageTest : public kitchentest::ByHand {
protected:
    // One row of the main path. The step and the hint are compared after play returns, so any wait
    // a move needs to settle belongs inside play.
    struct Move {
        const char* what;
        std::function<void(OvenStageTest&)> play;
        int endsIn;
        Vec2 hint;  // where the hand stands afterwards (parked when there is no hint)
    };

    void SetUp() override {
        start({.online = false});
        if (HasFatalFailure()) return;
        theCake().fruit = kFruit;
        theCake().shape = kShape;
        kitchen = enter(Stage::Oven);
        ASSERT_NE(kitchen, nullptr);
        oven = kitchen->stageAs<OvenStage>();
        trace = {kitchen->toolStep()};
    }

    int step() const { return kitchen->toolStep(); }
    int sounds(const char* name) const { return run_->count("sound", "name", name); }
    engine::Sprite* nextButton() const { return kitchen->stepPanel->nextButton; }
    bool unlocked() const { return kitchen->backgroundSprite->getNumberOfRunningActions() == 0; }
    // Whether a draws over b: later in the kitchen's drawing order.
    bool drawsOver(const engine::Node* a, const engine::Node* b) const {
        const auto& kids = kitchen->getChildren();
        return std::find(kids.begin(), kids.end(), a) > std::find(kids.begin(), kids.end(), b);
    }
    void waitForTheBake() {
        ASSERT_TRUE(waitUntil([this] { return step() == 6 && unlocked(); }, 10.0)) << "the bake never ended";
    }

    // ------------------------------------------------------------ the main path
    static const std::vector<Move>& path() {
        // Row i ends in step i, except the last, which ends locked. The waits are part of the
        // moves: 1.25 s outlasts the entry lock of 1.2 s, 1.8 s lets the mould go in before the
        // dropped door is tapped, and 2.1 s lets it come out and the door close.
        static const std::vector<Move> moves = {
            {"wait out the entry", [](OvenStageTest& t) { t.wait(1.25); }, 0, kDoorHint},
            {"open the door", [](OvenStageTest& t) { t.tap(kDoor); t.wait(1.8); }, 1, kDroppedDoorHint},
            {"close the door", [](OvenStageTest& t) { t.tap(kDroppedDoor); }, 2, kSwitchHint},
            {"switch on", [](OvenStageTest& t) { t.tap(kSwitch); }, 3, kKnob1Hint},
            {"turn knob 1 on", [](OvenStageTest& t) { t.tap(kKnob1); }, 4, kKnob2Hint},
            {"turn knob 2 on", [](OvenStageTest& t) { t.tap(kKnob2); }, 5, kParkPosition},
            {"wait for the bake", [](OvenStageTest& t) { t.waitForTheBake(); t.wait(0.6); }, 6, kSwitchHint},
            {"switch off", [](OvenStageTest& t) { t.tap(kSwitch); }, 7, kKnob1Hint},
            {"turn knob 1 back", [](OvenStageTest& t) { t.tap(kKnob1); }, 8, kKnob2Hint},
            {"turn knob 2 back", [](OvenStageTest& t) { t.tap(kKnob2); }, 9, kDoorHint},
            {"open the door again", [](OvenStageTest& t) { t.tap(kDoor); t.wait(2.1); }, kLocked, kParkPosition},
        };
        return moves;
    }
    // Indices into path(), to be kept in step with its rows. Row 0, the entry wait, has no name.
    static constexpr std::size_t kOpenDoor = 1, kCloseDoor = 2, kSwitchOn = 3, kKnob1On = 4, kKnob2On = 5,
                                 kBake = 6, kSwitchOff = 7, kKnob1Back = 8, kKnob2Back = 9, kReopen = 10;

    // Plays the moves from `from` up to but not including `to`. A failed ASSERT leaves only this
    // function, so a caller that must not go on checks HasFatalFailure afterwards.
    void play(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            path()[i].play(*this);
            ASSERT_EQ(step(), path()[i].endsIn) << "after: " << path()[i].what;
        }
    }
    // Stops just before the given move; pass kOpenDoor + 1 to have the door opened as well.
    void playUntil(std::size_t move) { play(0, move); }

    // Points into the current kitchen, so it has to be taken again after every enter().
    OvenStage* oven = nullptr;
};

// ================================================================== the whole stage

TEST_F(OvenStageTest, NineTapsInOrderAroundTheBakeTakeTheCakeOutAndEnableNextWithAHintAfterEach) {
    for (std::size_t i = 0; i < path().size(); ++i) {
        path()[i].play(*this);
        ASSERT_EQ(step(), path()[i].endsIn) << "after: " << path()[i].what;
        if (path()[i].hint == kDroppedDoorHint)
            EXPECT_TRUE(near(fingertip(), kDroppedDoorDrawn, 0.5f)) << "after: " << path()[i].what;
        else
            EXPECT_TRUE(near(kitchen->handHint->getPosition(), path()[i].hint)) << "after: " << path()[i].what;
        if (i < kReopen) {
            EXPECT_EQ(nextButton()->getScale(), 0.0f) << "after: " << path()[i].what;
        }
    }
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, kLocked}));
    EXPECT_GT(nextButton()->getScale(), 0.0f);
    EXPECT_EQ(sounds(kTapSound), 9);

    // The stage's own sounds in order (the praise voice of the last burst is left out).
    std::vector<std::string> played;
    for (const platform::Event& e : run_->events("sound")) {
        const std::string name = e["name"].asString();
        if (name != kTapSound && name.find(".mp3") != std::string::npos && name != "amzing.mp3" &&
            name != "GOOD_JOB.mp3" && name != "owsome.mp3" && name != "perfect.mp3" && name != "Well_Done.mp3")
            played.push_back(name);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"oven_door_open.mp3", "Tool Entry & Exit 1.mp3",
                                                "oven_door_close.mp3", "oven_turn_on.mp3", "Time clock.mp3",
                                                "oven_timer_end.mp3", "oven_door_open.mp3", "PARTICLE1.mp3",
                                                "oven_door_close.mp3"}));

    // Out of the oven, closed behind it, knobs and switch off; nothing answers any more.
    EXPECT_TRUE(near(oven->mould->getPosition(), {620, 210}));
    EXPECT_FLOAT_EQ(oven->mould->getScale(), 0.7f);
    EXPECT_EQ(oven->ovenDoor->getFileName(), "cake_p4_oven_doorC.png");
    EXPECT_EQ(oven->ovenSwitch->getFileName(), "cake_p4_oven_switchOff.png");
    EXPECT_FLOAT_EQ(oven->ovenKnob1->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(oven->ovenKnob2->getRotation(), 0.0f);
    for (Vec2 p : {kDoor, kSwitch, kKnob1, kKnob2}) tap(p);
    EXPECT_EQ(sounds(kTapSound), 9);
}

TEST_F(OvenStageTest, EveryStepIgnoresTheOtherControlsAndTapsAwayFromThemSilently) {
    // Before each tap of the path, every other control and a bare spot of the kitchen.
    const struct {
        // Index of the move that would come next; the path is played up to it, and its own target
        // is the one point left untapped.
        std::size_t beforeMove;
        Vec2 target;
    } steps[] = {
        {kOpenDoor, kDoor},   {kCloseDoor, kDroppedDoor}, {kSwitchOn, kSwitch},   {kKnob1On, kKnob1},
        {kKnob2On, kKnob2},   {kSwitchOff, kSwitch},      {kKnob1Back, kKnob1}, {kKnob2Back, kKnob2},
        {kReopen, kDoor},
    };
    // How far the path has been played. One game carries on through all the cases, so play(5, 7),
    // for example, turns knob 2 on and waits out the bake before the switch-off case.
    std::size_t played = 0;
    for (const auto& s : steps) {
        play(played, s.beforeMove);
        if (HasFatalFailure()) return;
        played = s.beforeMove;
        const int before = step();
        const int taps = sounds(kTapSound);
        for (Vec2 p : {kDoor, kDroppedDoor, kSwitch, kKnob1, kKnob2, Vec2{650, 700}}) {
            if (p != s.target) tap(p);
        }
        // Gives a delayed reaction time to show before the step and the sounds are compared.
        wait(0.2);
        EXPECT_EQ(step(), before) << "before: " << path()[s.beforeMove].what;
        EXPECT_EQ(sounds(kTapSound), taps) << "before: " << path()[s.beforeMove].what;
    }
}

TEST_F(OvenStageTest, ATapCountsWhenTheSquareUpAndRightOfTheFingerMeetsTheRectangle) {
    // The door's window is 197..350 × 298..390; the square reaches 30 right of and above the finger.
    const struct {
        const char* where;
        // The square spans 30 to the right of and above this point. At x = 168 it ends at 198 and
        // meets the window's left edge at 197; at x = 166 it ends at 196 and misses. To the right
        // and above nothing is added, so 351 and 391 already miss.
        Vec2 finger;
        bool opens;
    } cases[] = {
        {"inside", {270, 340}, true},
        {"29 left of it", {168, 340}, true},
        {"31 left of it", {166, 340}, false},
        {"29 below it", {270, 269}, true},
        {"31 below it", {270, 267}, false},
        {"just right of it", {351, 340}, false},
        {"just above it", {270, 391}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // A new game for each case, since a door opened by one case would spoil the next.
        run_.reset();
        SetUp();
        if (HasFatalFailure()) return;
        wait(1.25);
        tap(c.finger);
        EXPECT_EQ(step(), c.opens ? 1 : 0);
        EXPECT_EQ(sounds("oven_door_open.mp3"), c.opens ? 1 : 0);
    }
}

TEST_F(OvenStageTest, EntryLocksTouchesFor1_2Seconds) {
    wait(1.1);
    tap(kDoor);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(sounds(kTapSound), 0);
    // Brings the time to 1.25 s, just past the lock, so the same tap that was ignored at 1.1 s now
    // opens the door.
    wait(0.15);
    tap(kDoor);
    EXPECT_EQ(step(), 1);
}

// ================================================================== the bake

TEST_F(OvenStageTest, TapsDuringTheBakeAreSwallowedWhileTheLightBlinksAndTheClockTicks) {
    // Turning knob 2 on starts the bake, so the path is played through that move and stops at step
    // 5.
    playUntil(kKnob2On + 1);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(isPlayAreaPopupOpen);
    wait(0.6);
    // The clock has come down one screen height, from y = 1254 to 230.
    EXPECT_TRUE(near(oven->clockLayer->getPosition(), {-20, 230}));
    const auto ticking = run_->last("sound");
    ASSERT_NE(ticking, nullptr);
    EXPECT_EQ((*ticking)["name"].asString(), "Time clock.mp3");
    EXPECT_TRUE((*ticking)["loop"].asBool());

    const int taps = sounds(kTapSound);
    // The menu button has its own sound, counted separately to show that it is swallowed too and
    // not only the oven's controls.
    const int buttons = sounds("general_button3.mp3");
    std::set<int> lightSeen;
    for (Vec2 p : {kSwitch, kKnob1, kKnob2, kDoor, kDroppedDoor}) {
        tap(p);
        wait(0.3);
        // Five samples 0.3 s apart; the set keeps distinct values in order, so more than one means
        // blinking and the first is the darkest.
        lightSeen.insert(oven->ovenLight->getOpacity());
    }
    run_->tap("menuButton");
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(sounds(kTapSound), taps);
    EXPECT_EQ(sounds("general_button3.mp3"), buttons);
    EXPECT_EQ(nextButton()->getScale(), 0.0f);
    // Blinking between 200 and 255.
    EXPECT_GT(lightSeen.size(), 1u);
    EXPECT_GE(*lightSeen.begin(), 200);
    EXPECT_GT(oven->clockMinuteHand->getRotation(), 0.0f);
}

TEST_F(OvenStageTest, MinuteHandTurnsOnceToExactly360ThenEverythingIsPutBack) {
    playUntil(kKnob2On + 1);
    if (HasFatalFailure()) return;
    // Twice: the second kitchen's bake starts from 0 again and lasts as long.
    for (int bake = 1; bake <= 2; ++bake) {
        SCOPED_TRACE("bake " + std::to_string(bake));
        ASSERT_TRUE(waitUntil([this] { return oven->clockMinuteHand->getRotation() > 0; }, 1.0));
        EXPECT_FLOAT_EQ(oven->clockMinuteHand->getRotation(), 1.0f);
        const double started = run_->now();
        float highest = 0;
        double reached = 0;
        while (step() == 5 && run_->now() - started < 10) {
            frame();
            const float r = oven->clockMinuteHand->getRotation();
            if (r > highest) {
                highest = r;
                reached = run_->now();
            }
        }
        EXPECT_EQ(highest, 360.0f);
        // 360 ticks of 0.02 s, then one more that ends it.
        EXPECT_NEAR(reached - started, 359 * 0.02, 0.03);
        EXPECT_EQ(step(), 6);
        EXPECT_EQ(oven->clockMinuteHand->getRotation(), 0.0f);
        EXPECT_EQ(oven->clockAngle, 0.0f);
        EXPECT_FALSE(kitchen->isScheduled("UpdateClockTime"));
        EXPECT_FALSE(isPlayAreaPopupOpen);
        EXPECT_EQ(oven->ovenLight->getOpacity(), 0);
        EXPECT_EQ(oven->ovenLight->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(engine::Audio::instance().recording()->playingEffects().empty());  // the ticking
        EXPECT_EQ((*run_->last("sound"))["name"].asString(), "oven_timer_end.mp3");
        EXPECT_FALSE(unlocked());  // 0.6 s
        wait(0.6);
        EXPECT_TRUE(unlocked());
        EXPECT_TRUE(near(oven->clockLayer->getPosition(), {-20, 1254}));
        EXPECT_EQ(oven->clockHourHand->getRotation(), 0.0f);

        if (bake == 1) {
            kitchen = enter(Stage::Oven);
            oven = kitchen->stageAs<OvenStage>();
            EXPECT_EQ(oven->clockAngle, 0.0f);
            playUntil(kKnob2On + 1);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(OvenStageTest, ABakeWhoseHandSkipsPastAFullTurnStillEnds) {
    // A hand knocked off its whole degrees (as a late or doubled tick could) never shows exactly
    // 360; the bake must end all the same, or every touch would stay swallowed.
    playUntil(kKnob2On + 1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([this] { return oven->clockMinuteHand->getRotation() > 300; }, 8.0));
    // From here the hand shows half degrees, going from 359.5 to 360.5, so an end test for exactly
    // 360 would not be met and waitForTheBake would run into its limit.
    oven->clockAngle += 0.5f;
    waitForTheBake();
    EXPECT_FALSE(isPlayAreaPopupOpen);
    EXPECT_EQ(oven->clockMinuteHand->getRotation(), 0.0f);
}

// ================================================================== the mould

TEST_F(OvenStageTest, MouldDrawsOverTheOpenDoorGoingInUnderTheClosedDoorAndOverItComingOut) {
    EXPECT_TRUE(drawsOver(oven->mould, oven->ovenDoor));
    EXPECT_TRUE(drawsOver(oven->ovenDoor, oven->ovenBody));
    playUntil(kOpenDoor + 1);
    EXPECT_EQ(oven->ovenDoor->getFileName(), "cake_p4_oven_doorO.png");
    EXPECT_TRUE(drawsOver(oven->mould, oven->ovenDoor));
    EXPECT_TRUE(near(oven->mould->getPosition(), {300, 290}));
    EXPECT_FLOAT_EQ(oven->mould->getScale(), 0.5f);

    // Goes on from the open door to the start of the bake, where the closed door has to cover both
    // the mould and the light.
    play(kOpenDoor + 1, kBake);
    EXPECT_EQ(oven->ovenDoor->getFileName(), "cake_p4_oven_doorC.png");
    EXPECT_TRUE(drawsOver(oven->ovenDoor, oven->mould));
    EXPECT_TRUE(drawsOver(oven->ovenDoor, oven->ovenLight));

    play(kBake, kReopen);
    // Taps directly instead of playing the last move, whose 2.1 s wait would end with the mould
    // out and the door closed again.
    tap(kDoor);
    EXPECT_EQ(oven->ovenDoor->getFileName(), "cake_p4_oven_doorO.png");
    EXPECT_TRUE(drawsOver(oven->mould, oven->ovenDoor));
    EXPECT_TRUE(near(kitchen->completionParticles->getPosition(), {300, 290}));
}

TEST_F(OvenStageTest, TheFilledMouldIsRebuiltFromTheFruitAndShapeAndBakesWithTheSamePictures) {
    // Off-screen left at 0.7, the fill and front at full size over its middle.
    EXPECT_TRUE(near(oven->mould->getPosition(), {140 - 768, 215}));
    EXPECT_FLOAT_EQ(oven->mould->getScale(), 0.7f);
    EXPECT_EQ(oven->mouldFill->getParent(), oven->mould);
    EXPECT_FLOAT_EQ(oven->mouldFill->getScale(), 1.0f);
    EXPECT_TRUE(near(oven->mouldFront->getPosition(), {190, 105}));
    EXPECT_EQ(oven->ovenLight->getOpacity(), 0);
    EXPECT_TRUE(near(oven->clockLayer->getPosition(), {-20, 1254}));

    const auto pictures = [this] {
        return std::vector<std::string>{oven->mould->getFileName(), oven->mouldFill->getFileName(),
                                        oven->mouldFront->getFileName()};
    };
    const std::vector<std::string> chosen = {"cake_p3_shape_container_3.png", "cake_p3_fruitshape_sel2_3.png",
                                             "cake_p3_shape_containerF_3.png"};
    EXPECT_EQ(pictures(), chosen);
    playUntil(path().size());
    EXPECT_EQ(pictures(), chosen);

    // Other choices, other pictures.
    theCake().fruit = 5;
    theCake().shape = 7;
    kitchen = enter(Stage::Oven);
    oven = kitchen->stageAs<OvenStage>();
    EXPECT_EQ(pictures(), (std::vector<std::string>{"cake_p3_shape_container_7.png", "cake_p3_fruitshape_sel5_7.png",
                                                    "cake_p3_shape_containerF_7.png"}));
}

// The fill as the child sees it, with whatever browns over it: the mean colour of its opaque
// pixels, drawn on its own.
struct Colour {
    double r = 0, g = 0, b = 0;
    double from(const Colour& o) const { return std::fabs(r - o.r) + std::fabs(g - o.g) + std::fabs(b - o.b); }
};
std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

TEST_F(OvenStageTest, TheBatterBrownsAsTheClockRunsAndTheCakeComesOutGoldenBrown) {
    const auto look = [this] {
        engine::RenderTexture* canvas = engine::RenderTexture::create(512, 512);
        canvas->beginWithClear(0, 0, 0, 0);
        canvas->drawNodeAt(oven->mouldFill, {{256, 256}});
        canvas->end();
        Colour sum;
        int n = 0;
        for (const std::uint32_t p : canvas->getTexture()->pixels()) {
            if ((p >> 24) < 250) continue;  // the smoothed edge mixes with nothing
            sum.r += (p >> 16) & 0xff, sum.g += (p >> 8) & 0xff, sum.b += p & 0xff;
            ++n;
        }
        EXPECT_GT(n, 10000) << "a fill to look at";
        return Colour{sum.r / n, sum.g / n, sum.b / n};
    };
    const Colour batter = look();
    playUntil(kBake);
    ASSERT_TRUE(waitUntil([this] { return oven->clockAngle >= 180; }, 8.0));
    const Colour halfway = look();
    play(kBake, path().size());
    const Colour baked = look();

    EXPECT_GT(halfway.from(batter), 20) << batter << " " << halfway;
    EXPECT_GT(baked.from(batter), halfway.from(batter) + 20) << batter << " " << halfway << " " << baked;
    // Golden brown: red over green over blue, well apart, neither pale nor burnt.
    EXPECT_GT(baked.r, baked.g + 30) << baked;
    EXPECT_GT(baked.g, baked.b + 30) << baked;
    EXPECT_GT(baked.r, 150) << baked;
    EXPECT_LT(baked.r, 245) << baked;
    EXPECT_EQ(oven->mouldFill->getFileName(), "cake_p3_fruitshape_sel2_3.png") << "the batter's own shape";
}

// ================================================================== autoplay

TEST_F(OvenStageTest, AutoplayFollowsTheHandThroughTheBakeAndPressesNext) {
    platform::AutoplayRegistry registry;
    platform::addOvenStageMoves(registry);
    // The moves are looked up by the key of the screen now showing, so this also checks that they
    // are registered under the oven stage's key.
    const platform::AutoplayMoves* moves = registry.find(run_->screen().key());
    ASSERT_NE(moves, nullptr) << run_->screen().key();

    platform::AutoplayPlayer player(run_->driver(), platform::AutoplayChoices{}, 1);
    EXPECT_EQ((*moves)(player), platform::AutoplayResult::Continue);
    EXPECT_FALSE(player.failed()) << player.error();
    // The same nine taps as in the played path, so autoplay follows the hints without a wasted or
    // missing tap.
    EXPECT_EQ(sounds(kTapSound), 9);
    EXPECT_EQ(sounds("oven_timer_end.mp3"), 1);
    // One more step of the run, after which the screen that follows the oven is showing.
    run_->step();
    EXPECT_EQ(run_->screen().key(), "Tortivo/5");
}

// ================================================================== by hand

// The stage played from the screen alone: each gesture is a tap where the hand points.
class OvenStageByHand : public kitchentest::ByHand {
protected:
    void SetUp() override {
        start({.online = false});
        if (HasFatalFailure()) return;
        theCake().fruit = kFruit;
        theCake().shape = kShape;
        kitchen = enter(Stage::Oven);
        ASSERT_NE(kitchen, nullptr);
        trace = {kitchen->toolStep()};
    }
};

TEST_F(OvenStageByHand, TappingWhereTheHandPointsBakesTheCakeAndLightsNext) {
    struct Gesture {
        const char* what;
        int endsIn;  // the step the tap leads to
    };
    // The bake comes between knob 2 and the switch: the hand is away for the clock's turn.
    const Gesture gestures[] = {
        {"open the door", 1},    {"close it", 2},         {"switch on", 3},  {"knob 1 on", 4},
        {"knob 2 on", 5},        {"switch off", 7},       {"knob 1 back", 8}, {"knob 2 back", 9},
        {"take the cake out", kLocked},
    };
    for (const Gesture& g : gestures) {
        ASSERT_TRUE(tapTheHand(15)) << "no hand for: " << g.what << " " << ::testing::PrintToString(trace);
        EXPECT_EQ(kitchen->toolStep(), g.endsIn) << g.what << " " << ::testing::PrintToString(trace);
    }
    EXPECT_TRUE(waitUntil([this] { return kitchen->stepPanel->nextButton->getScale() > 0; }, 4)) << "Next is lit";
}

}  // namespace
