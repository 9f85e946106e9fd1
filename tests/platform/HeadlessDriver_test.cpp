#include "platform/headless/HeadlessDriver.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Director.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Texture2D.hpp"
#include "platform/headless/TestFixture.hpp"
#include "platform/standin/StandInApp.hpp"

namespace fs = std::filesystem;
using platform::GameRun;
using platform::HeadlessConfig;
using platform::JsonValue;

namespace {

// Returned by value, so a test can change the size or the log path of its own copy. The fixed
// epoch keeps the game's date the same in every run.
HeadlessConfig online() {
    HeadlessConfig c;
    c.network = true;
    c.epoch = 1700000000;
    return c;
}

// Keeps the order and the duplicates, so comparing the result checks the sequence as well as the
// presence of events.
std::vector<std::string> kinds(const GameRun& run) {
    std::vector<std::string> out;
    for (const auto& e : run.events()) out.push_back(e.ev);
    return out;
}

std::string tempPath(const std::string& name) {
    return testing::TempDir() + "driver_" + std::to_string(::getpid()) + "_" + name;
}

// Records the ad events the game would handle.
struct AdListener final : engine::AdMobListener {
    // The callbacks share one list, so a single comparison checks their order across kinds. Error
    // texts and reward amounts are dropped.
    std::vector<std::string> seen;
    void adViewDidReceiveAd(const std::string& n) override { seen.push_back("receive " + n); }
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string&) override { seen.push_back("fail " + n); }
    void adViewWillPresentScreen(const std::string& n) override { seen.push_back("present " + n); }
    void adViewDidDismissScreen(const std::string& n) override { seen.push_back("dismissed " + n); }
    // The will callback is written "dismiss" and the did callback above "dismissed", which lets a
    // test tell the two stages apart.
    void adViewWillDismissScreen(const std::string& n) override { seen.push_back("dismiss " + n); }
    void adViewWillLeaveApplication(const std::string& n) override { seen.push_back("leave " + n); }
    void reward(const std::string& n, const std::string&, double) override { seen.push_back("reward " + n); }
};

}  // namespace

TEST(HeadlessDriver, LaunchesTheGameAndReportsEachNewScreenOnce) {
    GameRun run(platform::standin::standInHooks(), online());
    ASSERT_TRUE(run.started()) << run.error();
    EXPECT_EQ(run.screen().serial, 0u);  // nothing runs before the first frame
    run.step();
    EXPECT_EQ(kinds(run), (std::vector<std::string>{"lifecycle", "scene"}));
    EXPECT_EQ(run.events()[1]["name"].asString(), "StandInScreen");
    EXPECT_EQ(run.events()[1]["stage"].asInt(), 1);
    EXPECT_DOUBLE_EQ(run.events()[1].t, 0.017);
    run.run(1.0);
    // Still one after a second of further frames: the event marks a change of screen and is not
    // repeated while the same screen stays.
    EXPECT_EQ(run.count("scene"), 1);
    EXPECT_EQ(run.screen().key(), "StandInScreen/1");
}

TEST(HeadlessDriver, ATapReachesTheGameAndEverythingItDoesIsLogged) {
    GameRun run(platform::standin::standInHooks(), online());
    run.step();
    // Drops the lifecycle and scene events of the launch, so index 0 below is the first event of
    // the tap.
    run.clearEvents();
    ASSERT_TRUE(run.tap("playButton"));
    std::vector<std::string> got = kinds(run);
    // The missing sound file is reported before the sound call itself (no pack in this run).
    EXPECT_EQ(got, (std::vector<std::string>{"touch", "touch", "log", "sound", "store", "flush", "host"}));
    EXPECT_EQ(run.events()[0]["phase"].asString(), "began");
    EXPECT_EQ(run.events()[1]["phase"].asString(), "ended");
    EXPECT_EQ(run.last("sound")->operator[]("name").asString(), "tap.mp3");
    const auto* store = run.last("store");
    EXPECT_EQ((*store)["key"].asString(), platform::standin::kTapKey);
    EXPECT_EQ((*store)["value"], JsonValue(1));
    const auto* host = run.last("host");
    EXPECT_EQ((*host)["method"].asString(), "NetworkisConnected");
    // This is the JNI form of a signature: no arguments and a boolean result.
    EXPECT_EQ((*host)["sig"].asString(), "()Z");
    EXPECT_TRUE((*host)["found"].asBool());
    EXPECT_EQ((*host)["result"], JsonValue(true));

    // Brackets the delay of the screen change: it has not happened 0.4 seconds after the tap and
    // has by 0.6.
    run.run(0.4);
    EXPECT_EQ(run.count("scene"), 0);
    run.run(0.2);
    ASSERT_EQ(run.count("scene"), 1);
    EXPECT_EQ(run.screen().key(), "StandInScreen/2");
}

