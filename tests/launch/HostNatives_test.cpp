/*
 * Calls the functions that the host uses to report back to the game, and checks that their work
 * waits in the engine's task queue until a frame runs it on the main thread. Results are therefore
 * read from the store only after a frame. The second half covers the ad kit's key: where it is
 * looked for, which source wins, what is refused and what reaches the log.
 */
#include "launch/HostNatives.hpp"

#include <atomic>
#include <fstream>
#include <thread>

#include "app/NativeBridge.hpp"
#include "app/Secrets.hpp"
#include "tests/app/AppTestSupport.hpp"

namespace apptest {
namespace {

using HostNativesTest = AppTest;

// The same two keys are read before and after a frame. Right after the calls they still hold their
// launch values, and one frame later the video flag is set and the scale has gone from 1.0 to 0.9.
TEST_F(HostNativesTest, NativesOnlyPostTheirWorkWhichRunsAtTheNextFrame) {
    start({.ads = platform::sim::AdFill::Never});
    frame();
    ASSERT_TRUE(run().native("rewardAdShowDone"));
    ASSERT_TRUE(run().native("bannerAdScaleGet", "144"));
    EXPECT_FALSE(store().getBool("IsVideoComplated"));
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
    frame();
    EXPECT_TRUE(store().getBool("IsVideoComplated"));
    EXPECT_EQ(store().getFloat("AdScale"), 0.9f);
}

// Comparing the store's contents would miss a write that repeats the old value, so the recorded
// events are counted too. They are cleared after the snapshot, so that those of the launch do not
// count.
TEST_F(HostNativesTest, NativesWithoutEffectChangeNothing) {
    start({.ads = platform::sim::AdFill::Never});
    frame();
    const auto before = store().values();
    run().clearEvents();
    ASSERT_TRUE(run().native("bannerAdNotShow"));
    ASSERT_TRUE(run().native("rewardAdShowFailed"));
    frame();
    EXPECT_EQ(store().values(), before);
    for (const char* kind : {"host", "store", "volume", "log"}) EXPECT_EQ(run().count(kind), 0) << kind;
}

// The host's UI thread calls every native while the game runs frames, reads its clock and
// writes the store. Under ThreadSanitizer this shows that the natives share nothing with the
// main thread except the engine's task queue.
TEST_F(HostNativesTest, NativesFromTheHostThreadWhileTheGameRunsAreSafe) {
    start({.ads = platform::sim::AdFill::Never});
    runUntil(5.1);  // the ad kit is started, the singletons made
    constexpr int kRounds = 200;
    // Read here, before the thread exists, and only compared inside it.
    const std::string key = appLovinSdkKey();
    // Both threads use these two, so they are atomic; anything else shared would itself be a race.
    std::atomic<bool> hostDone{false};
    std::atomic<int> keysRead{0};
    std::thread hostThread([&] {
        for (int i = 0; i < kRounds; ++i) {
            HostNative::soundOff();
            HostNative::soundOn();
            // Cycles through 0, 96 and 192. The failure call right after it is posted later and so
            // has the last word on the scale in each round.
            HostNative::bannerAdScaleGet(static_cast<float>(i % 3) * 96.0f);
            HostNative::bannerAdScaleFaild();
            HostNative::bannerAdNotShow();
            HostNative::rewardAdShowDone();
            HostNative::rewardAdShowFailed();
            HostNative::fulladCloseAnroid();
            keysRead += HostNative::applovinIdSet() == key;
        }
        hostDone = true;
    });
    int mainWrites = 0;
    // Keeps frames running for as long as the host thread posts. The store write and the flipped
    // sound flag are there to collide with a native that touches either outside the queue.
    while (!hostDone) {
        frame();
        NativeBridge::SetUserDefaultInt("mainThreadWrites", ++mainWrites);
        isBG_Sound = !isBG_Sound;
    }
    // The join comes first, so nothing more can be posted; the single frame after it then empties
    // the queue before the results are read.
    hostThread.join();
    frame();  // the last posted work

    EXPECT_EQ(keysRead, kRounds);
    EXPECT_TRUE(store().getBool("IsVideoComplated"));
    EXPECT_EQ(store().getInt("AdCounter"), store().getInt("AdDisplayTime"));
    // The launch dated this key before kEpochStart, and the game had run for 5.1 s when the thread
    // began, so a value at or past five seconds must have been written by the posted work.
    EXPECT_GE(store().getInt("AdCounter"), kEpochStart + 5);
    EXPECT_EQ(store().getFloat("AdScale"), 1.0f);  // the last round ends with the banner failing
}

// ------------------------------------------------------------------------- the secret

class SecretsFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() / ("tortivo-secrets-" + std::to_string(::getpid()) + ".conf");
    }
    // Removing a file that does not exist is no error, so cases that write none need no special
    // care.
    void TearDown() override { std::filesystem::remove(path_); }
    std::string write(const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the path is returned. A second write replaces the first.
        std::ofstream(path_) << text;
        return path_.string();
    }
    std::filesystem::path path_;
};

