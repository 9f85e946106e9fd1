#include "app/NativeBridge.hpp"

#include <functional>

#include "engine/actions/IntervalActions.hpp"
#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

using NativeBridgeTest = AppTest;

// Every write the store is told about, as "set KEY" and "flush".
class StoreWatch {
public:
    explicit StoreWatch(engine::UserDefault& store) : store_(store) {
        store_.setObserver([this](const engine::StoreEvent& e) {
            events.push_back(e.kind == engine::StoreEvent::Kind::Set ? "set " + e.key : "flush");
        });
    }
    ~StoreWatch() { store_.setObserver({}); }
    int setsOf(const std::string& key) const { return countOf(events, "set " + key); }
    std::vector<std::string> events;

private:
    engine::UserDefault& store_;
};

// 1920 pixels high: a banner of 192 pixels leaves 0.9 of the height.
constexpr float kTenthOfTheWindow = 192.0f;

TEST_F(NativeBridgeTest, EverySetterFlushesRightAfterItsWrite) {
    StoreWatch watch(store());
    NativeBridge::SetUserDefaultInt("i", 3);
    NativeBridge::SetUserDefaultBool("b", true);
    NativeBridge::SetUserDefaultFloat("f", 0.5f);
    NativeBridge::SetUserDefaultString("s", "text");
    EXPECT_EQ(watch.events, (std::vector<std::string>{"set i", "flush", "set b", "flush", "set f", "flush", "set s",
                                                       "flush"}));
    EXPECT_EQ(NativeBridge::GetUserDefaultInt("i"), 3);
    EXPECT_TRUE(NativeBridge::GetUserDefaultBool("b"));
    EXPECT_EQ(NativeBridge::GetUserDefaultFloat("f"), 0.5f);
    EXPECT_EQ(NativeBridge::GetUserDefaultString("s"), "text");
    EXPECT_EQ(NativeBridge::GetUserDefaultInt("missing"), 0);
    EXPECT_EQ(NativeBridge::GetUserDefaultString("missing"), "");
}

struct HostCallCase {
    const char* name;
    std::function<void()> call;
    const char* method;
    const char* signature;
    std::vector<std::string> args;
};

class NativeBridgeHostCalls : public AppTest, public ::testing::WithParamInterface<HostCallCase> {};