TEST(HeadlessDriver, TouchesArriveInViewPixelsOfTheDeviceScreen) {
    HeadlessConfig c = online();
    c.width = 1080;
    c.height = 1920;
    GameRun run(platform::standin::standInHooks(), c);
    run.step();
    const engine::Vec2 world = run.centre("playButton");  // design space, 768 × 1024
    EXPECT_FLOAT_EQ(world.x, 384.0f);
    run.clearEvents();
    run.tapAt(world);
    const auto& began = run.events()[0];
    // The button is centred, so x is 384 × 1080 / 768 = 540.
    EXPECT_NEAR(began["x"].asDouble(), 540.0, 1e-3);
    // View pixels count down from the top while design space counts up from the bottom, hence the
    // subtraction. With world y at 460, this gives 564 × 1.875 = 1057.5. The two axes scale
    // differently on this screen, so swapped factors would show.
    EXPECT_NEAR(began["y"].asDouble(), (1024.0 - world.y) * 1920.0 / 1024.0, 1e-2);
    EXPECT_NEAR(began["wy"].asDouble(), world.y, 1e-3);
    EXPECT_EQ(run.count("store"), 1);  // and it hit the button
}

TEST(HeadlessDriver, ScriptTargetsResolveToNodeCentresWithOffsetsOrStopTheRunWithCode3) {
    GameRun run(platform::standin::standInHooks(), online());
    run.step();
    const engine::Vec2 item = run.centre("items[2]");
    // The offset is in design units and is added to the node's centre: 10 to the right and 5 down,
    // as y grows upwards.
    EXPECT_EQ(run.script("down @items[2]+10,-5\nup @items[2]+10,-5\n"), platform::kExitOk);
    const auto touches = run.events("touch");
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_NEAR(touches[0]["wx"].asDouble(), item.x + 10, 1e-3);
    EXPECT_NEAR(touches[0]["wy"].asDouble(), item.y - 5, 1e-3);

    run.clearEvents();
    // A failing script prints its message to stderr as well as logging it as an event, and both
    // are compared below.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run.script("wait 0.1\n\ntap @nothingHere\ntap @playButton\n"), platform::kExitTargetMissing);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "script:3: no node named 'nothingHere' on StandInScreen/1\n");
    ASSERT_NE(run.last("error"), nullptr);
    EXPECT_EQ((*run.last("error"))["text"].asString(), "script:3: no node named 'nothingHere' on StandInScreen/1");
    EXPECT_EQ(run.count("touch"), 0);  // the run stopped at the bad target

    EXPECT_EQ(run.script("tap @playButton\nwait x\n"), platform::kExitBadScript);
    EXPECT_EQ(run.scriptError(), "script:2: 'x' is not a number of seconds");
    EXPECT_EQ(run.count("touch"), 0);  // a malformed script does not start
}

