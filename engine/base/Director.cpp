/*
 * Holds back whatever is asked of the engine, such as scene switches, touches, keys and posted
 * tasks, until mainLoop takes it up at one fixed point of the next frame. Switches and input are
 * swapped out of their lists before they are worked through, so the code they call may queue more
 * without disturbing the loop. The scenes live in stack_, which holds the references; running_ is
 * a plain pointer to its top, changed by applySwitch and reset. Only the input list has a lock
 * here, so the scene calls belong on the main thread.
 */
#include "engine/base/Director.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/scene/Layer.hpp"
#include "engine/services/Log.hpp"

namespace engine {
namespace {

constexpr const char* kTag = "director";

std::int64_t realNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

const char* sceneSwitchName(SceneSwitch kind) {
    switch (kind) {
        case SceneSwitch::Run: return "run";
        case SceneSwitch::Replace: return "replace";
        case SceneSwitch::Push: return "push";
        case SceneSwitch::Pop: return "pop";
    }
    return "?";
}

// The engine's one handle, like a window library's one core: the front ends, which own the
// engine, hold it here; nodes reach the same director as the tree they entered.
Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach their managers.
    static Director* const instance = new Director();
    return instance;
}

// The engine's tree is the Director, made the first time anything asks for it.
const bool Director::kOfferedAsTree = (installPrimaryMaker([]() -> SceneTree& { return *getInstance(); }), true);

Director::Director() : epochStart_(realNow()) { installPrimary(this); }
Director::~Director() = default;

// ------------------------------------------------------------------------------ reset

void Director::reset() {
    // A reset here would release scenes and touches while their own handlers may still be on the
    // call stack.
    if (inFrame_) {
        logError(kTag, "reset called from inside a frame; ignored");
        return;
    }
    // From the top down. A covered scene already exited when it was pushed over, so onExit is
    // called just for one still running, while cleanup is due for every one.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        Scene* scene = it->get();
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
    }
    stack_.clear();
    running_ = nullptr;
    pending_.clear();
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        input_.clear();
    }
    touches_.clear();
    tasks_.clear();
    // Drained once while the managers still hold their entries, and again below for what dropping
    // the actions, timers and listeners hands to the pool.
    drainPool();
    actions_.removeAllActions();
    scheduler_.unscheduleAll();
    dispatcher_.removeAllEventListeners();
    dispatcher_.setEnabled(true);
    drainPool();
    view_ = Ptr<GLView>();
    animationInterval_ = 1.0 / 60.0;
    displayStats_ = false;
    beforeSwitch_ = nullptr;
    afterSwitch_ = nullptr;
    render_ = nullptr;
    renderEveryFrame_ = false;
    frameRequested_ = false;
    paused_ = false;
    frames_ = 0;
    gameTime_ = 0.0;
    clockTime_ = 0.0;
    epochStart_ = realNow();
    epochFollowsRealClock_ = false;
}

// The limit of 64 rounds ends the loop even if destructors keep refilling the pool.
void Director::drainPool() {
    // Releasing may hand more objects to the pool (a node's destructor letting go of others).
    for (int round = 0; round < 64 && AutoreleasePool::instance().size() > 0; ++round) AutoreleasePool::instance().drain();
}

// ------------------------------------------------------------------------------ view

void Director::setOpenGLView(GLView* view) { view_ = view; }

Size Director::getWinSize() const { return view_ ? view_->getVisibleSize() : Size(); }

Size Director::getWinSizeInPixels() const { return view_ ? view_->getFrameSize() : Size(); }

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    return view_ ? view_->convertViewToGL(viewPoint) : Vec2(viewPoint.x, -viewPoint.y);
}

Vec2 Director::convertToUI(Vec2 glPoint) const {
    return view_ ? view_->convertGLToView(glPoint) : Vec2(glPoint.x, -glPoint.y);
}

