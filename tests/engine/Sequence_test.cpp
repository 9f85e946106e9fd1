// Composition of actions: Sequence, Spawn, Repeat, RepeatForever and the easing wrappers —
// their timing at different frame rates and what each cycle starts from.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "SceneTestSupport.hpp"
#include "engine/actions/Actions.hpp"

using namespace engine;
using scenetest::SceneTest;

namespace {

// The base set-up resets the Director before a running scene is made, since actions here are
// advanced by stepping its frames. Each node starts at (100, 200), so expected positions are that
// point plus the movement.
class SequenceTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = runScene();
    }
    Node* freshNode() {
        Node* n = addNode(scene);
        n->setPosition(100, 200);
        return n;
    }
    Scene* scene = nullptr;
};

}  // namespace

// The steps add up to 1.7 s, and the final callback must run in the first frame that reaches it:
// 12 frames at 1/7 s (11.9 rounded up) and 7 at 0.25 s (6.8 rounded up). Position and angle are
// compared exactly because a finished step lands on its end value, whatever the frame rate.
TEST_F(SequenceTest, ChainTakesTheSumOfItsDurationsAtAnyFrameRate) {
    for (float dt : {1.0f / 60, 1.0f / 30, 1.0f / 7, 0.05f, 0.25f}) {
        SCOPED_TRACE(dt);
        Node* n = freshNode();
        bool done = false;
        n->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.7f, {70, 0}), DelayTime::create(0.2f),
                                      RotateBy::create(0.3f, 90), CallFunc::create([&] { done = true; })));
        // The small subtraction keeps rounding from adding a frame where the division comes out
        // whole, as with 1.7 / 0.05 = 34.
        const int expected = static_cast<int>(std::ceil(1.7 / dt - 1e-4));
        EXPECT_EQ(framesUntil([&] { return done; }, dt), expected);
        EXPECT_EQ(n->getPosition(), Vec2(170, 200));
        EXPECT_EQ(n->getRotation(), 90);
    }
}

TEST_F(SequenceTest, InstantStepsFireInTheFrameTheyAreReached) {
    Node* n = freshNode();
    std::vector<std::pair<std::string, int>> fired;
    int frameNo = 0;
    auto mark = [&](const char* name) { return CallFunc::create([&fired, &frameNo, name] { fired.emplace_back(name, frameNo); }); };
    n->runAction(Sequence::create(mark("a"), DelayTime::create(0.5f), mark("b"), mark("c"), DelayTime::create(0.5f), mark("d")));
    for (frameNo = 1; frameNo <= 8; ++frameNo) frame(1.0f / 7);
    // At 1/7 s a frame, 0.5 s is 3.5 frames, so "b" and "c" share frame 4. The second delay keeps
    // the half frame left over and ends at 1.0 s, frame 7; started afresh in frame 4 it would end
    // in frame 8.
    const std::vector<std::pair<std::string, int>> expected = {{"a", 1}, {"b", 4}, {"c", 4}, {"d", 7}};
    EXPECT_EQ(fired, expected);
}

TEST_F(SequenceTest, CarriesLeftoverTimeIntoTheNextStep) {
    Node* n = freshNode();
    n->runAction(Sequence::create(DelayTime::create(0.1f), MoveBy::create(1, {100, 0})));
    frame(1.0f / 7);
    // The delay needed 0.1 of the frame's 1/7 s; the move got the rest.
    EXPECT_NEAR(n->getPositionX(), 100 + 100 * (1.0 / 7 - 0.1), 1e-3);
}

TEST_F(SequenceTest, SpawnLastsAsLongAsItsLongestMemberAndHandsOnWhatThatOneLeft) {
    Node* n = freshNode();
    int doneAt = 0, frameNo = 0;
    n->runAction(Sequence::create(Spawn::create(DelayTime::create(1), MoveBy::create(0.5f, {50, 0})),
                                  CallFunc::create([&] { doneAt = frameNo; })));
    for (frameNo = 1; frameNo <= 70; ++frameNo) {
        frame();
        if (frameNo == 30) {
            EXPECT_EQ(n->getPositionX(), 150);
        }
    }
    EXPECT_EQ(doneAt, 60);
    // Both members end in the same 0.25 s frame: the longer one's leftover (0.05 s) goes on.
    Node* m = freshNode();
    m->runAction(Sequence::create(Spawn::create(DelayTime::create(0.1f), DelayTime::create(0.2f)),
                                  MoveBy::create(1, {100, 0})));
    frame(0.25f);
    // The longer delay leaves 0.25 - 0.2 = 0.05 s, which moves the node 5 points. Passing on the
    // shorter one's 0.15 s would give 115 instead.
    EXPECT_NEAR(m->getPositionX(), 105, 1e-3f);
}

