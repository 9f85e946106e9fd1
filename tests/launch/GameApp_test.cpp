/*
 * Launches the game application against a prepared store, clock and window, then reads what the
 * launch left behind: stored keys, ad timing, view geometry, surface settings, first scene and
 * sound levels. Most cases go through the shared fixture, where values to be found at launch are
 * seeded before start and a second start acts as the next launch on the same store. The last two
 * cases drive the application and its entry point directly, so they depend on the engine's
 * singletons and on the order in which these are reset.
 */
#include "launch/GameApp.hpp"

#include "app/NativeBridge.hpp"
#include "engine/services/FileUtils.hpp"
#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

using GameAppTest = AppTest;

// hasKey comes before the value, so that a stored false can be told from a key that was not
// written.
TEST_F(GameAppTest, FirstLaunchMarksTheDeviceAndClearsTheReviewFlag) {
    start();
    EXPECT_TRUE(store().getBool("isGameLaunchFirstTime1"));
    ASSERT_TRUE(store().hasKey("IsRivewDone"));
    EXPECT_FALSE(store().getBool("IsRivewDone"));
    EXPECT_FALSE(store().getBool("IsVideoComplated"));
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
}

// Changes five values' worth of state the way a played session would, then launches again 1000 s
// later. The review flag must survive; the video flag, the ad scale and the ad time are written
// anew.
TEST_F(GameAppTest, SecondLaunchKeepsTheReviewButRewritesThePerLaunchKeys) {
    start();
    run().run(10);
    NativeBridge::SetUserDefaultBool("IsRivewDone", true);  // the player rated the game
    NativeBridge::SetUserDefaultBool("IsVideoComplated", true);
    NativeBridge::SetUserDefaultFloat("AdScale", 0.9f);
    NativeBridge::SetUserDefaultInt("AdCounter", 5);

    start({.epoch = kEpochStart + 1000});
    EXPECT_TRUE(store().getBool("isGameLaunchFirstTime1"));
    EXPECT_TRUE(store().getBool("IsRivewDone"));
    EXPECT_FALSE(store().getBool("IsVideoComplated"));
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
    // The new launch time less the default spacing of 60 s, that is kEpochStart + 940. The 5
    // stored above is gone.
    EXPECT_EQ(store().getInt("AdCounter"), kEpochStart + 1000 - 60);
}

// The stored value counts only when stored is true; the Missing row leaves the key out.
struct SpacingCase {
    const char* name;
    bool stored;
    int storedValue;
    int expected;
};

class GameAppSpacing : public AppTest, public ::testing::WithParamInterface<SpacingCase> {};

// A spacing below one is replaced by 60 in both the global and the store. The last ad is then
// dated one spacing before launch, so exactly that much time has passed when the game begins.
TEST_P(GameAppSpacing, RepairsAdSpacingBelowOneAndDatesTheLastAdThatFarBack) {
    const SpacingCase& c = GetParam();
    // Has to precede start, because the launch reads the spacing.
    if (c.stored) seedStore({{"SECOND_AFTER_AD", c.storedValue}});
    start();
    EXPECT_EQ(SECOND_AFTER_AD, c.expected);
    EXPECT_EQ(store().getInt("SECOND_AFTER_AD"), c.expected);
    // A value that is already good is not written again: 30 gives no write, while a missing key, 0
    // and -7 give one each.
    EXPECT_EQ(storeWrites("SECOND_AFTER_AD"), c.expected == c.storedValue ? 0 : 1);
    EXPECT_EQ(store().getInt("AdCounter"), kEpochStart - c.expected);
}

