/*
 * Scrolls clipped content by moving a container node, whose position is the only record of the
 * offset: drags, animations and glides all write to it. The touch callbacks feed beginDrag, dragTo
 * and endDrag, which collect movement; the timer's update turns that into a speed, and after
 * release into a glide. The flags dragging_, animating_ and gliding_ choose what update does, in
 * that order of precedence. onEnter starts the timer and registers the listener, onExit stops the
 * timer and any drag.
 */
#include "engine/nodes/ScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Touch.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {
namespace {

constexpr const char* kUpdateKey = "ScrollView.update";
constexpr float kAnimatedOffsetSeconds = 0.15f;
// Gliding after a fling keeps 95 % of its speed per 1/60 s and stops below a few points a second:
// a short, soft run-out rather than a long coast.
constexpr float kGlideKeptPerFrame = 0.95f;
constexpr float kGlideStopSpeed = 12.0f;
constexpr float kMaxGlideSpeed = 6000.0f;

}  // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create(Size viewSize) { return createAutoreleased<ScrollView>(viewSize); }

bool ScrollView::init() { return init(Size{200, 200}); }

bool ScrollView::init(Size viewSize) {
    if (!Node::init()) return false;
    // The container has to exist before setContentSize below, which passes the size on to it.
    container_ = Node::create();
    if (!container_) return false;
    Node::addChild(container_.get());
    viewSize_ = viewSize;
    setContentSize(viewSize);
    return true;
}

void ScrollView::setContentSize(Size s) {
    Node::setContentSize(s);
    if (container_) container_->setContentSize(s);
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

void ScrollView::setContentOffset(Vec2 offset) {
    animating_ = false;
    gliding_ = false;
    container_->setPosition(offset);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated)
        setContentOffsetInDuration(offset, kAnimatedOffsetSeconds);
    else
        setContentOffset(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float duration) {
    // The negated comparison also sends NaN here; update divides by the duration, so it must be
    // above zero.
    if (!(duration > 0.0f)) {
        setContentOffset(offset);
        return;
    }
    gliding_ = false;
    animating_ = true;
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animDuration_ = duration;
    animElapsed_ = 0;
}

Vec2 ScrollView::minContainerOffset() const {
    const Size c = container_->getContentSize();
    const float w = c.width * container_->getScaleX(), h = c.height * container_->getScaleY();
    // In a 200-wide view, content 500 wide at scale 1 gives -300, while content 150 wide gives
    // min(0, 50) = 0 and stays put. The cap also keeps the lower bound at or below 0, as
    // std::clamp requires in clampToBounds and update.
    return {std::min(0.0f, viewSize_.width - w), std::min(0.0f, viewSize_.height - h)};
}

Vec2 ScrollView::clampToBounds(Vec2 offset) const {
    const Vec2 lo = minContainerOffset();
    return {std::clamp(offset.x, lo.x, 0.0f), std::clamp(offset.y, lo.y, 0.0f)};
}

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    // Also stops a glide; later events of the same touch find dragging_ false and do nothing.
    if (!enabled) cancelDrag();
}

bool ScrollView::visibleChain() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool ScrollView::beginDrag(Vec2 p) {
    if (!touchEnabled_ || dragging_ || !isRunning() || !visibleChain()) return false;
    if (touchGate_ && !touchGate_()) return false;
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(p)) return false;
    dragging_ = true;
    animating_ = false;
    gliding_ = false;
    lastPoint_ = p;
    frameDelta_ = {};
    velocity_ = {};
    return true;
}

void ScrollView::dragTo(Vec2 p) {
    if (!dragging_) return;
    Vec2 delta = p - lastPoint_;
    lastPoint_ = p;
    if (direction_ == Direction::Horizontal) delta.y = 0;
    if (direction_ == Direction::Vertical) delta.x = 0;
    const Vec2 before = getContentOffset();
    Vec2 next = before + delta;
    // Only the axes that move keep to the bounds; an offset set by the game on the other axis
    // stays as it was.
    const Vec2 bounded = clampToBounds(next);
    if (delta.x != 0) next.x = bounded.x;
    if (delta.y != 0) next.y = bounded.y;
    container_->setPosition(next);
    // Counts the movement after clamping, not the finger's: from offset -5, a drag of +20 stops at
    // 0 and adds 5, so pushing against a bound builds up no speed for the glide.
    frameDelta_ += next - before;
}