// Each cycle turns on from the angle the last one reached, and the angle is not wrapped at 360.
// After 3.5 s the counted repeat has ended at 1080 and left the node, while the endless one is at
// 3.5 turns, 1260.
TEST_F(SequenceTest, RepeatedRotateByTurnsAFullTurnEveryCycle) {
    Node* n = freshNode();
    Node* forever = freshNode();
    n->runAction(Repeat::create(RotateBy::create(1, 360), 3));
    forever->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    const float expected[] = {360, 720, 1080};
    for (float e : expected) {
        frames(60);
        EXPECT_NEAR(n->getRotation(), e, 1e-3f);
        EXPECT_NEAR(forever->getRotation(), e, 1e-3f);
    }
    frames(30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(n->getRotation(), 1080, 1e-3f);
    EXPECT_NEAR(forever->getRotation(), 1260, 1e-3f);
    EXPECT_EQ(forever->getNumberOfRunningActions(), 1u);
}

TEST_F(SequenceTest, RepeatCarriesLeftoverAcrossCyclesAndRestartsFromTheCurrentValues) {
    Node* n = freshNode();
    int cycles = 0;
    bool done = false;
    n->runAction(Sequence::create(
        Repeat::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { ++cycles; })), 4),
        CallFunc::create([&] { done = true; })));
    // 4 cycles of 0.5 s at 1/7 s a frame: 14 frames (16 if each cycle waited for a frame).
    EXPECT_EQ(framesUntil([&] { return done; }, 1.0f / 7), 14);
    EXPECT_EQ(cycles, 4);
    // Each cycle's MoveBy starts from where the node is at that moment, so four cycles of 10
    // points give 100 + 40.
    EXPECT_EQ(n->getPositionX(), 140);
}

TEST_F(SequenceTest, HandHintChainRepeatsPracticallyForeverWithoutLosingTime) {
    // Wait, jump to the start, then cycles of 2.6 s repeated 4294967295 times: the total is
    // about 1.1e10 s, and the chain must still time every step to the frame.
    Node* hand = freshNode();
    hand->setOpacity(0);
    const Vec2 from{50, 60}, to{250, 60};
    auto* cycle = Sequence::create(FadeTo::create(0.5f, 255), MoveTo::create(0.7f, to), FadeTo::create(0.5f, 0),
                                   MoveTo::create(0.7f, from), DelayTime::create(0.2f));
    auto* repeat = Repeat::create(cycle, 4294967295u);
    ASSERT_NE(repeat, nullptr);
    // The total has to be kept in double. A float near 1.1e10 can only change in steps of 1024, so
    // adding or comparing times of a few seconds at that size would lose whole cycles.
    EXPECT_DOUBLE_EQ(repeat->getDuration(), 4294967295.0 * cycle->getDuration());
    hand->runAction(Sequence::create(DelayTime::create(4.7f), MoveTo::create(0, from), repeat));
    // The zero-length move takes no time, so it is done in the same frame, 282, in which the delay
    // ends, and the first cycle starts there.
    frames(282);  // 4.7 s
    EXPECT_EQ(hand->getPosition(), from);
    EXPECT_EQ(hand->getOpacity(), 0);
    frames(30);  // + 0.5 s
    EXPECT_EQ(hand->getOpacity(), 255);
    frames(42);  // + 0.7 s
    EXPECT_EQ(hand->getPosition(), to);
    // A cycle of 2.6 s is 156 frames, so whole cycles lead back to the same point, 1.2 s into a
    // cycle: at the target and fully opaque. Drift of a single frame would already show in the
    // exact comparisons that follow.
    frames(10 * 156);  // ten more cycles of 2.6 s
    EXPECT_EQ(hand->getPosition(), to);
    EXPECT_EQ(hand->getOpacity(), 255);
    EXPECT_EQ(repeat->getCompletedCycles(), 10u);
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);

    auto* most = Repeat::create(DelayTime::create(1), std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(std::isfinite(most->getDuration()));
}

