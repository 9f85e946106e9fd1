#pragma once
// The Director runs the game: the frame loop, the scene stack, the view, input delivery,
// work handed over from other threads, and the clocks. It is the tree the game's nodes live in
// (SceneTree.hpp): a scene learns it when the Director switches it in, every node from its
// scene when it enters, and nodes ask it through getSceneTree(), never through getInstance().
// getInstance() is the front ends' entry point: the desktop window, the headless driver, the
// Android glue and the stand-in own the engine and hold it there (and the game's files that
// have not yet moved to their tree).
//
// One frame, mainLoop(dt), in this order:
//   1. run the tasks posted from other threads (posted meanwhile: next frame);
//   2. apply the scene switches asked for since the last frame;
//   3. deliver the queued touches and keys to the running scene;
//   4. unless paused: the game time advances by dt, then actions, then timers, by dt;
//   5. draw, when a picture is wanted (every frame in a window unless paused; on request
//      in headless runs);
//   6. release what was handed to the autorelease pool (removed nodes, unused objects).
// Actions and timers started during a frame are first advanced in the next frame, with that
// frame's dt (see ActionManager.hpp). Headless runs step a fixed 1/60 s; the window steps real
// time, clamped by clampFrameDelta.
//
// Scene switches (run, replace, push, pop) take effect at the start of the next frame: the
// outgoing scene exits (and, unless it was covered by a push, is cleaned up and released after
// that frame), the incoming one enters — which is when the actions and timers its init started
// begin to run. Hooks before and after every switch let the game adjust the scenes (the banner's
// view scale).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/base/GLView.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/TaskQueue.hpp"
#include "engine/core/Touch.hpp"
#include "engine/input/Event.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/math/Geometry.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scheduler/ActionManager.hpp"
#include "engine/scheduler/Scheduler.hpp"

namespace engine {

class Scene;

enum class SceneSwitch { Run, Replace, Push, Pop };

// "run", "replace", "push" or "pop".
const char* sceneSwitchName(SceneSwitch kind);

class Director final : public SceneTree {
public:
    // The one Director, for the front ends that own the engine (created on first use, never
    // destroyed, so that nodes freed at exit can still unregister themselves). It becomes the
    // engine's tree (SceneTree::primary()) when it is made. Nodes ask getSceneTree() instead.
    static Director* getInstance();

    // Back to a fresh state (tests): the scene stack exits and is cleaned up, pending switches,
    // queued input, posted tasks, every action, timer and listener are dropped, the pool is
    // drained, the view, hooks and render call-back are removed, the clocks restart and the
    // loop is unpaused. The random seed and the GL context attributes are left alone. Refused
    // (reported) from inside a frame.
    void reset();

    // ================================================================== view
    // Sets the view (the Director keeps a reference); null removes it.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_.get(); }
    // The visible size: the design size once set, the frame size before; 0 × 0 without a view.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {0.0f, 0.0f}; }
    // The view's frame in window pixels (0 × 0 without a view).
    Size getWinSizeInPixels() const;
    // View point (window pixels, y down) → world / design point (y up). Without a view the
    // point is only flipped over a zero height.
    Vec2 convertToGL(Vec2 viewPoint) const;
    Vec2 convertToUI(Vec2 glPoint) const;
    // The frame interval the front end aims for (default 1/60 s).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // The frame-statistics overlay switch (recorded for the renderer; default off).
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // ================================================================== scenes
    // Each takes effect at the start of the next frame, in the order asked. runWithScene is
    // for the first scene (on a running one it replaces). A null scene is ignored.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene) override;
    // Covers the running scene (it exits, keeps its state and comes back with popScene).
    void pushScene(Scene* scene) override;
    // Ends the running scene and returns to the one it covered; with nothing below it the
    // request is reported and ignored.
    void popScene() override;
    // The scene that is running now (the switch of this frame's request not yet applied).
    Scene* getRunningScene() const { return running_; }
    Scene* runningScene() const override { return running_; }
    // Scenes on the stack (the running one and those covered by pushes).
    std::size_t getSceneCount() const { return stack_.size(); }
    std::size_t sceneCount() const override { return stack_.size(); }
    bool hasPendingSceneSwitch() const { return !pending_.empty(); }

    // Called around every switch with its kind, the outgoing scene (null for the first) and the
    // incoming one: `before` while the outgoing scene still runs, `after` once the incoming one
    // has entered. Setting replaces the previous hook; an empty function removes it.
    using SceneSwitchHook = std::function<void(SceneSwitch kind, Scene* outgoing, Scene* incoming)>;
    void setBeforeSceneSwitchHook(SceneSwitchHook hook) { beforeSwitch_ = std::move(hook); }
    void setAfterSceneSwitchHook(SceneSwitchHook hook) { afterSwitch_ = std::move(hook); }