void ScrollView::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    // velocity_ dates from the last update during the drag, so a finger that rests for a frame
    // before lifting leaves 0 and no glide. A faster fling than the cap is scaled on both axes
    // alike, keeping its direction: 8000 is multiplied by 0.75.
    const float speed = std::hypot(velocity_.x, velocity_.y);
    if (speed > kMaxGlideSpeed) velocity_ = velocity_ * (kMaxGlideSpeed / speed);
    gliding_ = speed > kGlideStopSpeed;
}

void ScrollView::cancelDrag() {
    dragging_ = false;
    gliding_ = false;
}

void ScrollView::update(float dt) {
    // Skips zero, negative and NaN steps; the drag branch divides by dt.
    if (!(dt > 0.0f)) return;
    if (dragging_) {
        // The speed of the finger over the last frame, for the glide after release.
        velocity_ = frameDelta_ * (1.0f / dt);
        frameDelta_ = {};
        return;
    }
    if (animating_) {
        animElapsed_ += dt;
        const float t = std::min(1.0f, animElapsed_ / animDuration_);
        container_->setPosition(animFrom_ + (animTo_ - animFrom_) * t);
        if (t >= 1.0f) animating_ = false;
        return;
    }
    // The decay's exponent is dt in sixtieths of a second, so the slowing does not depend on the
    // frame rate: 1/60 s keeps 0.95 of the speed, 1/30 s keeps 0.9025.
    if (gliding_) {
        // Glide on, slowing down; an axis that reaches a bound stops there.
        velocity_ = velocity_ * std::pow(kGlideKeptPerFrame, dt * 60.0f);
        const Vec2 lo = minContainerOffset();
        Vec2 next = getContentOffset() + velocity_ * dt;
        // An axis without speed is left alone, so an offset set outside the bounds on it stays.
        if (velocity_.x != 0 && (next.x < lo.x || next.x > 0)) {
            next.x = std::clamp(next.x, lo.x, 0.0f);
            velocity_.x = 0;
        }
        if (velocity_.y != 0 && (next.y < lo.y || next.y > 0)) {
            next.y = std::clamp(next.y, lo.y, 0.0f);
            velocity_.y = 0;
        }
        container_->setPosition(next);
        if (std::hypot(velocity_.x, velocity_.y) < kGlideStopSpeed) gliding_ = false;
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToTarget) {
    if (!isVisible()) return;
    // The early return above comes before this push, so each push meets its pop below.
    renderer.pushClip(parentToTarget * getNodeToParentTransform(), Rect(0, 0, viewSize_.width, viewSize_.height));
    Node::visit(renderer, parentToTarget);
    renderer.popClip();
}

void ScrollView::onEnter() {
    Node::onEnter();
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { update(dt); }, kUpdateKey);
    // (Re)registered on every entry: clean-up on removal unregisters a node's listeners.
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        if (!listener_) return;
        listener_->setSwallowTouches(false);  // the kitchen under the strip hears every touch too
        listener_->onTouchBegan = [this](Touch* t, Event*) {
            // A refused touch must not change dragTouchId_, which may still name the finger that
            // is dragging.
            if (!beginDrag(convertTouchToNodeSpace(*t))) return false;
            dragTouchId_ = t->getId();
            return true;
        };
        listener_->onTouchMoved = [this](Touch* t, Event*) {
            if (t->getId() == dragTouchId_) dragTo(convertTouchToNodeSpace(*t));
        };
        listener_->onTouchEnded = [this](Touch* t, Event*) {
            if (t->getId() != dragTouchId_) return;
            endDrag();
            dragTouchId_ = -1;
        };
        listener_->onTouchCancelled = [this](Touch* t, Event*) {
            if (t->getId() != dragTouchId_) return;
            cancelDrag();
            dragTouchId_ = -1;
        };
    }
    if (!listener_->isRegistered())
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void ScrollView::onExit() {
    unschedule(kUpdateKey);
    // Drops a drag whose end may not arrive after the node has left; an animation keeps its state
    // and goes on after the next onEnter.
    cancelDrag();
    Node::onExit();
}

}  // namespace engine
