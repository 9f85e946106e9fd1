#pragma once
// Timed behaviour of a node: the base classes every action derives from.
//
// An action is started on a target (start), then advanced by time (step) until it is done. step
// returns the part of dt the action did not need, so a Sequence hands it to its next step in
// the same frame and a chain takes the sum of its durations at any frame rate.
//
// Finite actions also take a progress (update, 0 = start, 1 = end; easings may pass values
// outside 0..1). Easing wrappers and Spawn drive their children that way.
//
// Actions run through Node::runAction, which hands them to the ActionManager; code never steps
// an action by hand except in tests.

#include "engine/core/Ref.hpp"

namespace engine {

class Node;

// Rounding of summed frame times (1/60 s added 180 times is not exactly 3 s in floating point)
// must never cost a frame: an action whose elapsed time is this close to its duration is done.
inline constexpr double kActionTimeTolerance = 1e-5;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Begins on the target: captures the starting values (where a move starts, ...). Starting
    // again restarts from the target's current values.
    virtual void start(Node* target);
    // Advances by dt seconds; returns the seconds left over once the action is done (0 while it
    // still runs). A done action consumes nothing and returns dt.
    virtual float step(float dt) = 0;
    // True once the action has reached its end (never for RepeatForever).
    bool isDone() const { return done_; }
    // Ends the action where it is and lets go of the target (may still touch the target, as
    // Animate does when it restores the original picture).
    virtual void stop();
    // Lets go of a target that is being destroyed, without touching it.
    virtual void detach();

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // Class name for dumps ("MoveTo", "Sequence", ...).
    virtual const char* typeName() const = 0;

protected:
    Action() = default;
    void markDone() { done_ = true; }

    Node* target_ = nullptr;

private:
    bool done_ = false;
    int tag_ = kInvalidTag;
};

// An action with a known duration (seconds; 0 for instant ones).
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    // Sets the state at a progress t (0..1, easings may overshoot). Instant actions fire the
    // first time they get any progress.
    virtual void update(float t) = 0;

protected:
    double duration_ = 0.0;
};

// An action that takes time. step() accumulates the elapsed time and shows the progress
// elapsed / duration; the action is done when the elapsed time reaches the duration.
class ActionInterval : public FiniteTimeAction {
public:
    void start(Node* target) override;
    float step(float dt) override;
    // Seconds run so far since start.
    double getElapsed() const { return elapsed_; }

protected:
    // Sets the duration (negative counts as 0).
    void setDuration(float seconds);
    double elapsed_ = 0.0;
};

// An action that takes no time: it fires once when reached and hands all of dt on.
class ActionInstant : public FiniteTimeAction {
public:
    void start(Node* target) override;
    float step(float dt) override;
    void update(float t) override;

protected:
    // What the action does, once per start.
    virtual void fire() = 0;

private:
    bool fired_ = false;
};

// Linear interpolation that lands exactly on b at t = 1 (a + (b − a) · 1 can miss b by a bit).
inline float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

}  // namespace engine
