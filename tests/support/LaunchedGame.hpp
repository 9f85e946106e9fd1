#pragma once
// The real game in a headless run with the asset pack, launched and waited to its home screen:
// the start the kitchen's, the step panel's and the home screen's fixtures share. Each launch
// is a new process as far as the game can tell: its variables start over and the engine is
// fresh. From there the fixtures play with touches, keys and the clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/GameState.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/TestFixture.hpp"

namespace gametest {

inline constexpr double kFrame = 1.0 / 60.0;
// Timed steps land within a frame of their second; samples are taken this far to either side.
inline constexpr double kMargin = 2.0 * kFrame;
inline constexpr std::int64_t kEpochStart = 1'700'000'000;

// The device and the world a run is launched into.
struct Launch {
    int width = 768;
    int height = 1024;
    bool online = true;
    std::uint32_t seed = 1;
    // How the simulated ad networks fill (Never: no video or full-screen ad ever shows).
    platform::sim::AdFill ads = platform::sim::AdFill::Ready;
    bool parentalGate = true;  // false: as --no-parental-gate
    std::string language = {};  // as --lang; empty: English (a test run has no system language)
};

class LaunchedGame : public ::testing::Test {
protected:
    void TearDown() override {
        run_.reset();
        resetGameState();
    }

    // Launches the game (ending a run still going) and runs it until its first home screen is
    // up; `beforeHome` runs while the splash is (a previous game's state). The clock of since()
    // starts with the home screen.
    void launchToHome(const Launch& launch = {}, const std::function<void()>& beforeHome = {}) {
        run_.reset();
        resetGameState();
        platform::HeadlessConfig config;
        config.assetsDir = TORTIVO_ASSET_PACK_DIR;
        config.width = launch.width;
        config.height = launch.height;
        config.epoch = kEpochStart;
        config.network = launch.online;
        config.seed = launch.seed;
        config.ads = launch.ads;
        platform::GameHooks hooks = platform::tortivoHooks();
        if (!launch.parentalGate) hooks.turnParentalGateOff();
        if (!launch.language.empty()) hooks.chooseLanguage(launch.language, "");
        run_ = std::make_unique<platform::GameRun>(std::move(hooks), config);
        ASSERT_TRUE(run_->started()) << run_->error();
        run_->step();
        if (beforeHome) beforeHome();
        waitForHome(10.0, 0);
    }

    // Runs until a home screen newer than the scene `after` (a serial) is up, at most `limit`
    // seconds; the clock of since() starts there.
    void waitForHome(double limit, unsigned long long after) {
        const double from = run_->now();
        auto arrived = [&] { return run_->screen().name == "MainScreen" && run_->screen().serial != after; };
        while (!arrived() && run_->now() - from < limit) run_->step();
        ASSERT_TRUE(arrived()) << "no new home screen; " << run_->screen().key() << " is up";
        startClock();
    }

    // ------------------------------------------------------------ the clock
    // since() counts from now on.
    void startClock() { clockStart_ = run_->now(); }
    double since() const { return run_->now() - clockStart_; }
    // Runs the game until `seconds` on the clock (nothing when already past).
    void until(double seconds) {
        while (since() + 1e-9 < seconds) run_->step();
    }

    // Sounds of that name played so far.
    int sounds(const std::string& name) const { return run_->count("sound", "name", platform::JsonValue(name)); }

    std::unique_ptr<platform::GameRun> run_;

private:
    double clockStart_ = 0.0;
};

}  // namespace gametest
