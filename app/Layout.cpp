/*
 * Measures the window against a 768 by 1024 design, turned to match it: 1024 wide and 768 high
 * gives 1024/1024 and 768/768.
 */
#include "app/Layout.hpp"

#include "engine/scene/SceneTree.hpp"

namespace {
constexpr float kShortSide = 768.0f;
constexpr float kLongSide = 1024.0f;

engine::Size windowSize() { return engine::SceneTree::primary().visibleSize(); }
}  // namespace

// A square window counts as long on both axes: both ratios divide by 1024.
float designRatioX() {
    const engine::Size s = windowSize();
    return s.width / (s.height > s.width ? kShortSide : kLongSide);
}

float designRatioY() {
    const engine::Size s = windowSize();
    return s.height / (s.width > s.height ? kShortSide : kLongSide);
}

float layoutScale() { return (designRatioX() + designRatioY()) * 0.5f; }
