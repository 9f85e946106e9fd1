#pragma once
// What the decoration stage's two sources share beyond the kitchen's stage kit: its drawing
// orders and the finger's square. Internal to kitchen/Decoration*.cpp.

#include "engine/math/Geometry.hpp"
#include "kitchen/StageKit.hpp"

namespace decorationstage {

using namespace stagekit;

// ---------------------------------------------------------------- drawing order on the kitchen
// Topping and pieces over the cover (z 2); the dragged piece over them all.
inline constexpr int kPieceZ = 3;
inline constexpr int kDraggedPieceZ = 5;

// ---------------------------------------------------------------- sounds
inline constexpr const char* kPanelEntrySound = "Panel Entry.mp3";
inline constexpr const char* kPanelExitSound = "Panel Exit.mp3";

// The cover is refilled from the cake snapshot this long after it was taken: the snapshot file
// is written during the next drawing pass.
inline constexpr float kRefillAfterSnapshot = 0.01f;

// The 30 × 30 square whose lower-left corner is the finger: what paints, drags and drops fruit.
inline engine::Rect fingerSquare(engine::Vec2 finger) { return {finger, {30, 30}}; }

}  // namespace decorationstage