INSTANTIATE_TEST_SUITE_P(StoredValues, GameAppSpacing,
                         ::testing::Values(SpacingCase{"Missing", false, 0, 60}, SpacingCase{"Zero", true, 0, 60},
                                           SpacingCase{"Negative", true, -7, 60},
                                           SpacingCase{"Thirty", true, 30, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
    const char* name;
    int width, height;
    engine::Rect viewport;  // where the portrait game is shown, in window pixels (y down)
};

class GameAppWindow : public AppTest, public ::testing::WithParamInterface<WindowCase> {};

// The scale is the smaller of width / 768 and height / 1024, and the spare room is split evenly.
// For 1080 x 1920 that is 1.40625, giving 1080 x 1440 with 240 above and below; for 1920 x 1080
// the height decides, giving 810 x 1080 with 555 at each side.
TEST_P(GameAppWindow, ShowsThePortraitDesignWholeAndCentredInAnyWindow) {
    const WindowCase& c = GetParam();
    start({.width = c.width, .height = c.height});
    engine::GLView* view = director()->getOpenGLView();
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(768, 1024));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
    EXPECT_EQ(director()->getVisibleSize(), engine::Size(768, 1024));
    EXPECT_EQ(view->getViewportRect(), c.viewport);
    EXPECT_EQ(view->getScaleX(), view->getScaleY());
    // The first global holds the size of the shown area, the next two the size of the whole
    // window. They agree only where the window has the design's proportions.
    EXPECT_EQ(CurscreenSize, c.viewport.size);
    EXPECT_EQ(Win_SizeX, static_cast<float>(c.width));
    EXPECT_EQ(Win_SizeY, static_cast<float>(c.height));
    // These two come out the same for the four window shapes, so layout code may not take them as
    // a sign of the real device.
    EXPECT_TRUE(isIphone5);
    EXPECT_EQ(I5_Height, 44);
}

INSTANTIATE_TEST_SUITE_P(Devices, GameAppWindow,
                         ::testing::Values(WindowCase{"Portrait", 1080, 1920, {0, 240, 1080, 1440}},
                                           WindowCase{"ThreeByFour", 768, 1024, {0, 0, 768, 1024}},
                                           WindowCase{"Square", 900, 900, {112.5f, 0, 675, 900}},
                                           WindowCase{"Landscape", 1920, 1080, {555, 0, 810, 1080}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameAppTest, LaunchSetsTheSurfaceAndFrameRateThenRunsTheSplash) {
    // Values that differ from the expected ones in each field, so the check after start can pass
    // only if the launch set them.
    engine::GLView::setGLContextAttrs({1, 1, 1, 1, 1, 1, 4});
    start();
    EXPECT_EQ(engine::GLView::getGLContextAttrs(), (engine::GLContextAttrs{8, 8, 8, 8, 24, 8, 0}));
    EXPECT_FALSE(director()->isDisplayStats());
    // The expected interval is computed in float and then widened. A quotient computed in double
    // would differ by more than this comparison allows.
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), static_cast<double>(1.0f / 60.0f));
    frame();
    EXPECT_EQ(screen(), "SplashScreen");
    EXPECT_EQ(running()->getScaleY(), 1.0f);
}

// The two levels expected after the return to the foreground; in the background both are zero in
// either row.
struct LifecycleCase {
    const char* name;
    bool soundOn;
    float musicBack, effectsBack;
};

class GameAppLifecycle : public AppTest, public ::testing::WithParamInterface<LifecycleCase> {};

// Pausing and resuming the director does not depend on the sound flag; the flag decides only
// whether the levels come back.
TEST_P(GameAppLifecycle, BackgroundSilencesAndForegroundRestoresOnlyWhenSoundIsOn) {
    const LifecycleCase& c = GetParam();
    start();
    frame();
    // Set after the launch and the first frame, so that neither can overwrite it.
    isBG_Sound = c.soundOn;

    run().background();
    EXPECT_TRUE(director()->isPaused());
    EXPECT_EQ(music(), 0.0f);
    EXPECT_EQ(effects(), 0.0f);
    // A second of running must not move the game time while the director is paused.
    const double before = director()->gameTime();
    runFor(1.0);
    EXPECT_EQ(director()->gameTime(), before);

    run().foreground();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(music(), c.musicBack);
    EXPECT_EQ(effects(), c.effectsBack);
}

INSTANTIATE_TEST_SUITE_P(Sound, GameAppLifecycle,
                         ::testing::Values(LifecycleCase{"On", true, 0.5f, 1.0f},
                                           LifecycleCase{"Off", false, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A host that supplies no view: launch makes its own. (The front ends always supply one, so
// this runs on the bare engine.)
TEST(GameAppWithoutView, MakesAViewNamedTortivo) {
    // The process number keeps test processes that run side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("tortivo-noview-" + std::to_string(::getpid()));
    // The singletons outlive a test, so a view or a store left by an earlier one has to go before
    // the launch looks for them.
    engine::Director::getInstance()->reset();
    engine::FileUtils::instance().setWritablePath(dir.string());
    engine::UserDefault::instance().reset();
    {
        // The application is destroyed at the end of this block. The view is looked up afterwards,
        // which shows that the director still has it.
        engine::ScopedLogCapture quiet;
        GameApp app;
        app.initGLContextAttrs();
        EXPECT_TRUE(app.applicationDidFinishLaunching());
    }
    ASSERT_NE(engine::Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView()->getViewName(), "Tortivo");
    // The singletons let go of the view, the store and the folder before the folder is deleted.
    engine::Director::getInstance()->reset();
    engine::UserDefault::instance().reset();
    engine::FileUtils::instance().reset();
    resetGameState();
    std::filesystem::remove_all(dir);
}

TEST(StartEntryPoint, KeepsOneApplicationAliveAcrossRepeatedCalls) {
    engine::ScopedLogCapture logs;
    tortivo_app_init(nullptr);
    ASSERT_NE(dynamic_cast<GameApp*>(engine::Application::getInstance()), nullptr);
    // A second load replaces the first; the application must still be there afterwards.
    tortivo_app_init(nullptr);
    EXPECT_NE(dynamic_cast<GameApp*>(engine::Application::getInstance()), nullptr);
    // Each call logs one debug line tagged "main", so two lines show that the second call did its
    // work as well. The comparison adds 0 or 1.
    int mainLines = 0;
    for (const auto& l : logs.linesAt(engine::LogLevel::Debug)) mainLines += l.tag == "main";
    EXPECT_EQ(mainLines, 2);
}

}  // namespace
}  // namespace apptest
