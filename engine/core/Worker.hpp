#pragma once
// One background thread for slow work that must not stall a frame (encoding and writing
// pictures, reading folders). Jobs run one at a time, in posting order, so two jobs on the same
// files never race each other.
//
// A job sees none of the scene graph: it takes plain values (pixels, paths), and hands its result
// back with the tree's postTask (engine/scene/SceneTree.hpp), which runs it on the main thread at
// the start of a frame. Nothing reference-counted (nodes, textures) may be created, kept or released inside a job.
//
// The thread starts with the first job. Leaving the process finishes every job already posted
// (a cake half written when the window closes is written whole) before the thread is joined.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class Worker {
public:
    using Job = std::function<void()>;

    static Worker& instance();

    // Queues the job behind those already posted. Any thread, jobs included (a job posted by a
    // job runs after the jobs queued before it). An empty job is ignored.
    void post(Job job);
    // Blocks until every job posted so far, and every job those post, has finished. Never call
    // it from a job (it would wait for itself). The headless driver calls it before each frame,
    // so that a job posted in one frame has handed its result over by the next one, as on a
    // device where the work takes less than a frame: runs stay repeatable.
    void waitUntilIdle();
    // Jobs queued or running.
    std::size_t pending() const;

    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

private:
    Worker() = default;
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a job arrived, or the worker is stopping
    std::condition_variable idle_;  // the queue ran dry
    std::deque<Job> jobs_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
