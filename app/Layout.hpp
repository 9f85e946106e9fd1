#pragma once
// Layout terms shared by every screen. They read the engine's visible window size at the
// moment of use; after launch has set the design resolution that size is the design size,
// so each ratio is 1.0 on every device.

#include "engine/math/Geometry.hpp"

// Window width ÷ (768 when the window is taller than wide, else 1024).
float designRatioX();
// Window height ÷ (768 when the window is wider than tall, else 1024).
float designRatioY();
// Mean of the two ratios: the uniform scale of pictures.
float layoutScale();

// Where objects wait off-screen.
inline constexpr engine::Vec2 kParkPosition{100000.0f, 100000.0f};
