#include "engine/core/Worker.hpp"

#include <utility>

namespace engine {

namespace {
// A browser page without shared memory has one thread: the jobs wait for the next
// waitUntilIdle, which the page calls before every frame, and run there.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kOwnThread = false;
#else
constexpr bool kOwnThread = true;
#endif
}  // namespace

Worker& Worker::instance() {
    static Worker worker;
    return worker;
}

Worker::~Worker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Worker::post(Job job) {
    if (!job) return;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (kOwnThread && !thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_one();
}

void Worker::waitUntilIdle() {
    if (!kOwnThread) {
        // Jobs posted by a job run in this same call, after the ones before them.
        std::unique_lock lock(mutex_);
        while (!jobs_.empty()) {
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            try {
                job();
            } catch (...) {
            }
            job = nullptr;
            lock.lock();
        }
        return;
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

std::size_t Worker::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + running_;
}

void Worker::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Stopping still runs what was posted: a picture being kept is written whole.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        // A job that throws (out of memory) loses its own work, never the worker.
        try {
            job();
        } catch (...) {
        }
        // Whatever the job captured goes before the worker counts as idle.
        job = nullptr;
        lock.lock();
        --running_;
        if (jobs_.empty() && running_ == 0) idle_.notify_all();
    }
}

}  // namespace engine