const std::string kKey(86, 'k');
// As long as the other key, 43 + 42 + 1 = 86 characters, but different in content, so a result
// shows which source it came from.
const std::string kOtherKey = std::string(43, 'A') + std::string(42, '7') + "_";

TEST_F(SecretsFile, TheEnvironmentWinsOverTheFile) {
    const std::string file = write("applovin_sdk_key = " + kOtherKey + "\n");
    EXPECT_EQ(readAppLovinSdkKey(kKey.c_str(), file), kKey);
    EXPECT_EQ(readAppLovinSdkKey("", file), kOtherKey);
    EXPECT_EQ(readAppLovinSdkKey(nullptr, file), kOtherKey);
}

// Blanks before the name, a missing blank around the equals sign and a trailing comment are all
// tolerated, and none of them ends up in the key.
TEST_F(SecretsFile, ReadsTheKeyLineAmongCommentsAndOtherSettings) {
    const std::string file =
        write("# Tortivo secrets\n\nother = 1\n  applovin_sdk_key=" + kKey + "   # for the store build\n");
    EXPECT_EQ(readAppLovinSdkKey(nullptr, file), kKey);
}

// A missing file and a file without the key line are normal cases, so they leave no line in the
// log, unlike a malformed key.
TEST_F(SecretsFile, NoKeyAnywhereIsEmptyAndQuiet) {
    engine::ScopedLogCapture logs;
    EXPECT_EQ(readAppLovinSdkKey(nullptr, path_.string()), "");  // no file
    EXPECT_EQ(readAppLovinSdkKey(nullptr, write("other = 2\n")), "");
    EXPECT_EQ(readAppLovinSdkKey(nullptr, ""), "");
    EXPECT_TRUE(logs.lines().empty());
}

// Eleven characters with a dash and a dot are accepted as they stand; there is no fixed length to
// meet.
TEST_F(SecretsFile, AKeyOfAnyLengthAndAlphabetIsTaken) {
    const std::string shortKey = "abc-DEF.123";
    EXPECT_EQ(readAppLovinSdkKey(shortKey.c_str(), ""), shortKey);
}

// A blank inside the key or a control character makes it unusable. The log then names the variable
// or the file it came from, so the setting can be found without the key being printed.
TEST_F(SecretsFile, AMalformedKeyIsReportedByItsSourceNeverByItsText) {
    const std::string withSpace = kKey.substr(0, 40) + " " + kKey.substr(0, 40);
    const std::string wrongCharacters = std::string(85, 'k') + "\x01";
    engine::ScopedLogCapture logs;
    EXPECT_EQ(readAppLovinSdkKey(withSpace.c_str(), ""), "");
    EXPECT_EQ(readAppLovinSdkKey(nullptr, write("applovin_sdk_key = " + wrongCharacters + "\n")), "");
    // Stops the test if a line is missing, since the checks below index the first two.
    ASSERT_EQ(logs.count(engine::LogLevel::Error), 2u);
    const auto lines = logs.lines();
    EXPECT_NE(lines[0].text.find("TORTIVO_APPLOVIN_SDK_KEY"), std::string::npos);
    EXPECT_NE(lines[1].text.find(path_.string()), std::string::npos);
    for (const auto& l : lines) {
        EXPECT_EQ(l.text.find(withSpace), std::string::npos);
        // Ten characters in a row are enough to catch a message that quotes just a part of either
        // key.
        EXPECT_EQ(l.text.find("kkkkkkkkkk"), std::string::npos);
    }
}

TEST(AppLovinKey, TheNativeAnswersTheProcessKeyEveryTime) {
    EXPECT_EQ(HostNative::applovinIdSet(), appLovinSdkKey());
    // The same address twice: callers get a reference to one stored string, not a fresh copy for
    // each call.
    EXPECT_EQ(&appLovinSdkKey(), &appLovinSdkKey());
}

}  // namespace
}  // namespace apptest
