#pragma once
// The application shell's test fixture: the game launched on a fresh engine with a device
// window of a chosen size, a host activity whose methods the test controls, a recording
// sound engine, an ad kit whose placements the test fills and whose listener events the test
// raises as the plug-in layer would, a store in a temporary folder and a captured log.
//
// It drives the game the way a front end does: launch through the application object, one
// 1/60 s frame at a time, natives through HostNative, ad events through the listeners the
// game registered with the kit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameApp.hpp"
#include "app/GameState.hpp"
#include "app/HomeScene.hpp"
#include "app/HostNatives.hpp"
#include "engine/base/Director.hpp"
#include "engine/platform/AdKit.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/HostCalls.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/UserDefault.hpp"

namespace apptest {

inline constexpr float kFrame = 1.0f / 60.0f;
// How closely a timed step must land on its second: within one frame either way.
inline constexpr double kOneFrame = 1.0 / 60.0 + 1e-6;
// A fixed epoch start, so clock arithmetic in tests is exact.
inline constexpr std::int64_t kEpochStart = 1'700'000'000;

// ------------------------------------------------------------------ the ad plug-in layer

// Placements are available (AdMob) or ready (Unity Ads) when the test says so. Every request
// is written, in order, into one journal shared by the modules: "admob cache home",
// "unity show video", "kit init". Showing a full-screen or rewarded placement uses it up.
class FakeAdMob final : public engine::AdMob {
public:
    explicit FakeAdMob(std::vector<std::string>& journal) : journal_(journal) {}
    void init() override { journal_.push_back("admob init"); }
    void setListener(engine::AdMobListener* l) override { listener = l; }
    void cache(const std::string& name) override { journal_.push_back("admob cache " + name); }
    bool isAvailable(const std::string& name) override { return available.count(name) != 0; }
    void show(const std::string& name) override {
        journal_.push_back("admob show " + name);
        if (name != "home") available.erase(name);
    }
    void hide(const std::string& name) override { journal_.push_back("admob hide " + name); }
    int getCurrentHeight(const std::string&) override { return bannerHeight; }

    std::set<std::string> available;
    int bannerHeight = 0;
    engine::AdMobListener* listener = nullptr;

private:
    std::vector<std::string>& journal_;
};

class FakeUnityAds final : public engine::UnityAds {
public:
    explicit FakeUnityAds(std::vector<std::string>& journal) : journal_(journal) {}
    void init() override { journal_.push_back("unity init"); }
    void setListener(engine::UnityAdsListener* l) override { listener = l; }
    bool isReady(const std::string& name) override { return ready.count(name) != 0; }
    void show(const std::string& name) override { journal_.push_back("unity show " + name); }

    std::set<std::string> ready;
    engine::UnityAdsListener* listener = nullptr;

private:
    std::vector<std::string>& journal_;
};

class FakeAdKit final : public engine::AdKit {
public:
    void init() override { journal.push_back("kit init"); }
    engine::AdMob& admob() override { return admobFake; }
    engine::UnityAds& unityAds() override { return unityFake; }

