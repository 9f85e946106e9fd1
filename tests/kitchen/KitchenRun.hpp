#pragma once
// The real game in a headless run, launched and waited to its home screen, then entered into a
// kitchen stage the way the screen before it does (the home screen's play for stage 0, the
// step panel's Next for the others: View_InSeq set, a fresh kitchen scene). From there tests
// play with touches, keys and the clock and read what the player would see.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameState.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/base/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "kitchen/Tortivo.hpp"
#include "panel/SettingPanel.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/TestFixture.hpp"

namespace kitchentest {

inline constexpr double kFrame = 1.0 / 60.0;
// Timed steps land within a frame of their second; samples are taken this far to either side.
inline constexpr double kMargin = 2.0 * kFrame;
inline constexpr std::int64_t kEpochStart = 1'700'000'000;
// Splash (6 s) → home screen, with the ad networks loaded on the way.
inline constexpr double kLaunchToHome = 6.1;

struct RunOptions {
    bool online = true;
    std::uint32_t seed = 1;
    // How the simulated ad networks fill (Never: no video or full-screen ad ever shows).
    platform::sim::AdFill ads = platform::sim::AdFill::Ready;
    bool parentalGate = true;  // false: as --no-parental-gate
};

class KitchenRun : public ::testing::Test {
protected:
    void start(RunOptions options = {}) {
        resetGameState();
        platform::HeadlessConfig config;
        config.assetsDir = TORTIVO_ASSET_PACK_DIR;
        config.epoch = kEpochStart;
        config.network = options.online;
        config.seed = options.seed;
        config.ads = options.ads;
        platform::GameHooks hooks = platform::tortivoHooks();
        if (!options.parentalGate) hooks.turnParentalGateOff();
        run_ = std::make_unique<platform::GameRun>(std::move(hooks), config);
        ASSERT_TRUE(run_->started()) << run_->error();
        run_->run(kLaunchToHome);
    }

    // A fresh kitchen at the stage, running from the next frame on; `fromHome` as the home
    // screen's play leaves the flags. The clock of since() starts with the kitchen.
    Tortivo* enter(int stage, bool fromHome = false) {
        View_InSeq = stage;
        IsHomeScreen = fromHome;
        engine::Director::getInstance()->replaceScene(Tortivo::createScene());
        entered_ = run_->now();
        run_->step();
        run_->clearEvents();
        return kitchen();
    }

    Tortivo* kitchen() { return run_->nodeAs<Tortivo>("Tortivo"); }
    SettingPanel* panel() { return run_->nodeAs<SettingPanel>("stepPanel"); }

    // Seconds since the kitchen started running.
    double since() const { return run_->now() - entered_; }
    // Runs the game until `seconds` after the kitchen started (nothing when already past).
    void until(double seconds) {
        while (since() + 1e-9 < seconds) run_->step();
    }

    // The scene that follows a kitchen left by Home: the home screen (or the shell's stand-in
    // for it).
    static bool isHome(engine::Scene* scene) {
        if (!scene) return false;
        if (scene->getName() == kHomeStandInName) return true;
        const auto& kids = scene->getChildren();
        return !kids.empty() && std::string(kids.front()->typeName()) == "MainScreen";
    }
    engine::Scene* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

    int soundsNamed(const std::string& name) { return run_->count("sound", "name", platform::JsonValue(name)); }

    std::unique_ptr<platform::GameRun> run_;
    double entered_ = 0.0;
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
