/*
 * Plays the home screen in a headless run and judges it by the events it leaves (sounds, opened
 * pages, host calls, volumes), by its nodes and by the key of the screen shown. until() waits for
 * a moment on the clock of the current home screen, runFor() for a span from now. Tests that go
 * through a table launch again or call reenterHome() for each row, since a press can lock or leave
 * the screen, and then wait out the entrance lock. Most clear the events just before the act under
 * test, so that the counts belong to that row alone.
 */
#include "home/MainScreen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Director.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/services/AudioEngine.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/headless/SceneQuery.hpp"
#include "tests/home/HomeRun.hpp"

using engine::Vec2;
using hometest::kButtonSound;
using hometest::kFrame;
using hometest::kHomeLock;
using hometest::kMargin;
using hometest::kPlaySound;
using platform::JsonValue;

namespace {

using Strings = std::vector<std::string>;

class HomeScreen : public hometest::HomeRun {
protected:
    engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

    // Play, then the kitchen it opens.
    void playToKitchen() {
        ASSERT_TRUE(run_->tap("playButton"));
        // Ends as soon as the kitchen is up; the bound of 120 frames turns a kitchen that does not
        // open into a failure instead of an endless loop. An ASSERT here leaves only this helper,
        // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        for (int f = 0; f < 120 && screen() != "Tortivo/0"; ++f) run_->step();
        ASSERT_EQ(screen(), "Tortivo/0");
    }
    // A step-panel button, then the panel's lock after a press.
    void pressPanel(const std::string& button) {
        ASSERT_TRUE(run_->tap(button)) << button;
        run_->run(0.7);
    }
    // The centre of a button's box in the home layer's space.
    Vec2 centreOf(const engine::Node* n) {
        const engine::Rect box = n->getBoundingBox();
        return {box.midX(), box.midY()};
    }
};

// ================================================================== the home lock

TEST_F(HomeScreen, IgnoresTapsAndTheBackKeyForThreeSecondsThenTakesTheFirstOne) {
    // One input to try and the sign that it was taken. acted() is asked twice in a run: it must be
    // false after the early try and true after the late one.
    struct Probe {
        const char* what;
        std::function<void()> act;
        std::function<bool()> acted;
    };
    const Probe probes[] = {
        {"a tap on share", [this] { run_->tap("shareButton"); }, [this] { return hostCalls("ShareGameLink") > 0; }},
        {"the back key", [this] { run_->back(); }, [this] { return home()->quitPopupShown; }},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        launch();
        until(kHomeLock - kMargin);
        probe.act();
        // Runs on past the end of the lock, to nearly 3.5 s, so an early input that was only put
        // off and not dropped would show up here.
        runFor(0.5);
        EXPECT_FALSE(probe.acted());
        EXPECT_EQ(sounds(kButtonSound), 0);

        // The same input again, now that the lock is over. It also proves that the probe can
        // succeed at all, without which the check above would mean nothing.
        probe.act();
        runFor(0.5);
        EXPECT_TRUE(probe.acted());
    }
}

// ================================================================== hit tests

// The picture is 210 wide: a tap just beyond 100 from the centre is still on it, and misses.
TEST_F(HomeScreen, PlayAnswersWithinASquareOf100AroundTheCentreOfItsBoxEdgesIncluded) {
    struct Case {
        Vec2 offset;
        bool plays;
    };
    // The corner (99, 99) lies about 140 from the centre, so a circle of radius 100 would miss it.
    // The rows at exactly 100 hold the edge itself to be inside.
    const Case cases[] = {
        {{100, 0}, true},     {{-100, 0}, true},     {{0, 99}, true},   {{0, -99}, true},
        {{99, 99}, true},  // a square, not a circle
        {{100.5f, 0}, false}, {{-100.5f, 0}, false}, {{0, 101}, false}, {{0, -101}, false},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset (" << c.offset.x << ", " << c.offset.y << ")");
        // A new screen for each row, because a hit turns input off and starts the way to the
        // kitchen.
        reenterHome();
        until(kHomeLock + kMargin);
        run_->clearEvents();
        const Vec2 centre = centreOf(home()->playButton);
        tapHome(centre + c.offset);
        // The point goes from the layer to the window and back before the button sees it. A
        // rounding error there could push a tap at exactly 100 over the edge, so x is compared
        // exactly.
        ASSERT_EQ(home()->homeTouchPoint.x - centre.x, c.offset.x) << "the touch did not land where the row says";
        EXPECT_EQ(sounds(kPlaySound), c.plays ? 1 : 0);
        // A second witness beside the sound: play turns the dispatcher off at its press, while a
        // miss leaves it on.
        EXPECT_EQ(dispatcher()->isEnabled(), !c.plays);
    }
}

// Where two buttons' areas overlap, the tap lands in the middle of the overlap. The real layout
// overlaps play's square with share and rate us; the other pairs are put on top of each other.
TEST_F(HomeScreen, ATapOnTwoButtonsGoesToTheFirstInTheOrderPlayMoreAppsRateUsSharePrivacy) {
    struct Case {
        const char* first;
        const char* second;
        bool stacked;  // the second moved onto the first
        const char* action;
    };
    const Case cases[] = {
        {"playButton", "shareButton", false, "play"},
        {"playButton", "rateUsButton", false, "play"},
        {"playButton", "moreAppsButton", true, "play"},
        {"moreAppsButton", "rateUsButton", true, "more apps"},
        {"rateUsButton", "shareButton", true, "rate us"},
        {"shareButton", "privacyButton", true, "share"},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " over " + c.second);
        reenterHome();
        until(4.5 + kMargin);  // more apps has ended its entrance, which holds its place
        engine::Node* first = run_->node(c.first);
        engine::Node* second = run_->node(c.second);
        ASSERT_TRUE(first && second);
        if (c.stacked) {
            // Done only now that the entrances are over; the step lets a frame pass with the
            // button in its new place before the tap.
            second->setPosition(first->getPosition());
            run_->step();
        }
        run_->clearEvents();

        // Play answers within its square, the others within their boxes.
        engine::Rect area = first->getBoundingBox();
        if (first == home()->playButton) {
            const Vec2 centre = centreOf(first);
            area = {centre.x - 100, centre.y - 100, 200, 200};
        }
        const engine::Rect box = second->getBoundingBox();
        // The overlap runs from the larger of the two minimums to the smaller of the two maximums.
        // With x from 100 to 300 and from 250 to 400 it is 250 to 300, and the tap lands at 275.
        // If the areas are apart, the minimum is not below the maximum and the next check stops
        // the row.
        const float minX = std::max(area.minX(), box.minX()), maxX = std::min(area.maxX(), box.maxX());
        const float minY = std::max(area.minY(), box.minY()), maxY = std::min(area.maxY(), box.maxY());
        ASSERT_TRUE(minX < maxX && minY < maxY) << "the two do not overlap";
        tapHome({(minX + maxX) / 2, (minY + maxY) / 2});
        runFor(0.5);
        // The whole list is compared, so a tap that reached both buttons fails as well as one that
        // reached the wrong one.
        EXPECT_EQ(actions(), Strings{c.action});
    }
}

