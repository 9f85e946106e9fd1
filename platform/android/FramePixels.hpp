#pragma once
// The frame as the host blits it: an Android ARGB_8888 bitmap holds its pixels as the bytes
// R, G, B, A in memory, premultiplied, top row first, which is what copyPixelsFromBuffer
// reads. The engine's frames are cairo's ARGB32 (premultiplied 32-bit values in native byte
// order), so each pixel's bytes are reordered on the way out; the values stay premultiplied.

#include <cstddef>
#include <cstdint>

namespace engine {
class Texture2D;
}

namespace platform::android {

// A rectangle of frame pixels, origin at the top-left corner (Android's convention).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The part of `rect` inside a frame of width × height (empty when none is).
PixelRect clampToFrame(PixelRect rect, int width, int height);

// Bytes of an RGBA frame of width × height (0 for sizes of 0 or less).
std::size_t rgbaFrameBytes(int width, int height);

// Writes the pixels of `rect` (clamped to the frame) into `rgba`, an RGBA copy of the whole
// frame (stride width × 4); bytes outside the rectangle are left as they were, so the host's
// buffer keeps the rest of the previous frame.
void copyAsRgba(const engine::Texture2D& frame, PixelRect rect, std::uint8_t* rgba);

}  // namespace platform::android
