/*
 * Forwards start, stop and detach to an inner action and reshapes only the progress passed to
 * update, so a concrete ease supplies just its curve.
 */
#include "engine/actions/EaseActions.hpp"

#include "engine/actions/Easing.hpp"

namespace engine {

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    duration_ = inner->getDuration();
    return true;
}

void ActionEase::start(Node* target) {
    ActionInterval::start(target);
    inner_->start(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::detach() {
    inner_->detach();
    ActionInterval::detach();
}

void ActionEase::update(float t) {
    if (!target_) return;
    // The eased value is passed on unclamped: at t = 0.5 the back-out curve gives about 1.09, so
    // the inner action has to cope with progress outside 0..1.
    inner_->update(ease(t));
}

EaseBackIn* EaseBackIn::create(ActionInterval* inner) { return createAutoreleased<EaseBackIn>(inner); }
float EaseBackIn::ease(float t) const { return easeBackIn(t); }

EaseBackOut* EaseBackOut::create(ActionInterval* inner) { return createAutoreleased<EaseBackOut>(inner); }
float EaseBackOut::ease(float t) const { return easeBackOut(t); }

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* inner, float period) {
    return createAutoreleased<EaseElasticInOut>(inner, period);
}

bool EaseElasticInOut::init(ActionInterval* inner, float period) {
    // Set before the null check in initWithAction, which alone decides whether init succeeds.
    period_ = period;
    return initWithAction(inner);
}

float EaseElasticInOut::ease(float t) const { return easeElasticInOut(t, period_); }

}  // namespace engine
