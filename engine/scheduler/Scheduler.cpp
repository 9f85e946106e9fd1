/*
 * Counts down the seconds to each timer's next call and runs the functions that are due. Timers
 * are grouped by target in entries_, with index_ as the lookup by address. Removal sets a flag
 * that findTimer and update respect, and compact later erases the timer, after the pass if one is
 * running. The frame counter holds back timers scheduled in the current frame.
 */
#include "engine/scheduler/Scheduler.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Summed frame times are a hair off their decimal values; a timer that close to due is due.
constexpr double kTimerTolerance = 1e-5;

}  // namespace

Scheduler::~Scheduler() = default;

Scheduler::Entry* Scheduler::find(const void* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (const auto& t : e->timers)
        if (!t->removed && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
    // An empty function is ignored even when the key exists, so that timer keeps its old interval.
    if (!callback) return;
    const double every = std::max(0.0, static_cast<double>(interval));
    if (Timer* existing = findTimer(key, target)) {
        // Used from the next re-arming on; the countdown under way is untouched, and the new
        // function, repeat and delay are dropped.
        existing->interval = every;
        return;
    }
    Entry* e = find(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
        e->paused = paused;
        index_[target] = e;
    }
    auto t = std::make_shared<Timer>();
    t->callback = std::move(callback);
    t->key = key;
    t->interval = every;
    // With neither delay nor interval this is 0, so the timer is due in the first frame that
    // counts for it.
    t->untilNext = delay > 0.0f ? static_cast<double>(delay) : every;
    t->forever = repeat == kRepeatForever;
    // A repeat of 2 gives 3 calls. Widening before the addition keeps the largest repeat from
    // wrapping to 0.
    t->callsLeft = static_cast<std::uint64_t>(repeat) + 1;
    t->bornFrame = frame_;
    e->timers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Timer* t = findTimer(key, target)) t->removed = true;
    if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    Entry* e = find(target);
    if (!e) return;
    // The entry itself stays until compact, so a timer scheduled for the target before then joins
    // it and shares its pause state.
    for (auto& t : e->timers) t->removed = true;
    if (!updating_) compact();
}

void Scheduler::handOver(const void* target, Scheduler& to) {
    Entry* e = find(target);
    if (!e || &to == this) return;
    for (auto& t : e->timers) {
        if (t->removed) continue;
        // Marked before the key check, so the timer leaves this scheduler even when the other one
        // already has its key.
        t->removed = true;
        if (to.findTimer(t->key, target)) continue;
        Entry* there = to.find(target);
        if (!there) {
            to.entries_.push_back(std::make_unique<Entry>());
            there = to.entries_.back().get();
            there->target = target;
            there->paused = e->paused;
            to.index_[target] = there;
        }
        // A copy: the function may be the one running now (a timer that moves its own node).
        auto moved = std::make_shared<Timer>(*t);
        moved->removed = false;
        // Scheduled during this frame: waits for the next one there too; otherwise due at once.
        const bool thisFrame = moved->bornFrame >= frame_;
        // With frame_ 10 here and 3 there, a timer born in 10 gets 3 and counts from frame 4; one
        // born in 7 gets 2 and counts in frame 3 already. Frame 0 is kept as it is because
        // subtracting would wrap around.
        moved->bornFrame = thisFrame || to.frame_ == 0 ? to.frame_ : to.frame_ - 1;
        there->timers.push_back(std::move(moved));
    }
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& e : entries_)
        for (auto& t : e->timers) t->removed = true;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const { return findTimer(key, target) != nullptr; }

std::size_t Scheduler::timerCount(const void* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    return static_cast<std::size_t>(
        std::count_if(e->timers.begin(), e->timers.end(), [](const auto& t) { return !t->removed; }));
}

void Scheduler::pauseTarget(const void* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    const Entry* e = find(target);
    return e && e->paused;
}

void Scheduler::beginFrame() {
    ++frame_;
    frameBegun_ = true;
}

void Scheduler::update(float dt) {
    if (updating_) return;
    if (!frameBegun_) beginFrame();
    updating_ = true;
    // A negative dt counts as 0, so countdowns never run backwards.
    const double step = std::max(0.0f, dt);
    const std::size_t entryCount = entries_.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry* e = entries_[i].get();
        for (std::size_t j = 0; j < e->timers.size(); ++j) {
            // Tested before each timer, since a function may pause its own target; the remaining
            // timers then gain no time in this pass.
            if (e->paused) break;
            // Held for the call: the function may unschedule its own timer.
            std::shared_ptr<Timer> t = e->timers[j];
            if (t->removed || t->bornFrame >= frame_) continue;
            t->sinceLast += step;
            t->untilNext -= step;
            // A 0.02 s timer at 60 frames a second goes to 0.0033 and waits, then to -0.0133 and
            // fires, which re-arms it at 0.0067. After three more calls it reaches about 0 in the
            // sixth frame, where the tolerance makes it fire.
            if (t->untilNext > kTimerTolerance) continue;
            const float passed = static_cast<float>(t->sinceLast);
            t->sinceLast = 0.0;
            // Flagged before the last call, so the function already finds its key free and can
            // schedule it afresh.
            if (!t->forever && --t->callsLeft == 0) t->removed = true;
            t->untilNext += t->interval;
            // With interval 0.1, untilNext 0.02 and a step of 0.35, re-arming gives -0.23; fmod
            // leaves -0.03 and adding the interval gives 0.07, the next point on the old rhythm.
            // Interval 0 resets to 0, so no debt builds up.
            if (t->untilNext <= kTimerTolerance) {
                // Late by more than an interval: one call now, the missed ones dropped, the
                // phase kept.
                t->untilNext = t->interval > kTimerTolerance ? std::fmod(t->untilNext, t->interval) + t->interval : 0.0;
            }
            // The timer is fully re-armed by now, so a handOver from inside the function copies a
            // countdown ready for the next call.
            t->callback(passed);
        }
    }
    updating_ = false;
    frameBegun_ = false;
    compact();
}

void Scheduler::compact() {
    // A timer's function may hold the last reference to a node, whose destruction comes back
    // here: the lists are made consistent first and the functions destroyed last.
    std::vector<std::shared_ptr<Timer>> released;
    for (auto& e : entries_) {
        auto& timers = e->timers;
        for (auto& t : timers)
            if (t->removed) released.push_back(std::move(t));
        // Moving a shared_ptr out leaves null behind, which is what marks the timers to erase
        // here.
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return !t; }), timers.end());
    }
    std::vector<std::unique_ptr<Entry>> keep;
    keep.reserve(entries_.size());
    for (auto& e : entries_) {
        if (e->timers.empty()) {
            index_.erase(e->target);
            continue;
        }
        // Only the owning pointer moves; the entry keeps its address, so index_ stays valid.
        keep.push_back(std::move(e));
    }
    entries_ = std::move(keep);
    released.clear();
}

}  // namespace engine
