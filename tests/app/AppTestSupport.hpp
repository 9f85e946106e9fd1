#pragma once
// The application shell's tests play the real game through the headless driver's test
// fixture: GameApp launched by the driver on a device of a chosen size, the simulated host
// activity and ad networks, natives called from the host's own thread, and the event log to
// see what the game asked of them.
//
// Each start() is a new process as far as the game can tell: its variables start over and
// the engine is fresh, while the data folder (the store file) stays for the whole test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "app/NativeBridge.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/base/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/UserDefault.hpp"
#include "launch/HostNatives.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/TestFixture.hpp"

namespace apptest {

inline constexpr double kFrame = 1.0 / 60.0;
// How closely a timed step lands on its second: within one frame either way.
inline constexpr double kOneFrame = kFrame + 1e-6;
// A fixed epoch start, so clock arithmetic in tests is exact.
inline constexpr std::int64_t kEpochStart = 1'700'000'000;
// The default device: a 1080 × 1920 portrait phone. The 3:4 game is shown in its middle
// 1080 × 1440, and the banner is measured against that: a tenth of it is 144 pixels.
inline constexpr float kTenthOfTheGameScreen = 144.0f;

struct Device {
    int width = 1080;
    int height = 1920;
    bool online = true;
    platform::sim::AdFill ads = platform::sim::AdFill::Ready;
    std::int64_t epoch = kEpochStart;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("tortivo-app-" + std::to_string(::getpid()) + "-" + testName());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
    }

    void TearDown() override {
        run_.reset();
        resetGameState();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // ------------------------------------------------------------------------- launching

    // Launches the game on the device (ending a run that is still going).
    void start(Device device = {}) {
        run_.reset();
        resetGameState();
        platform::HeadlessConfig config;
        config.width = device.width;
        config.height = device.height;
        config.dataDir = dataDir_.string();
        config.epoch = device.epoch;
        config.network = device.online;
        config.ads = device.ads;
        run_ = std::make_unique<platform::GameRun>(platform::tortivoHooks(), config);
        ASSERT_TRUE(run_->started()) << run_->error();
    }
    // Writes a store file as an earlier run would have left it.
    void seedStore(const std::map<std::string, engine::StoredValue>& values) {
        std::ofstream(dataDir_ / engine::UserDefault::kFileName) << engine::serializeStore(values);
    }

    platform::GameRun& run() { return *run_; }
    engine::UserDefault& store() { return engine::UserDefault::instance(); }
    static engine::Director* director() { return engine::Director::getInstance(); }
    float music() { return engine::Audio::instance().getBackgroundMusicVolume(); }
    float effects() { return engine::Audio::instance().getEffectsVolume(); }

    // ---------------------------------------------------------------------------- the clock

    double now() const { return run_->now(); }
    void frame() { run_->step(); }
    void frames(int n) { run_->step(n); }
    void runUntil(double seconds) {
        while (now() + 1e-9 < seconds) run_->step();
    }
    void runFor(double seconds) { runUntil(now() + seconds); }
    // Frames until `happened` holds; the game time of that frame, or -1 past `limit` seconds.
    double timeWhen(const std::function<bool()>& happened, double limit = 200.0) {
        while (now() < limit) {
            run_->step();
            if (happened()) return now();
        }
        return -1.0;
    }
    // Frames until the epoch clock reads `epoch`.
    void runUntilEpoch(std::int64_t epoch) {
        while (director()->time() < epoch) run_->step();
    }

    // ------------------------------------------------------------------------- looking

    engine::Scene* running() const { return director()->getRunningScene(); }
    std::string screen() { return run_->screen().name; }
    bool onHomeScreen() {
        const std::string s = screen();
        return s == kHomeStandInName || s == "MainScreen";
    }

    // Host static-method calls of that name so far.
    int hostCalls(const std::string& method) const { return run_->count("host", "method", method); }
    // Log lines whose text starts with the prefix, oldest first.
    std::vector<std::string> logLinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : run_->events("log"))
            if (e["text"].asString().rfind(prefix, 0) == 0) out.push_back(e["text"].asString());
        return out;
    }
    // Requests to the ad networks, oldest first, as "network call placement" ("admob show
    // gameover", "applovin showFull", "kit init"); questions (available? ready? banner height?)
    // are left out. With `succeeded`, only shows that showed something.
    std::vector<std::string> adRequests(bool succeeded = false) const {
        std::vector<std::string> out;
        for (const auto& e : run_->events("ad")) {
            const std::string call = e["call"].asString();
            if (call == "isAvailable" || call == "isReady" || call == "getCurrentHeight") continue;
            if (succeeded && !(e["result"].isBool() && e["result"].asBool())) continue;
            std::string text = e["network"].asString() + " " + call;
            if (!e["placement"].asString().empty()) text += " " + e["placement"].asString();
            out.push_back(text);
        }
        return out;
    }
    // Stored writes of the key ("store" events) so far.
    int storeWrites(const std::string& key) const { return run_->count("store", "key", key); }

private:
    static std::string testName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<platform::GameRun> run_;
};

// How many entries of a list are `what`.
inline int countOf(const std::vector<std::string>& list, const std::string& what) {
    int n = 0;
    for (const auto& c : list) n += c == what;
    return n;
}

}  // namespace apptest
