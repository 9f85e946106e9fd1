#pragma once
// The choice on a panel's scrolling strip (the fruits of stage 1, the moulds of stage 3): which
// item a touch that has just ended picked, if it was a tap. Internal to kitchen/*Stage*.cpp and
// kitchen/*Choice*.cpp.

#include <span>

#include "engine/nodes/ScrollView.hpp"
#include "engine/scene/Sprite.hpp"
#include "kitchen/StageServices.hpp"

namespace stagekit {

// A finger that moved this far between down and up was scrolling the strip, not choosing.
inline constexpr float kStripTapSlop = 10.0f;

// The number n of the item tapped, or 0 for none. `items[n]` is item n (slot 0 unused), tagged
// tagBase + n, in the strip's content; `panel` is the strip's parent. The touch is one that
// has just ended: its began and finger are its down and up points.
//
// None when: the strip takes no touches (it stops at the first choice, so that a second tap
// while the panel leaves, a child's double tap, chooses nothing); the finger moved 10 or more;
// the touch ended outside the strip's window (an item half scrolled out answers only on its
// visible part); or no item is under the finger.
inline int tappedStripItem(const StageServices& kitchen, const StageTouch& touch, const engine::Node* panel, const engine::ScrollView* strip,
                           std::span<engine::Sprite* const> items, int tagBase) {
    if (!strip->isTouchEnabled()) return 0;
    if (touch.began.distance(touch.finger) >= kStripTapSlop) return 0;

    const engine::Vec2 world = kitchen.node().convertToWorldSpace(touch.finger);
    const engine::Rect view{strip->getPosition(), strip->getViewSize()};
    if (!view.containsPoint(panel->convertToNodeSpace(world))) return 0;

    const engine::Vec2 content = strip->convertToNodeSpace(world) - strip->getContentOffset();
    for (int n = 1; n < static_cast<int>(items.size()); ++n) {
        const engine::Sprite* item = items[static_cast<std::size_t>(n)];
        if (item && item->getBoundingBox().containsPoint(content) && item->getTag() == tagBase + n) return n;
    }
    return 0;
}

}  // namespace stagekit
