// When actions get their first step, when they wait, and what call-backs may do to the list
// of running actions while it is being stepped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.hpp"
#include "engine/actions/Actions.hpp"

using namespace engine;
using scenetest::SceneTest;

namespace {

class ActionManagerTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = runScene();
    }
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(ActionManagerTest, ADelayRunInASceneInitEndsWhenGameTimeReachesItsDuration) {
    Scene* next = Scene::create();
    Node* lock = Node::create();
    next->addChild(lock);
    lock->runAction(DelayTime::create(3));  // as an init would, before the scene runs
    director()->replaceScene(next);
    const double start = director()->gameTime();
    const int n = framesUntil([&] { return lock->getNumberOfRunningActions() == 0; });
    EXPECT_EQ(n, 180);
    EXPECT_NEAR(director()->gameTime() - start, 3.0, 1e-4);
}

TEST_F(ActionManagerTest, AnActionRunDuringAFrameIsFirstSteppedInTheNextOne) {
    Node* trigger = addNode(scene);
    Node* mover = addNode(scene);
    // Run from a call-back in frame 1: frame 1 does not move it, frame 2 moves it by one dt.
    trigger->runAction(CallFunc::create([&] { mover->runAction(MoveBy::create(1, {60, 0})); }));
    frame();
    EXPECT_EQ(mover->getPositionX(), 0);
    frame();
    EXPECT_NEAR(mover->getPositionX(), 1, 1e-4f);
    // The same for one run before the actions' turn in a frame (a task, a touch).
    Node* other = addNode(scene);
    director()->postTask([&] { other->runAction(MoveBy::create(1, {60, 0})); });
    frame();
    EXPECT_EQ(other->getPositionX(), 0);
    frame();
    EXPECT_NEAR(other->getPositionX(), 1, 1e-4f);
}

TEST_F(ActionManagerTest, ActionsOfANodeOutsideTheRunningSceneWaitUntilItEnters) {
    Ptr<Node> n(Node::create());  // nobody else holds it before it is added
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    scene->addChild(n.get());
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3f);
}

TEST_F(ActionManagerTest, RemovalWithoutCleanupPausesActionsAndWithCleanupStopsThem) {
    Node* n = addNode(scene);
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    n->retain();
    n->removeFromParentAndCleanup(false);
    frames(20);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3f);
    scene->addChild(n);
    n->release();
    frames(20);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3f);
    n->removeFromParentAndCleanup(true);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, StoppingAllActionsInsideACallBackStopsTheRestAtOnce) {
    Node* n = addNode(scene);
    bool after = false, other = false;
    n->runAction(Sequence::create(CallFunc::create([&] { n->stopAllActions(); }), CallFunc::create([&] { after = true; })));
    n->runAction(Sequence::create(DelayTime::create(0.001f), CallFunc::create([&] { other = true; })));
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    frames(3);
    EXPECT_FALSE(after);
    EXPECT_FALSE(other);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, CallBacksMayRunAndStopActionsOfAnyNodeWhileActionsAreStepped) {
    // The entt "spawning process": an action that starts others and stops one further down.
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    Node* c = addNode(scene);
    std::vector<std::string> log;
    auto say = [&](const char* what) { return CallFunc::create([&log, what] { log.emplace_back(what); }); };
    Action* doomed = nullptr;
    a->runAction(CallFunc::create([&] {
        log.emplace_back("spawner");
        a->runAction(say("a-again"));
        b->runAction(say("b-new"));
        c->stopAction(doomed);  // further down the same pass
    }));
    doomed = c->runAction(Sequence::create(DelayTime::create(0.001f), say("doomed")));
    frame();
    EXPECT_EQ(log, std::vector<std::string>({"spawner"}));
    frame();
    EXPECT_EQ(log, std::vector<std::string>({"spawner", "a-again", "b-new"}));
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, CountsActionsNotYetDoneAndFindsThemByTag) {
    Node* n = addNode(scene);
    Action* lock = DelayTime::create(0.5f);
    lock->setTag(7);
    n->runAction(lock);
    n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(n->getActionByTag(7), lock);
    frames(30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    Action* again = n->runAction(DelayTime::create(5));
    again->setTag(9);
    n->stopActionByTag(9);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(director()->getActionManager()->getActionsOfTarget(n).front()->typeName(), std::string("RepeatForever"));
}

TEST_F(ActionManagerTest, AnActionRunTwiceRunsOnce) {
    Node* n = addNode(scene);
    Action* move = MoveBy::create(1, {60, 0});
    n->runAction(move);
    n->runAction(move);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3f);
    EXPECT_EQ(n->runAction(nullptr), nullptr);
}
