#pragma once
// How a cake goes from one stage to the next when Next is pressed. The flow leaves the kitchen
// (its sounds, timers and actions stopped, the texture cache emptied so the snapshots are read
// afresh), moves the cake on by one stage and opens a new kitchen for it. Leaving the
// decoration, it first saves the decorated cake for the tasting stage and waits 0.3 s for the
// file to be written. Main thread only.

#include <functional>

namespace engine {
class Node;
}

struct Cake;

class StageFlow {
public:
    explicit StageFlow(Cake& cake) : cake_(cake) {}
    // Moves the cake on from the stage `kitchen` shows; `saveFinalSnapshot` saves the decorated
    // cake when the decoration is left.
    void moveOn(engine::Node& kitchen, const std::function<void()>& saveFinalSnapshot);

    // Between the final snapshot and the tasting kitchen.
    static constexpr float kSnapshotBeforeLeaving = 0.3f;

private:
    Cake& cake_;
};
