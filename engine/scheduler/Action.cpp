/*
 * Turns the seconds passed to step into calls of update, with each start clearing the state of the
 * previous run.
 */
#include "engine/scheduler/Action.hpp"

#include <algorithm>

namespace engine {

void Action::start(Node* target) {
    target_ = target;
    done_ = false;
}

void Action::stop() { target_ = nullptr; }

void Action::detach() { target_ = nullptr; }

void ActionInterval::start(Node* target) {
    Action::start(target);
    elapsed_ = 0.0;
}

void ActionInterval::setDuration(float seconds) { duration_ = std::max(0.0, static_cast<double>(seconds)); }

float ActionInterval::step(float dt) {
    if (isDone()) return dt;
    elapsed_ += std::max(0.0f, dt);
    // A zero duration always ends here, so the division below never sees it.
    if (elapsed_ + kActionTimeTolerance >= duration_) {
        markDone();
        update(1.0f);
        // With duration 1.0, elapsed 0.9 and dt 0.25, elapsed becomes 1.15 and about 0.15 s is
        // handed back.
        return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0.0f;
}

void ActionInstant::start(Node* target) {
    FiniteTimeAction::start(target);
    fired_ = false;
}

float ActionInstant::step(float dt) {
    if (isDone()) return dt;
    markDone();
    update(1.0f);
    return dt;
}

void ActionInstant::update(float) {
    // Later progress calls do nothing until start clears fired_.
    if (fired_ || !target_) return;
    fired_ = true;
    fire();
}

}  // namespace engine
