/*
 * Copies a changed part of an engine frame into the host's whole-frame buffer. copyAsRgba narrows
 * the rectangle with clampToFrame first, so its loops index only pixels inside the frame.
 */
#include "platform/android/FramePixels.hpp"

#include <algorithm>

#include "engine/render/Texture2D.hpp"

namespace platform::android {

PixelRect clampToFrame(PixelRect rect, int width, int height) {
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    // In 64 bits: x + width may not fit in an int.
    const auto right = std::min<long long>(static_cast<long long>(rect.x) + rect.width, width);
    const auto bottom = std::min<long long>(static_cast<long long>(rect.y) + rect.height, height);
    // With x = -5 and width 20 in a frame 10 wide, left is 0 and right is min(15, 10) = 10, so 10
    // columns remain. A rectangle wholly outside becomes all zeros, and copyAsRgba then writes
    // nothing.
    if (rect.empty() || right <= left || bottom <= top) return {};
    return {left, top, static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

std::size_t rgbaFrameBytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void copyAsRgba(const engine::Texture2D& frame, PixelRect rect, std::uint8_t* rgba) {
    const int width = frame.getPixelsWide();
    const PixelRect r = clampToFrame(rect, width, frame.getPixelsHigh());
    const std::uint32_t* pixels = frame.pixels().data();
    for (int y = r.y; y < r.y + r.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // In a frame 100 wide, a rectangle at (3, 2) starts at byte (200 + 3) * 4 = 812.
        std::uint8_t* out = rgba + (row + static_cast<std::size_t>(r.x)) * 4;
        for (int x = r.x; x < r.x + r.width; ++x, out += 4) {
            const std::uint32_t argb = pixels[row + static_cast<std::size_t>(x)];
            // Shifts work on the value, whatever the byte order in memory: 0x80402010 is written
            // as 40 20 10 80.
            out[0] = static_cast<std::uint8_t>(argb >> 16);
            out[1] = static_cast<std::uint8_t>(argb >> 8);
            out[2] = static_cast<std::uint8_t>(argb);
            out[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
}

}  // namespace platform::android
