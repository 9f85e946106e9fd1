// Every screen in every window shape: the portrait game is shown whole in a portrait, a
// landscape and a square window, with a banner up, and on each screen what the player must see
// lies on the game's screen above the banner, and what the player must press answers a tap
// made at the spot where it shows in that window.
//
// A stage joins the table with one row: how to get there, what must show, what to press.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/base/Director.hpp"
#include "kitchen/Tortivo.hpp"
#include "loading/LoadingScreen.hpp"
#include "loading/SplashScreen.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/SceneQuery.hpp"
#include "platform/headless/TestFixture.hpp"
#include "tests/app/CakeFiles.hpp"

namespace {

using engine::Rect;
using engine::Vec2;

constexpr double kFrame = 1.0 / 60.0;
constexpr std::int64_t kEpochStart = 1'700'000'000;
constexpr const char* kTapSound = "Tap Button.mp3";
constexpr const char* kButtonSound = "general_button3.mp3";
constexpr const char* kCloseSound = "pop up Window close.mp3";
// Splash (6 s), the home screen's 3 s lock; by then the banner has come and the scene has
// shrunk above it.
constexpr double kHomeReady = 9.2;

struct Window {
    const char* name;
    int width, height;
};

const Window kWindows[] = {{"Portrait", 1080, 1920}, {"Landscape", 1024, 768}, {"Square", 900, 900}};

// A tap at the node's centre, where it shows, is answered with the sound.
struct Press {
    const char* node;
    const char* sound;
};

class Screens;

struct ScreenCase {
    const char* name;
    // From the home screen, ready and under its banner, to the screen to look at. Kitchens are
    // entered as if from home, so that no full-screen ad covers them (the ad has a test of its
    // own).
    std::function<void(Screens&)> arrive;
    // Wholly on the game's screen, above the banner.
    std::vector<const char*> shown;
    // In this order, each once what the one before opened or closed has settled.
    std::vector<Press> presses;
};

class Screens : public ::testing::TestWithParam<Window> {
public:
    void SetUp() override {
        resetGameState();
        platform::HeadlessConfig config;
        config.assetsDir = TORTIVO_ASSET_PACK_DIR;
        config.width = GetParam().width;
        config.height = GetParam().height;
        config.epoch = kEpochStart;
        config.network = true;
        config.adAutoCloseSeconds = 30;  // the ad waits for its close button
        run_ = std::make_unique<platform::GameRun>(platform::tortivoHooks(), config);
        ASSERT_TRUE(run_->started()) << run_->error();
    }
    void TearDown() override {
        run_.reset();
        resetGameState();
    }

    platform::GameRun& run() { return *run_; }
    void wait(double seconds) { run_->run(seconds); }
    void waitUntil(double seconds) {
        while (run_->now() + 1e-9 < seconds) run_->step();
    }
    // A fresh kitchen at the stage, as the step panel's Next builds it (or play, from home).
    void enter(int stage, bool fromHome = false) {
        theCake().stage = stage;
        IsHomeScreen = fromHome;
        engine::Director::getInstance()->replaceScene(Tortivo::createScene(theCake()));
        run_->step();
    }

    // The part of the design the player sees: all of it but what the banner covers.
    Rect gameScreen() const {
        const engine::Director* d = engine::Director::getInstance();
        const engine::Size design = d->getVisibleSize();
        const float bannerTop = design.height * (1.0f - d->getRunningScene()->getScaleY());
        return {0.0f, bannerTop, design.width, design.height - bannerTop};
    }
    static bool inside(const Rect& inner, const Rect& outer) {
        constexpr float kSlack = 0.01f;
        return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
               inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
    }

