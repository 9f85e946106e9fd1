/*
 * Exercises the bridge between the game and its host in both directions. Outgoing calls, store
 * writes and flushes are read back from the run's event log, which tests clear when they want to
 * count only their own traffic. Incoming host natives are fired by name, and their effect is
 * checked after a frame has run. The largest part follows the banner height reported by the host:
 * it becomes a vertical scale that is stored, animated on the running scene, carried across scene
 * switches and undone for touch points.
 */
#include "app/NativeBridge.hpp"

#include <functional>

#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

using NativeBridgeTest = AppTest;

// The store's writes and flushes as the event log has them: "set KEY", "flush".
std::vector<std::string> storeTraffic(const platform::GameRun& run) {
    std::vector<std::string> out;
    for (const auto& e : run.events())
        if (e.ev == "store")
            out.push_back("set " + e["key"].asString());
        else if (e.ev == "flush")
            out.push_back("flush");
    return out;
}

TEST_F(NativeBridgeTest, EverySetterFlushesRightAfterItsWrite) {
    start();
    run().clearEvents();
    NativeBridge::SetUserDefaultInt("i", 3);
    NativeBridge::SetUserDefaultBool("b", true);
    NativeBridge::SetUserDefaultFloat("f", 0.5f);
    NativeBridge::SetUserDefaultString("s", "text");
    // The whole sequence is compared, not just the counts, because one flush after all four writes
    // would leave the earlier values unflushed in between.
    EXPECT_EQ(storeTraffic(run()),
              (std::vector<std::string>{"set i", "flush", "set b", "flush", "set f", "flush", "set s", "flush"}));
    EXPECT_EQ(NativeBridge::GetUserDefaultInt("i"), 3);
    EXPECT_TRUE(NativeBridge::GetUserDefaultBool("b"));
    EXPECT_EQ(NativeBridge::GetUserDefaultFloat("f"), 0.5f);
    EXPECT_EQ(NativeBridge::GetUserDefaultString("s"), "text");
    // A key that was never written reads as the zero value of its type, so callers cannot tell it
    // from a stored zero, false or empty text.
    EXPECT_EQ(NativeBridge::GetUserDefaultInt("missing"), 0);
    EXPECT_FALSE(NativeBridge::GetUserDefaultBool("missing"));
    EXPECT_EQ(NativeBridge::GetUserDefaultFloat("missing"), 0.0f);
    EXPECT_EQ(NativeBridge::GetUserDefaultString("missing"), "");
}

// `signature` is the JNI form of the method's type: "()Z" takes nothing and returns a boolean,
// "(I)V" takes an int and returns nothing. The host looks methods up by name and signature
// together, so both must match.
struct HostCallCase {
    const char* name;
    std::function<void()> call;
    const char* method;
    const char* signature;
    std::vector<std::string> args;
};

class NativeBridgeHostCalls : public AppTest, public ::testing::WithParamInterface<HostCallCase> {};

// The simulated host has its methods on the build's host class only: `found` proves the path.
TEST_P(NativeBridgeHostCalls, CallsTheHostMethodOnTheHostClass) {
    const HostCallCase& c = GetParam();
    start();
    run().clearEvents();
    c.call();
    const auto calls = run().events("host");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["method"].asString(), c.method);
    EXPECT_EQ(calls[0]["sig"].asString(), c.signature);
    std::vector<std::string> args;
    // Arguments are compared as text, which is why the int passed by QuitGame appears as "0" in
    // the table.
    for (const auto& a : calls[0]["args"].asArray()) args.push_back(a.asString());
    EXPECT_EQ(args, c.args);
    EXPECT_TRUE(calls[0]["found"].asBool());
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
    start();
    run().host().setMissing("NetworkisConnected");
    // By now the last ad lies more than the spacing back, so the missing network answer is the
    // only thing left that can make the due test say no.
    runUntilEpoch(kEpochStart + 100);
    IsHomeScreen = false;  // as after the first kitchen overlay: the due test asks the host
    EXPECT_FALSE(NativeBridge::getInstance()->isInternetConnected());
    EXPECT_FALSE(isFullScreenAdDue());
    // One call comes from the direct question and one from the due test. The log was not cleared,
    // so this also shows that nothing asked earlier in the run.
    ASSERT_EQ(hostCalls("NetworkisConnected"), 2);
    EXPECT_FALSE(run().last("host")->operator[]("found").asBool());
}

