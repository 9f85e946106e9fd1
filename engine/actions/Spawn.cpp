/*
 * Starts a list of actions together and advances the unfinished ones by the same dt, finishing
 * when the slowest does. init takes the longest member duration as the group's, which update needs
 * to scale progress for shorter members. A call-back inside a member may stop the group, so both
 * loops watch target_ between members.
 */
#include "engine/actions/Spawn.hpp"

#include <algorithm>

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_.clear();
    duration_ = 0.0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        duration_ = std::max(duration_, a->getDuration());
    }
    return true;
}

void Spawn::start(Node* target) {
    ActionInterval::start(target);
    for (auto& a : actions_) a->start(target);
}

float Spawn::step(float dt) {
    if (isDone()) return dt;
    dt = std::max(0.0f, dt);
    elapsed_ += dt;
    float leftover = dt;
    bool allDone = true;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        FiniteTimeAction* a = actions_[i].get();
        if (a->isDone()) continue;
        const float left = a->step(dt);
        if (!target_) return 0.0f;  // stopped by a call-back inside
        if (a->isDone()) {
            // Only members finishing in this step count, and the smallest remainder belongs to the
            // one that ended last: 0.3 and 0.1 give 0.1.
            leftover = std::min(leftover, left);
            a->stop();
        } else {
            allDone = false;
        }
    }
    if (!allDone) return 0.0f;
    markDone();
    return leftover;
}

void Spawn::update(float t) {
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        FiniteTimeAction* a = actions_[i].get();
        const double d = a->getDuration();
        // In a 2 s group at t = 0.1, a 0.5 s member gets 0.1 * 2 / 0.5 = 0.4, and a zero-length
        // one gets 1.
        float own = 1.0f;
        if (d >= duration_)
            own = t;
        else if (d > 0.0)
            own = std::min(1.0f, static_cast<float>(t * duration_ / d));
        a->update(own);
    }
}

void Spawn::stop() {
    for (auto& a : actions_)
        if (a->getTarget()) a->stop();
    ActionInterval::stop();
}

void Spawn::detach() {
    for (auto& a : actions_) a->detach();
    ActionInterval::detach();
}

}  // namespace engine
