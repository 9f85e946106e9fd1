// The game's icon: every size of the icon theme shows the same picture (a drawing that does not
// scale with the canvas would shift or crop at some sizes), and the window's copy built into the
// program holds the same pixels in the byte order and alpha the window system takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppIcon.hpp"

namespace {

constexpr int kGrid = 8;

struct Cell {
    double a = 0, r = 0, g = 0, b = 0;  // mean alpha and premultiplied channels, 0..1
};

// The icon averaged over a kGrid x kGrid grid of cells, so that sizes can be compared.
std::array<Cell, kGrid * kGrid> cells(int size) {
    cairo_surface_t* s = assetgen::renderAppIcon(size);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::array<Cell, kGrid * kGrid> out{};
    std::array<int, kGrid * kGrid> count{};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint32_t p;
            std::memcpy(&p, data + y * stride + x * 4, 4);
            const int i = (y * kGrid / size) * kGrid + x * kGrid / size;
            out[i].a += (p >> 24) / 255.0;
            out[i].r += ((p >> 16) & 0xff) / 255.0;
            out[i].g += ((p >> 8) & 0xff) / 255.0;
            out[i].b += (p & 0xff) / 255.0;
            ++count[i];
        }
    cairo_surface_destroy(s);
    for (int i = 0; i < kGrid * kGrid; ++i) {
        out[i].a /= count[i];
        out[i].r /= count[i];
        out[i].g /= count[i];
        out[i].b /= count[i];
    }
    return out;
}

TEST(AppIcon, EverySizeShowsTheSamePictureOnARoundedTile) {
    const auto big = cells(512);
    for (const int size : {48, 64, 128, 256}) {
        const auto small = cells(size);
        for (int i = 0; i < kGrid * kGrid; ++i) {
            SCOPED_TRACE("size " + std::to_string(size) + ", cell " + std::to_string(i % kGrid) + "," +
                         std::to_string(i / kGrid));
            EXPECT_NEAR(small[i].a, big[i].a, 0.06);
            EXPECT_NEAR(small[i].r, big[i].r, 0.08);
            EXPECT_NEAR(small[i].g, big[i].g, 0.08);
            EXPECT_NEAR(small[i].b, big[i].b, 0.08);
        }
    }
    // Rounded corners show the desktop through; the middle is all icon.
    EXPECT_LT(big[0].a, 0.8);
    EXPECT_LT(big[kGrid * kGrid - 1].a, 0.8);
    EXPECT_GT(big[3 * kGrid + 3].a, 0.99);
}

TEST(AppIcon, TheWindowsCopyIsTheIconInStraightRgbaBytes) {
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / ("window_icon_" + std::to_string(::getpid()) + ".inc");
    std::string error;
    ASSERT_TRUE(assetgen::writeWindowIcon(file, error)) << error;
    std::ifstream in(file);
    std::string line, numbers;
    std::getline(in, line);  // the comment
    while (std::getline(in, line)) numbers += line;
    std::filesystem::remove(file);
    std::vector<int> bytes;
    std::stringstream list(numbers);
    for (std::string n; std::getline(list, n, ',');) bytes.push_back(std::stoi(n));
    const int size = assetgen::kWindowIconSize;
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(size * size * 4));

    cairo_surface_t* s = assetgen::renderAppIcon(size);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int translucent = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint32_t p;
            std::memcpy(&p, data + y * stride + x * 4, 4);
            const int* rgba = &bytes[(y * size + x) * 4];
            const int a = static_cast<int>(p >> 24);
            ASSERT_EQ(rgba[3], a) << x << "," << y;
            if (a > 0 && a < 255) ++translucent;
            const int premultiplied[] = {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                                         static_cast<int>(p & 0xff)};
            for (int c = 0; c < 3; ++c) {
                ASSERT_LE(rgba[c], 255);
                ASSERT_NEAR(std::lround(rgba[c] * a / 255.0), premultiplied[c], 1) << x << "," << y << " channel " << c;
            }
        }
    cairo_surface_destroy(s);
    EXPECT_GT(translucent, 0) << "the rounded corners' soft edge is where straight alpha shows";
    // The tile is pink, deepest below the plate: red comes first in the bytes, blue third.
    const int* tile = &bytes[(size * 23 / 25 * size + size / 2) * 4];
    EXPECT_GT(tile[0], tile[2] + 20);
}

}  // namespace