// ================================================================== presses

TEST_F(HomeScreen, EveryQuickTapOnShareSharesWhileTheOtherButtonsIgnoreTapsFor0_5s) {
    struct Case {
        const char* button;
        const char* action;
        int afterQuickTaps;  // three taps within 0.3 s
    };
    // For the buttons that lock, the tap at 0 counts and those at 0.15 and 0.3 are swallowed. With
    // the late tap that makes 2 actions, against 4 for share.
    const Case cases[] = {
        {"shareButton", "share", 3},
        {"moreAppsButton", "more apps", 1},
        {"rateUsButton", "rate us", 1},
        {"privacyButton", "privacy", 1},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        reenterHome();
        until(4.5 + kMargin);
        run_->clearEvents();
        const double first = since();
        for (double at : {0.0, 0.15, 0.3}) {
            until(first + at);
            ASSERT_TRUE(run_->tap(c.button));
        }
        // Past 0.5 s from the first tap but only 0.25 s from the third: this tap gets through only
        // if swallowed taps do not start the lock again.
        until(first + 0.55);
        ASSERT_TRUE(run_->tap(c.button));
        runFor(0.5);
        EXPECT_EQ(actions(), Strings(c.afterQuickTaps + 1, c.action));
        EXPECT_EQ(sounds(kButtonSound), c.afterQuickTaps + 1);
    }
}

TEST_F(HomeScreen, PlayTurnsInputOffFiresTheBurstSpinsAndOpensTheKitchenAtStage0) {
    MainScreen* h = ready();
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->playBurst->isActive());
    const Vec2 play = run_->centre("playButton");
    // Down and up are sent apart, so the checks in between show what the touch does before the
    // finger lifts.
    run_->downAt(play);
    const double pressed = since();
    EXPECT_FALSE(dispatcher()->isEnabled());
    EXPECT_EQ(engine::TextureCache::instance().size(), 0u);
    EXPECT_TRUE(h->playBurst->isActive());
    EXPECT_EQ(sounds(kPlaySound), 1);
    run_->upAt(play);

    // Share sets no lock and the back key would open the quit popup: neither gets through.
    until(pressed + 0.3);
    // tap() succeeds even with input off, so it proves nothing by itself; the list of actions
    // below shows whether the button answered.
    ASSERT_TRUE(run_->tap("shareButton"));
    ASSERT_TRUE(run_->tap("playButton"));
    run_->back();
    // The two waits close in on the change of scene, 0.8 s after the press. The popup flag is read
    // through h here, while the home screen is still the one shown.
    until(pressed + 0.8 - kMargin);
    EXPECT_EQ(screen(), "MainScreen");
    EXPECT_EQ(actions(), Strings{"play"});
    EXPECT_FALSE(h->quitPopupShown);

    until(pressed + 0.8 + kMargin);
    EXPECT_EQ(screen(), "Tortivo/0");
    EXPECT_EQ(theCake().stage, 0);
    EXPECT_TRUE(IsHomeScreen);  // no full-screen ad on the way in
    // Input that play turned off has to be back by now, or the kitchen would take no touches.
    EXPECT_TRUE(dispatcher()->isEnabled());
}

