/*
 * Drives an inner action through start, step and stop cycles and carries the time one cycle leaves
 * over into the next. The counted and the endless form share one loop and differ in the limit they
 * pass. The counted form can be driven by frame time or by progress; both routes lead to advance,
 * which adds to elapsed_ and steps the inner action together.
 */
#include "engine/actions/Repeat.hpp"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Steps `inner` through as many cycles as dt holds. Returns the time left once `limit` cycles
// are complete (done = true), 0 otherwise. `alive` tells whether the owner is still running
// after each step (a call-back may stop it).
template <class Alive>
float runCycles(FiniteTimeAction& inner, Node* target, std::uint64_t& completed, std::uint64_t limit, float dt,
                bool& done, Alive alive) {
    float remaining = dt;
    // A cycle without length uses up no time, so an endless repeat of one would never leave the
    // loop; ranTimelessCycle ends the call after one cycle.
    const bool timeless = inner.getDuration() <= kActionTimeTolerance;
    bool ranTimelessCycle = false;
    // With a cycle of 0.4 s and dt = 1.0, two cycles complete and the third is left running with
    // about 0.2 s used.
    while (true) {
        if (timeless && ranTimelessCycle) return 0.0f;
        remaining = inner.step(remaining);
        // Asked before anything else touches inner, so an owner stopped by a call-back does not
        // start another cycle.
        if (!alive()) return 0.0f;
        if (!inner.isDone()) return 0.0f;
        inner.stop();
        ++completed;
        if (completed >= limit) {
            done = true;
            return remaining;
        }
        inner.start(target);
        ranTimelessCycle = true;
    }
}

}  // namespace

// ------------------------------------------------------------------------------ Repeat

Repeat* Repeat::create(FiniteTimeAction* inner, std::uint64_t times) { return createAutoreleased<Repeat>(inner, times); }

bool Repeat::init(FiniteTimeAction* inner, std::uint64_t times) {
    if (!inner) return false;
    inner_ = inner;
    times_ = times;
    duration_ = inner->getDuration() * static_cast<double>(times);
    return true;
}

void Repeat::start(Node* target) {
    ActionInterval::start(target);
    completed_ = 0;
    if (times_ > 0) inner_->start(target);
}

float Repeat::step(float dt) { return advance(dt); }

float Repeat::advance(float dt) {
    // Already finished, so all of dt goes back to the caller for whatever follows.
    if (isDone()) return dt;
    dt = std::max(0.0f, dt);
    elapsed_ += dt;
    if (times_ == 0) {
        markDone();
        return dt;
    }
    bool done = false;
    const float left = runCycles(*inner_, target_, completed_, times_, dt, done, [this] { return target_ != nullptr; });
    if (done) markDone();
    return left;
}

void Repeat::update(float t) {
    const double wanted = std::clamp(t, 0.0f, 1.0f) * duration_;
    // With a duration of 2 s, t = 0.5 means 1 s; if 0.8 s have run, 0.2 s are added. The second
    // condition allows a step of 0 s at the end, without which a repeat of duration 0 would never
    // finish here.
    if (wanted > elapsed_ || (t >= 1.0f && !isDone())) advance(static_cast<float>(std::max(0.0, wanted - elapsed_)));
}

void Repeat::stop() {
    // With 0 cycles the inner action was never started, so it is stopped only while it has a
    // target.
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void Repeat::detach() {
    inner_->detach();
    ActionInterval::detach();
}

// ------------------------------------------------------------------------------ RepeatForever

RepeatForever* RepeatForever::create(FiniteTimeAction* inner) { return createAutoreleased<RepeatForever>(inner); }

bool RepeatForever::init(FiniteTimeAction* inner) {
    if (!inner) return false;
    inner_ = inner;
    return true;
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    completed_ = 0;
    inner_->start(target);
}

float RepeatForever::step(float dt) {
    bool done = false;
    // The limit is too large to be reached in practice, so done is not looked at afterwards.
    runCycles(*inner_, target_, completed_, std::numeric_limits<std::uint64_t>::max(), std::max(0.0f, dt), done,
              [this] { return target_ != nullptr; });
    return 0.0f;
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::detach() {
    inner_->detach();
    Action::detach();
}

}  // namespace engine
