/*
 * Passes tasks between threads through one locked vector, emptied by swapping.
 */
#include "engine/core/TaskQueue.hpp"

namespace engine {

void TaskQueue::post(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t TaskQueue::runPending() {
    std::vector<Task> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
    }
    // Runs unlocked, since a task that posts would otherwise lock mutex_ twice.
    for (Task& t : batch) t();
    return batch.size();
}

void TaskQueue::clear() {
    // Declared before the lock, so destructors of captured values run with mutex_ free.
    std::vector<Task> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(tasks_);
}

std::size_t TaskQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

}  // namespace engine
