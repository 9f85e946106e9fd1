/*
 * Runs the game on a thread of its own, with one LoopState shared between that thread and its
 * callers. start spawns run, which launches the application and then steps frames until stop
 * raises stopRequested and joins the thread. The mutex guards the frame count and the thread
 * handle, and frameDone wakes waitFrames after each frame and when the loop ends.
 */
#include "platform/android/HeadlessLoop.hpp"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/base/Application.hpp"
#include "engine/base/Director.hpp"
#include "engine/base/GLView.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"
#include "platform/Paths.hpp"

namespace platform::android {
namespace {

constexpr const char* kTag = "loop";
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr const char* kViewName = "headless surface";

struct LoopState {
    std::mutex mutex;
    std::condition_variable frameDone;
    std::thread thread;
    // Both flags are atomic because the loop reads stopRequested, and isRunning reads running,
    // without the mutex.
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};
    std::uint64_t frames = 0;  // guarded by mutex
};

LoopState& state() {
    // Never destroyed: the loop may still be running while the process exits.
    static LoopState* const s = new LoopState();
    return *s;
}

// Each way out of run ends here. The flag changes under the mutex, so waitFrames cannot test its
// condition, miss the change and sleep through the wake-up.
void finish(LoopState& s) {
    std::lock_guard lock(s.mutex);
    s.running = false;
    s.frameDone.notify_all();
}

bool launch(const HeadlessLoop::Options& options) {
    engine::Application* app = engine::Application::getInstance();
    if (!app) {
        engine::logError(kTag, "no application to launch: the start entry point has not run");
        return false;
    }
    engine::FileUtils& files = engine::FileUtils::instance();
    if (!options.writableDir.empty()) files.setWritablePath(options.writableDir);
    files.setSearchPaths(platform::assetSearchPaths(platform::userAssetsDir(options.userAssetsDir), options.assetsDir));

    // A device hands the game its surface before launch, so the view exists already.
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLView::createWithFrameSize(kViewName, options.width, options.height));
    app->initGLContextAttrs();
    if (!app->applicationDidFinishLaunching()) {
        engine::logError(kTag, "the application refused to launch");
        return false;
    }
    return true;
}

// Exceptions are caught here because one that left a thread's function would terminate the
// process.
void run(HeadlessLoop::Options options) {
    LoopState& s = state();
    try {
        if (!launch(options)) {
            finish(s);
            return;
        }
        engine::Director* director = engine::Director::getInstance();
        while (!s.stopRequested) {
            // The step ignores real time: 600 frames pass 10 s to the game however quickly they
            // run.
            director->mainLoop(kFrameSeconds);
            {
                std::lock_guard lock(s.mutex);
                // Counted after mainLoop returns, so frames holds completed frames only.
                ++s.frames;
            }
            s.frameDone.notify_all();
            // Give the threads that post work a chance at the queue.
            std::this_thread::yield();
        }
    } catch (const std::exception& e) {
        engine::logError(kTag, std::string("the frame loop stopped: ") + e.what());
    } catch (...) {
        engine::logError(kTag, "the frame loop stopped on an unknown exception");
    }
    finish(s);
}

}  // namespace

bool HeadlessLoop::start(const Options& options) {
    LoopState& s = state();
    std::unique_lock lock(s.mutex);
    if (s.running) {
        engine::logError(kTag, "not starting a second frame loop");
        return false;
    }
    // A loop that ended on its own (a refused launch) leaves its thread to be joined.
    if (s.thread.joinable()) {
        // Assigning over a joinable std::thread terminates the process, so the old one is joined
        // first. The lock is released meanwhile and another start may get in, hence the second
        // look at running.
        std::thread ended = std::move(s.thread);
        lock.unlock();
        ended.join();
        lock.lock();
        if (s.running) {
            engine::logError(kTag, "not starting a second frame loop");
            return false;
        }
    }
    if (!engine::Application::getInstance()) {
        engine::logError(kTag, "no application to launch: the start entry point has not run");
        return false;
    }
    s.stopRequested = false;
    // Set before the thread exists, so a waitFrames straight after start does not take the loop
    // for ended.
    s.running = true;
    s.frames = 0;
    s.thread = std::thread(run, options);
    return true;
}

void HeadlessLoop::stop() {
    LoopState& s = state();
    s.stopRequested = true;
    std::thread thread;
    {
        std::lock_guard lock(s.mutex);
        // Only the handle is taken under the lock. The loop needs the mutex to count its frame and
        // to finish, so joining while holding it would deadlock.
        thread = std::move(s.thread);
    }
    if (thread.joinable()) thread.join();
}

bool HeadlessLoop::isRunning() { return state().running; }

std::uint64_t HeadlessLoop::frames() {
    LoopState& s = state();
    std::lock_guard lock(s.mutex);
    return s.frames;
}

bool HeadlessLoop::waitFrames(std::uint64_t count, std::chrono::milliseconds timeout) {
    LoopState& s = state();
    std::unique_lock lock(s.mutex);
    const std::uint64_t target = s.frames + count;
    s.frameDone.wait_for(lock, timeout, [&] { return s.frames >= target || !s.running; });
    // The count decides, not the reason for waking: from 10 frames with count 3, a loop that ends
    // at 13 still gives true.
    return s.frames >= target;
}

}  // namespace platform::android
