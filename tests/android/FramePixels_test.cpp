#include "platform/android/FramePixels.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/render/Texture2D.hpp"

using platform::android::clampToFrame;
using platform::android::copyAsRgba;
using platform::android::PixelRect;
using platform::android::rgbaFrameBytes;

// A bitmap's bytes are R, G, B, A whatever the machine's byte order; the values stay
// premultiplied (a half-transparent red stays 0x80, not 0xFF); only the changed rectangle is
// written, so the rest of the host's buffer keeps the frame before.
TEST(FramePixels, TheChangedRectangleArrivesAsRgbaBytesAndNothingElseIsTouched) {
    // 3 × 2, top row first: opaque red, green, blue / half-transparent red, white, black.
    engine::Ptr<engine::Texture2D> frame(engine::Texture2D::createWithPixels(
        3, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80800000u, 0xFFFFFFFFu, 0xFF000000u}));
    ASSERT_TRUE(frame);
    std::vector<std::uint8_t> rgba(rgbaFrameBytes(3, 2), 0xAB);

    copyAsRgba(*frame, {0, 0, 3, 2}, rgba.data());
    const std::vector<std::uint8_t> whole = {0xFF, 0, 0, 0xFF,    0, 0xFF, 0, 0xFF,       0, 0, 0xFF, 0xFF,
                                             0x80, 0, 0, 0x80,    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF};
    EXPECT_EQ(rgba, whole);

    std::fill(rgba.begin(), rgba.end(), 0xAB);
    copyAsRgba(*frame, {1, 1, 1, 1}, rgba.data());  // the white pixel only
    for (std::size_t i = 0; i < rgba.size(); ++i)
        EXPECT_EQ(rgba[i], i >= 16 && i < 20 ? 0xFF : 0xAB) << "byte " << i;

    // A rectangle reaching past the frame writes only what lies inside it.
    std::fill(rgba.begin(), rgba.end(), 0xAB);
    copyAsRgba(*frame, {2, -5, 10, 6}, rgba.data());
    EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin() + 8, rgba.begin() + 12), (std::vector<std::uint8_t>{0, 0, 0xFF, 0xFF}));
    EXPECT_EQ(rgba[0], 0xAB);
    EXPECT_EQ(rgba[20], 0xAB);
    engine::AutoreleasePool::instance().drain();  // no frame loop drains it here
}

TEST(FramePixels, RectanglesAreClampedToTheFrame) {
    const struct {
        PixelRect in, out;
    } cases[] = {
        {{0, 0, 3, 2}, {0, 0, 3, 2}},
        {{-1, -1, 3, 3}, {0, 0, 2, 2}},
        {{2, 1, 5, 5}, {2, 1, 1, 1}},
        {{3, 0, 1, 1}, {}},             // just right of the frame
        {{0, 0, 0, 2}, {}},             // empty
        {{1, 1, -4, 2}, {}},            // negative size
        {{1, 0, 2147483647, 1}, {1, 0, 2, 1}},  // x + width past the int range
    };
    for (const auto& c : cases)
        EXPECT_EQ(clampToFrame(c.in, 3, 2), c.out) << c.in.x << "," << c.in.y << " " << c.in.width << "x" << c.in.height;
    EXPECT_EQ(rgbaFrameBytes(0, 5), 0u);
    EXPECT_EQ(rgbaFrameBytes(8192, 8192), std::size_t{8192} * 8192 * 4);
}
