/*
 * Launches the game in a simulated process and checks what start-up leaves behind: values in the
 * persistent store, the global settings, the view's resolution and the first scene. The tests
 * share the fixture's store and director, and the engine's services are reached through
 * singletons, so each test sets its starting values before the launch and reads the results after
 * it. Parameterised suites cover ad spacing, window shape and sound, with one row per situation.
 * Scene checks need a frame after the launch.
 */
#include "app/GameApp.hpp"

#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

using GameAppTest = AppTest;

TEST_F(GameAppTest, FirstLaunchMarksTheDeviceAndClearsTheReviewFlag) {
    launch();
    EXPECT_TRUE(store().getBool("isGameLaunchFirstTime1"));
    ASSERT_TRUE(store().hasKey("IsRivewDone"));
    EXPECT_FALSE(store().getBool("IsRivewDone"));
    EXPECT_FALSE(store().getBool("IsVideoComplated"));
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
}

// The review flag must survive a restart, while the video flag, the scale and the ad clock are
// written afresh by each launch. Every key therefore gets a value here that the launch would not
// write itself, so a kept value and a rewritten one can be told apart.
TEST_F(GameAppTest, SecondLaunchKeepsTheReviewButRewritesThePerLaunchKeys) {
    launch();
    store().setBool("IsRivewDone", true);  // the player rated the game
    store().setBool("IsVideoComplated", true);
    store().setFloat("AdScale", 0.9f);
    store().setInt("AdCounter", 5);
    endProcess();
    director()->setEpochStart(kEpochStart + 1000);

    launch();
    EXPECT_TRUE(store().getBool("isGameLaunchFirstTime1"));
    EXPECT_TRUE(store().getBool("IsRivewDone"));
    EXPECT_FALSE(store().getBool("IsVideoComplated"));
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
    // The stored 5 is discarded. No spacing was stored, so the default of 60 applies and the last
    // ad is dated 60 seconds before the new start, at kEpochStart + 940.
    EXPECT_EQ(store().getInt("AdCounter"), kEpochStart + 1000 - 60);
}

struct SpacingCase {
    const char* name;
    bool stored;
    int storedValue;
    int expected;
};

class GameAppSpacing : public AppTest, public ::testing::WithParamInterface<SpacingCase> {};

// A stored spacing below 1 is replaced by 60, both in the global and in the store; 30 is kept.
// With 30 the last ad is dated kEpochStart - 30, with -7 it is dated kEpochStart - 60.
TEST_P(GameAppSpacing, RepairsAdSpacingBelowOneAndDatesTheLastAdThatFarBack) {
    const SpacingCase& c = GetParam();
    if (c.stored) store().setInt("SECOND_AFTER_AD", c.storedValue);
    launch();
    EXPECT_EQ(SECOND_AFTER_AD, c.expected);
    EXPECT_EQ(store().getInt("SECOND_AFTER_AD"), c.expected);
    EXPECT_EQ(store().getInt("AdCounter"), kEpochStart - c.expected);
}

