#pragma once
// The window's picture kept on the CPU, for a window without a GPU: the bars of
// platform/WindowFrame and the game's frame scaled into its rectangle, at window size. A frame
// costs what changed in it: only the window pixels that sample a changed frame pixel are scaled
// again, and those rectangles are what the window is told to show anew.
//
// The scaling is the bilinear filter of a GPU texture (GL_LINEAR, clamped at the edges) with the
// arithmetic of Mesa's software rasteriser: texel coordinates rounded to 1/256 of a pixel, each
// of the two passes rounded to 8 bits. So the window looks as it did when the whole frame was
// scaled by software OpenGL on every present; a frame at the rectangle's own size is copied.

#include <cstdint>
#include <vector>

#include "engine/math/PixelRect.hpp"
#include "engine/render/Texture2D.hpp"
#include "platform/WindowFrame.hpp"

namespace platform::desktop {

class WindowCanvas {
public:
    // Brings the picture up to date with `frame` shown in `game` of a width × height window,
    // `changed` naming the frame's rectangles that differ from the frame given last. Returns the
    // window rectangles whose pixels changed (all of the window when its size, the game's
    // rectangle or the frame's size changed, or on the first call).
    std::vector<engine::PixelRect> update(const engine::Texture2D& frame, const std::vector<engine::PixelRect>& changed,
                                          PixelRect game, int width, int height);
    // The whole picture, native ARGB32 rows of width() pixels, top row first.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Window pixels scaled so far (tests, benchmarks).
    std::uint64_t scaledPixels() const { return scaled_; }

private:
    // Where one window column (or row) of the game's rectangle samples the frame: the two
    // neighbouring frame pixels and the weight of the second, in 1/256.
    struct Tap {
        int first, second, weight;
    };
    static std::vector<Tap> taps(int to, int from);
    // Scales the window rectangle `area` (inside the game's rectangle) from the frame.
    void scale(const engine::Texture2D& frame, const engine::PixelRect& area);
    // The window rectangle whose pixels sample any of frame rectangle `r`.
    engine::PixelRect reach(const engine::PixelRect& r) const;

    std::vector<std::uint32_t> pixels_;
    int width_ = 0, height_ = 0;
    int frameW_ = 0, frameH_ = 0;
    PixelRect game_;
    std::vector<Tap> columns_, rows_;
    std::uint64_t scaled_ = 0;
};

}  // namespace platform::desktop
