#pragma once
// Runs the actions of every node, once per frame, in the order in which the nodes got their
// first action and, per node, in the order the actions were run.
//
// Timing: an action starts (captures its starting values) when it is run, but it is first
// advanced in the frame after the one in which it was run, with that frame's dt. So an action
// run during a frame (from init, a touch, a call-back, a timer) counts its time from the end
// of that frame, and a 3 s DelayTime run in a scene's init ends on the frame at which the game
// time since that scene became the running one reaches 3 s.
//
// Re-entrancy: call-backs may run, stop or remove any action, stop every action of any node
// (also their own) and remove nodes from the scene while the manager is stepping. Actions run
// meanwhile wait for the next frame; stopped ones are not stepped again and are released after
// the pass. Actions of a paused node (one not in the running scene) wait.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/scheduler/Action.hpp"

namespace engine {

class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target and keeps it until it is done or stopped. `paused` holds
    // it (and every other action of the target) until resumeTarget. An action already running
    // is not added twice.
    // (A template so that this layer, below the nodes, needs no more of a node than that it is
    // a reference: the node's own file, which knows it, instantiates it.)
    template <class Target>
    void addAction(Action* action, Target* target, bool paused) {
        addAction(action, target, static_cast<Ref*>(target), paused);
    }

    // Stops one action (Action::stop), wherever it runs.
    void removeAction(Action* action);
    // Stops every action of the target.
    void removeAllActionsFromTarget(Node* target);
    // Stops the first action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    // Moves the target's actions, as they stand, to another manager (a node entering another
    // tree): none is stopped or restarted, and each is due there when it would have been due here.
    void handOver(const Node* target, ActionManager& to);
    // Forgets every action of a target that is being destroyed (without touching it).
    void forgetTarget(const Node* target);
    // Stops everything (the frame loop's reset).
    void removeAllActions();

    // First action of the target with the tag that is not done yet, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    // Actions of the target that are not done yet (paused or waiting for their first step
    // included).
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Those actions themselves, in the order they were run (for dumps).
    std::vector<Action*> getActionsOfTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    // Marks the start of a frame: actions run from now on are first stepped next frame. The
    // frame loop calls it; update() calls it itself when nobody did since the last update.
    void beginFrame();
    // Advances every action that is due by dt (see Timing above).
    void update(float dt);

private:
    struct Slot {
        Ptr<Action> action;
        std::uint64_t bornFrame = 0;
        bool removed = false;
    };
    struct Entry {
        Node* target = nullptr;
        Ref* holder = nullptr;  // the same node, as the reference it is
        std::vector<Slot> slots;
        bool paused = false;
        bool dead = false;  // target gone; erased after the pass
    };

    // `holder` is the target as a reference, kept alive while its actions step.
    void addAction(Action* action, Node* target, Ref* holder, bool paused);
    Entry* find(const Node* target) const;
    void stopSlot(Slot& slot);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    std::uint64_t frame_ = 0;
    bool frameBegun_ = false;
    bool updating_ = false;
};

}  // namespace engine
