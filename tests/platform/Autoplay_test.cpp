/*
 * Runs the autoplay loop and its player against a fake game whose clock moves only inside run(),
 * so minutes of play cost no real waiting. A test registers moves under a screen's key; the loop
 * looks up the current screen, plays its moves through the game's hands, and ends with a code, an
 * error text and the list of screens played. The fake answers through two callbacks, one after
 * each frame and one after each lifted touch, and there the tests change screens or close ads.
 * Gestures are logged as text in order, so whole sequences can be compared. A few tests use the
 * player or the registry directly, without the loop.
 */
#include "platform/autoplay/Autoplay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using platform::Autoplay;
using platform::AutoplayOptions;
using platform::AutoplayPlayer;
using platform::AutoplayRegistry;
using platform::AutoplayResult;

namespace {

// A game of screens that change on touches or by time, recording what the hands did.
class FakeGame final : public platform::GameHands {
public:
    double time = 0;
    std::vector<std::string> did;
    std::vector<std::string> shots;
    std::function<void(FakeGame&)> everyFrame;
    std::function<void(FakeGame&, engine::Vec2)> onTouchUp;
    platform::ScreenInfo current;

    // Each call takes a new serial, so showing the same name again still counts as a new screen. A
    // stage of -1 means none, and the key is then the bare name.
    void show(const std::string& name, int stage = -1) {
        ++serial_;
        current = {serial_, name, stage};
    }

    void run(double seconds) override {
        // Time is rounded to whole frames of 1/60 s, with at least one, so even a wait of 0 moves
        // the clock: 0.05 s is 3 frames, 0.001 s is 1.
        const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60.0)));
        for (int i = 0; i < frames; ++i) {
            time += 1.0 / 60.0;
            // The clock has already advanced, so the callback sees the time at the end of its
            // frame.
            if (everyFrame) everyFrame(*this);
        }
    }
    double frameSeconds() const override { return 1.0 / 60.0; }
    void touchDown(engine::Vec2 p) override { did.push_back("down " + pt(p)); }
    void touchMove(engine::Vec2 p) override { did.push_back("move " + pt(p)); }
    void touchUp(engine::Vec2 p) override {
        did.push_back("up " + pt(p));
        // The callback comes after the log entry, so it can already read this touch in did.
        if (onTouchUp) onTouchUp(*this, p);
    }
    void backKey() override { did.push_back("back"); }
    // No node is ever found, so a tap by name has to run into its time limit.
    engine::Node* find(const std::string&) override { return nullptr; }
    platform::ScreenInfo screen() override { return current; }
    // Only the path is recorded; no picture is written.
    bool shot(const std::string& path) override {
        shots.push_back(path);
        return true;
    }
    bool stopped() const override { return false; }
    bool adShowing() override { return ad; }
    bool ad = false;

private:
    // Rounding to whole numbers hides float error in the points between a drag's ends.
    static std::string pt(engine::Vec2 p) {
        return std::to_string(static_cast<int>(std::lround(p.x))) + "," + std::to_string(static_cast<int>(std::lround(p.y)));
    }
    unsigned long long serial_ = 0;
};

}  // namespace

TEST(Autoplay, PlaysEachScreensMovesWaitsOutTheOthersAndShootsEachOne) {
    FakeGame game;
    game.show("SplashScreen");
    double homeAt = -1;
    game.everyFrame = [&](FakeGame& g) {
        if (g.current.name == "SplashScreen" && g.time >= 6.0) g.show("MainScreen");
        // The stage comes half a second after the touch, so the loop has to wait for a screen that
        // does not change at once.
        if (homeAt >= 0 && g.time >= homeAt + 0.5) {
            g.show("Tortivo", 0);
            // Disarms the timer; otherwise every later frame would show the stage again as a new
            // screen.
            homeAt = -1;
        }
    };
    game.onTouchUp = [&](FakeGame& g, engine::Vec2) {
        if (g.current.name == "MainScreen") homeAt = g.time;
    };
    AutoplayRegistry reg;
    reg.add("MainScreen", [](AutoplayPlayer& p) {
        p.wait(1.0);
        p.tapAt({384, 300});
        return AutoplayResult::Continue;
    });
    reg.add("Tortivo/0", [](AutoplayPlayer& p) {
        // Three frames for 30 units give one move per frame, 10 apart: 110, 120 and 130.
        p.dragAt({100, 100}, {130, 100}, 3.0 / 60.0);
        return AutoplayResult::CakeDone;
    });
    AutoplayOptions o;
    o.shotsDir = testing::TempDir() + "autoplay_shots";
    Autoplay a(game, reg, o);
    ASSERT_EQ(a.run(), 0) << a.error();
    // The splash has no moves, so it is waited out and not listed.
    EXPECT_EQ(a.played(), (std::vector<std::string>{"MainScreen", "Tortivo/0"}));
    EXPECT_EQ(a.cakes(), 1);
    EXPECT_EQ(game.did, (std::vector<std::string>{"down 384,300", "up 384,300", "down 100,100", "move 110,100",
                                                  "move 120,100", "move 130,100", "up 130,100"}));
    ASSERT_EQ(game.shots.size(), 2u);
    EXPECT_EQ(game.shots[0], o.shotsDir + "/01-MainScreen.png");
    // The slash in the key becomes a dash, which keeps the shot directly in the shots folder.
    EXPECT_EQ(game.shots[1], o.shotsDir + "/02-Tortivo-0.png");
    // Six seconds of splash and the one-second wait make the 7.
    EXPECT_GE(game.time, 7.0);
}