    // ================================================================== frame loop
    // One frame of dt seconds (see the order above). Not re-entrant: a call from inside a frame
    // is reported and ignored.
    void mainLoop(float dt);
    // Stops actions, timers and drawing every frame (tasks, scene switches and input go on).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Frames run so far.
    std::uint64_t getTotalFrames() const { return frames_; }
    // The longest step the window front end takes: a stall (debugger, slow device) never
    // makes the game jump further than this.
    static constexpr float kMaxFrameDelta = 1.0f / 15.0f;
    // Real seconds since the last frame → the dt to step: clamped to 0 .. kMaxFrameDelta.
    static float clampFrameDelta(double realSeconds);

    // ================================================================== other threads
    // Hands work to the main thread: it runs at the start of the next frame. Any thread.
    void postTask(std::function<void()> task) override { tasks_.post(std::move(task)); }

    // ================================================================== input
    // A touch from the front end, in view coordinates (window pixels, y down). Delivered at
    // the next frame. A finger that comes down on a bar beside the view's viewport touches
    // nothing of the game: neither it nor its moves and end are delivered. Any thread.
    void queueTouch(TouchPhase phase, int id, float viewX, float viewY);
    // A key from the front end (pressed or released). Delivered at the next frame. Any thread.
    void queueKey(KeyCode key, bool pressed);
    // Touches that began and have not ended yet.
    std::size_t getActiveTouchCount() const { return touches_.size(); }

    // ================================================================== drawing
    // Draws the running scene (null while there is none); the front end installs it.
    using RenderCallback = std::function<void(Scene* running)>;
    void setRenderCallback(RenderCallback callback) { render_ = std::move(callback); }
    // The window front end draws every frame (stopped while paused). Default off.
    void setRenderEveryFrame(bool on) { renderEveryFrame_ = on; }
    bool isRenderEveryFrame() const { return renderEveryFrame_; }
    // Asks for one picture at the end of the next frame (headless screenshots); honoured even
    // while paused, since it is an observer's request rather than the loop drawing.
    void requestFrame() { frameRequested_ = true; }
    bool isFrameRequested() const { return frameRequested_; }

    // ================================================================== clocks
    // Seconds of dt summed over the frames that were not paused.
    double gameTime() const { return gameTime_; }
    // Seconds since the epoch as the game reads them (the C library's time()): the epoch start
    // plus the whole seconds of dt of every frame, paused or not, so waiting 61 s passes 61
    // epoch seconds even in the background, as it would on a phone's clock.
    // With setEpochFollowsRealClock(true), the real clock instead.
    std::int64_t time() const override;
    // Default: the real time when the Director was made or last reset.
    void setEpochStart(std::int64_t secondsSinceEpoch) { epochStart_ = secondsSinceEpoch; }
    std::int64_t getEpochStart() const { return epochStart_; }
    void setEpochFollowsRealClock(bool on) { epochFollowsRealClock_ = on; }
    bool isEpochFollowingRealClock() const { return epochFollowsRealClock_; }
    // Seeds the C library's rand() (srand) so that runs repeat.
    void setRandomSeed(unsigned seed);
    unsigned getRandomSeed() const { return randomSeed_; }

    // ================================================================== managers
    ActionManager* getActionManager() { return &actions_; }
    Scheduler* getScheduler() { return &scheduler_; }
    EventDispatcher* getEventDispatcher() { return &dispatcher_; }

    // ================================================================== the tree (SceneTree.hpp)
    ActionManager& actions() override { return actions_; }
    Scheduler& scheduler() override { return scheduler_; }
    EventDispatcher* eventDispatcher() override { return &dispatcher_; }
    void forgetListenersOf(const Node* node) override { dispatcher_.removeEventListenersForTarget(node); }
    Size visibleSize() const override { return getVisibleSize(); }

private:
    Director();
    ~Director();
    static const bool kOfferedAsTree;

    struct PendingSwitch {
        SceneSwitch kind;
        Ptr<Scene> scene;
    };
    struct QueuedInput {
        bool isKey = false;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 point;
        KeyCode key = KeyCode::None;
        bool pressed = false;
    };

    void applyPendingSwitches();
    void applySwitch(SceneSwitch kind, Scene* incoming);
    void deliverInput();
    void deliverTouch(const QueuedInput& in);
    void releaseLater(Scene* scene);
    void drainPool();

    ActionManager actions_;
    Scheduler scheduler_;
    EventDispatcher dispatcher_;
    TaskQueue tasks_;

    Ptr<GLView> view_;
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;

    std::vector<Ptr<Scene>> stack_;
    Scene* running_ = nullptr;
    std::vector<PendingSwitch> pending_;
    SceneSwitchHook beforeSwitch_, afterSwitch_;

    mutable std::mutex inputMutex_;
    std::vector<QueuedInput> input_;
    std::vector<Ptr<Touch>> touches_;

    RenderCallback render_;
    bool renderEveryFrame_ = false;
    bool frameRequested_ = false;

    bool paused_ = false;
    bool inFrame_ = false;
    std::uint64_t frames_ = 0;
    double gameTime_ = 0.0;
    double clockTime_ = 0.0;  // dt of every frame, paused or not
    std::int64_t epochStart_ = 0;
    bool epochFollowsRealClock_ = false;
    unsigned randomSeed_ = 1;
};

}  // namespace engine