void Director::setAnimationInterval(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(seconds > 0.0)) {
        logError(kTag, formatString("frame interval %g s is not usable; keeping %g s", seconds, animationInterval_));
        return;
    }
    animationInterval_ = seconds;
}

// ------------------------------------------------------------------------------ scenes

void Director::runWithScene(Scene* scene) {
    // The queue holds a reference, so an autoreleased scene outlives the drain at the end of this
    // frame.
    if (scene) pending_.push_back({SceneSwitch::Run, scene});
}

void Director::replaceScene(Scene* scene) {
    if (scene) pending_.push_back({SceneSwitch::Replace, scene});
}

void Director::pushScene(Scene* scene) {
    if (scene) pending_.push_back({SceneSwitch::Push, scene});
}

// Carries no scene: applySwitch looks it up when the turn comes, since earlier requests in the
// batch may change the stack.
void Director::popScene() { pending_.push_back({SceneSwitch::Pop, Ptr<Scene>()}); }

void Director::applyPendingSwitches() {
    // Switches asked for by the hooks or by scenes entering wait for the next frame.
    std::vector<PendingSwitch> batch;
    batch.swap(pending_);
    for (PendingSwitch& p : batch) applySwitch(p.kind, p.scene.get());
}

void Director::releaseLater(Scene* scene) {
    // The stack's reference goes to the pool: the hooks and anything else that still looks at
    // the outgoing scene during this frame find it alive.
    scene->retain();
    // The pool's release undoes the extra retain when mainLoop drains at the end of the frame.
    scene->autorelease();
}

// With A below B on the stack, Pop makes B exit, cleans it up, removes it and enters A again. Push
// of C makes B exit but leaves it in place, giving A, B, C. Replace with C gives A, C.
void Director::applySwitch(SceneSwitch kind, Scene* incoming) {
    Scene* outgoing = stack_.empty() ? nullptr : stack_.back().get();
    if (kind == SceneSwitch::Pop) {
        if (stack_.size() < 2) {
            logWarning(kTag, "popScene with no scene below the running one; ignored");
            return;
        }
        incoming = stack_[stack_.size() - 2].get();
    }
    // Asking for the scene that already runs changes nothing and calls no hook.
    if (!incoming || incoming == outgoing) return;
    // From here on the hooks are told Replace, not Run.
    if (kind == SceneSwitch::Run && outgoing) kind = SceneSwitch::Replace;

    Ptr<Scene> keepIncoming(incoming);
    Ptr<Scene> keepOutgoing(outgoing);
    if (beforeSwitch_) beforeSwitch_(kind, outgoing, incoming);
    if (outgoing) {
        if (outgoing->isRunning()) outgoing->onExit();
        if (kind != SceneSwitch::Push) {
            outgoing->cleanup();
            releaseLater(outgoing);
            stack_.pop_back();
        }
    }
    // After a Pop the incoming scene is already on top.
    if (kind != SceneSwitch::Pop) stack_.emplace_back(incoming);
    // Set before the scene enters, so that code run by onEnter already finds it as the running
    // scene.
    running_ = incoming;
    incoming->enterTree(this);
    incoming->onEnter();
    if (afterSwitch_) afterSwitch_(kind, outgoing, incoming);
}

// ------------------------------------------------------------------------------ input

void Director::queueTouch(TouchPhase phase, int id, float viewX, float viewY) {
    QueuedInput in;
    in.phase = phase;
    in.id = id;
    in.point = {viewX, viewY};
    // The point is stored in view coordinates and converted at delivery, with the view set by
    // then.
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back(in);
}

void Director::queueKey(KeyCode key, bool pressed) {
    QueuedInput in;
    in.isKey = true;
    in.key = key;
    in.pressed = pressed;
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back(in);
}

void Director::deliverInput() {
    std::vector<QueuedInput> batch;
    {
        // Locked for the swap alone: a handler that queues input during dispatch would otherwise
        // block on the mutex its own thread holds.
        std::lock_guard<std::mutex> lock(inputMutex_);
        batch.swap(input_);
    }
    for (const QueuedInput& in : batch) {
        if (in.isKey)
            dispatcher_.dispatchKeyEvent(in.key, in.pressed, running_);
        else
            deliverTouch(in);
    }
}