TEST(Autoplay, NamesShotsByWhatTheyShowAndTakesEachSightOnceWhenItFirstComes) {
    FakeGame game;
    game.show("SplashScreen");
    game.everyFrame = [](FakeGame& g) {
        // An ad from 2 s to 3 s and again from 4 s; the home screen at 6 s.
        g.ad = (g.time >= 2.0 && g.time < 3.0) || g.time >= 4.0;
        if (g.current.name == "SplashScreen" && g.time >= 6.0) g.show("MainScreen");
    };
    AutoplayRegistry reg;
    reg.nameShot("MainScreen", "home");
    reg.shootWhen("ad", [](platform::GameHands& g) { return g.adShowing(); });
    reg.add("MainScreen", [](AutoplayPlayer& p) {
        p.wait(0.5);
        return AutoplayResult::CakeDone;
    });
    AutoplayOptions o;
    o.shotsDir = testing::TempDir() + "autoplay_named_shots";
    Autoplay a(game, reg, o);
    ASSERT_EQ(a.run(), 0) << a.error();
    // The ad's return at 4 s takes no second shot, and the splash takes none, so the home screen
    // gets number 02.
    EXPECT_EQ(game.shots, (std::vector<std::string>{o.shotsDir + "/01-ad.png", o.shotsDir + "/02-home.png"}));
}

TEST(Autoplay, GivesUpWithOneLineWhenAScreenStaysPut) {
    struct Case {
        bool withMoves;
        const char* error;
    };
    for (const Case c : {Case{false, "stuck on MainScreen (it has no moves)"},
                         Case{true, "stuck on MainScreen (its moves are done)"}}) {
        FakeGame game;
        game.show("MainScreen");
        AutoplayRegistry reg;
        // Continue without a change of screen leaves the loop waiting, just as a screen with no
        // moves does; only the error text tells them apart.
        if (c.withMoves) reg.add("MainScreen", [](AutoplayPlayer&) { return AutoplayResult::Continue; });
        AutoplayOptions o;
        o.stuckSeconds = 5;
        Autoplay a(game, reg, o);
        EXPECT_EQ(a.run(), 1);
        EXPECT_NE(a.error().find(c.error), std::string::npos) << a.error();
        EXPECT_EQ(a.error().find('\n'), std::string::npos);
        // The limit is counted in game time; 0.05 s allows three frames of slack.
        EXPECT_NEAR(game.time, 5.0, 0.05);
    }
}

TEST(Autoplay, AScreenThatMustBePlayedButHasNoMovesEndsTheRunAtOnce) {
    FakeGame game;
    game.show("Tortivo", 2);
    AutoplayRegistry reg;
    // The name is given without a stage and covers stage 2, although only stage 1 has moves.
    reg.requireMoves("Tortivo");
    reg.add("Tortivo/1", [](AutoplayPlayer&) { return AutoplayResult::Continue; });
    Autoplay a(game, reg, {});
    // A code of its own tells missing moves from the 1 of a failed or stuck run.
    EXPECT_EQ(a.run(), Autoplay::kNoMovesYet);
    EXPECT_NE(a.error().find("Tortivo/2 has no moves yet"), std::string::npos) << a.error();
    EXPECT_LT(game.time, 0.1) << "not waited out like a splash";
}

TEST(Autoplay, AMoveThatCannotFindItsNodeFailsTheRunAndStopsTheRestOfItsMoves) {
    FakeGame game;
    game.show("Tortivo", 2);
    AutoplayRegistry reg;
    reg.add("Tortivo/2", [](AutoplayPlayer& p) {
        p.tap("blenderButton", 2.0);
        p.tapAt({1, 1});  // never happens: the player has failed
        return AutoplayResult::Continue;
    });
    Autoplay a(game, reg, {});
    EXPECT_EQ(a.run(), 1);
    // The message names the screen whose moves were playing, the node, the screen showing at the
    // end and the limit given to tap.
    EXPECT_EQ(a.error(), "autoplay: Tortivo/2: 'blenderButton' did not appear on Tortivo/2 within 2 s");
    EXPECT_TRUE(game.did.empty());
}