TEST(HeadlessDriver, WritesTheEventLogOfAShortScriptAsJsonLines) {
    const std::string logPath = tempPath("short.jsonl");
    {
        // The inner scope destroys the run before the file is opened for reading, so the log is
        // finished by then.
        HeadlessConfig c = online();
        c.logPath = logPath;
        GameRun run(platform::standin::standInHooks(), c);
        ASSERT_TRUE(run.started()) << run.error();
        // The waits let the first screen settle and the second one appear before the share button
        // is tapped. The back key then ends the run from inside the script, which still counts as
        // success.
        ASSERT_EQ(run.script("wait 0.5\ntap @playButton\nwait 1\ntap @shareButton\nkey back\n"), platform::kExitOk);
        EXPECT_TRUE(run.driver().stopped());  // back asked the host to quit
    }
    std::ifstream in(logPath);
    std::vector<JsonValue> lines;
    for (std::string l; std::getline(in, l);) {
        auto v = platform::parseJson(l);
        ASSERT_TRUE(v.value) << l;
        lines.push_back(*v.value);
    }
    std::vector<std::string> seq;
    for (const auto& l : lines)
        if (l["ev"].asString() != "log" && l["ev"].asString() != "touch") seq.push_back(l["ev"].asString());
    // A host call is reported once it returns, after what it did (the notice; the quit).
    EXPECT_EQ(seq, (std::vector<std::string>{"lifecycle", "scene", "sound", "store", "flush", "host", "scene", "notice",
                                             "host", "key", "flush", "lifecycle", "host"}));
    // Times may repeat, as one frame can log several events, but they must not go backwards.
    double last = 0;
    for (const auto& l : lines) {
        EXPECT_GE(l["t"].asDouble(), last);
        last = l["t"].asDouble();
    }
    // The quit event comes before the last line, because the QuitGame call that causes it is
    // logged when it returns.
    const auto& quit = lines[lines.size() - 2];
    EXPECT_EQ(quit["event"].asString(), "quit");
    EXPECT_EQ(lines.back()["method"].asString(), "QuitGame");
    EXPECT_EQ(lines.back()["args"][0].asString(), "0");
    fs::remove(logPath);
}

TEST(HeadlessDriver, NativesFromTheHostThreadTakeEffectAtTheNextFrame) {
    GameRun run(platform::standin::standInHooks(), online());
    run.step();
    run.clearEvents();
    // Success here means that the call was accepted and queued. Its effect, the log line checked
    // below, needs the next step.
    ASSERT_TRUE(run.native("fulladCloseAnroid"));
    EXPECT_EQ(kinds(run), std::vector<std::string>{"native"});  // posted, not run yet
    run.step();
    ASSERT_NE(run.last("log"), nullptr);
    EXPECT_EQ((*run.last("log"))["text"].asString(), "native fulladCloseAnroid");

    // The argument travels as text and has to read as a number: "102.4" is accepted, while "tall"
    // gives false and an error in the log.
    EXPECT_TRUE(run.native("bannerAdScaleGet", "102.4"));
    EXPECT_FALSE(run.native("bannerAdScaleGet", "tall"));
    ASSERT_NE(run.last("log"), nullptr);
    EXPECT_EQ((*run.last("log"))["level"].asString(), "error");
}

TEST(HeadlessDriver, ANativeTheGameDoesNotExportIsOneErrorLine) {
    platform::GameHooks hooks = platform::standin::standInHooks();
    // Changes this copy of the hooks alone, so the other tests still find the native.
    hooks.natives.soundOn = nullptr;
    GameRun run(hooks, online());
    EXPECT_FALSE(run.native("soundOn"));
    EXPECT_EQ(run.count("log", "level", "error"), 1);
}

TEST(HeadlessDriver, AnAdCardTakesTouchesAndTheBackKeyUntilItCloses) {
    GameRun run(platform::standin::standInHooks(), online());
    AdListener listener;
    run.ads().admob().init();
    run.ads().admob().setListener(&listener);
    run.ads().admob().cache("gameover");
    // Gives the simulated network time to load the cached ad, so that show has something to
    // present.
    run.run(1.0);
    run.ads().admob().show("gameover");
    run.step();
    ASSERT_TRUE(run.tap("playButton"));  // on the card, this is a click on the ad
    EXPECT_EQ(run.count("store"), 0);     // and the game under it heard nothing
    EXPECT_EQ(run.dump()["device"]["adCard"]["network"].asString(), "admob");
    // With a card open the back key closes the card and does not reach the game.
    run.back();
    EXPECT_EQ(run.ads().card(), nullptr);
    run.step();
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"receive gameover", "present gameover", "leave gameover",
                                                       "dismiss gameover", "dismissed gameover"}));
    // One logged event for each of the five callbacks that the listener recorded.
    EXPECT_EQ(run.count("ad_event"), 5);
    EXPECT_EQ(run.count("ad", "call", "show"), 1);

    // The same tap as before now reaches the button and stores a value, since the card is gone.
    ASSERT_TRUE(run.tap("playButton"));
    EXPECT_EQ(run.count("store"), 1);

    run.run(1.0);
    run.ads().admob().show("gameover");  // reloaded by itself; this one closes by itself
    // Brackets the card's own closing time: still open after 2.9 seconds and closed by 3.1.
    run.run(2.9);
    EXPECT_NE(run.ads().card(), nullptr);
    run.run(0.2);
    EXPECT_EQ(run.ads().card(), nullptr);
    // The listener is declared after the run and so is destroyed before it. Detaching it keeps the
    // ad service from holding a dangling pointer while the run shuts down.
    run.ads().admob().setListener(nullptr);
}