TEST_P(NativeBridgeHostCalls, CallsTheHostMethodOnTheHostClass) {
    const HostCallCase& c = GetParam();
    c.call();
    ASSERT_EQ(host().calls().size(), 1u);
    const engine::HostCall& call = host().calls().front();
    EXPECT_EQ(call.classPath, hostActivityClassPath);
    EXPECT_EQ(call.name, c.method);
    EXPECT_EQ(call.signature, c.signature);
    EXPECT_EQ(call.args, c.args);
    EXPECT_TRUE(call.result.found);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, NativeBridgeHostCalls,
    ::testing::Values(
        HostCallCase{"Network", [] { NativeBridge::getInstance()->isInternetConnected(); }, "NetworkisConnected",
                     "()Z", {}},
        HostCallCase{"Quit", [] { NativeBridge::getInstance()->QuitGame(); }, "QuitGame", "(I)V", {"0"}},
        HostCallCase{"Share", [] { NativeBridge::getInstance()->ShareMenuOpen("cake!"); }, "callShare",
                     "(Ljava/lang/String;)V", {"cake!"}},
        HostCallCase{"ShareLink", [] { NativeBridge::getInstance()->openShareGameLink("https://x"); },
                     "ShareGameLink", "(Ljava/lang/String;)V", {"https://x"}},
        HostCallCase{"Gallery", [] { NativeBridge::SaveToImage("/cake_eatingview_Photo.png"); },
                     "SaveImageToGallery", "(Ljava/lang/String;)V", {"/cake_eatingview_Photo.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeBridgeTest, AHostWithoutNetworkisConnectedCountsAsOffline) {
    host().remove("NetworkisConnected", "()Z");
    launch();
    runUntilEpoch(kEpochStart + 100);
    EXPECT_FALSE(NativeBridge::getInstance()->isInternetConnected());
    EXPECT_FALSE(isFullScreenAdDue());
    EXPECT_FALSE(host().callsOf("NetworkisConnected").front().result.found);
}

struct SoundCase {
    const char* name;
    bool soundSwitch;
    std::function<void()> native;
    float music, effects;
};

class HostSoundNatives : public AppTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(HostSoundNatives, SoundOnHonoursTheSwitchAndSoundOffAlwaysSilences) {
    const SoundCase& c = GetParam();
    engine::Audio::instance().setBackgroundMusicVolume(0.25f);
    engine::Audio::instance().setEffectsVolume(0.25f);
    isBG_Sound = c.soundSwitch;
    c.native();
    frame();
    EXPECT_EQ(engine::Audio::instance().getBackgroundMusicVolume(), c.music);
    EXPECT_EQ(engine::Audio::instance().getEffectsVolume(), c.effects);
}

INSTANTIATE_TEST_SUITE_P(Natives, HostSoundNatives,
                         ::testing::Values(SoundCase{"OnWithSoundOn", true, HostNative::soundOn, 0.5f, 1.0f},
                                           SoundCase{"OnWithSoundOff", false, HostNative::soundOn, 0.25f, 0.25f},
                                           SoundCase{"OffWithSoundOn", true, HostNative::soundOff, 0.0f, 0.0f},
                                           SoundCase{"OffWithSoundOff", false, HostNative::soundOff, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeBridgeTest, SettingTheSameViewScaleTwiceLogsTwiceButStoresAndAnimatesOnce) {
    launch();
    frame();
    StoreWatch watch(store());
    HostNative::bannerAdScaleGet(kTenthOfTheWindow);
    HostNative::bannerAdScaleGet(kTenthOfTheWindow);
    frame();

    EXPECT_EQ(logLinesStartingWith("Cur View Scale"),
              (std::vector<std::string>{"Cur View Scale 1.000000", "Cur View Scale 0.900000"}));
    EXPECT_EQ(logLinesStartingWith("set View Scale"), std::vector<std::string>{"set View Scale 0.900000 = 2"});
    EXPECT_EQ(watch.setsOf("AdScale"), 1);
    EXPECT_EQ(store().getFloat("AdScale"), 0.9f);
    EXPECT_EQ(running()->getNumberOfRunningActions(), 1u);

    runFor(1.05);
    EXPECT_EQ(running()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(running()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(running()->getScaleY(), 0.9f);
}

TEST_F(NativeBridgeTest, ABannerOfNoHeightAtFullScaleOnlyLogs) {
    launch();
    frame();
    StoreWatch watch(store());
    HostNative::bannerAdScaleGet(0.0f);
    frame();
    EXPECT_EQ(logLinesStartingWith("Cur View Scale"), std::vector<std::string>{"Cur View Scale 1.000000"});
    EXPECT_TRUE(logLinesStartingWith("set View Scale").empty());
    EXPECT_TRUE(watch.events.empty());
    EXPECT_EQ(running()->getNumberOfRunningActions(), 0u);
}

TEST_F(NativeBridgeTest, ABannerHeightOutsideTheWindowIsReportedAndIgnored) {
    launch();
    frame();
    for (float h : {-10.0f, 1920.0f, 5000.0f}) HostNative::bannerAdScaleGet(h);
    frame();
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
    EXPECT_EQ(logs().count(engine::LogLevel::Error), 3u);
    EXPECT_TRUE(logLinesStartingWith("Cur View Scale").empty());
}

// The game with a banner of a tenth of the window already up.
class ViewScaleAcrossSwitches : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        launch();
        frame();
        HostNative::bannerAdScaleGet(kTenthOfTheWindow);
        runFor(1.1);
        ASSERT_FLOAT_EQ(running()->getScaleY(), 0.9f);
    }
};

TEST_F(ViewScaleAcrossSwitches, ReplacingGivesTheNewSceneTheScaleAtOnceAndTheOldOneFullHeight) {
    engine::Ptr<engine::Scene> outgoing(running());
    engine::Scene* incoming = engine::Scene::create();
    director()->replaceScene(incoming);
    frame();
    EXPECT_EQ(running(), incoming);
    EXPECT_FLOAT_EQ(incoming->getScaleY(), 0.9f);
    EXPECT_EQ(incoming->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(outgoing->getScaleY(), 1.0f);
}

TEST_F(ViewScaleAcrossSwitches, PushScalesTheCoverAndPopRestoresTheSceneBelow) {
    engine::Scene* below = running();
    engine::Scene* cover = engine::Scene::create();
    director()->pushScene(cover);
    frame();
    EXPECT_FLOAT_EQ(cover->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(below->getScaleY(), 0.9f);

    engine::Ptr<engine::Scene> keepCover(cover);
    director()->popScene();
    frame();
    EXPECT_EQ(running(), below);
    EXPECT_EQ(cover->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(below->getScaleY(), 0.9f);
}

TEST_F(ViewScaleAcrossSwitches, PopAfterTheBannerWentAwayGivesFullHeight) {
    engine::Scene* below = running();
    director()->pushScene(engine::Scene::create());
    frame();
    HostNative::bannerAdScaleFaild();
    runFor(1.1);
    director()->popScene();
    frame();
    EXPECT_EQ(running(), below);
    EXPECT_EQ(below->getScaleY(), 1.0f);
}

}  // namespace
}  // namespace apptest
