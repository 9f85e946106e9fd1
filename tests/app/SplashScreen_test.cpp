/*
 * Follows the splash screen from launch to the home screen. It steps the simulated clock until
 * something observable happens and compares the moment with the timetable: host ads at two
 * seconds, the ad kit at five, the home screen at six. The journal lists host and ad calls in one
 * sequence, so the order across both is checked too. Further tests show that touches do not
 * disturb this and how the two pictures are laid out.
 */
#include "app/SplashScreen.hpp"

#include <vector>

#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

using SplashScreenTest = AppTest;

TEST_F(SplashScreenTest, LoadsHostAdsAtTwoStartsTheAdKitAtFiveOpensHomeAtSix) {
    launch();
    const double hostLoad = timeWhen([&] { return hostCalls("allLoadAd") > 0; });
    EXPECT_NEAR(hostLoad, 2.0, kOneFrame);
    EXPECT_EQ(journal(), std::vector<std::string>{"host allLoadAd"});

    // The host's entry is already in the journal, so a second one marks the start of the kit.
    // Everything in the list below has to arrive within that same frame.
    const double kitStart = timeWhen([&] { return journal().size() > 1; });
    EXPECT_NEAR(kitStart, 5.0, kOneFrame);
    // Modules, then listeners, then the three preloads, then the banner (not loaded yet).
    EXPECT_EQ(journal(), (std::vector<std::string>{"host allLoadAd", "admob init", "unity init", "kit init",
                                                   "admob cache gameover", "admob cache home",
                                                   "admob cache rewarded", "admob cache home"}));
    EXPECT_NE(admob().listener, nullptr);
    EXPECT_NE(unity().listener, nullptr);
    EXPECT_EQ(screen(), "SplashScreen");

    const double home = timeWhen([&] { return onHomeScreen(); });
    EXPECT_NEAR(home, 6.0, kOneFrame);
    EXPECT_EQ(hostCalls("allLoadAd"), 1u);
}

TEST_F(SplashScreenTest, IgnoresTouchesAndOpensHomeOnTimeWhateverTheyDo) {
    launch();
    frame();
    ASSERT_EQ(screen(), "SplashScreen");
    EXPECT_TRUE(director()->getEventDispatcher()->listenersForTarget(running()->getChildren().front()).empty());

    // Twenty rounds of 11 frames are 220 frames, about 3.7 seconds at 60 frames per second, so the
    // touching ends before the home screen is due.
    for (int i = 0; i < 20; ++i) {
        director()->queueTouch(engine::TouchPhase::Began, 1, 540, 960);
        frames(10);
        director()->queueTouch(engine::TouchPhase::Ended, 1, 540, 960);
        frame();
    }
    EXPECT_NEAR(timeWhen([&] { return onHomeScreen(); }), 6.0, kOneFrame);
}

TEST_F(SplashScreenTest, ShowsBothPicturesCentredWithTheSecondSquashedAndOnTop) {
    launch();
    frame();
    auto* splash = dynamic_cast<SplashScreen*>(running()->getChildren().front());
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->firstSplash, nullptr);
    ASSERT_NE(splash->secondSplash, nullptr);
    EXPECT_EQ(splash->firstSplash->getPosition(), engine::Vec2(384, 512));
    EXPECT_EQ(splash->secondSplash->getPosition(), engine::Vec2(384, 512));
    EXPECT_EQ(splash->firstSplash->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(splash->secondSplash->getScaleY(), 0.8f);
    const auto& children = splash->getChildren();
    // The last child is drawn after the others, which puts the second picture on top.
    EXPECT_EQ(children.back(), splash->secondSplash);
}

}  // namespace
}  // namespace apptest
