// A node reaches the tree it entered, not a global: a scene given a tree of its own hands it to
// every node as it enters, and the nodes' actions, timers and scene switches go there.

#include <gtest/gtest.h>

#include <vector>

#include "SceneTestSupport.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/SceneTree.hpp"

namespace {

using engine::Node;
using engine::Ptr;
using engine::Scene;

// A tree beside the Director's, which records the switches asked of it.
class SpyTree final : public engine::SceneTree {
public:
    engine::ActionManager& actions() override { return actions_; }
    engine::Scheduler& scheduler() override { return scheduler_; }
    engine::EventDispatcher* eventDispatcher() override { return nullptr; }
    void forgetListenersOf(const Node*) override {}
    engine::Size visibleSize() const override { return {100, 200}; }
    void replaceScene(Scene* scene) override { switches.push_back(scene); }
    void pushScene(Scene* scene) override { switches.push_back(scene); }
    void popScene() override { switches.push_back(nullptr); }
    Scene* runningScene() const override { return nullptr; }
    std::size_t sceneCount() const override { return 0; }
    std::int64_t time() const override { return 0; }
    void postTask(std::function<void()>) override {}

    std::vector<Scene*> switches;

private:
    engine::ActionManager actions_;
    engine::Scheduler scheduler_;
};

class SceneTreeTest : public scenetest::SceneTest {
protected:
    // A scene entered into the spy tree, as a director would switch it in.
    Scene* enterSpyScene() {
        scene_ = Scene::create();
        scene_->enterTree(&spy_);
        scene_->onEnter();
        return scene_.get();
    }
    // Everything the spy tree holds goes before the spy does.
    void TearDown() override {
        if (scene_) {
            scene_->onExit();
            scene_->cleanup();
            scene_ = Ptr<Scene>();
        }
        engine::AutoreleasePool::instance().drain();
        scenetest::SceneTest::TearDown();
    }

    SpyTree spy_;
    Ptr<Scene> scene_;
};

TEST_F(SceneTreeTest, NodesLearnTheTreeOfTheSceneTheyEnterAndRunTheirActionsThere) {
    Node* built = Node::create();  // built before entering, as in a screen's init
    built->runAction(engine::MoveTo::create(1.0f, {10, 0}));
    int calls = 0;
    built->scheduleOnce([&calls](float) { ++calls; }, 0.5f, "once");
    Scene* scene = enterSpyScene();
    scene->addChild(built);
    Node* added = addNode(scene);  // added to the running scene later
    added->runAction(engine::MoveTo::create(1.0f, {0, 10}));

    EXPECT_EQ(&scene->getSceneTree(), &spy_);
    EXPECT_EQ(&added->getSceneTree(), &spy_);
    EXPECT_EQ(&built->getSceneTree(), &spy_);
    EXPECT_EQ(spy_.actions().getNumberOfRunningActionsInTarget(added), 1u);
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActionsInTarget(added), 0u);
    // What it started before entering came along.
    EXPECT_EQ(spy_.actions().getNumberOfRunningActionsInTarget(built), 1u);
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActionsInTarget(built), 0u);
    EXPECT_TRUE(spy_.scheduler().isScheduled("once", built));
    EXPECT_FALSE(director()->getScheduler()->isScheduled("once", built));

    // The Director's frames do not move it; its own tree's do.
    frames(30);
    EXPECT_FLOAT_EQ(added->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(built->getPositionX(), 0.0f);
    EXPECT_EQ(calls, 0);
    for (int i = 0; i < 2; ++i) {
        spy_.actions().beginFrame();
        spy_.scheduler().beginFrame();
        spy_.actions().update(0.5f);
        spy_.scheduler().update(0.5f);
    }
    EXPECT_FLOAT_EQ(added->getPositionY(), 10.0f);
    EXPECT_FLOAT_EQ(built->getPositionX(), 10.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneTreeTest, ANodeAsksItsOwnTreeForSwitchesAndKeepsItAfterLeaving) {
    Scene* scene = enterSpyScene();
    Node* node = addNode(scene);
    Scene* next = Scene::create();
    node->getSceneTree().replaceScene(next);
    node->getSceneTree().popScene();
    EXPECT_EQ(spy_.switches, (std::vector<Scene*>{next, nullptr}));
    EXPECT_FALSE(director()->hasPendingSceneSwitch());

    // Taken out without cleanup, its waiting action is still the spy's to stop.
    node->runAction(engine::MoveTo::create(1.0f, {5, 5}));
    Ptr<Node> held(node);
    scene->removeChild(node, false);
    EXPECT_EQ(&node->getSceneTree(), &spy_);
    node->stopAllActions();
    EXPECT_EQ(spy_.actions().getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(SceneTreeTest, ATimerThatMovesItsOwnNodeIntoAnotherTreeGoesOnThere) {
    Scene* home = runScene();
    Scene* other = enterSpyScene();
    Node* node = addNode(home);
    int calls = 0;
    node->schedule(
        [&calls, node, other](float) {
            ++calls;
            if (node->getParent() == other) return;
            Ptr<Node> keep(node);
            node->removeFromParentAndCleanup(false);
            other->addChild(node);
        },
        "hop");
    frames(3);
    EXPECT_EQ(calls, 1) << "called once by the director, then never again there";
    EXPECT_EQ(&node->getSceneTree(), &spy_);
    spy_.scheduler().beginFrame();
    spy_.scheduler().update(scenetest::kFrame);
    EXPECT_EQ(calls, 2);
}

TEST_F(SceneTreeTest, TheDirectorIsTheEnginesTreeAndTheTreeOfTheScenesItRuns) {
    EXPECT_EQ(&engine::SceneTree::primary(), director());
    Scene* scene = runScene();
    Node* node = addNode(scene);
    EXPECT_EQ(&node->getSceneTree(), director());
    EXPECT_EQ(node->getEventDispatcher(), director()->getEventDispatcher());
    EXPECT_EQ(director()->runningScene(), scene);
}

}  // namespace