// ================================================================== music

TEST_F(HomeScreen, MusicStartsOnceAProcessAndVolumesFollowTheSoundSwitchOnEveryVisit) {
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        launch();
        until(1.0 - kMargin);
        // Nothing may start before the first second is up, and the home music must have started
        // once just after it.
        EXPECT_EQ(run_->count("sound", "kind", JsonValue("music")), 0);
        until(1.0 + kMargin);
        EXPECT_EQ(run_->count("sound", "name", JsonValue("main screen.mp3")), 1);

        until(kHomeLock + kMargin);
        ASSERT_NO_FATAL_FAILURE(playToKitchen());
        run_->run(3.1);  // the loading overlay and the panel's first lock
        pressPanel("menuButton");
        if (!soundOn) pressPanel("soundButton");
        // Drops the first visit's music and the volume changes made by the sound switch itself, so
        // what is counted below comes from the second visit.
        run_->clearEvents();
        // Taken before leaving, so that waitForHome() can tell the new screen from the one being
        // left.
        const unsigned long long kitchen = run_->screen().serial;
        ASSERT_TRUE(run_->tap("homeButton"));
        ASSERT_NO_FATAL_FAILURE(waitForHome(1.0, kitchen));

        // The same moment at which the first visit started the music. Now no music may start; with
        // sound on each volume is set once, to 0.5 for music and 1 for effects, and with sound off
        // both stay at 0 with no change sent.
        runFor(1.0 + kMargin);
        EXPECT_EQ(run_->count("sound", "kind", JsonValue("music")), 0);
        EXPECT_EQ(run_->count("volume", "kind", JsonValue("music")), soundOn ? 1 : 0);
        EXPECT_EQ(run_->count("volume", "kind", JsonValue("effects")), soundOn ? 1 : 0);
        EXPECT_FLOAT_EQ(engine::Audio::instance().getBackgroundMusicVolume(), soundOn ? 0.5f : 0.0f);
        EXPECT_FLOAT_EQ(engine::Audio::instance().getEffectsVolume(), soundOn ? 1.0f : 0.0f);
    }
}

// ================================================================== a second game

TEST_F(HomeScreen, ASecondGameStartsAtStage0WithTheChoicesOfThePreviousOne) {
    launch();
    // What a finished game leaves behind.
    theCake().fruit = 3;
    // The four choices differ from one another, so a value that ended up in the wrong field would
    // be noticed.
    theCake().shape = 6;
    theCake().table = 4;
    theCake().candle = 7;
    theCake().stage = 7;
    IsHomeScreen = false;
    reenterHome();
    // The stage goes back as soon as the home screen is made, before play is pressed.
    EXPECT_EQ(theCake().stage, 0);
    EXPECT_TRUE(IsHomeScreen);

    until(kHomeLock + kMargin);
    ASSERT_NO_FATAL_FAILURE(playToKitchen());
    // Checked again in the kitchen, because opening it must not reset the choices either.
    EXPECT_EQ(theCake().stage, 0);
    EXPECT_EQ(theCake().fruit, 3);
    EXPECT_EQ(theCake().shape, 6);
    EXPECT_EQ(theCake().table, 4);
    EXPECT_EQ(theCake().candle, 7);
}

// ================================================================== layout

// The game is shown in portrait in every window, so every window gets the portrait layout with
// its room for the top bar: title, more apps and privacy raised by 44, 123.2 and 127.6.
TEST_F(HomeScreen, EveryWindowShapeGetsThePortraitLayoutOfTitleMoreAppsAndPrivacy) {
    for (const hometest::Device device : {hometest::Device{768, 1024}, hometest::Device{1024, 768}}) {
        SCOPED_TRACE(std::to_string(device.width) + "x" + std::to_string(device.height));
        launch(device);
        MainScreen* h = home();
        ASSERT_TRUE(h);
        // Read straight after the launch, with no wait in between. The heights come to 1933 for
        // the title, 1053.2 for more apps and 1124.6 for privacy; the last two are compared with a
        // tolerance, as such fractions are not exact in a float.
        EXPECT_EQ(h->homeTitle->getPosition(), Vec2(345, 865 + 1024 + 44));
        EXPECT_NEAR(h->moreAppsButton->getPositionX(), 670, 1e-4);
        EXPECT_NEAR(h->moreAppsButton->getPositionY(), 930 + 123.2f, 1e-3);
        EXPECT_NEAR(h->privacyButton->getPositionX(), 95, 1e-4);
        EXPECT_NEAR(h->privacyButton->getPositionY(), 997 + 127.6f, 1e-3);
    }
}