struct SoundCase {
    const char* name;
    bool soundSwitch;
    const char* native;
    float music, effects;
};

class HostSoundNatives : public AppTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(HostSoundNatives, SoundOnHonoursTheSwitchAndSoundOffAlwaysSilences) {
    const SoundCase& c = GetParam();
    start({.ads = platform::sim::AdFill::Never});
    frame();
    // 0.25 is neither silence nor a volume that soundOn sets, so a native that leaves the volumes
    // alone can be recognised: this is what the OnWithSoundOff row expects.
    engine::Audio::instance().setBackgroundMusicVolume(0.25f);
    engine::Audio::instance().setEffectsVolume(0.25f);
    isBG_Sound = c.soundSwitch;
    ASSERT_TRUE(run().native(c.native));
    frame();
    EXPECT_EQ(music(), c.music);
    EXPECT_EQ(effects(), c.effects);
}

INSTANTIATE_TEST_SUITE_P(Natives, HostSoundNatives,
                         ::testing::Values(SoundCase{"OnWithSoundOn", true, "soundOn", 0.5f, 1.0f},
                                           SoundCase{"OnWithSoundOff", false, "soundOn", 0.25f, 0.25f},
                                           SoundCase{"OffWithSoundOn", true, "soundOff", 0.0f, 0.0f},
                                           SoundCase{"OffWithSoundOff", false, "soundOff", 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Banners are left to the test: the ad kit never fills and the host runs no AppLovin.
class ViewScale : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        start({.ads = platform::sim::AdFill::Never});
        run().host().setMissing("allLoadAd");
        frame();
        // Drop the events of the start-up, including its own write of AdScale, so that tests count
        // only what a banner causes.
        run().clearEvents();
    }
    // The height crosses the bridge as text and is measured in pixels of the device, not in design
    // units. The scale is one minus its share of the game's screen, so 144 of 1440 pixels gives
    // 0.9.
    void banner(float height) { ASSERT_TRUE(run().native("bannerAdScaleGet", std::to_string(height))); }
};

// Both reports are handled by the same frame. The first finds 1.0 and sets 0.9; the second already
// finds 0.9, although the animation has hardly begun, so the comparison is with the target scale
// and not with what the scene shows at that moment.
TEST_F(ViewScale, SettingTheSameScaleTwiceLogsTwiceButStoresAndAnimatesOnce) {
    banner(kTenthOfTheGameScreen);
    banner(kTenthOfTheGameScreen);
    frame();
    EXPECT_EQ(logLinesStartingWith("Cur View Scale"),
              (std::vector<std::string>{"Cur View Scale 1.000000", "Cur View Scale 0.900000"}));
    EXPECT_EQ(logLinesStartingWith("set View Scale"), std::vector<std::string>{"set View Scale 0.900000 = 2"});
    EXPECT_EQ(storeWrites("AdScale"), 1);
    EXPECT_EQ(store().getFloat("AdScale"), 0.9f);
    EXPECT_EQ(running()->getNumberOfRunningActions(), 1u);

    // Just past the one-second animation. Only the height changes; the width stays at full scale.
    runFor(1.05);
    EXPECT_EQ(running()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(running()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(running()->getScaleY(), 0.9f);
}

// No height gives a scale of 1 - 0 = 1, which equals the current one, so there is no write and no
// animation.
TEST_F(ViewScale, ABannerOfNoHeightAtFullScaleOnlyLogs) {
    banner(0.0f);
    frame();
    EXPECT_EQ(logLinesStartingWith("Cur View Scale"), std::vector<std::string>{"Cur View Scale 1.000000"});
    EXPECT_TRUE(logLinesStartingWith("set View Scale").empty());
    EXPECT_EQ(storeWrites("AdScale"), 0);
    EXPECT_EQ(running()->getNumberOfRunningActions(), 0u);
}

TEST_F(ViewScale, ABannerHeightOutsideTheGameScreenIsReportedAndIgnored) {
    // 1440 is the whole height of the game's screen on the 1080 × 1920 phone.
    for (float h : {-10.0f, 1440.0f, 5000.0f}) banner(h);
    frame();
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
    EXPECT_EQ(run().count("log", "level", "error"), 3);
    EXPECT_TRUE(logLinesStartingWith("Cur View Scale").empty());
}

// The scene keeps its top edge and ends where the banner begins, while it shrinks too; what
// is under a finger is found in the scene's own space by undoing that.
TEST_F(ViewScale, TheSceneShrinksOntoTheTopOfTheBannerAndTouchesFollowIt) {
    // The same tenth in design units: 102.4 of the 1024 units of height.
    const float bannerTop = 1024.0f * 0.1f;
    banner(kTenthOfTheGameScreen);
    for (double t : {0.5, 1.1}) {  // half-way through the 1 s animation, then after it
        runUntil(t + kFrame);
        const engine::Rect box = running()->getBoundingBox();
        EXPECT_NEAR(box.maxY(), 1024.0f, 1e-3f) << t << " s";
        EXPECT_NEAR(box.minX(), 0.0f, 1e-3f) << t << " s";
        EXPECT_NEAR(box.maxX(), 768.0f, 1e-3f) << t << " s";
        const float scale = running()->getScaleY();
        // With the top edge fixed at 1024, the bottom rises by whatever height is lost: at 0.9 it
        // stands at 102.4.
        EXPECT_NEAR(box.minY(), 1024.0f * (1.0f - scale), 1e-3f) << t << " s";
        // Where the scene's point (200, 300) appears on the screen, measured down from the fixed
        // top edge: at 0.9 its y is 1024 - 724 × 0.9 = 372.4. sceneSpacePoint has to lead back to
        // 300, also in the middle of the animation.
        const engine::Vec2 onScreen{200.0f, 1024.0f - (1024.0f - 300.0f) * scale};
        const engine::Vec2 inScene = NativeBridge::sceneSpacePoint(onScreen);
        EXPECT_NEAR(inScene.x, 200.0f, 1e-3f);
        EXPECT_NEAR(inScene.y, 300.0f, 1e-2f) << t << " s";
    }
    EXPECT_FLOAT_EQ(running()->getBoundingBox().minY(), bannerTop);
    EXPECT_NEAR(NativeBridge::sceneSpacePoint({384.0f, bannerTop}).y, 0.0f, 1e-3f);
}

// A banner of a tenth of the game's screen already up when the scenes switch.
class ViewScaleAcrossSwitches : public ViewScale {
protected:
    void SetUp() override {
        ViewScale::SetUp();
        banner(kTenthOfTheGameScreen);
        // Let the one-second animation finish, so each switch starts from a settled 0.9 with no
        // action left running.
        runFor(1.1);
        ASSERT_FLOAT_EQ(running()->getScaleY(), 0.9f);
    }
};

TEST_F(ViewScaleAcrossSwitches, ReplacingGivesTheNewSceneTheScaleAtOnceAndTheOldOneFullHeight) {
    // Hold a reference to the old scene, since the director lets go of it on replacement and its
    // scale is read afterwards.
    engine::Ptr<engine::Scene> outgoing(running());
    engine::Scene* incoming = engine::Scene::create();
    director()->replaceScene(incoming);
    frame();
    EXPECT_EQ(running(), incoming);
    EXPECT_FLOAT_EQ(incoming->getScaleY(), 0.9f);
    // The new scene is given its scale directly; an animation would show it at full height behind
    // the banner first.
    EXPECT_EQ(incoming->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(outgoing->getScaleY(), 1.0f);
}

TEST_F(ViewScaleAcrossSwitches, PushScalesTheCoverAndPopRestoresTheSceneBelow) {
    engine::Scene* below = running();
    engine::Scene* cover = engine::Scene::create();
    // Popping releases the director's hold on the cover, so this reference keeps it alive for the
    // check after the pop.
    engine::Ptr<engine::Scene> keepCover(cover);
    director()->pushScene(cover);
    frame();
    EXPECT_FLOAT_EQ(cover->getScaleY(), 0.9f);
    // Unlike a replaced scene, a covered one keeps its reduced height, because it will be shown
    // again.
    EXPECT_FLOAT_EQ(below->getScaleY(), 0.9f);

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
    // The banner goes away while the cover is running, so the scale animation does not reach the
    // scene below. That scene has to get the current scale, now 1.0, when the pop brings it back.
    ASSERT_TRUE(run().native("bannerAdScaleFaild"));
    runFor(1.1);
    director()->popScene();
    frame();
    EXPECT_EQ(running(), below);
    EXPECT_EQ(below->getScaleY(), 1.0f);
}

}  // namespace
}  // namespace apptest
