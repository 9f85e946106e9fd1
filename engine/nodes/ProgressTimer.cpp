/*
 * Shows part of a sprite's picture by drawing it whole under a clip rectangle. The setters keep
 * the percentage, midpoint and rate in range, visibleRect turns them into a rectangle in node
 * space, and draw clips to it. ProgressFromTo animates the bar by feeding it interpolated
 * percentages.
 */
#include "engine/nodes/ProgressTimer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.hpp"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createAutoreleased<ProgressTimer>(sprite); }

bool ProgressTimer::init() { return init(nullptr); }

bool ProgressTimer::init(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

// The size is taken at this moment, so call this again if the sprite's size changes. Null gives a
// zero size and draws nothing.
void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size{});
}

void ProgressTimer::setMidpoint(Vec2 m) { midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)}; }

void ProgressTimer::setBarChangeRate(Vec2 r) { rate_ = {std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f)}; }

void ProgressTimer::setPercentage(float p) {
    // std::clamp would let NaN through and spoil the visible rectangle.
    if (std::isnan(p)) return;
    percentage_ = std::clamp(p, 0.0f, 100.0f);
}

Rect ProgressTimer::visibleRect() const {
    const float alpha = percentage_ / 100.0f;
    // Per axis: the visible share e grows with alpha at the change rate, and it is laid around
    // the midpoint so that the midpoint's share of what is hidden stays on each side.
    const float ex = (1.0f - rate_.x) + rate_.x * alpha;
    // For a 200 x 40 bar at 25 percent with rate (1, 0), ex is 0.25 and ey is 1. Midpoint x 0
    // uncovers x from 0 to 50; midpoint x 0.5 uncovers 75 to 125.
    const float ey = (1.0f - rate_.y) + rate_.y * alpha;
    const float x0 = midpoint_.x * (1.0f - ex), y0 = midpoint_.y * (1.0f - ey);
    const Size s = getContentSize();
    return {x0 * s.width, y0 * s.height, ex * s.width, ey * s.height};
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    if (!sprite_ || !sprite_->getTexture()) return;
    const Rect visible = visibleRect();
    if (visible.empty()) return;
    // Two opacities of 128 give 128 * 128 / 255 = 64.
    const unsigned opacity = static_cast<unsigned>(getOpacity()) * sprite_->getOpacity() / 255u;
    // The clip does the cutting, so the picture is uncovered rather than squeezed. It must be
    // popped after the draw, or it would also cut what is drawn next.
    renderer.pushClip(nodeToTarget, visible);
    renderer.drawTexture(sprite_->getTexture(), nodeToTarget, getContentSize(), static_cast<std::uint8_t>(opacity),
                         sprite_->getColor(), sprite_->getBlendFunc(), sprite_->isFlippedX(), sprite_->isFlippedY());
    renderer.popClip();
}

// ------------------------------------------------------------------------------ ProgressFromTo

ProgressFromTo* ProgressFromTo::create(float seconds, float fromPercentage, float toPercentage) {
    return createAutoreleased<ProgressFromTo>(seconds, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float seconds, float fromPercentage, float toPercentage) {
    setDuration(seconds);
    from_ = fromPercentage;
    to_ = toPercentage;
    return true;
}

void ProgressFromTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressTimer*>(target_)) bar->setPercentage(lerp(from_, to_, t));
}

}  // namespace engine