INSTANTIATE_TEST_SUITE_P(StoredValues, GameAppSpacing,
                         ::testing::Values(SpacingCase{"Missing", false, 0, 60}, SpacingCase{"Zero", true, 0, 60},
                                           SpacingCase{"Negative", true, -7, 60},
                                           SpacingCase{"Thirty", true, 30, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
    const char* name;
    float width, height;
    engine::Size design;
    int i5Height;
};

class GameAppWindow : public AppTest, public ::testing::WithParamInterface<WindowCase> {};

// Only a window wider than it is high gets the 1024 × 768 design and an I5_Height of 0. The 900 ×
// 900 case pins the boundary: equal sides count as portrait, giving 768 × 1024 and 44.
TEST_P(GameAppWindow, ChoosesTheDesignResolutionByOrientation) {
    const WindowCase& c = GetParam();
    launch(c.width, c.height);
    engine::GLView* view = director()->getOpenGLView();
    EXPECT_EQ(view->getDesignResolutionSize(), c.design);
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    EXPECT_EQ(director()->getVisibleSize(), c.design);
    EXPECT_EQ(CurscreenSize, engine::Size(c.width, c.height));
    EXPECT_EQ(Win_SizeX, c.width);
    EXPECT_EQ(Win_SizeY, c.height);
    // This flag is expected in all three cases, landscape included, so it says nothing about the
    // window's shape; I5_Height does.
    EXPECT_TRUE(isIphone5);
    EXPECT_EQ(I5_Height, c.i5Height);
}

INSTANTIATE_TEST_SUITE_P(Devices, GameAppWindow,
                         ::testing::Values(WindowCase{"Portrait", 1080, 1920, {768, 1024}, 44},
                                           WindowCase{"Square", 900, 900, {768, 1024}, 44},
                                           WindowCase{"Landscape", 1920, 1080, {1024, 768}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameAppTest, LaunchSetsTheSurfaceAndFrameRateThenRunsTheSplash) {
    // Start from attributes that differ from the expected ones, so the check below passes only if
    // the launch sets them itself.
    engine::GLView::setGLContextAttrs({1, 1, 1, 1, 1, 1, 4});
    launch();
    EXPECT_EQ(engine::GLView::getGLContextAttrs(), (engine::GLContextAttrs{8, 8, 8, 8, 24, 8, 0}));
    EXPECT_FALSE(director()->isDisplayStats());
    // The interval is divided in float and then widened. A double division of 1.0 / 60.0 differs
    // by more than this comparison tolerates.
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), static_cast<double>(1.0f / 60.0f));
    frame();
    EXPECT_EQ(screen(), "SplashScreen");
    EXPECT_EQ(running()->getScaleY(), 1.0f);
}

TEST_F(GameAppTest, LaunchWithoutAViewMakesOneNamedTortivo) {
    launchWithCurrentView();
    ASSERT_NE(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(director()->getOpenGLView()->getViewName(), "Tortivo");
}

struct LifecycleCase {
    const char* name;
    bool soundOn;
    float musicBack, effectsBack;
};

class GameAppLifecycle : public AppTest, public ::testing::WithParamInterface<LifecycleCase> {};

// Pausing and resuming happen whatever the switch says; only the volumes depend on it. With sound
// off the foreground handler leaves the zeros that the background handler wrote, and with sound on
// it sets 0.5 for music and 1.0 for effects.
TEST_P(GameAppLifecycle, BackgroundSilencesAndForegroundRestoresOnlyWhenSoundIsOn) {
    const LifecycleCase& c = GetParam();
    launch();
    frame();
    isBG_Sound = c.soundOn;

    app().applicationDidEnterBackground();
    EXPECT_TRUE(director()->isPaused());
    EXPECT_EQ(engine::Audio::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(engine::Audio::instance().getEffectsVolume(), 0.0f);

    app().applicationWillEnterForeground();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(engine::Audio::instance().getBackgroundMusicVolume(), c.musicBack);
    EXPECT_EQ(engine::Audio::instance().getEffectsVolume(), c.effectsBack);
}

INSTANTIATE_TEST_SUITE_P(Sound, GameAppLifecycle,
                         ::testing::Values(LifecycleCase{"On", true, 0.5f, 1.0f},
                                           LifecycleCase{"Off", false, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameAppTest, StartEntryPointKeepsOneApplicationAndReplacesAnEarlierOne) {
    tortivo_app_init(nullptr);
    auto* first = dynamic_cast<GameApp*>(engine::Application::getInstance());
    ASSERT_NE(first, nullptr);
    tortivo_app_init(nullptr);
    auto* second = dynamic_cast<GameApp*>(engine::Application::getInstance());
    ASSERT_NE(second, nullptr);

    int mainLines = 0;
    // The comparison adds 0 or 1 per line, so the total is the number of debug lines tagged
    // "main": one for each of the two calls.
    for (const auto& l : logs().linesAt(engine::LogLevel::Debug)) mainLines += l.tag == "main";
    EXPECT_EQ(mainLines, 2);
}

}  // namespace
}  // namespace apptest
