#pragma once
// What the fruit stage's three sources share beyond the kitchen's stage kit: the states it keeps
// in opacities, the knife's pictures and the hand's reach. Internal to kitchen/Fruit*.cpp.

#include <cstdint>

#include "app/GameState.hpp"
#include "kitchen/StageKit.hpp"

namespace fruitstage {

using namespace stagekit;

// ---------------------------------------------------------------- state kept in opacities
inline constexpr std::uint8_t kNextCut = 250;      // the cut mark the knife must pass next
inline constexpr std::uint8_t kNotNextCut = 255;
inline constexpr std::uint8_t kWedgeInPile = 255;
inline constexpr std::uint8_t kWedgePlaced = 254;
inline constexpr std::uint8_t kWedgesAllPlaced = 253;  // on wedge 1, once the last is in place
inline constexpr std::uint8_t kBananaWhole = 255;
inline constexpr std::uint8_t kBananaHalfPeeled = 254;
inline constexpr std::uint8_t kBananaPeeled = 253;

// ---------------------------------------------------------------- the knife's pictures
// In hand (upright, cutting with the edge at its probe) and laid down (at rest beside the
// board, and between cuts: a knife put down, not one hanging in the air).
inline constexpr const char* kKnifeInHandPicture = "juice_knife_move.png";
inline constexpr const char* kKnifeLaidDownPicture = "juice_knife_tool.png";

// ---------------------------------------------------------------- the hand
// The hand points down in this stage: its fingertip is this far below its middle. A hint that
// must lead the finger onto a spot (a cut, the peel's end) stands this far above it.
inline constexpr float kHandAboveFingertip = 31.0f;
inline engine::Vec2 pointingAt(engine::Vec2 spot) { return {spot.x, spot.y + kHandAboveFingertip}; }

// The strip's items carry this plus their fruit number as tag.
inline constexpr int kItemTagBase = 1000;

}  // namespace fruitstage
