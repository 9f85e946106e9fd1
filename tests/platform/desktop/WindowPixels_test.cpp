// The window's pixels on a real display (Xvfb, run by ctest through xvfb-run): what the window
// surface shows, the picture kept on the CPU, against what the same frame looks like through
// SDL's OpenGL renderer, which on a machine without a GPU is Mesa's software rasteriser: the
// way every frame was shown before the surface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Ref.hpp"
#include "platform/desktop/DesktopWindow.hpp"

using platform::desktop::DesktopWindow;
using platform::desktop::Presenting;

namespace {

struct OnX11 : testing::Environment {
    void SetUp() override { setenv("SDL_VIDEODRIVER", "x11", 1); }
};
const auto* const kOnX11 = testing::AddGlobalTestEnvironment(new OnX11);

// A frame with what makes scaling show its seams: noise, hard edges, smooth ramps.
engine::Ptr<engine::Texture2D> testFrame(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    std::uint32_t seed = 11;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            std::uint32_t v;
            if (x < w / 3) v = seed >> 8;                                              // noise
            else if (x < 2 * w / 3) v = ((x / 7 + y / 5) % 2) ? 0xFFFFFFu : 0x102030u;  // checks
            else v = static_cast<std::uint32_t>((x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x40);  // ramps
            px[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | v;
        }
    return engine::Ptr<engine::Texture2D>(engine::Texture2D::createWithPixels(w, h, std::move(px)));
}

struct Shown {
    std::vector<std::uint32_t> pixels;
    bool onSurface = false;
    std::string renderer;
};

Shown show(Presenting how, int w, int h, platform::PixelRect game, const engine::Texture2D& frame) {
    std::string err;
    auto window = DesktopWindow::open(w, h, "Tortivo", &err, how);
    if (!window) {
        ADD_FAILURE() << err;
        return {};
    }
    window->setGameRect(game);
    window->present(frame);
    SDL_RendererInfo info{};
    SDL_Renderer* r = SDL_GetRenderer(window->sdlWindow());
    return {window->shownPixels(), window->onSurface(), r && SDL_GetRendererInfo(r, &info) == 0 ? info.name : ""};
}

}  // namespace

TEST(WindowPixels, TheSurfaceShowsWhatSoftwareOpenGlShowed) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (ctest runs this under xvfb-run)";
    const engine::Ptr<engine::Texture2D> frame = testFrame(192, 256);
    struct Case {
        int w, h;
        platform::PixelRect game;
        bool exact;  // where the rasteriser's float coordinates land on the same 1/256 as ours
    };
    // The game at its own size with bars beside it, scaled down by 3/4 (bars above and below),
    // and scaled by a share with no short fraction, as a 1080-pixel screen does.
    for (const Case c : {Case{400, 256, {104, 0, 192, 256}, true}, Case{144, 260, {0, 34, 144, 192}, true},
                         Case{500, 270, {123, 0, 203, 270}, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Shown before = show(Presenting::Renderer, c.w, c.h, c.game, *frame);
        const Shown now = show(Presenting::Surface, c.w, c.h, c.game, *frame);
        if (before.renderer != "opengl") GTEST_SKIP() << "no OpenGL here (" << before.renderer << ")";
        ASSERT_FALSE(before.onSurface);
        ASSERT_TRUE(now.onSurface);
        ASSERT_EQ(before.pixels.size(), static_cast<std::size_t>(c.w) * c.h);
        ASSERT_EQ(now.pixels.size(), before.pixels.size());
        int most = 0;
        std::size_t apart = 0, barsApart = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * c.w + x;
                const bool inGame = x >= c.game.x && x < c.game.x + c.game.w && y >= c.game.y && y < c.game.y + c.game.h;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int d = std::abs(static_cast<int>((before.pixels[i] >> shift) & 0xFF) -
                                           static_cast<int>((now.pixels[i] >> shift) & 0xFF));
                    most = std::max(most, d);
                    apart += d != 0;
                    barsApart += d != 0 && !inGame;
                }
            }
        EXPECT_EQ(barsApart, 0u) << "the bars are the same picture";
        if (c.exact) {
            EXPECT_EQ(apart, 0u) << "pixel for pixel";
        } else {
            // A texel coordinate within a float's rounding of the half-way mark goes the other way.
            EXPECT_LE(most, 2);
            EXPECT_LE(apart, before.pixels.size() * 3 / 100);
        }
    }
}