    // The simulated ad's close button, tapped where it shows in the window.
    void closeTheAd() {
        const engine::Rect v = engine::Director::getInstance()->getOpenGLView()->getViewportRect();
        const platform::sim::AdCardLayout l = platform::sim::adCardLayout(v.size.width, v.size.height);
        const Vec2 view{static_cast<float>(v.origin.x + l.closeX + l.closeSize / 2),
                        static_cast<float>(v.origin.y + l.closeY + l.closeSize / 2)};
        run_->tapAt(run_->driver().viewToWorld(view));
    }

private:
    std::unique_ptr<platform::GameRun> run_;
};

const std::vector<ScreenCase>& screenCases() {
    static const std::vector<ScreenCase> cases = {
        {"splash",
         [](Screens& s) {
             engine::Director::getInstance()->replaceScene(SplashScreen::createScene());
             s.wait(1.0);
         },
         {"firstSplash"},
         {}},
        {"home",
         [](Screens&) {},
         {"homeTitle", "playButton", "shareButton", "rateUsButton", "moreAppsButton", "privacyButton", "galleryButton"},
         // Each way out asks a grown-up first; the question is closed again.
         {{"shareButton", kButtonSound},
          {"parentalGateClose", kCloseSound},
          {"rateUsButton", kButtonSound},
          {"parentalGateClose", kCloseSound},
          {"moreAppsButton", kButtonSound},
          {"parentalGateClose", kCloseSound},
          {"privacyButton", kButtonSound},
          {"parentalGateClose", kCloseSound},
          {"playButton", "PARTICLE1.mp3"}}},
        {"parental gate",
         [](Screens& s) {
             s.run().tap("rateUsButton");
             s.wait(1.5);
         },
         {"parentalGatePanel", "parentalGateClose", "parentalGateKeys[1]", "parentalGateKeys[5]", "parentalGateKeys[9]"},
         {{"parentalGateKeys[5]", kTapSound}}},
        {"quit popup",
         [](Screens& s) {
             s.run().back();
             s.wait(0.5);
         },
         {"quitPopupPanel", "quitButtons[1]", "quitButtons[2]"},
         {{"quitButtons[2]", "click_btn.mp3"}}},
        {"rate popup",
         [](Screens& s) {
             LevelRateCount = 1;
             engine::Director::getInstance()->replaceScene(createHomeScene());
             s.wait(3.2);
         },
         {"ratePopupPanel", "rateNowButton", "rateLaterButton"},
         {{"rateLaterButton", kTapSound}}},
        {"gallery, empty",
         [](Screens& s) {
             s.run().tap("galleryButton");
             s.wait(1.2);
         },
         {"galleryTitle", "galleryBackButton", "galleryEmpty"},
         {{"galleryBackButton", kButtonSound}}},
        {"gallery, a cake full size",
         [](Screens& s) {
             caketest::writeCake(caketest::cakeName(kEpochStart), caketest::opaque(0xff8fab), true);
             s.run().tap("galleryButton");
             s.wait(1.2);
             s.run().tap("galleryFrames[1]");
             s.wait(0.5);
         },
         {"cakeViewerPicture", "cakeViewerClose", "cakeViewerDelete"},
         // Deleting asks a grown-up first; the question is closed again.
         {{"cakeViewerDelete", kButtonSound}, {"parentalGateClose", kCloseSound}, {"cakeViewerClose", kButtonSound},
          {"galleryFrames[1]", "pop up Window open.mp3"}, {"cakeViewerClose", kButtonSound},
          {"galleryBackButton", kButtonSound}}},
        {"gallery, the question before deleting",
         [](Screens& s) {
             caketest::writeCake(caketest::cakeName(kEpochStart), caketest::opaque(0xff8fab), true);
             s.run().tap("galleryButton");
             s.wait(1.2);
             s.run().tap("galleryFrames[1]");
             s.wait(0.5);
             s.run().tap("cakeViewerDelete");
             s.wait(1.0);
             for (int i = 1; i <= 3; ++i) {
                 const auto* word = s.run().nodeAs<engine::Sprite>("parentalGateWords[" + std::to_string(i) + "]");
                 ASSERT_TRUE(word);
                 const std::size_t number = std::string("ParentalGateWord_").size();
                 s.run().tap("parentalGateKeys[" + word->getFileName().substr(number, 1) + "]");
                 s.wait(0.2);
             }
             s.wait(1.0);
         },
         {"deletePopupPanel", "deleteButtons[1]", "deleteButtons[2]"},
         {{"deleteButtons[2]", "click_btn.mp3"}, {"cakeViewerClose", kButtonSound}, {"galleryBackButton", kButtonSound}}},
        {"loading overlay",
         [](Screens& s) {
             s.enter(Stage::Milling, true);
             s.wait(1.0);
         },
         {"loadingPicture", "loadingAnimation"},
         {}},
        {"loading screen",
         [](Screens& s) {
             IsLastViewOpn = true;
             engine::Director::getInstance()->replaceScene(LoadingScreen::createScene());
             s.wait(0.5);
         },
         {"loadingAnimation"},
         {}},
        {"stage 0",
         [](Screens& s) {
             s.enter(Stage::Milling, true);
             s.wait(5.0);
         },
         {"menuButton", "nextButton", "millMachine", "millDoorClosed"},
         {{"millDoorClosed", kTapSound}, {"menuButton", kButtonSound}}},
        {"step panel menu",
         [](Screens& s) {
             s.enter(Stage::Milling, true);
             s.wait(5.0);
             s.run().tap("menuButton");
             s.wait(1.0);
         },
         {"menuButton", "homeButton", "soundButton"},
         {{"soundButton", kButtonSound}}},
        {"stage 1",
         [](Screens& s) {
             s.enter(Stage::Fruit, true);
             s.wait(5.0);
         },
         {"menuButton", "nextButton", "fruitPanel", "fruitPanelItems[1]", "fruitPanelItems[2]", "cuttingBoard"},
         {{"fruitPanelItems[2]", kTapSound}}},
        {"stage 2",
         [](Screens& s) {
             s.enter(Stage::Batter, true);
             s.wait(4.0);
         },
         {"menuButton", "nextButton", "mixBowl", "sideTools[1]", "sideTools[2]", "sideTools[3]", "sideTools[4]",
          "sideTools[5]", "sideTools[6]"},
         {{"menuButton", kButtonSound}}},
        {"stage 3",
         [](Screens& s) {
             s.enter(Stage::Mould, true);
             s.wait(5.5);
         },
         {"menuButton", "nextButton", "shapePanel", "shapeButtons[1]", "shapeButtons[2]", "shapeButtons[3]"},
         {{"shapeButtons[1]", kTapSound}}},
        {"unlock popup",
         [](Screens& s) {
             s.enter(Stage::Mould, true);
             s.wait(5.5);
             s.run().tap("shapeButtons[2]");
             s.wait(1.5);
         },
         {"popupWindow", "popupYesButton", "popupNoButton"},
         {{"popupNoButton", kButtonSound}}},
        {"stage 4",
         [](Screens& s) {
             s.enter(Stage::Oven, true);
             s.wait(3.0);
         },
         {"menuButton", "nextButton", "ovenBody", "ovenDoor", "ovenSwitch", "ovenKnob1", "ovenKnob2"},
         {{"menuButton", kButtonSound}}},
        {"stage 5",
         [](Screens& s) {
             s.enter(Stage::Cream, true);
             s.wait(3.0);
         },
         {"menuButton", "nextButton", "creamStand", "tableCake", "creamBowl", "creamSpoon"},
         {{"menuButton", kButtonSound}}},
        {"stage 6",
         [](Screens& s) {
             s.enter(Stage::Decoration, true);
             s.wait(2.0);
         },
         {"menuButton", "nextButton", "itemPanel", "categoryButtons[1]", "categoryButtons[4]", "tableCover",
          "tableCake"},
         {{"categoryButtons[4]", kTapSound}, {"itemButtons[4][1]", kTapSound}}},
        {"side panel",
         [](Screens& s) {
             s.enter(Stage::Decoration, true);
             s.wait(2.0);
             s.run().tap("categoryButtons[4]");
             s.wait(1.8);
             s.run().tap("itemButtons[4][2]");
             s.wait(1.0);
         },
         {"itemDoneButton", "sprinklePieces[1]", "sidePanelBack", "sidePanelButtons[1]", "sidePanelButtons[7]",
          "sprinkleIcon"},
         {{"sidePanelButtons[2]", kTapSound}, {"itemDoneButton", kButtonSound}}},
        {"stage 7",
         [](Screens& s) {
             s.enter(Stage::Tasting, true);
             s.wait(5.2);
         },
         {"menuButton", "rateButton", "cameraButton", "tableCover", "finalCake", "candle"},
         {{"finalCake", "eat_cake.mp3"}, {"menuButton", kButtonSound}}},
    };
    return cases;
}

TEST_P(Screens, EveryScreenShowsWhatMattersOnTheGameScreenAndAnswersTapsWhereItShows) {
    waitUntil(kHomeReady);
    ASSERT_LT(engine::Director::getInstance()->getRunningScene()->getScaleY(), 1.0f) << "the banner is up";
    for (const ScreenCase& c : screenCases()) {
        SCOPED_TRACE(c.name);
        // Each screen from a fresh home screen under its banner.
        engine::Director::getInstance()->replaceScene(createHomeScene());
        wait(3.2);
        c.arrive(*this);
        const Rect screen = gameScreen();
        for (const char* name : c.shown) {
            engine::Node* node = run().node(name);
            ASSERT_TRUE(node) << name;
            const Rect box = platform::worldBoundingBox(*node);
            EXPECT_TRUE(inside(box, screen)) << name << " at (" << box.minX() << ", " << box.minY() << ") .. ("
                                             << box.maxX() << ", " << box.maxY() << ")";
        }
        for (const Press& p : c.presses) {
            run().clearEvents();
            ASSERT_TRUE(run().tap(p.node)) << p.node;
            EXPECT_EQ(run().count("sound", "name", platform::JsonValue(p.sound)), 1) << p.node;
            wait(1.5);  // what the press opens or closes has settled
        }
    }
}

// The full-screen ad is painted over the game's screen, not over the bars beside it, so its close
// button must answer there.
TEST_P(Screens, TheFullScreenAdClosesWhereItsButtonShows) {
    waitUntil(kHomeReady);
    enter(Stage::Fruit);
    wait(2.2);
    ASSERT_TRUE(run().ads().card());
    closeTheAd();
    EXPECT_FALSE(run().ads().card());
}

INSTANTIATE_TEST_SUITE_P(Windows, Screens, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
