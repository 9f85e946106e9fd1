#pragma once
// Work handed to the main thread: any thread may post; the main thread runs what was posted,
// in posting order, once per frame. Tasks posted while the queue runs wait for the next run.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class TaskQueue {
public:
    using Task = std::function<void()>;

    // Thread-safe.
    void post(Task task);
    // Runs everything posted before this call; returns how many tasks ran. Main thread only.
    std::size_t runPending();
    // Drops everything not run yet.
    void clear();
    // Thread-safe.
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace engine
