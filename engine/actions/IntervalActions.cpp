/*
 * Gives each timed action the same three-stage life: init stores the duration and goal, start
 * reads the target's current value, and update maps progress t to a new value and writes it to the
 * target. Because the starting value is read in start and not in init, one action object can run
 * again, or run late in a chain, from whatever the node shows then. Updates compute from the
 * stored start and t rather than adding small steps, so frame rate does not build up error. MoveBy
 * and JumpBy also carry their last written position from one update to the next.
 */
#include "engine/actions/IntervalActions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.hpp"

namespace engine {

// ------------------------------------------------------------------------------ DelayTime

DelayTime* DelayTime::create(float seconds) { return createAutoreleased<DelayTime>(seconds); }

bool DelayTime::init(float seconds) {
    setDuration(seconds);
    return true;
}

// ------------------------------------------------------------------------------ MoveTo

MoveTo* MoveTo::create(float seconds, Vec2 position) { return createAutoreleased<MoveTo>(seconds, position); }

bool MoveTo::init(float seconds, Vec2 position) {
    setDuration(seconds);
    end_ = position;
    return true;
}

void MoveTo::start(Node* target) {
    ActionInterval::start(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    // Both axes are written outright from the stored ends, so a position set by other code between
    // updates is lost, unlike in MoveBy.
    target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

// ------------------------------------------------------------------------------ MoveBy

MoveBy* MoveBy::create(float seconds, Vec2 offset) { return createAutoreleased<MoveBy>(seconds, offset); }

bool MoveBy::init(float seconds, Vec2 offset) {
    setDuration(seconds);
    offset_ = offset;
    return true;
}

void MoveBy::start(Node* target) {
    ActionInterval::start(target);
    // Setting previous_ to the same point makes the shift found by the first update zero.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since the last update shifts the whole path; without such a
    // change the shift is exactly zero and the move lands exactly on start + offset.
    start_ += target_->getPosition() - previous_;
    // With start (0, 0) and offset (100, 0), t = 0.5 writes x = 50. If a drag then puts the node
    // at 60, the next update moves start_ to 10 and the run ends at 110.
    const Vec2 p = start_ + offset_ * t;
    target_->setPosition(p);
    previous_ = p;
}

MoveBy* MoveBy::reverse() const { return MoveBy::create(static_cast<float>(duration_), -offset_); }

// ------------------------------------------------------------------------------ JumpBy

JumpBy* JumpBy::create(float seconds, Vec2 offset, float height, unsigned jumps) {
    return createAutoreleased<JumpBy>(seconds, offset, height, jumps);
}

bool JumpBy::init(float seconds, Vec2 offset, float height, unsigned jumps) {
    setDuration(seconds);
    offset_ = offset;
    height_ = height;
    jumps_ = jumps;
    return true;
}

void JumpBy::start(Node* target) {
    ActionInterval::start(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Each hop is the parabola 4·h·f·(1 − f) over its share f of the time; at t = 1 the hop
    // phase is 0 again, so the landing is exact.
    const float f = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // With 2 jumps, t = 0.25 gives f = 0.5 and the full height, while t = 0.5 gives f = 0, a
    // touchdown halfway. With 0 jumps f stays 0 and the path is a straight line.
    const float lift = height_ * 4.0f * f * (1.0f - f);
    // previous_ includes the lift, so the hop itself is not mistaken for an outside move.
    start_ += target_->getPosition() - previous_;
    const Vec2 p = start_ + Vec2(offset_.x * t, offset_.y * t + lift);
    target_->setPosition(p);
    previous_ = p;
}

// Only the offset is negated; the height keeps its sign, so the way back hops to the same side.
JumpBy* JumpBy::reverse() const {
    return JumpBy::create(static_cast<float>(duration_), -offset_, height_, jumps_);
}

// ------------------------------------------------------------------------------ ScaleTo

ScaleTo* ScaleTo::create(float seconds, float scale) { return createAutoreleased<ScaleTo>(seconds, scale, scale); }

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(seconds, scaleX, scaleY);
}

bool ScaleTo::init(float seconds, float scaleX, float scaleY) {
    setDuration(seconds);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

void ScaleTo::start(Node* target) {
    ActionInterval::start(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

// ------------------------------------------------------------------------------ RotateTo

RotateTo* RotateTo::create(float seconds, float degrees) { return createAutoreleased<RotateTo>(seconds, degrees); }

bool RotateTo::init(float seconds, float degrees) {
    setDuration(seconds);
    end_ = degrees;
    return true;
}

void RotateTo::start(Node* target) {
    ActionInterval::start(target);
    start_ = target->getRotation();
    // fmod leaves a turn strictly between -360 and 360, so one correction is enough. From 350 to
    // 10 the raw -340 becomes 20; from 10 to 350 the raw 340 becomes -20. A turn of exactly 180
    // either way keeps its sign.
    turn_ = std::fmod(end_ - start_, 360.0f);
    if (turn_ > 180.0f) turn_ -= 360.0f;
    if (turn_ < -180.0f) turn_ += 360.0f;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // start + turn differs from the asked angle by whole turns only; ending on the asked
    // angle itself keeps the value the game reads back.
    target_->setRotation(t == 1.0f ? end_ : start_ + turn_ * t);
}

// ------------------------------------------------------------------------------ RotateBy

RotateBy* RotateBy::create(float seconds, float degrees) { return createAutoreleased<RotateBy>(seconds, degrees); }

bool RotateBy::init(float seconds, float degrees) {
    setDuration(seconds);
    angle_ = degrees;
    return true;
}

void RotateBy::start(Node* target) {
    ActionInterval::start(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // The angle is not reduced by whole turns, so 720 really spins twice.
    target_->setRotation(start_ + angle_ * t);
}

RotateBy* RotateBy::reverse() const { return RotateBy::create(static_cast<float>(duration_), -angle_); }

// ------------------------------------------------------------------------------ FadeTo

FadeTo* FadeTo::create(float seconds, std::uint8_t opacity) { return createAutoreleased<FadeTo>(seconds, opacity); }

bool FadeTo::init(float seconds, std::uint8_t opacity) {
    setDuration(seconds);
    end_ = opacity;
    return true;
}

void FadeTo::start(Node* target) {
    ActionInterval::start(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    if (t == 1.0f) {
        target_->setOpacity(end_);
        return;
    }
    // Rounding comes before the cast, which would cut off the fraction: halfway from 0 to 255 is
    // 127.5 and becomes 128. The clamp matters when an easing pushes t outside 0..1, since
    // converting an out-of-range float to uint8_t is undefined.
    const float v = std::round(lerp(static_cast<float>(start_), static_cast<float>(end_), t));
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)));
}

// Only the goal is fixed; the fade begins at the node's current opacity, so a node already at 255
// shows no change.
FadeIn* FadeIn::create(float seconds) { return createAutoreleased<FadeIn>(seconds, std::uint8_t{255}); }

FadeOut* FadeOut::create(float seconds) { return createAutoreleased<FadeOut>(seconds, std::uint8_t{0}); }

}  // namespace engine