// Each button at the largest of its wobbles (1.2 × on an axis), and play by the square it
// answers in: the gallery button touches none of them, and stays whole on the screen.
TEST_F(HomeScreen, TheGalleryButtonSitsClearOfEveryOtherHomeButtonOnScreenInEveryWindowShape) {
    const hometest::Device devices[] = {{768, 1024}, {1024, 768}, {1080, 1920}, {1536, 2048}, {1000, 1000}};
    for (const hometest::Device& device : devices) {
        SCOPED_TRACE(testing::Message() << device.width << " x " << device.height);
        launch(device);
        until(4.5 + kMargin);  // every button is in
        MainScreen* h = home();
        ASSERT_TRUE(h);
        // Grows a box about its own centre: one 100 wide around x = 200 goes from 150..250 to
        // 140..260.
        auto grown = [](const engine::Node* n) {
            const engine::Rect box = n->getBoundingBox();
            return engine::Rect(box.midX() - box.size.width * 0.6f, box.midY() - box.size.height * 0.6f,
                                box.size.width * 1.2f, box.size.height * 1.2f);
        };
        const engine::Rect gallery = grown(h->galleryButton);
        // An empty box would touch nothing and let the checks below pass for no reason.
        ASSERT_FALSE(gallery.empty());
        const Vec2 play = centreOf(h->playButton);
        EXPECT_FALSE(gallery.intersectsRect({play.x - 100, play.y - 100, 200, 200})) << "play's square";
        for (const engine::Sprite* other :
             {h->shareButton, h->rateUsButton, h->moreAppsButton, h->privacyButton, h->homeTitle})
            EXPECT_FALSE(gallery.intersectsRect(grown(other))) << other->getName();
        // The checks above compare boxes in the layer's space; the screen's edges need the box in
        // world space, here at its present size and not grown.
        const engine::Rect onScreen = platform::worldBoundingBox(*h->galleryButton);
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        EXPECT_TRUE(onScreen.minX() >= 0 && onScreen.minY() >= 0 && onScreen.maxX() <= window.width &&
                    onScreen.maxY() <= window.height);

        // A tap opens the gallery, with the home buttons' sound.
        run_->clearEvents();
        // Comes last because it leaves the home screen; the next window starts with a new launch.
        ASSERT_TRUE(run_->tap("galleryButton"));
        runFor(0.4 + kMargin);
        EXPECT_EQ(sounds(kButtonSound), 1);
        EXPECT_EQ(screen(), "GalleryScreen");
    }
}

// ================================================================== autoplay

TEST_F(HomeScreen, AutoplayWaitsOutTheLockSaysLaterToARatePromptAndPressesPlay) {
    for (const bool prompt : {false, true}) {
        SCOPED_TRACE(prompt ? "a rate prompt pending" : "no prompt");
        // Set in both rounds, so that the count does not depend on what ran before. A count of 1
        // makes the rate prompt wait on the home screen.
        launch({}, [prompt] { LevelRateCount = prompt ? 1 : 0; });
        run_->clearEvents();
        platform::AutoplayRegistry registry;
        platform::tortivoHooks().registerAutoplay(registry);
        const platform::AutoplayMoves* moves = registry.find(run_->screen().key());
        ASSERT_NE(moves, nullptr) << run_->screen().key();

        platform::AutoplayPlayer player(run_->driver(), {}, 1);
        // The moves run the clock themselves: the test does not wait out the lock first, and an
        // early press on play would be ignored.
        EXPECT_EQ((*moves)(player), platform::AutoplayResult::Continue);
        EXPECT_FALSE(player.failed()) << player.error();
        EXPECT_EQ(sounds("pop up Window close.mp3"), prompt ? 1 : 0);
        // Putting the prompt off must not be stored as a review done; its closing sound above
        // shows that it was answered.
        EXPECT_EQ(storeWrites(StoredKey::IsRivewDone), 0);
        EXPECT_EQ(actions(), Strings{"play"});
        // Long enough for the 0.8 s between play's press and the kitchen.
        run_->run(1.0);
        EXPECT_EQ(screen(), "Tortivo/0");
    }
}

}  // namespace
