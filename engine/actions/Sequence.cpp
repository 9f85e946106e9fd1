/*
 * Runs a list of actions in order with current_ marking the active one. Frame time and eased
 * progress both go through advance, which hands unused time from each finished step to the next.
 * Once current_ equals the list size, no step is active.
 */
#include "engine/actions/Sequence.hpp"

#include <algorithm>

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_.clear();
    duration_ = 0.0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        duration_ += a->getDuration();
    }
    return true;
}

void Sequence::start(Node* target) {
    ActionInterval::start(target);
    current_ = 0;
    if (!actions_.empty()) actions_.front()->start(target);
}

float Sequence::step(float dt) { return advance(dt); }

float Sequence::advance(float dt) {
    if (isDone()) return dt;
    dt = std::max(0.0f, dt);
    elapsed_ += dt;
    float remaining = dt;
    // With steps of 0.3 s and 0.5 s and dt = 0.4, the first hands back about 0.1 s, which the
    // second receives in the same call.
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        remaining = a->step(remaining);
        // A call-back inside may have stopped every action of the node, this one included.
        if (!target_) return 0.0f;
        if (!a->isDone()) return 0.0f;
        a->stop();
        ++current_;
        // Started only after the previous step has stopped, so it reads the values that step left
        // on the target.
        if (current_ < actions_.size()) actions_[current_]->start(target_);
    }
    markDone();
    return remaining;
}

void Sequence::update(float t) {
    // Driven by a progress (inside an easing): forward only, by the time that progress means.
    const double wanted = std::clamp(t, 0.0f, 1.0f) * duration_;
    if (wanted > elapsed_ || (t >= 1.0f && !isDone())) advance(static_cast<float>(std::max(0.0, wanted - elapsed_)));
}

void Sequence::stop() {
    // Steps before current_ were stopped as they finished and later ones have not started, so only
    // this one needs stopping.
    if (current_ < actions_.size()) actions_[current_]->stop();
    ActionInterval::stop();
}

void Sequence::detach() {
    for (auto& a : actions_) a->detach();
    ActionInterval::detach();
}

}  // namespace engine
