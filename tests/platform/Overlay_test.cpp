#include "platform/sim/Overlay.hpp"

#include <gtest/gtest.h>

#include "platform/sim/SimAds.hpp"
#include "platform/sim/SimHost.hpp"

using platform::sim::SimAds;

namespace {

struct Argb {
    int a, r, g, b;
};
Argb at(const engine::Texture2D& t, int x, int y) {
    const std::uint32_t p = t.pixelAt(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
            static_cast<int>(p & 255)};
}

// Networks whose events go nowhere (the overlay only reads what is on screen).
struct Screen {
    SimAds ads{[](std::function<void()>) {}};
    engine::Ptr<engine::Texture2D> frame = engine::Texture2D::createTransparent(384, 512);
    Screen() {
        ads.admob().init();
        ads.admob().cache("home");
        ads.admob().cache("gameover");
        ads.advance(1.0);
    }
    ~Screen() {
        frame = nullptr;
        engine::AutoreleasePool::instance().drain();
    }
};

}  // namespace

TEST(Overlay, PaintsNothingWhenNothingIsOnScreen) {
    Screen s;
    platform::sim::SimHost host;
    EXPECT_FALSE(platform::sim::paintOverlay(*s.frame, &s.ads, &host, 768, 1024));
    EXPECT_EQ(s.frame->pixelAt(192, 256), 0u);
}

TEST(Overlay, BannerStripTakesItsHeightScaledToTheFrame) {
    Screen s;
    s.ads.admob().show("home");  // 100 window pixels of 1024 = 50 of the 512-pixel frame
    ASSERT_TRUE(platform::sim::paintOverlay(*s.frame, &s.ads, nullptr, 768, 1024));
    EXPECT_EQ(at(*s.frame, 5, 511).a, 255);
    EXPECT_EQ(at(*s.frame, 5, 463).a, 255);
    EXPECT_EQ(at(*s.frame, 5, 460).a, 0);
    EXPECT_EQ(at(*s.frame, 192, 100).a, 0);
}

TEST(Overlay, CardCoversTheGameWithItsCloseButtonWhereTouchesFindIt) {
    Screen s;
    s.ads.admob().show("gameover");
    ASSERT_NE(s.ads.card(), nullptr);
    ASSERT_TRUE(platform::sim::paintOverlay(*s.frame, &s.ads, nullptr, 768, 1024));
    const auto shade = at(*s.frame, 2, 2);  // outside the card: the dark veil
    EXPECT_GT(shade.a, 150);
    EXPECT_LT(shade.r, 20);
    const auto body = at(*s.frame, 60, 470);  // inside the card, below its text
    EXPECT_EQ(body.a, 255);
    EXPECT_GT(body.r, 200);
    const auto l = platform::sim::adCardLayout(384, 512);
    const auto button = at(*s.frame, static_cast<int>(l.closeX + l.closeSize * 0.15),
                           static_cast<int>(l.closeY + l.closeSize * 0.5));
    EXPECT_LT(button.r, 90);  // the dark disc, not the cream card
}