// A cycle without duration uses up no time, so an endless repeat of it could not leave the frame
// if it looped until time ran out. One run per frame bounds it: after five frames the endless one
// has run five times and the counted one has stopped at three. With zero cycles the inner action
// does not run even once, and the sequence moves on in the same frame.
TEST_F(SequenceTest, RepeatOfZeroCyclesEndsAtOnceAndTimelessCyclesRunOncePerFrame) {
    Node* n = freshNode();
    int zero = 0, three = 0, forever = 0;
    bool done = false;
    n->runAction(Sequence::create(Repeat::create(CallFunc::create([&] { ++zero; }), 0), CallFunc::create([&] { done = true; })));
    n->runAction(Repeat::create(CallFunc::create([&] { ++three; }), 3));
    n->runAction(RepeatForever::create(CallFunc::create([&] { ++forever; })));
    frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(zero, 0);
    frames(4);
    EXPECT_EQ(three, 3);
    EXPECT_EQ(forever, 5);
}

TEST_F(SequenceTest, BackOutOvershootsItsTargetAndSettlesExactlyOnIt) {
    Node* n = freshNode();
    n->runAction(EaseBackOut::create(MoveTo::create(1, {200, 200})));
    frames(30);
    // At half time the eased progress is about 1.0877, so x is near 208.8, beyond the target of
    // 200. The last frame must still land on 200 exactly.
    EXPECT_NEAR(n->getPositionX(), 100 + 100 * 1.0876975f, 1e-2f);
    frames(30);
    EXPECT_EQ(n->getPositionX(), 200);

    Node* m = freshNode();
    m->runAction(EaseBackIn::create(MoveTo::create(1, {200, 200})));
    // 24 frames are progress 0.4, where the back-in curve is still below zero, so the node is to
    // the left of its start at 100.
    frames(24);
    EXPECT_LT(m->getPositionX(), 100);  // backs off first
    frames(36);
    EXPECT_EQ(m->getPositionX(), 200);
}

// The easing bends the time of the whole group, and each member takes its share of that time.
// Members as long as the group follow the overshoot, so the scale reaches about 2.0877, while the
// rotation, half as long, is past its end by then and stays at 90.
TEST_F(SequenceTest, EasingAGroupEasesEveryMemberOverItsOwnShare) {
    Node* n = freshNode();
    n->runAction(EaseBackOut::create(
        Spawn::create(ScaleTo::create(0.5f, 2), MoveTo::create(0.5f, {200, 200}), RotateBy::create(0.25f, 90))));
    frames(15);  // progress 0.5 → eased 1.0877
    EXPECT_NEAR(n->getScale(), 1 + 1.0876975f, 1e-2f);
    EXPECT_NEAR(n->getPositionX(), 100 + 100 * 1.0876975f, 1e-2f);
    EXPECT_EQ(n->getRotation(), 90);  // the short member holds its end once reached
    frames(15);
    EXPECT_EQ(n->getScale(), 2);
    EXPECT_EQ(n->getPositionX(), 200);
    EXPECT_EQ(n->getRotation(), 90);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, AnEasedMoveBesideACallBackFiresTheCallBackAtOnce) {
    Node* n = freshNode();
    int sounds = 0;
    n->runAction(Sequence::create(DelayTime::create(0.4f),
                                  Spawn::create(EaseBackOut::create(MoveTo::create(0.7f, {-668, 200})),
                                                CallFunc::create([&] { ++sounds; }))));
    // 24 frames are the 0.4 s delay, so the group starts at the end of that very frame and its
    // callback runs without waiting for the move. The move's 0.7 s take the other 42 frames.
    frames(24);
    EXPECT_EQ(sounds, 1);
    frames(42);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(n->getPositionX(), -668);
}

TEST_F(SequenceTest, ElasticEasingEndsExactlyOnItsValue) {
    Node* n = freshNode();
    n->runAction(EaseElasticInOut::create(ScaleTo::create(0.5f, 0.8f, 0.8f), 0.3f));
    frames(15);
    // The in-out curve is symmetric, so half time gives half the change: 1 - 0.2 / 2 = 0.9.
    EXPECT_NEAR(n->getScaleY(), 1 + (0.8f - 1) * 0.5f, 1e-3f);
    frames(15);
    EXPECT_EQ(n->getScaleX(), 0.8f);
    EXPECT_EQ(n->getScaleY(), 0.8f);
}

TEST_F(SequenceTest, EasingNothingGivesNull) {
    // A wrapper around null is itself null, so a failed inner action shows up at the point of
    // creation and not when the action runs.
    EXPECT_EQ(EaseBackIn::create(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}
