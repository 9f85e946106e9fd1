/*
 * Decides which tree counts as the engine's: an installed one first, else the one the registered
 * maker returns, else a detached tree. The detached tree has real runners, so nodes can be built
 * and given actions and timers early, but it has no dispatcher and answers scene switches and
 * posted tasks with an error line.
 */
#include "engine/scene/SceneTree.hpp"

#include <ctime>

#include "engine/services/Log.hpp"

namespace engine {
namespace {

// Before the Director exists: nothing runs, nothing is dispatched, switches are refused aloud.
class DetachedTree final : public SceneTree {
public:
    ActionManager& actions() override { return actions_; }
    Scheduler& scheduler() override { return scheduler_; }
    EventDispatcher* eventDispatcher() override { return nullptr; }
    void forgetListenersOf(const Node*) override {}
    Size visibleSize() const override { return {}; }
    void replaceScene(Scene*) override { refuse(); }
    void pushScene(Scene*) override { refuse(); }
    void popScene() override { refuse(); }
    Scene* runningScene() const override { return nullptr; }
    std::size_t sceneCount() const override { return 0; }
    std::int64_t time() const override { return static_cast<std::int64_t>(std::time(nullptr)); }
    void postTask(std::function<void()>) override {
        logError("tree", "task posted before the director exists; dropped");
    }

private:
    static void refuse() { logError("tree", "scene switch asked before the director exists; ignored"); }

    // Nothing in this class steps these runners; what a node leaves in them waits until
    // Node::setSceneTree hands it to another tree.
    ActionManager actions_;
    Scheduler scheduler_;
};

SceneTree*& installed() {
    static SceneTree* tree = nullptr;
    return tree;
}

using TreeMaker = SceneTree& (*)();

TreeMaker& maker() {
    static TreeMaker make = nullptr;
    return make;
}

}  // namespace

SceneTree& SceneTree::primary() {
    // An installed tree wins, so the maker is called only while there is none.
    if (SceneTree* tree = installed()) return *tree;
    if (TreeMaker make = maker()) return make();
    // Never destroyed: nodes released during static destruction still reach it.
    static DetachedTree* const detached = new DetachedTree();
    return *detached;
}

void SceneTree::installPrimary(SceneTree* tree) { installed() = tree; }

void SceneTree::installPrimaryMaker(Maker make) { maker() = make; }

}  // namespace engine
