#pragma once
// The hit test of every home and popup button: its bounding box, edges included.

#include "engine/scene/Node.hpp"

// A button at scale 0 has an empty box and cannot be touched, even on its very anchor.
inline bool buttonTouched(const engine::Node* button, engine::Vec2 point) {
    if (!button) return false;
    const engine::Rect box = button->getBoundingBox();
    return !box.empty() && box.containsPoint(point);
}