// touches_ keeps one Touch per finger id, from its beginning until it ends or is cancelled.
void Director::deliverTouch(const QueuedInput& in) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Ptr<Touch>& t) { return t->getId() == in.id; });
    if (in.phase == TouchPhase::Began) {
        // A finger that began again without ending: the old touch is over for its claimers.
        if (it != touches_.end()) {
            Ptr<Touch> old = *it;
            touches_.erase(it);
            dispatcher_.dispatchTouchEvent(TouchPhase::Cancelled, old.get(), running_);
        }
        // Nothing is stored for this id, so its later moves and end find no entry and are dropped.
        if (view_ && !view_->isInViewport(in.point)) return;  // on a bar: not the game's
        Ptr<Touch> touch(Touch::create(in.id, in.point, convertToGL(in.point)));
        if (!touch) return;
        touches_.push_back(touch);
        dispatcher_.dispatchTouchEvent(TouchPhase::Began, touch.get(), running_);
        return;
    }
    if (it == touches_.end()) return;  // moved or ended without a beginning: nobody to tell
    // This copy keeps the touch alive through the dispatch after its entry is erased.
    Ptr<Touch> touch = *it;
    if (touch->getLocationInView() != in.point) touch->moveTo(in.point, convertToGL(in.point));
    if (in.phase != TouchPhase::Moved) touches_.erase(it);
    dispatcher_.dispatchTouchEvent(in.phase, touch.get(), running_);
}

// ------------------------------------------------------------------------------ frame loop

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }

float Director::clampFrameDelta(double realSeconds) {
    // NaN also lands here and gives 0. A stall of 0.5 s gives 1/15 s, while 0.016 s passes
    // unchanged.
    if (!(realSeconds > 0.0)) return 0.0f;
    return static_cast<float>(std::min(realSeconds, static_cast<double>(kMaxFrameDelta)));
}

void Director::mainLoop(float dt) {
    if (inFrame_) {
        logError(kTag, "mainLoop called from inside a frame; ignored");
        return;
    }
    inFrame_ = true;
    ++frames_;
    // Both managers are told of the new frame before tasks, switches and input run, as those may
    // start actions and timers that must wait for the next frame.
    actions_.beginFrame();
    scheduler_.beginFrame();

    tasks_.runPending();
    applyPendingSwitches();
    deliverInput();

    // A NaN added to the clocks would stay in them for good, so a dt that is not finite counts as
    // 0, as does a negative one.
    const float step = std::isfinite(dt) ? std::max(0.0f, dt) : 0.0f;
    clockTime_ += step;
    if (!paused_) {
        gameTime_ += step;
        actions_.update(step);
        scheduler_.update(step);
    }

    if (render_ && ((renderEveryFrame_ && !paused_) || frameRequested_)) {
        // Cleared before drawing, so a request made by the callback stands for the next frame.
        frameRequested_ = false;
        render_(running_);
    }

    // One round only: what destructors add to the pool waits for a later drain. inFrame_ is still
    // set, so a reset from a destructor is refused.
    AutoreleasePool::instance().drain();
    inFrame_ = false;
}

// ------------------------------------------------------------------------------ clocks

std::int64_t Director::time() const {
    // Otherwise whole seconds are added to the start: 1000 with 2.75 s on the clock reads 1002.
    if (epochFollowsRealClock_) return realNow();
    // A hair of slack: 61 s of 1/60 s steps summed in floating point must read 61.
    return epochStart_ + static_cast<std::int64_t>(std::floor(clockTime_ + 1e-6));
}

void Director::setRandomSeed(unsigned seed) {
    randomSeed_ = seed;
    // The generator is shared by the whole process, so any other caller of rand() shifts the
    // sequence.
    std::srand(seed);
}

}  // namespace engine
