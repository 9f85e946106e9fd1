#pragma once
// What the simulated host and ad networks put over the game: the banner strip at the bottom,
// the full-screen ad card, and the host's short notices ("Link copied"). Painted onto a
// finished frame, after the scene, in both the window and headless screenshots.

#include "engine/render/Texture2D.hpp"

namespace platform::sim {

class SimAds;
class SimHost;

// Paints onto the frame (premultiplied ARGB, top row first). Sizes the networks give in window
// pixels are scaled to the frame; either source may be null. Returns whether anything was painted.
bool paintOverlay(engine::Texture2D& frame, const SimAds* ads, const SimHost* host, double windowWidth,
                  double windowHeight);

}  // namespace platform::sim
