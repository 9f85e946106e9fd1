#pragma once
// The real game in a headless run, launched and waited to its home screen. From there tests
// play with touches, the back key and the clock, and read what the player (and the host, the
// browser, the store) would see. The clock of since() starts with the home screen's first
// frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/BuildSettings.hpp"
#include "app/GameState.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/base/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "home/MainScreen.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/TestFixture.hpp"

namespace hometest {

inline constexpr double kFrame = 1.0 / 60.0;
// Timed steps land within a frame of their second; samples are taken this far to either side.
inline constexpr double kMargin = 2.0 * kFrame;
inline constexpr std::int64_t kEpochStart = 1'700'000'000;
inline constexpr double kHomeLock = 3.0;

inline constexpr const char* kButtonSound = "general_button3.mp3";
inline constexpr const char* kPlaySound = "PARTICLE1.mp3";

struct Device {
    int width = 768;
    int height = 1024;
};

class HomeRun : public ::testing::Test {
protected:
    void TearDown() override {
        run_.reset();
        resetGameState();
    }

    // Launches the game; `beforeHome` runs while the splash is up (a previous game's state).
    void launch(Device device = {}, const std::function<void()>& beforeHome = {}) {
        run_.reset();
        resetGameState();
        platform::HeadlessConfig config;
        config.assetsDir = TORTIVO_ASSET_PACK_DIR;
        config.width = device.width;
        config.height = device.height;
        config.epoch = kEpochStart;
        config.network = true;
        platform::GameHooks hooks = platform::tortivoHooks();
        if (!parentalGate_) hooks.turnParentalGateOff();
        run_ = std::make_unique<platform::GameRun>(std::move(hooks), config);
        ASSERT_TRUE(run_->started()) << run_->error();
        run_->step();
        if (beforeHome) beforeHome();
        waitForHome(10.0, 0);
    }

    // A new home screen, as the step panel's Home opens it.
    void reenterHome() {
        const unsigned long long before = run_->screen().serial;
        engine::Director::getInstance()->replaceScene(createHomeScene());
        waitForHome(1.0, before);
    }

    // Launched and past the 3 s lock.
    MainScreen* ready(Device device = {}) {
        launch(device);
        until(kHomeLock + kMargin);
        return home();
    }

    MainScreen* home() { return run_->nodeAs<MainScreen>("MainScreen"); }
    std::string screen() { return run_->screen().key(); }

    // Seconds since the home screen's first frame.
    double since() const { return run_->now() - homeAt_; }
    // Runs the game until `seconds` after the home screen came up (nothing when already past).
    void until(double seconds) {
        while (since() + 1e-9 < seconds) run_->step();
    }
    void runFor(double seconds) { until(since() + seconds); }

    // A tap at a point of the home layer's space.
    void tapHome(engine::Vec2 homePoint) { run_->tapAt(home()->convertToWorldSpace(homePoint)); }

    int sounds(const std::string& name) const { return run_->count("sound", "name", platform::JsonValue(name)); }
    int urls(const std::string& url) const { return run_->count("url", "url", platform::JsonValue(url)); }
    int hostCalls(const std::string& method) const { return run_->count("host", "method", platform::JsonValue(method)); }
    int storeWrites(const std::string& key) const { return run_->count("store", "key", platform::JsonValue(key)); }

    // What the home buttons did so far, oldest first: "play", "more apps", "rate us", "share",
    // "privacy" (by what left the game, or play's burst sound).
    std::vector<std::string> actions() const {
        std::vector<std::string> seen;
        for (const platform::Event& e : run_->events()) {
            if (e.ev == "sound" && e["name"].asString() == kPlaySound) seen.push_back("play");
            if (e.ev == "url") {
                const std::string url = e["url"].asString();
                if (url == BuildSettings::developerStorePage) seen.push_back("more apps");
                else if (url == BuildSettings::appStorePage) seen.push_back("rate us");
                else if (url == BuildSettings::privacyPolicyPage) seen.push_back("privacy");
                else seen.push_back("url " + url);
            }
            if (e.ev == "host" && e["method"].asString() == "ShareGameLink") seen.push_back("share");
        }
        return seen;
    }

    // Until a home screen newer than the scene `after` (a serial) runs.
    void waitForHome(double limit, unsigned long long after) {
        const double from = run_->now();
        auto arrived = [&] { return run_->screen().name == "MainScreen" && run_->screen().serial != after; };
        while (!arrived() && run_->now() - from < limit) run_->step();
        ASSERT_TRUE(arrived()) << "no new home screen; " << run_->screen().key() << " is up";
        homeAt_ = run_->now();
    }

    std::unique_ptr<platform::GameRun> run_;
    double homeAt_ = 0.0;
    // The home screen's own tests run as with --no-parental-gate: each outward action leaves at
    // its press, as it would on a kiosk. The gate's tests turn it on.
    bool parentalGate_ = false;
};

}  // namespace hometest
