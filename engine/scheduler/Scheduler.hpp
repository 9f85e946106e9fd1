#pragma once
// Timers: functions called every frame, every N seconds, or once after N seconds, each owned
// by a target (a node, usually) and named by a key.
//
// Timing, per timer: the first call comes `delay` seconds after scheduling when a delay is
// given, otherwise one interval later (interval 0: every frame). Then one call per interval,
// keeping the phase: a 0.02 s timer at 60 frames a second fires 5 times in 6 frames. A frame
// longer than the interval still gives one call only (the missed ones are dropped, the phase
// is kept). The function gets the seconds since its previous call (or since scheduling).
// Like actions, a timer scheduled during a frame counts its time from the end of that frame.
//
// Re-entrancy: timer functions may schedule and unschedule any timer, their own included;
// new timers wait for the next frame, removed ones are not called again. The targets of
// timers are paused while they are not in the running scene (Node does that).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    // `repeat` that never ends: the timer runs until it is unscheduled.
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback` every `interval` seconds (0 = every frame), first after `delay` (or one
    // interval when delay is 0), `repeat` more times after the first (kRepeatForever = no end).
    // Scheduling a key the target already has keeps that timer running (its phase and count)
    // and only takes the new interval. `paused` holds every timer of a new target.
    void schedule(Callback callback, void* target, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused);
    // Calls `callback` once, `delay` seconds from now.
    void scheduleOnce(Callback callback, void* target, const std::string& key, float delay, bool paused) {
        schedule(std::move(callback), target, key, 0.0f, 0, delay, paused);
    }

    // Removes one timer (no effect when there is none).
    void unschedule(const std::string& key, const void* target);
    // Removes every timer of the target.
    void unscheduleAllForTarget(const void* target);
    // Moves the target's timers, as they stand, to another scheduler (a node entering another
    // tree): each keeps its interval, repeats and time to its next call; a key the other
    // scheduler already has for the target stays as it is there.
    void handOver(const void* target, Scheduler& to);
    // Removes every timer (the frame loop's reset).
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    // Timers of the target that are still to fire.
    std::size_t timerCount(const void* target) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Marks the start of a frame: timers scheduled from now on count from next frame. The
    // frame loop calls it; update() calls it itself when nobody did since the last update.
    void beginFrame();
    // Advances every timer by dt and calls those that are due, in the order they were scheduled
    // (per target, targets in the order of their first timer).
    void update(float dt);

private:
    struct Timer {
        Callback callback;
        std::string key;
        double interval = 0.0;
        double untilNext = 0.0;     // seconds to the next call
        double sinceLast = 0.0;     // seconds since the previous call
        std::uint64_t callsLeft = 0;  // unused when forever
        bool forever = false;
        std::uint64_t bornFrame = 0;
        bool removed = false;
    };
    struct Entry {
        const void* target = nullptr;
        std::vector<std::shared_ptr<Timer>> timers;
        bool paused = false;
    };

    Entry* find(const void* target) const;
    Timer* findTimer(const std::string& key, const void* target) const;
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const void*, Entry*> index_;
    std::uint64_t frame_ = 0;
    bool frameBegun_ = false;
    bool updating_ = false;
};

}  // namespace engine
