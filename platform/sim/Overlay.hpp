#pragma once
// What the simulated host and ad networks put over the game: the banner strip at the bottom,
// the full-screen ad card, the host's short notices ("Link copied") and its message boxes
// ("Image Saved"), each laid out on the game's own screen. Painted onto a
// finished frame, after the scene, in both the window and headless screenshots.

#include <string>

#include "engine/math/PixelRect.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {
class FrameRenderer;
class Node;
}  // namespace engine

namespace platform::sim {

class SimAds;
class SimHost;

// Paints onto the frame (premultiplied ARGB, top row first). Sizes the networks give in window
// pixels are scaled to the frame; either source may be null. Returns whether anything was painted.
bool paintOverlay(engine::Texture2D& frame, const SimAds* ads, const SimHost* host, double windowWidth,
                  double windowHeight);

// What the overlay would paint on a frame of frameWidth × frameHeight pixels: everything lies
// inside `area` (empty when nothing shows), and `look` differs whenever the painting would.
struct OverlayLook {
    engine::PixelRect area;
    std::string look;
};
OverlayLook overlayLook(int frameWidth, int frameHeight, const SimAds* ads, const SimHost* host, double windowWidth,
                        double windowHeight);

// Frames with the overlay over them, at the cost of what changed: the overlay is painted again
// only when it changed or the frame under it was drawn again (and then over all of its area, so
// that it never lands twice on the same pixels).
class OverlaidFrames {
public:
    // Renders the scene through `frames` and paints the overlay on the result; the frame.
    // frames.damage() then names every rectangle that changed, the overlay's included.
    engine::Texture2D* render(engine::FrameRenderer& frames, engine::Node* scene, const SimAds* ads,
                              const SimHost* host, double windowWidth, double windowHeight);

private:
    const engine::FrameRenderer* frames_ = nullptr;
    OverlayLook last_;
};

}  // namespace platform::sim
