#pragma once
// The real game in a headless run, launched and waited to its home screen (the shared
// LaunchedGame). From there tests play with touches, the back key and the clock, and read what
// the player (and the host, the browser, the store) would see. The clock of since() starts with
// the home screen's first frame.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/BuildSettings.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/base/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "home/MainScreen.hpp"
#include "tests/support/LaunchedGame.hpp"

namespace hometest {

using gametest::kFrame;
using gametest::kMargin;
inline constexpr double kHomeLock = 3.0;

inline constexpr const char* kButtonSound = "general_button3.mp3";
inline constexpr const char* kPlaySound = "PARTICLE1.mp3";

struct Device {
    int width = 768;
    int height = 1024;
};

class HomeRun : public gametest::LaunchedGame {
protected:
    // Launches the game; `beforeHome` runs while the splash is up (a previous game's state).
    void launch(Device device = {}, const std::function<void()>& beforeHome = {}) {
        launchToHome({.width = device.width, .height = device.height, .parentalGate = parentalGate_}, beforeHome);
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

    void runFor(double seconds) { until(since() + seconds); }

    // A tap at a point of the home layer's space.
    void tapHome(engine::Vec2 homePoint) { run_->tapAt(home()->convertToWorldSpace(homePoint)); }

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

    // The home screen's own tests run as with --no-parental-gate: each outward action leaves at
    // its press, as it would on a kiosk. The gate's tests turn it on.
    bool parentalGate_ = false;
};

}  // namespace hometest
