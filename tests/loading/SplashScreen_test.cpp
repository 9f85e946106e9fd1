/*
 * Follows the splash from launch to the home screen on the game clock: host ads at 2 s, the ad kit
 * at 5 s, home at 6 s. Each wait runs the game on until its condition holds, so the waits must
 * stand in the order in which the events come. Other tests check that touches do not shift this
 * schedule and how the two pictures are laid out.
 */
#include "loading/SplashScreen.hpp"

#include <vector>

#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

using SplashScreenTest = AppTest;

TEST_F(SplashScreenTest, LoadsHostAdsAtTwoStartsTheAdKitAtFiveOpensHomeAtSix) {
    start();
    EXPECT_NEAR(timeWhen([&] { return hostCalls("allLoadAd") > 0; }), 2.0, kOneFrame);

    const double kitStart = timeWhen([&] { return run().count("ad", "network", "kit") > 0; });
    EXPECT_NEAR(kitStart, 5.0, kOneFrame);
    // Modules, then listeners, then the three preloads, then the banner (not loaded yet).
    std::vector<std::string> kitRequests;
    // Drops the requests whose text begins with "applovin"; the order of the others is compared
    // exactly.
    for (const auto& r : adRequests())
        if (r.rfind("applovin", 0) != 0) kitRequests.push_back(r);
    EXPECT_EQ(kitRequests, (std::vector<std::string>{"admob init", "unity init", "kit init", "admob setListener",
                                                     "unity setListener", "admob cache gameover", "admob cache home",
                                                     "admob cache rewarded", "admob cache home"}));
    EXPECT_EQ(screen(), "SplashScreen");

    EXPECT_NEAR(timeWhen([&] { return onHomeScreen(); }), 6.0, kOneFrame);
    // Checked again at 6 s: the host's ads must not have been asked for a second time along the
    // way.
    EXPECT_EQ(hostCalls("allLoadAd"), 1);
}

TEST_F(SplashScreenTest, IgnoresTouchesAndOpensHomeOnTimeWhateverTheyDo) {
    start();
    frame();
    ASSERT_EQ(screen(), "SplashScreen");
    // With no listener on the splash itself, the touches below have nothing there to reach.
    EXPECT_TRUE(director()->getEventDispatcher()->listenersForTarget(running()->getChildren().front()).empty());

    // The drags take about 2 s in all, so the touching ends well before home is due.
    for (int i = 0; i < 20; ++i) {
        run().tapAt({384, 512});
        run().dragAt({100, 100}, {600, 900}, 0.1);
    }
    EXPECT_NEAR(timeWhen([&] { return onHomeScreen(); }), 6.0, kOneFrame);
}

TEST_F(SplashScreenTest, ShowsBothPicturesCentredWithTheSecondSquashedAndOnTop) {
    start();
    frame();
    auto* splash = dynamic_cast<SplashScreen*>(running()->getChildren().front());
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->firstSplash, nullptr);
    ASSERT_NE(splash->secondSplash, nullptr);
    EXPECT_EQ(splash->firstSplash->getPosition(), engine::Vec2(384, 512));
    EXPECT_EQ(splash->secondSplash->getPosition(), engine::Vec2(384, 512));
    EXPECT_EQ(splash->firstSplash->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(splash->secondSplash->getScaleY(), 0.8f);
    EXPECT_EQ(splash->getChildren().back(), splash->secondSplash);
}

}  // namespace
}  // namespace apptest
