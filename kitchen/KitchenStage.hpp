#pragma once
// What a stage of the kitchen is to its frame. The frame (Tortivo) owns one stage at a time,
// made by makeKitchenStage from the stage number, and hands it every touch that passes the
// frame's gates as an argument; a stage never reads a touch back from the frame. With each call
// comes the frame's small service (kitchen/StageServices.hpp): all a stage reaches outside its
// own objects, so no stage file knows the frame's class.
//
// Contract of the calls, in order of a stage's life:
//   build       once, after the frame's panel and background, before its hand, probe and burst
//               (so a stage reaches those three only from its actions and call-backs);
//   startHint   once, right after the hand is made: the stage's first hint, if it has one;
//   began/moved/ended  for each touch the frame lets through (the lock, the popups and the
//               loading overlay keep them away; see Tortivo.hpp);
//   the rest    when the frame, the panel or the stage's own actions ask.
//
// Main thread only, like every screen.

#include <memory>
#include <vector>

#include "engine/math/Geometry.hpp"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class StageServices;

// Drags cannot reach below this kitchen-space y.
inline constexpr float kLowestDragY = 150.0f;

// One touch as the frame hands it to the stage. All points are in the kitchen's space unless
// said otherwise.
struct StageTouch {
    // The finger now: where it went down (began), where it is (moved, its y raised to the
    // lowest a drag reaches), where it left (ended).
    engine::Vec2 finger;
    // Where this touch went down.
    engine::Vec2 began;
    // The began point in the stage's work node and second work node (see workNodes); a stage
    // that names no work node for its step keeps the point of the last touch that had one.
    engine::Vec2 inWork;
    engine::Vec2 inWork2;
    // Moved only: the ends of the stroke, where the finger is and where it was, not raised.
    engine::Vec2 movedTo;
    engine::Vec2 movedFrom;
};

// Where a stage stands: the step it waits in, and the lock that keeps began touches away while
// its animations run (a tool on its way, a finished stage). The two are apart: locking keeps
// the step, and moving to a step opens the lock. number() is the step as dumps and tests read
// it, each stage's enum holding the numbers they know, and kLockedNumber while locked.
class StepGate {
public:
    static constexpr int kLockedNumber = 200;
    [[nodiscard]] int number() const { return locked_ ? kLockedNumber : step_; }
    [[nodiscard]] bool locked() const { return locked_; }
    void lock() { locked_ = true; }
    // For probes that put a stage in a step by its number: kLockedNumber locks.
    void setNumber(int n) {
        if (n == kLockedNumber) {
            locked_ = true;
        } else {
            step_ = n;
            locked_ = false;
        }
    }

protected:
    int step_ = 0;
    bool locked_ = false;
};

// A stage's steps as its own enum: `step = Step::Pouring;` moves on (and opens the lock),
// `step == Step::Pouring` holds only while the stage waits there unlocked.
template <class Step>
class StageSteps : public StepGate {
public:
    explicit StageSteps(Step first) { step_ = static_cast<int>(first); }
    StageSteps& operator=(Step s) {
        step_ = static_cast<int>(s);
        locked_ = false;
        return *this;
    }
    [[nodiscard]] bool operator==(Step s) const { return !locked_ && step_ == static_cast<int>(s); }
    // The step for a switch; meaningful only while unlocked (as in began, which the lock keeps away).
    [[nodiscard]] Step now() const { return static_cast<Step>(step_); }
};

class KitchenStage {
public:
    virtual ~KitchenStage() = default;

    // The stage's step and lock.
    virtual StepGate& gate() = 0;
    const StepGate& gate() const { return const_cast<KitchenStage*>(this)->gate(); }

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    virtual void build(StageServices& kitchen) = 0;
    // The stage's first hint, and how the hand stands for this stage.
    virtual void startHint(StageServices&) {}
    // Whether the stage comes in under the loading overlay (and its ad).
    virtual bool showsLoadingOverlay() const { return false; }

    // The stage's part of each touch, after the frame's gates and conversions.
    virtual void began(StageServices&, const StageTouch&) {}
    virtual void moved(StageServices&, const StageTouch&) {}
    virtual void ended(StageServices&, const StageTouch&) {}

    // The nodes whose space the began point is converted into in the step the stage waits in
    // (StageTouch::inWork and inWork2); null for none.
    struct WorkNodes {
        const engine::Node* first = nullptr;
        const engine::Node* second = nullptr;
    };
    virtual WorkNodes workNodes() const { return {}; }

    // The lock badges a rewarded video unlocks (see PanelKitchen::videoLockBadges).
    virtual std::vector<engine::Sprite*> videoLockBadges() const { return {}; }
    // The stage's completion test, when one of its tools is finished.
    virtual void CheckToolDone(StageServices&) {}
    // The stand under the cake: the rub sound's timer, and what a snapshot leaves out.
    virtual engine::Node* standSlot() const { return nullptr; }
    // Draws the stage's cake picture into the open cover texture (paintTexture), between its
    // begin and end, and shows what stands under it afterwards.
    virtual void paintCover(StageServices&) {}
};

// The stage of number `stage` (0 milling … 7 tasting); for any other number, a stage with
// nothing to build whose steps are only numbers (the frame then runs alone). Defined in
// kitchen/KitchenScene.cpp, the one file that knows every stage.
std::unique_ptr<KitchenStage> makeKitchenStage(int stage);
