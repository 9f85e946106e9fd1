#pragma once
// The real game in a headless run, launched and waited to its home screen (the shared
// LaunchedGame), then entered into a kitchen stage the way the screen before it does (the home
// screen's play for stage 0, the step panel's Next for the others: View_InSeq set, a fresh
// kitchen scene). From there tests play with touches, keys and the clock and read what the
// player would see.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/base/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "kitchen/Tortivo.hpp"
#include "panel/SettingPanel.hpp"
#include "tests/support/LaunchedGame.hpp"

namespace kitchentest {

using gametest::kEpochStart;
using gametest::kFrame;
using gametest::kMargin;
// Splash (6 s) → home screen, with the ad networks loaded on the way.
inline constexpr double kLaunchToHome = 6.1;

using RunOptions = gametest::Launch;

class KitchenRun : public gametest::LaunchedGame {
protected:
    void start(RunOptions options = {}) { launchToHome(options); }

    // A fresh kitchen at the stage, running from the next frame on; `fromHome` as the home
    // screen's play leaves the flags. The clock of since() starts with the kitchen.
    Tortivo* enter(int stage, bool fromHome = false) {
        View_InSeq = stage;
        IsHomeScreen = fromHome;
        engine::Director::getInstance()->replaceScene(Tortivo::createScene());
        startClock();
        run_->step();
        run_->clearEvents();
        return kitchen();
    }

    Tortivo* kitchen() { return run_->nodeAs<Tortivo>("Tortivo"); }
    SettingPanel* panel() { return run_->nodeAs<SettingPanel>("stepPanel"); }

    // The scene that follows a kitchen left by Home: the home screen (or the stand-in for it).
    static bool isHome(engine::Scene* scene) {
        if (!scene) return false;
        if (scene->getName() == kHomeStandInName) return true;
        const auto& kids = scene->getChildren();
        return !kids.empty() && std::string(kids.front()->typeName()) == "MainScreen";
    }
    engine::Scene* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

    // The stage tests' name for sounds().
    int soundsNamed(const std::string& name) { return sounds(name); }
};

// A stage played frame by frame with touches in kitchen space, keeping every toolStep value the
// stage went through (the fixtures compare it with the path a child takes).
class StagePlay : public KitchenRun {
protected:
    using Vec2 = engine::Vec2;

    // ------------------------------------------------------------ time, watching toolStep
    void frame() {
        run_->step();
        if (kitchen && trace.back() != kitchen->toolStep) trace.push_back(kitchen->toolStep);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void wait(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }
    // Runs frames until the condition holds; false after `seconds`.
    template <class Condition>
    bool waitUntil(Condition condition, double seconds = 5.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }

    // ------------------------------------------------------------ touches in kitchen space
    Vec2 world(Vec2 k) const { return kitchen->convertToWorldSpace(k); }
    void down(Vec2 k) {
        run_->driver().touchDown(world(k));
        frame();
    }
    void move(Vec2 k) {
        run_->driver().touchMove(world(k));
        frame();
    }
    void up(Vec2 k) {
        run_->driver().touchUp(world(k));
        frame();
    }
    void tap(Vec2 k) {
        down(k);
        up(k);
    }

    Tortivo* kitchen = nullptr;
    std::vector<int> trace;  // toolStep each time it changed
};

// Points compare to within float rounding of the design-space arithmetic.
inline ::testing::AssertionResult near(engine::Vec2 actual, engine::Vec2 expected, float tolerance = 0.01f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x
                                         << ", " << expected.y << ")";
}

}  // namespace kitchentest