TEST(HeadlessDriver, ScriptAdCommandsReachTheListenerAndSetTheFill) {
    GameRun run(platform::standin::standInHooks(), online());
    AdListener listener;
    run.ads().admob().init();
    run.ads().admob().setListener(&listener);
    // The short wait lets the reward reach the listener before the script ends. The last command
    // changes how later ad requests are answered and calls no listener.
    ASSERT_EQ(run.script("ad admob rewarded reward\nwait 0.1\nads none\n"), platform::kExitOk);
    EXPECT_EQ(listener.seen, std::vector<std::string>{"reward rewarded"});
    EXPECT_EQ(run.ads().fill(), platform::sim::AdFill::Never);
    // With QuitGame missing, the back key's request to quit is logged with found false and the
    // driver keeps running. Where the host has the method, the same key stops it.
    ASSERT_EQ(run.script("host network off\nhost missing QuitGame\nkey back\nwait 0.1\n"), platform::kExitOk);
    EXPECT_FALSE(run.host().networkConnected());
    EXPECT_EQ(run.count("host", "found", false), 1);
    EXPECT_FALSE(run.driver().stopped());
    run.ads().admob().setListener(nullptr);
}

TEST(HeadlessDriver, ShotsShowTheSceneWithTheOverlayAtTheDeviceSize) {
    // Half the design size on both axes, so a design coordinate is halved to get its pixel.
    HeadlessConfig c = online();
    c.width = 384;
    c.height = 512;
    GameRun run(platform::standin::standInHooks(), c);
    run.step();
    run.ads().admob().init();
    run.ads().admob().cache("home");
    run.run(1.0);
    run.ads().admob().show("home");
    const std::string path = tempPath("shot.png");
    ASSERT_EQ(run.script("shot " + path + "\n"), platform::kExitOk);
    std::string err;
    engine::Ptr<engine::Texture2D> png = engine::loadPngTexture(path, err);  // autoreleased: the Ptr keeps it
    ASSERT_TRUE(png) << err;
    EXPECT_EQ(png->getPixelsWide(), 384);
    EXPECT_EQ(png->getPixelsHigh(), 512);
    // Within one step of rounding per channel.
    const auto near = [&](int x, int y, std::uint32_t want) {
        // Compares the three low bytes one at a time and leaves the top byte out. A channel wanted
        // as 0x5C passes as 0x5B or 0x5D and fails as 0x5E.
        const std::uint32_t got = png->pixelAt(x, y);
        for (int sh : {0, 8, 16})
            if (std::abs(static_cast<int>((got >> sh) & 255) - static_cast<int>((want >> sh) & 255)) > 1) return false;
        return true;
    };
    EXPECT_TRUE(near(5, 5, 0xFAECD6u));            // the stand-in's background, top left
    // Image rows count from the top, so 230 pixels above the bottom edge is row 512 - 230 = 282.
    EXPECT_TRUE(near(192, 512 - 230, 0x5CB85Cu));  // the play button (y 460 of 1024, halved)
    EXPECT_TRUE(near(5, 511, 0x292E38u));          // the banner strip at the very bottom
    // Row 440 lies 71 rows above the last one. It must not have the strip's colour, which shows
    // that the banner covers the bottom edge and not the lower part of the screen.
    EXPECT_FALSE(near(5, 440, 0x292E38u));
    EXPECT_EQ(run.count("file", "op", "shot"), 1);
    fs::remove(path);
}