TEST(Autoplay, AnAdCoveringTheGameIsWatchedThenClosedWithBackBeforeTheNextTouch) {
    struct Case {
        const char* what;
        double closesAfter;  // by itself; 0: only the back key closes it
        bool back;
    };
    for (const Case c : {Case{"an ad that waits for its close button", 0, true},
                         Case{"an ad that closes by itself", 1.0, false}}) {
        SCOPED_TRACE(c.what);
        FakeGame game;
        game.ad = true;
        game.everyFrame = [&c](FakeGame& g) {
            if (c.closesAfter > 0 && g.time >= c.closesAfter) g.ad = false;
            // The ad closes on the next frame after the back key, not inside the call, so the
            // player must let a frame pass before it touches.
            if (!g.did.empty() && g.did.back() == "back") g.ad = false;
        };
        AutoplayPlayer player(game, {}, 1);
        player.tapAt({10, 20});
        EXPECT_FALSE(player.failed()) << player.error();
        const std::vector<std::string> expected =
            c.back ? std::vector<std::string>{"back", "down 10,20", "up 10,20"}
                   : std::vector<std::string>{"down 10,20", "up 10,20"};
        // The touch comes last in both cases, and an ad that closes by itself must get no back
        // key.
        EXPECT_EQ(game.did, expected);
        if (c.back) {
            EXPECT_GE(game.time, AutoplayPlayer::kAdWatchSeconds);  // watched it first
        }
    }
}

TEST(Autoplay, MakesTheOpenChoicesOnceFromTheSeedAndKeepsTheGivenOnes) {
    FakeGame game;
    // A zero leaves a choice open: here fruit and candle are given, shape and table are drawn.
    platform::AutoplayChoices given{3, 0, 0, 9};
    // Two players with the same seed must draw the same values, so a run can be repeated.
    AutoplayPlayer a(game, given, 7), b(game, given, 7);
    EXPECT_EQ(a.fruit(), 3);
    EXPECT_EQ(a.candle(), 9);
    EXPECT_GE(a.shape(), 1);
    EXPECT_LE(a.shape(), 7);
    EXPECT_GE(a.table(), 1);
    EXPECT_LE(a.table(), 10);
    EXPECT_EQ(a.shape(), b.shape());
    EXPECT_EQ(a.table(), b.table());
}

TEST(AutoplayRegistry, FindsMovesByScreenKey) {
    AutoplayRegistry reg;
    reg.add("Tortivo/3", [](AutoplayPlayer&) { return AutoplayResult::Continue; });
    EXPECT_NE(reg.find("Tortivo/3"), nullptr);
    EXPECT_EQ(reg.find("Tortivo/4"), nullptr);
    EXPECT_EQ(platform::ScreenInfo({1, "Tortivo", 3}).key(), "Tortivo/3");
    EXPECT_EQ(platform::ScreenInfo({1, "MainScreen", -1}).key(), "MainScreen");
}

TEST(Autoplay, PlaysTheCakesAskedForInARowDrawingTheOpenChoicesAfreshForEach) {
    FakeGame game;
    game.show("MainScreen");
    std::vector<int> fruits, shapes;
    std::vector<bool> more;
    AutoplayRegistry reg;
    reg.add("MainScreen", [&](AutoplayPlayer& p) {
        fruits.push_back(p.fruit());
        shapes.push_back(p.shape());
        more.push_back(p.moreCakesToCome());
        // A new screen is shown only while cakes remain. Its name is the same, so the new serial
        // is what starts the moves again; after the sixth cake the screen stays.
        if (p.moreCakesToCome()) game.show("MainScreen");  // back home for the next cake
        return AutoplayResult::CakeDone;
    });
    AutoplayOptions o;
    o.choices.shape = 2;
    o.loop = true;
    o.cakes = 6;
    Autoplay a(game, reg, o);
    ASSERT_EQ(a.run(), 0) << a.error();
    EXPECT_EQ(a.cakes(), 6);
    EXPECT_EQ(more, (std::vector<bool>{true, true, true, true, true, false})) << "the last cake stays up";
    EXPECT_EQ(shapes, std::vector<int>(6, 2)) << "a given choice is kept for every cake";
    // Repeats among the six draws are allowed; only six equal fruits would mean that one draw was
    // reused.
    EXPECT_NE(std::count(fruits.begin(), fruits.end(), fruits.front()), 6) << "an open one is drawn for each";

    // Without loop the one cake is the last.
    FakeGame once;
    once.show("MainScreen");
    // The second run's lambda fills the same vector, so the first run's six entries must go.
    more.clear();
    AutoplayRegistry single;
    single.add("MainScreen", [&](AutoplayPlayer& p) {
        more.push_back(p.moreCakesToCome());
        return AutoplayResult::CakeDone;
    });
    Autoplay b(once, single, {});
    EXPECT_EQ(b.run(), 0);
    EXPECT_EQ(more, std::vector<bool>{false});
}
