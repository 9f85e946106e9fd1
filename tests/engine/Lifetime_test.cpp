// Nodes and scenes removed from inside their own call-backs stay alive until the frame is over
// and are freed then. Run under AddressSanitizer: a use after free here is a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.hpp"
#include "engine/actions/Actions.hpp"
#include "engine/input/EventListener.hpp"

using namespace engine;
using scenetest::SceneTest;
using scenetest::SpyNode;
using scenetest::SpyScene;

namespace {

// Starts each test with a running scene. The counters are taken from the base fixture by
// reference, so destructions can still be read after the nodes themselves are gone.
class LifetimeTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = runScene();
    }
    // Returns a borrowed pointer: once the scene lets go of the node and the frame ends, it
    // dangles, which is why the tests then look at counts instead.
    SpyNode* spyInScene() {
        SpyNode* n = SpyNode::create(&counts);
        scene->addChild(n);
        return n;
    }
    Scene* scene = nullptr;
    SpyNode::Counts& counts = spyCounts();
};

}  // namespace

TEST_F(LifetimeTest, ANodeRemovingItselfInItsOwnCallBackLivesUntilTheFrameEnds) {
    SpyNode* n = spyInScene();
    bool after = false;
    n->runAction(Sequence::create(CallFunc::create([&] {
                                      n->removeFromParent();
                                      // The node has left its parent, but its destruction waits
                                      // for the end of the frame, so the rest of this function may
                                      // go on using it.
                                      EXPECT_EQ(counts.destroyed, 0);
                                      n->setPosition(1, 1);  // still a live object
                                      // Removal has already cleared the node's actions, including
                                      // the sequence that is executing this very function.
                                      EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
                                  }),
                                  CallFunc::create([&] { after = true; })));
    frame();
    // The second step was due in the same frame, but the sequence was stopped by the removal in
    // its first step.
    EXPECT_FALSE(after);
    EXPECT_EQ(counts.destroyed, 1);
}

