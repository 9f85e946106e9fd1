#pragma once
// SceneTree: what a node finds in the tree it enters — the runners of its actions and timers,
// the dispatcher of its touches and keys, the visible size, and the scene switches. A node asks
// its tree, never a global: it learns the tree when it enters (from its parent; a scene from the
// director that switches it in) and keeps it after it leaves, so that what it left waiting there
// can still be stopped.
//
// The Director is the tree a game runs in (engine/base/Director.hpp). A node that has not entered
// a tree yet — one being built in a screen's init — hands its actions and timers to the engine's
// tree, primary(), where they wait until the node enters and starts them. Parts of the game that
// are not nodes (the clock, the layout, the host bridge) ask primary() too.
// Entering another tree than the one it had, a node takes its waiting actions and timers along;
// its listeners stay with the dispatcher they were registered with (the game has one tree).
//
//   SceneTree& tree = node->getSceneTree();
//   tree.replaceScene(next);          // takes effect at the start of the next frame

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/math/Geometry.hpp"
#include "engine/scheduler/ActionManager.hpp"
#include "engine/scheduler/Scheduler.hpp"

namespace engine {

class EventDispatcher;
class Node;
class Scene;

class SceneTree {
public:
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // ============================================================== the engine's tree
    // The tree of the running game: the Director (made on first use when the program has one;
    // it offers itself as the maker). In a program without a director, a detached tree whose
    // actions and timers never run, whose dispatcher is null and whose visible size is 0 × 0.
    // Never null. This is the engine's one handle on its tree, like a window library's one core;
    // everything else reaches the tree through its nodes.
    static SceneTree& primary();

    // ============================================================== what a node needs
    // Runs the actions of every node of the tree, once a frame.
    virtual ActionManager& actions() = 0;
    // Runs the timers of every node of the tree, once a frame.
    virtual Scheduler& scheduler() = 0;
    // Delivers touches and keys to the listeners of the tree's nodes; null in a detached tree.
    virtual EventDispatcher* eventDispatcher() = 0;
    // Unregisters every listener bound to the node (its cleanup and its destruction).
    virtual void forgetListenersOf(const Node* node) = 0;
    // The design size the tree shows (0 × 0 without a view).
    [[nodiscard]] virtual Size visibleSize() const = 0;

    // ============================================================== scene switches
    // Each takes effect at the start of the next frame (Director.hpp has the order); a null
    // scene is ignored. Push covers the running scene; pop returns to the one it covered.
    virtual void replaceScene(Scene* scene) = 0;
    virtual void pushScene(Scene* scene) = 0;
    virtual void popScene() = 0;
    // The scene that runs now (this frame's switch not applied yet); null before the first.
    [[nodiscard]] virtual Scene* runningScene() const = 0;
    // Scenes on the stack: the running one and those covered by pushes.
    [[nodiscard]] virtual std::size_t sceneCount() const = 0;

    // ============================================================== time and threads
    // Seconds since the epoch as the game reads them (Director.hpp: the game's clock).
    [[nodiscard]] virtual std::int64_t time() const = 0;
    // Hands work to the main thread, to run at the start of the next frame. Any thread.
    virtual void postTask(std::function<void()> task) = 0;

protected:
    SceneTree() = default;
    ~SceneTree() = default;
    // Makes `tree` the engine's tree (the Director, once, when it is made).
    static void installPrimary(SceneTree* tree);
    // How to make the engine's tree when it is first asked for (the Director, at start-up).
    using Maker = SceneTree& (*)();
    static void installPrimaryMaker(Maker maker);
};

}  // namespace engine
