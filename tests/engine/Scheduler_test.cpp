// Timers of nodes: every frame, every N s, once, with a repeat count; late frames; pausing;
// timers that schedule and unschedule timers.
#include "engine/scheduler/Scheduler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.hpp"

using namespace engine;
using scenetest::SceneTest;

namespace {

class SchedulerTest : public SceneTest {
protected:
    // The base set-up has to come first because it resets the Director. runScene then steps one
    // frame, so the scene is already running when the node joins it and the first frame of a test
    // is the first one its timers see.
    void SetUp() override {
        SceneTest::SetUp();
        scene = runScene();
        node = addNode(scene);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

}  // namespace

TEST_F(SchedulerTest, AnEveryFrameTimerGetsEachFramesTime) {
    std::vector<float> got;
    node->schedule([&](float dt) { got.push_back(dt); }, "tick");
    frame(0.01f);
    frame(0.03f);
    frame(0.02f);
    EXPECT_EQ(got, std::vector<float>({0.01f, 0.03f, 0.02f}));
}

// Elapsed time past an interval carries over. At 1/60 s a frame the 0.02 s timer misses frame 1
// (0.0167 s) and fires in frames 2 to 6, which end at 0.033 to 0.1 s. Restarting from zero at each
// call would give one call in two frames, 30 instead of 50; the 0.3 s timer would likewise make 7
// calls instead of 10.
TEST_F(SchedulerTest, IntervalTimersKeepTheirPhaseAndFireAtMostOncePerFrame) {
    struct Case {
        float interval, dt;
        int framesRun, calls;
    } cases[] = {
        {0.02f, 1.0f / 60, 60, 50},  // 5 calls in 6 frames: the nominal 50 a second
        {1.0f, 1.0f / 60, 60, 1},
        {1.0f, 1.0f / 60, 59, 0},
        {0.3f, 1.0f / 7, 21, 10},    // 3 s at 1/7 s frames
        {0.02f, 0.1f, 10, 10},       // late: once per frame, never a burst
    };
    for (const Case& c : cases) {
        Node* n = addNode(scene);
        int calls = 0;
        n->schedule([&](float) { ++calls; }, "t", c.interval);
        frames(c.framesRun, c.dt);
        EXPECT_EQ(calls, c.calls) << "every " << c.interval << " s at " << c.dt << " s a frame";
        // The callback holds a reference to this round's counter while the node stays in the
        // scene, so the timer must go before the counter does.
        n->unscheduleAllCallbacks();
    }
}

// The callback receives the time really waited, 0.1 s, and not the nominal 0.02 s interval.
TEST_F(SchedulerTest, ALateTimerIsToldHowLongItWaited) {
    std::vector<float> got;
    node->schedule([&](float dt) { got.push_back(dt); }, "t", 0.02f);
    frame(0.1f);
    frame(0.1f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FLOAT_EQ(got[0], 0.1f);
    EXPECT_FLOAT_EQ(got[1], 0.1f);
}

TEST_F(SchedulerTest, OnceAndRepeatCountsAndDelays) {
    std::vector<int> onceAt, repeatAt, delayedAt;
    int frameNo = 0;
    node->scheduleOnce([&](float) { onceAt.push_back(frameNo); }, 1.0f, "once");
    // A repeat count of 2 means two calls after the first, so three in all, at 0.1, 0.2 and 0.3 s.
    // In the next timer the 2 s delay stands in for the first interval: calls come at 2.0, 2.5 and
    // 3.0 s, which are frames 120, 150 and 180.
    node->schedule([&](float) { repeatAt.push_back(frameNo); }, "repeat", 0.1f, 2);
    node->schedule([&](float) { delayedAt.push_back(frameNo); }, "delayed", 0.5f, Node::kRepeatForever, 2.0f);
    for (frameNo = 1; frameNo <= 180; ++frameNo) frame();
    EXPECT_EQ(onceAt, std::vector<int>({60}));
    EXPECT_EQ(repeatAt, std::vector<int>({6, 12, 18}));
    EXPECT_EQ(delayedAt, std::vector<int>({120, 150, 180}));
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_FALSE(node->isScheduled("repeat"));
    EXPECT_TRUE(node->isScheduled("delayed"));
}

TEST_F(SchedulerTest, UnscheduleRemovesOneOrAll) {
    int a = 0, b = 0;
    node->schedule([&](float) { ++a; }, "a");
    node->schedule([&](float) { ++b; }, "b");
    frame();
    node->unschedule("a");
    node->unschedule("not there");
    frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    node->unscheduleAllCallbacks();
    frame();
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(node->isScheduled("b"));
}

TEST_F(SchedulerTest, SchedulingAScheduledKeyKeepsItRunningWithTheNewInterval) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "check", 1.0f);
    frames(30);
    // After 0.5 s the same key is scheduled again. The single call at frame 60 shows that both the
    // elapsed half second and the first callback were kept: a restart would leave 0 calls, and the
    // second callback would have added 100.
    node->schedule([&](float) { calls += 100; }, "check", 1.0f);  // the check keeps running
    frames(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, TimersWaitWhileTheirNodeIsNotRunning) {
    Ptr<Node> outside(Node::create());
    int calls = 0;
    outside->schedule([&](float) { ++calls; }, "t");
    frames(5);
    EXPECT_EQ(calls, 0);
    scene->addChild(outside.get());
    frames(5);
    EXPECT_EQ(calls, 5);
    // Removal without clean-up keeps the timer registered but idle, so it can resume if the node
    // is added again.
    outside->removeFromParentAndCleanup(false);
    frames(5);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(outside->isScheduled("t"));
}

TEST_F(SchedulerTest, TimersMayScheduleAndUnscheduleTimersWhileTheyRun) {
    Node* other = addNode(scene);
    std::vector<std::string> log;
    other->schedule([&](float) { log.emplace_back("doomed"); }, "doomed", 0.0f, Node::kRepeatForever, 0.05f);
    node->schedule(
        [&](float) {
            log.emplace_back("spawner");
            // The callback drops its own key and then goes on using its captures, so the scheduler
            // must keep a callback alive until it returns. Timers added here start with the next
            // frame, even the one with zero delay, and "doomed" is removed in frame 1, well before
            // its 0.05 s (three frames) are up.
            node->unschedule("spawner");
            node->schedule([&](float) { log.emplace_back("child"); }, "child");
            node->scheduleOnce([&](float) { log.emplace_back("once"); }, 0.0f, "once");
            other->unschedule("doomed");
        },
        "spawner");
    frame();
    EXPECT_EQ(log, std::vector<std::string>({"spawner"}));
    frame();
    frame();
    EXPECT_EQ(log, std::vector<std::string>({"spawner", "child", "once", "child"}));
}