TEST_F(LifetimeTest, RemoveSelfEndsTheSequenceAndFreesTheNodeAfterTheFrame) {
    SpyNode* n = spyInScene();
    bool after = false;
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    // At 60 frames a second five frames make 0.083 s, short of the 0.1 s delay; the sixth reaches
    // it, removes the node and frees it at its end.
    frames(5);
    EXPECT_EQ(counts.destroyed, 0);
    frame();
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_FALSE(after);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(LifetimeTest, ANodeRemovingItselfInItsTimer) {
    SpyNode* n = spyInScene();
    int calls = 0;
    n->schedule(
        [&](float) {
            ++calls;
            n->removeFromParent();
            n->setRotation(5);
        },
        "t");
    // The second frame shows that the timer went away with the node: the count stays at one.
    frame();
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(counts.destroyed, 1);
}

TEST_F(LifetimeTest, ANodeRemovingItselfInItsTouchHandler) {
    SpyNode* n = spyInScene();
    SpyNode::Counts& belowCounts = spyCounts();
    SpyNode* below = SpyNode::create(&belowCounts);
    // The lower z places this node beneath the first, so its listener comes later in the delivery.
    scene->addChild(below, -1);
    std::vector<std::string> log;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        n->removeFromParent();
        below->removeFromParent();  // its listener is further down the same delivery
        // Converting a touch still works on the detached node. It sits at the origin, so the touch
        // at x 30 stays 30 in node space.
        log.push_back("began at " + std::to_string(int(n->convertTouchToNodeSpace(*t).x)));
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { log.push_back("ended"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    auto* lb = EventListenerTouchOneByOne::create();
    lb->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("below");
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(lb, below);
    director()->queueTouch(TouchPhase::Began, 1, 30, 1000);
    frame();
    director()->queueTouch(TouchPhase::Ended, 1, 30, 1000);
    frame();
    // One entry proves two things: the lower listener is skipped once its node is removed
    // mid-delivery, and the claimed touch brings no ended call after its owner is gone.
    EXPECT_EQ(log, std::vector<std::string>({"began at 30"}));
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_EQ(belowCounts.destroyed, 1);
}

TEST_F(LifetimeTest, ReplacingTheSceneInsideATouchHandler) {
    int& oldGone = counter();
    SpyScene* old = SpyScene::create(&oldGone);
    director()->replaceScene(old);
    // The replacement takes effect in a frame, so one must pass before the old scene is the
    // running one.
    frame();
    Node* top = addNode(old);
    Node* bottom = addNode(old);
    bottom->setLocalZOrder(-1);
    std::vector<std::string> log;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        director()->replaceScene(Scene::create());
        // Starting an action on a node whose scene is about to be replaced must not keep that
        // scene alive.
        top->runAction(MoveBy::create(1, {1, 1}));
        log.push_back("top");
        // Returning false leaves the touch unclaimed, so the delivery moves on to the lower node.
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, top);
    auto* lb = EventListenerTouchOneByOne::create();
    lb->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("bottom");  // the old scene still runs until the next frame
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(lb, bottom);
    director()->queueTouch(TouchPhase::Began, 1, 10, 10);
    frame();
    EXPECT_EQ(log, std::vector<std::string>({"top", "bottom"}));
    // Replacing was only requested during the last frame; the old scene is released in the next
    // one.
    EXPECT_EQ(oldGone, 0);
    director()->queueTouch(TouchPhase::Ended, 1, 10, 10);
    frame();
    EXPECT_EQ(oldGone, 1);
    EXPECT_NE(director()->getRunningScene(), old);
    // Both listeners were tied to nodes of the old scene and must disappear with them.
    EXPECT_EQ(director()->getEventDispatcher()->listenerCount(), 0u);
}

TEST_F(LifetimeTest, ReplacingTheSceneAndStoppingEverythingInsideACallBack) {
    int& oldGone = counter();
    SpyScene* old = SpyScene::create(&oldGone);
    director()->replaceScene(old);
    frame();
    Node* n = addNode(old);
    n->runAction(Sequence::create(CallFunc::create([&] {
                                      director()->replaceScene(Scene::create());
                                      // This detaches the node whose action is running, and the
                                      // next line then stops actions on it again; neither may
                                      // disturb the action manager's pass in progress.
                                      old->removeAllChildren();
                                      n->stopAllActions();
                                  }),
                                  DelayTime::create(1)));
    // A timer pending on the same node checks that it, too, is dropped along with the children.
    n->schedule([](float) {}, "t");
    frames(3);
    EXPECT_EQ(oldGone, 1);
}

TEST_F(LifetimeTest, ACallBackHoldingTheLastReferenceToANodeFreesItWhenTheActionIsReleased) {
    // The node has waiting actions and timers of its own; it dies while the action manager
    // tidies up after its pass, and must unregister itself without harm.
    Ptr<SpyNode> held(SpyNode::create(&counts));
    held->runAction(RepeatForever::create(RotateBy::create(1, 1)));  // waits: never in a scene
    held->schedule([](float) {}, "t");
    Node* carrier = addNode(scene);
    // The lambda's copy of the pointer belongs to the action. A delay of 0.02 s outlasts the first
    // frame of about 0.0167 s, so the call comes in the second.
    carrier->runAction(
        Sequence::create(DelayTime::create(0.02f), CallFunc::create([keep = held] { keep->setName("touched"); })));
    frame();  // the pool lets go of everything made above
    held = Ptr<SpyNode>();
    // Only the copy inside the waiting action keeps the node alive now.
    EXPECT_EQ(counts.destroyed, 0);
    frame();
    // The sequence finished in this frame; releasing it destroyed the lambda and, with it, the
    // node.
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActionsInTarget(carrier), 0u);
}

TEST_F(LifetimeTest, ATimerHoldingTheLastReferenceToANodeMayUnscheduleItself) {
    Ptr<SpyNode> held(SpyNode::create(&counts));
    held->schedule([](float) {}, "waiting");
    held->runAction(DelayTime::create(5));
    Node* carrier = addNode(scene);
    carrier->schedule(
        [keep = held, carrier](float) {
            // Unscheduling drops the timer entry that owns this function and its captures. The
            // function has to survive until it returns, since the next line still uses one of
            // them.
            carrier->unschedule("t");
            keep->setName("still here");  // the running function is kept alive
        },
        "t", 0.0f, Node::kRepeatForever, 0.02f);  // first call in the second frame
    frame();
    held = Ptr<SpyNode>();
    EXPECT_EQ(counts.destroyed, 0);
    frame();
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_FALSE(carrier->isScheduled("t"));
}

TEST_F(LifetimeTest, RemovingTheParentInsideAChildsCallBack) {
    SpyNode::Counts& childCounts = spyCounts();
    SpyNode* parent = spyInScene();
    SpyNode* child = SpyNode::create(&childCounts);
    parent->addChild(child);
    bool childAfter = false;
    // The child is not removed directly: its parent leaves the scene, and the clean-up must reach
    // down and end the child's sequence too.
    child->runAction(Sequence::create(CallFunc::create([&] { parent->removeFromParent(); }),
                                      CallFunc::create([&] { childAfter = true; })));
    parent->runAction(MoveBy::create(1, {1, 0}));
    frame();
    EXPECT_FALSE(childAfter);
    // Exact counts would also reveal a node destroyed twice.
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_EQ(childCounts.destroyed, 1);
}