TEST(HeadlessDriver, DumpHoldsTheSceneTreeTheStateAndTheStoredKeys) {
    GameRun run(platform::standin::standInHooks(), online());
    run.step();
    run.tap("playButton");
    const JsonValue d = run.dump();
    EXPECT_EQ(d["screen"].asString(), "StandInScreen/1");
    const JsonValue& layer = d["scene"]["children"][0];
    EXPECT_EQ(layer["type"].asString(), "StandInScreen");
    bool found = false;
    // Searches by name, because the children are listed in drawing order and an index would depend
    // on their z values.
    for (const auto& n : layer["children"].asArray()) {
        if (n["name"].asString() != "items[3]") continue;
        found = true;
        // The box gives a corner and a size, so the centre is x plus half the width: 576, three
        // quarters of the 768 design width.
        EXPECT_NEAR(n["box"]["x"].asDouble() + n["box"]["w"].asDouble() / 2, 576.0, 1e-3);
        EXPECT_EQ(n["opacity"].asInt(), 255);
        EXPECT_TRUE(n["visible"].asBool());
    }
    // Without this check, a dump that lacks the node would pass, as the loop would compare
    // nothing.
    EXPECT_TRUE(found);
    EXPECT_EQ(layer["children"][0]["name"].asString(), "background");  // drawing order: z −1 first
    // One tap must show both in the game's live state and in the saved keys, which are separate
    // parts of the dump.
    EXPECT_EQ(d["state"]["taps"].asInt(), 1);
    EXPECT_EQ(d["stored"][platform::standin::kTapKey].asInt(), 1);

    const std::string path = tempPath("dump.json");
    ASSERT_TRUE(run.driver().dump(path));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto back = platform::parseJson(text);
    ASSERT_TRUE(back.value) << back.error;
    // Compares the stored keys after a round trip through the file, so both the writer and the
    // parser have to preserve them.
    EXPECT_EQ((*back.value)["stored"], d["stored"]);
    fs::remove(path);
}

TEST(HeadlessDriver, BackgroundPausesTheGameUntilForegroundWhileTheClockRunsOn) {
    GameRun run(platform::standin::standInHooks(), online());
    run.step();
    run.tap("playButton");
    run.clearEvents();
    const std::int64_t epoch = engine::Director::getInstance()->time();
    run.background();
    // Much longer than the 0.6 seconds within which the tap would normally change the screen, so a
    // scene count of 0 means that the change was held back.
    run.run(2.0);
    EXPECT_EQ(run.count("scene"), 0);
    EXPECT_EQ(run.count("volume"), 2);
    // The date moves on by the two seconds spent in the background, although the game's own delays
    // do not.
    EXPECT_EQ(engine::Director::getInstance()->time(), epoch + 2);
    run.foreground();
    // The pending change resumes after the return to the foreground and needs game time to finish.
    run.run(0.6);
    EXPECT_EQ(run.count("scene"), 1);
    // One event for going to the background and one for coming back; the launch event was cleared
    // above.
    EXPECT_EQ(run.count("lifecycle"), 2);
}

TEST(HeadlessDriver, AutoplayPlaysTheMovesOfEveryScreenAndShootsThem) {
    const std::string shots = tempPath("autoplay");
    GameRun run(platform::standin::standInHooks(), online());
    platform::AutoplayOptions o;
    o.shotsDir = shots;
    EXPECT_EQ(run.driver().runAutoplay(o), 0);
    // Three screens with one stored value on each, so every screen had its button played.
    EXPECT_EQ(run.count("scene"), 3);
    EXPECT_EQ(run.count("store"), 3);
    EXPECT_TRUE(fs::exists(shots + "/01-StandInScreen-1.png"));
    EXPECT_TRUE(fs::exists(shots + "/03-StandInScreen-3.png"));
    fs::remove_all(shots);
}
