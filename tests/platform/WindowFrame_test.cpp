// A window of another shape than the game's: the game's picture in its viewport, untouched and
// whole, and the bars beside it painted in the kitchen's wallpaper, never black.
#include "platform/WindowFrame.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/GLView.hpp"

namespace {

constexpr std::uint32_t kRed = 0xffff0000u;

engine::Ptr<engine::Texture2D> solid(int w, int h, std::uint32_t argb) {
    return engine::Ptr<engine::Texture2D>(
        engine::Texture2D::createWithPixels(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb)));
}

bool isWallpaper(std::uint32_t argb) {
    const unsigned a = argb >> 24, r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
    // Opaque, light and warm: cream stripes, or their soft shadow by the game.
    return a == 255 && r > 150 && r >= g && g >= b && !(r == 255 && g == 0 && b == 0);
}

}  // namespace

TEST(WindowFrame, TheGameFillsItsViewportAndTheBarsAroundItAreWallpaper) {
    struct Case {
        const char* what;
        int windowW, windowH;
        platform::PixelRect viewport;
    } cases[] = {
        {"bars at the sides", 1024, 768, {224, 0, 576, 768}},
        {"bars above and below", 600, 1000, {0, 100, 600, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto game = solid(c.viewport.w, c.viewport.h, kRed);
        const auto window = platform::composeWindow(*game, c.windowW, c.windowH, c.viewport);
        ASSERT_TRUE(window);
        ASSERT_EQ(window->getPixelsWide(), c.windowW);
        ASSERT_EQ(window->getPixelsHigh(), c.windowH);
        const platform::PixelRect& v = c.viewport;
        int gameMisses = 0, barMisses = 0;
        for (int y = 0; y < c.windowH; y += 3)
            for (int x = 0; x < c.windowW; x += 3) {
                const bool inGame = x >= v.x && x < v.x + v.w && y >= v.y && y < v.y + v.h;
                const std::uint32_t p = window->pixelAt(x, y);
                if (inGame) gameMisses += p != kRed;
                else barMisses += !isWallpaper(p);
            }
        EXPECT_EQ(gameMisses, 0);
        EXPECT_EQ(barMisses, 0);
    }
    engine::AutoreleasePool::instance().drain();
}

TEST(WindowFrame, ViewportPixelsRoundTheViewsViewport) {
    engine::GLView* view = engine::GLView::createWithFrameSize("t", 1000, 700);
    view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::ShowAll);
    // 700 / 1024 of 768 is 525 wide, centred: 237.5 from the left.
    EXPECT_EQ(platform::viewportPixels(*view), (platform::PixelRect{238, 0, 525, 700}));
    engine::AutoreleasePool::instance().drain();
}
