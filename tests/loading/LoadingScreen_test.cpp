/*
 * Drives the loading screen inside a running game in its two uses: as a scene of its own after the
 * last stage, where it may show an ad before it goes home, and as an overlay, where it only
 * animates and stays. The last-stage tests run past the splash, clear the recorded events, raise
 * IsLastViewOpn and only then create the screen. Times count from the first frame after the scene
 * is replaced.
 */
#include "loading/LoadingScreen.hpp"

#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

using LoadingScreenTest = AppTest;

// The game past its splash, on the home screen, with every ad network filled.
class LoadingAfterLastStage : public AppTest {
protected:
    void startOnHome(bool online) {
        start({.online = online});
        runUntil(6.1);
        ASSERT_TRUE(onHomeScreen());
        run().clearEvents();
    }
    // What the step panel's Home does after stage 7.
    LoadingScreen* openAfterLastStage() {
        // Raised before the scene is created; the screen takes it down again, which the test
        // checks right after opening.
        IsLastViewOpn = true;
        engine::Scene* scene = LoadingScreen::createScene();
        director()->replaceScene(scene);
        frame();
        // Gives null when the first child is of another type, so callers assert on the result
        // before using it.
        return dynamic_cast<LoadingScreen*>(scene->getChildren().front());
    }
    int adMobShows() { return countOf(adRequests(true), "admob show gameover"); }
};

struct LastStageCase {
    const char* name;
    bool network;
    bool fromHome;  // IsHomeScreen still set: this path does not look at it
    bool adDue;     // the animation's "ad coming" frames (the due test with the home gate)
    bool adShown;
    double homeAt;  // seconds after the loading screen runs
};

class LoadingLastStage : public LoadingAfterLastStage, public ::testing::WithParamInterface<LastStageCase> {};

TEST_P(LoadingLastStage, ShowsAnAdWhenDueThenGoesHome) {
    const LastStageCase& c = GetParam();
    startOnHome(c.network);
    IsHomeScreen = c.fromHome;
    // The counter is global and may already have moved, so only its change is checked.
    const int countBefore = CountAdd;
    LoadingScreen* screen = openAfterLastStage();
    ASSERT_NE(screen, nullptr);
    const double opened = now();

    EXPECT_FALSE(IsLastViewOpn);
    EXPECT_TRUE(isLoading);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.8f);
    // The picture follows adDue, not adShown: with the home flag set the plain frames play
    // although an ad still comes.
    EXPECT_EQ(screen->loadingAnimation->getFileName(), c.adDue ? "loading_img11.png" : "loading_img1.png");

    if (c.adShown) {
        EXPECT_NEAR(timeWhen([&] { return adMobShows() > 0; }) - opened, 1.0, kOneFrame);
        EXPECT_EQ(CountAdd, countBefore + 1);
    }
    EXPECT_NEAR(timeWhen([&] { return onHomeScreen(); }) - opened, c.homeAt, kOneFrame);
    // Counted again once home is reached, so a second ad during the remaining seconds would fail
    // here.
    EXPECT_EQ(adMobShows(), c.adShown ? 1 : 0);
    EXPECT_EQ(CountAdd, countBefore + (c.adShown ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Paths, LoadingLastStage,
                         ::testing::Values(LastStageCase{"Online", true, false, true, true, 4.0},
                                           LastStageCase{"Offline", false, false, false, false, 2.0},
                                           LastStageCase{"OnlineWithHomeFlag", true, true, false, true, 4.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingAfterLastStage, NoAdWithinTheSpacingAfterAClose) {
    startOnHome(true);
    ASSERT_TRUE(run().native("fulladCloseAnroid"));
    frame();
    ASSERT_NE(openAfterLastStage(), nullptr);
    const double opened = now();
    // The network is up, yet the timing is that of the offline case: 2 s instead of 4 s.
    EXPECT_NEAR(timeWhen([&] { return onHomeScreen(); }) - opened, 2.0, kOneFrame);
    EXPECT_EQ(adMobShows(), 0);
}

TEST_F(LoadingScreenTest, AsAnOverlayFromTheHomeScreenItPlaysThePlainFramesAndStays) {
    start();
    runUntil(6.1);
    engine::Scene* home = running();
    IsHomeScreen = true;
    run().clearEvents();
    LoadingScreen* overlay = LoadingScreen::create();
    ASSERT_NE(overlay, nullptr);
    running()->addChild(overlay, 100);

    EXPECT_TRUE(isLoading);
    EXPECT_FALSE(overlay->isAdDue());
    EXPECT_EQ(hostCalls("NetworkisConnected"), 0);
    EXPECT_EQ(overlay->getScaleY(), 1.0f);
    EXPECT_EQ(overlay->loadingPicture->getPosition(), engine::Vec2(384, 512));
    EXPECT_EQ(overlay->loadingAnimation->getPosition(), engine::Vec2(384, 270));
    EXPECT_EQ(overlay->loadingAnimation->getFileName(), "loading_img1.png");

    // Four frames, half a second each, then around again.
    runFor(0.55);
    // At 0.55 s the first change, due at 0.5 s, has happened. At 2.05 s all four frames (4 × 0.5 s
    // = 2 s) have passed and the first shows again.
    EXPECT_EQ(overlay->loadingAnimation->getFileName(), "loading_img2.png");
    runFor(1.5);
    EXPECT_EQ(overlay->loadingAnimation->getFileName(), "loading_img1.png");
    runFor(10);
    EXPECT_EQ(running(), home);
    EXPECT_EQ(overlay->getParent(), running());
}

}  // namespace
}  // namespace apptest
