/*
 * Checks what the simulated ads look like on a frame by painting them and reading pixels back. The
 * first tests paint on a transparent 384 × 512 frame for a 768 × 1024 window, so window lengths
 * are halved. The last one drives OverlaidFrames through a chain of changes and compares each
 * result with a frame rendered in full and painted once.
 */
#include "platform/sim/Overlay.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/FrameRenderer.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

#include "platform/sim/SimAds.hpp"
#include "platform/sim/SimHost.hpp"

using platform::sim::SimAds;

namespace {

struct Argb {
    int a, r, g, b;
};
// Splits a packed pixel into plain ints: 0x80402010 gives a 128, r 64, g 32, b 16.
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
        // Comes after both cache calls, so both ads have had a simulated second before a test
        // shows them.
        ads.advance(1.0);
    }
    ~Screen() {
        // The reference is dropped before the pool is drained, so the drain can free the texture
        // here and not in some later test.
        frame = nullptr;
        engine::AutoreleasePool::instance().drain();
    }
};

}  // namespace

TEST(Overlay, PaintsNothingWhenNothingIsOnScreen) {
    Screen s;
    platform::sim::SimHost host;
    // The return value says whether anything was painted.
    EXPECT_FALSE(platform::sim::paintOverlay(*s.frame, &s.ads, &host, 768, 1024));
    EXPECT_EQ(s.frame->pixelAt(192, 256), 0u);
}

TEST(Overlay, BannerStripTakesItsHeightScaledToTheFrame) {
    Screen s;
    s.ads.admob().show("home");  // 100 window pixels of 1024 = 50 of the 512-pixel frame
    // The host may be null; the ads are then painted alone.
    ASSERT_TRUE(platform::sim::paintOverlay(*s.frame, &s.ads, nullptr, 768, 1024));
    // A strip of 50 rows at the bottom of 512 covers rows 462 to 511, so 463 is inside it and 460
    // above it.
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
    // The layout is asked for in the frame's own size, so its coordinates index the frame's pixels
    // directly.
    const auto l = platform::sim::adCardLayout(384, 512);
    const auto button = at(*s.frame, static_cast<int>(l.closeX + l.closeSize * 0.15),
                           static_cast<int>(l.closeY + l.closeSize * 0.5));
    EXPECT_LT(button.r, 90);  // the dark disc, not the cream card
}

TEST(OverlaidFrames, TheOverlayLandsOnceOnCleanPixelsHoweverTheFrameChangesUnderIt) {
    Screen s;
    engine::Ptr<engine::Scene> scene = engine::Scene::create();
    std::vector<std::uint32_t> px(768 * 1024);
    // Opaque noise: neighbouring pixels differ, so stale or misplaced pixels show up in the
    // comparison.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 2654435761u) >> 8);
    engine::Sprite* background = engine::Sprite::createWithTexture(engine::Texture2D::createWithPixels(768, 1024, px));
    background->setPosition(384, 512);
    scene->addChild(background);
    // Alpha 0x80 makes the picture translucent, so blending it twice over the same pixels would
    // change the result.
    engine::Sprite* ball = engine::Sprite::createWithTexture(
        engine::Texture2D::createWithPixels(60, 60, std::vector<std::uint32_t>(3600, 0x80402010u)));
    ball->setPosition(300, 600);
    scene->addChild(ball);

    engine::FrameRenderer frames(384, 512, {768, 1024});
    platform::sim::OverlaidFrames overlaid;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other and must stay in this order. Scene heights count from the
    // bottom, so a centre at 60 or 50 lies within the banner's 100 units.
    const Step steps[] = {
        {"a banner shows", [&] { s.ads.admob().show("home"); }},
        {"a translucent picture moves under the banner", [&] { ball->setPosition(310, 60); }},
        {"it moves on within the banner's rows", [&] { ball->setPosition(330, 50); }},
        {"it leaves the banner", [&] { ball->setPosition(300, 600); }},
        {"nothing changes", [] {}},
        {"a full-screen ad shows", [&] { s.ads.admob().show("gameover"); }},
        {"the picture moves under the ad", [&] { ball->setPosition(200, 500); }},
        {"the ad closes", [&] { s.ads.closeCard(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        overlaid.render(frames, scene.get(), &s.ads, nullptr, 768, 1024);
        // A new renderer in Full mode has no earlier frame to reuse, which makes it the reference
        // for the incremental one.
        engine::FrameRenderer full(384, 512, {768, 1024}, engine::FrameRenderer::Mode::Full);
        full.render(scene.get());
        platform::sim::paintOverlay(*full.frame(), &s.ads, nullptr, 768, 1024);
        EXPECT_EQ(frames.frame()->pixels(), full.frame()->pixels());
    }
}