    std::vector<std::string> journal;
    FakeAdMob admobFake{journal};
    FakeUnityAds unityFake{journal};
};

// How many entries of a journal are `what`.
inline int countOf(const std::vector<std::string>& journal, const std::string& what) {
    int n = 0;
    for (const auto& c : journal) n += c == what;
    return n;
}

// ----------------------------------------------------------------------------- fixture

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tortivo-app-" + std::to_string(::getpid()) + "-" + testName());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::FileUtils::instance().reset();
        engine::FileUtils::instance().setWritablePath(folder_.string());
        engine::UserDefault::instance().reset();
        engine::UserDefault::instance().open((folder_ / engine::UserDefault::kFileName).string());
        engine::Audio::instance().reset();
        engine::Audio::instance().recording()->setRequireFiles(false);
        engine::Host::instance().reset();
        host_ = &engine::Host::instance().installRecording(hostActivityClassPath);
        defineHostMethods();
        engine::installAdKit(&kit_);
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setEpochStart(kEpochStart);
        resetGameState();
        setHomeSceneFactory(nullptr);
    }

    void TearDown() override {
        app_.reset();
        engine::Director::getInstance()->reset();
        engine::installAdKit(nullptr);
        engine::Host::instance().reset();
        engine::Audio::instance().reset();
        engine::UserDefault::instance().reset();
        engine::FileUtils::instance().reset();
        resetGameState();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    engine::UserDefault& store() { return engine::UserDefault::instance(); }
    engine::RecordingAudio& audio() { return *engine::Audio::instance().recording(); }
    engine::RecordingHost& host() { return *host_; }
    FakeAdKit& kit() { return kit_; }
    std::vector<std::string>& journal() { return kit_.journal; }
    FakeAdMob& admob() { return kit_.admobFake; }
    FakeUnityAds& unity() { return kit_.unityFake; }
    engine::ScopedLogCapture& logs() { return logs_; }

    // ------------------------------------------------------------------ the host activity

    // Every host static method the game calls, on the build's class path, answering as a
    // connected device would. The ad methods also write "host <method>" into the ad journal.
    void defineHostMethods() {
        host_->define(HostMethod::NetworkisConnected, HostMethod::kSigBool, [this](const std::vector<std::string>&) {
            engine::HostResult r;
            r.found = true;
            r.boolValue = network_;
            return r;
        });
        host_->defineVoid(HostMethod::QuitGame, HostMethod::kSigInt);
        host_->defineVoid(HostMethod::callShare, HostMethod::kSigString);
        host_->defineVoid(HostMethod::ShareGameLink, HostMethod::kSigString);
        host_->defineVoid(HostMethod::SaveImageToGallery, HostMethod::kSigString);
        for (const char* method : {HostMethod::displayAppLovinRewardAd, HostMethod::displayAppLovinFullAd}) {
            host_->define(method, HostMethod::kSigBool, [this, method](const std::vector<std::string>&) {
                kit_.journal.push_back(std::string("host ") + method);
                engine::HostResult r;
                r.found = r.boolValue = true;
                return r;
            });
        }
        host_->defineVoid(HostMethod::allLoadAd, HostMethod::kSigVoid,
                          [this](const std::vector<std::string>&) { kit_.journal.push_back("host allLoadAd"); });
    }
    void setNetwork(bool on) { network_ = on; }
    std::size_t hostCalls(const std::string& method) const { return host_->callsOf(method).size(); }

    // ------------------------------------------------------------------------- launching

    // A device view of width × height pixels, then the launch as the engine makes it.
    void launch(float width = 1080, float height = 1920) {
        director()->setOpenGLView(engine::GLView::createWithFrameSize("device", width, height));
        launchWithCurrentView();
    }
    void launchWithCurrentView() {
        app_ = std::make_unique<GameApp>();
        app_->initGLContextAttrs();
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
    }
    // The end of a process: the engine and the game's variables go, the store file stays.
    void endProcess() {
        store().flush();
        app_.reset();
        director()->reset();
        director()->setEpochStart(kEpochStart);
        resetGameState();
        engine::UserDefault::instance().reset();
        engine::UserDefault::instance().open((folder_ / engine::UserDefault::kFileName).string());
    }
    GameApp& app() { return *app_; }

    // ---------------------------------------------------------------------------- the clock

    void frame() { director()->mainLoop(kFrame); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until the game time reaches `seconds` (since launch).
    void runUntil(double seconds) {
        while (director()->gameTime() + 1e-9 < seconds) frame();
    }
    void runFor(double seconds) { runUntil(director()->gameTime() + seconds); }
    // Frames until `happened` holds; the game time at that frame, or -1 past `limit` seconds.
    double timeWhen(const std::function<bool()>& happened, double limit = 120.0) {
        while (director()->gameTime() < limit) {
            frame();
            if (happened()) return director()->gameTime();
        }
        return -1.0;
    }
    // Frames until the epoch clock reads `epoch`.
    void runUntilEpoch(std::int64_t epoch) {
        while (director()->time() < epoch) frame();
    }

    // ------------------------------------------------------------------------- looking

    engine::Scene* running() const { return director()->getRunningScene(); }
    // The type name of the running scene's screen layer ("SplashScreen", ...), or the
    // scene's own name for a bare scene.
    std::string screen() const {
        engine::Scene* s = running();
        if (!s) return {};
        const auto& children = s->getChildren();
        return children.empty() ? s->getName() : children.front()->typeName();
    }
    bool onHomeScreen() const {
        const std::string s = screen();
        return s == kHomeStandInName || s == "MainScreen";
    }
    // Log lines whose text starts with `prefix`.
    std::vector<std::string> logLinesStartingWith(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& l : logs_.lines())
            if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
        return out;
    }

private:
    static std::string testName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }

    std::filesystem::path folder_;
    engine::RecordingHost* host_ = nullptr;
    FakeAdKit kit_;
    bool network_ = true;
    std::unique_ptr<GameApp> app_;
    engine::ScopedLogCapture logs_;
};

}  // namespace apptest
