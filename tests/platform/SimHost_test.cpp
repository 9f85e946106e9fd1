/*
 * Exercises the simulated host, which answers the game's calls by class, method name and
 * signature. The fixture gives each of its tests a directory tree of its own, a stopped clock and
 * a log sink, and a test then builds its host from the prepared options. Effects are observed
 * through call results, saved files, the clipboard, the notice and the captured log lines. For ads
 * the path is longer: a call reaches SimAds, and the outcome comes back through the native runner
 * into the HostNatives table.
 */
#include "platform/sim/SimHost.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/services/HostCalls.hpp"
#include "engine/services/Log.hpp"
#include "platform/sim/SimAds.hpp"

namespace fs = std::filesystem;
using platform::sim::SimAds;
using platform::sim::SimHost;

namespace {

// The one class the host answers for, written with slashes as JNI writes class names.
constexpr const char* kClass = "org/tortivo/game/AppActivity";

// A writable directory with a photo in it, a pictures folder, and the log lines written.
class HostTest : public testing::Test {
protected:
    fs::path root;
    // Ends in a slash, so a relative name can be appended as it is.
    std::string writable;
    // errors takes the lines of level Error, infos those of every other level.
    std::vector<std::string> errors, infos;
    SimHost::Options options;

    void SetUp() override {
        // The process id and the test's name keep runs side by side out of each other's files.
        root = fs::path(testing::TempDir()) /
               ("simhost_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data" / "sub");
        fs::create_directories(root / "elsewhere");
        writable = (root / "data").string() + "/";
        touch(root / "data" / "cake_eatingview_Photo.png", "PNGDATA");
        touch(root / "data" / "sub" / "deep.png", "DEEP");
        touch(root / "elsewhere" / "secret.png", "SECRET");
        // The link's name lies inside the writable directory but its target outside, so only
        // following the link can reveal where it leads.
        fs::create_symlink(root / "elsewhere" / "secret.png", root / "data" / "link.png");
        options.classPath = kClass;
        options.writableDir = writable;
        options.picturesDir = (root / "Pictures").string();
        // A stopped clock gives two saves the same timestamp, which forces the host to find a
        // second name.
        options.clock = [] { return std::time_t{1700000000}; };
        // The sink holds a pointer to the fixture, so TearDown has to take it out before the
        // fixture is destroyed.
        engine::setLogSink([this](engine::LogLevel l, const std::string&, const std::string& text) {
            (l == engine::LogLevel::Error ? errors : infos).push_back(text);
        });
    }
    void TearDown() override {
        engine::setLogSink({});
        fs::remove_all(root);
    }
    static void touch(const fs::path& p, const std::string& content) {
        // The temporary stream closes at the end of the statement, so the content is on disk when
        // touch returns.
        std::ofstream(p) << content;
    }
};

}  // namespace

// Covers the name check alone, with no host object: an accepted name comes back as a full path, a
// refused one as an empty string with a reason.
TEST_F(HostTest, GalleryResolvesNamesInsideTheWritableDirectoryAndRefusesTheRest) {
    struct Case {
        std::string name;
        const char* resolves;  // relative to the writable directory; null = refused
        const char* reason;
    };
    // A leading slash is tolerated only before a bare file name: "/cake_eatingview_Photo.png"
    // resolves, but "/sub/deep.png" counts as an absolute path. Any ".." is refused, even where
    // the path would end inside again. A directory is no file, hence "sub" fails. The last row
    // gives its length, because a plain literal would end at the NUL.
    const Case cases[] = {
        {"/cake_eatingview_Photo.png", "cake_eatingview_Photo.png", ""},
        {"cake_eatingview_Photo.png", "cake_eatingview_Photo.png", ""},
        {"sub/deep.png", "sub/deep.png", ""},
        {writable + "sub/deep.png", "sub/deep.png", ""},
        {"", nullptr, "empty"},
        {"/", nullptr, "absolute path outside"},
        {"/missing.png", nullptr, "no such file"},
        {"missing.png", nullptr, "no such file"},
        {"sub", nullptr, "no such file"},
        {"../elsewhere/secret.png", nullptr, "\"..\""},
        {"sub/../cake_eatingview_Photo.png", nullptr, "\"..\""},
        {"/..", nullptr, "\"..\""},
        {(root / "elsewhere" / "secret.png").string(), nullptr, "absolute path outside"},
        {"/etc/passwd", nullptr, "absolute path outside"},
        {"/sub/deep.png", nullptr, "absolute path outside"},
        {"link.png", nullptr, "leads outside"},
        {std::string("a\0b", 3), nullptr, "NUL"},
    };
    for (const auto& c : cases) {
        std::string why;
        const std::string got = SimHost::resolveGalleryName(writable, c.name, &why);
        if (c.resolves) {
            EXPECT_EQ(got, writable + c.resolves) << c.name;
        } else {
            EXPECT_EQ(got, "") << c.name;
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << " -> " << why;
        }
    }
}

// Saves the same picture twice within one clock second, then tries a name that leads out of the
// writable directory.
TEST_F(HostTest, GalleryCopiesUnderTortivoWithATimestampAndNeverOverwrites) {
    SimHost host(nullptr, options);
    std::vector<std::string> files;
    // The observer receives the name as the game asked for it, not the path it was saved under,
    // and it hears of refusals too.
    host.setFileObserver([&](const std::string& n, const std::string& op, bool ok) {
        files.push_back(n + " " + op + " " + (ok ? "ok" : "refused"));
    });
    const auto a = host.saveImageToGallery("/cake_eatingview_Photo.png");
    const auto b = host.saveImageToGallery("/cake_eatingview_Photo.png");
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(fs::path(a.saved).parent_path(), root / "Pictures" / "Tortivo");
    // cake_eatingview_Photo-YYYYMMDD-HHMMSS.png
    const std::string saved = fs::path(a.saved).filename().string();
    const std::string stem = "cake_eatingview_Photo-";
    // 15 is eight date digits, a hyphen and six time digits; 4 is ".png". The first save gets
    // exactly this form, with nothing added to make it unique.
    ASSERT_EQ(saved.size(), stem.size() + 15 + 4) << a.saved;
    EXPECT_EQ(saved.substr(0, stem.size()), stem);
    EXPECT_EQ(saved.substr(saved.size() - 4), ".png");
    // Of the 15 characters the one at offset 8 is the hyphen between date and time, and the others
    // must be digits. The digits themselves are not compared.
    for (std::size_t i = stem.size(); i < stem.size() + 15; ++i)
        EXPECT_TRUE(i == stem.size() + 8 ? saved[i] == '-' : std::isdigit(static_cast<unsigned char>(saved[i])) != 0)
            << a.saved;
    EXPECT_NE(a.saved, b.saved);
    // Reads the second copy, to show that the save under the other name also carried the content.
    std::ifstream in(b.saved);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "PNGDATA");
    EXPECT_TRUE(errors.empty());

    const auto refused = host.saveImageToGallery("../elsewhere/secret.png");
    EXPECT_FALSE(refused.ok);
    // A refusal writes one error line, and it contains the name that was asked for.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("../elsewhere/secret.png"), std::string::npos) << errors[0];
    EXPECT_EQ(files, (std::vector<std::string>{"/cake_eatingview_Photo.png gallery ok",
                                               "/cake_eatingview_Photo.png gallery ok",
                                               "../elsewhere/secret.png gallery refused"}));
}

// A method is offered only when class, name and signature all match; changing any one of the three
// must make it disappear.
TEST_F(HostTest, OffersEveryMethodByNameAndSignatureOnItsClassOnly) {
    SimHost host(nullptr, options);
    for (const auto& m : SimHost::methods()) {
        EXPECT_TRUE(host.hasMethod(kClass, m.name, m.signature)) << m.name;
        EXPECT_FALSE(host.hasMethod("org/other/Activity", m.name, m.signature)) << m.name;
        EXPECT_FALSE(host.hasMethod(kClass, m.name, "(J)V")) << m.name;
    }
    // Pins the size of the table, so adding or removing a host method means changing this number
    // as well.
    EXPECT_EQ(SimHost::methods().size(), 8u);
    EXPECT_FALSE(host.hasMethod(kClass, "getVersion", "()Ljava/lang/String;"));

    // Hiding a method wins over its forced answer: hasMethod and call both act as if it did not
    // exist, and showing it again brings back the true set meanwhile.
    host.setMissing("NetworkisConnected");
    host.setNetwork(true);
    EXPECT_FALSE(host.hasMethod(kClass, "NetworkisConnected", "()Z"));
    EXPECT_FALSE(host.call(kClass, "NetworkisConnected", "()Z", {}).found);
    host.setMissing("NetworkisConnected", false);
    EXPECT_TRUE(host.call(kClass, "NetworkisConnected", "()Z", {}).boolValue);
}

TEST_F(HostTest, IsReachedThroughTheEngineHostFacade) {
    // The facade takes ownership, so the raw pointer is kept for driving the host and may be used
    // only until the facade lets its backend go.
    auto owned = std::make_unique<SimHost>(nullptr, options);
    SimHost* host = owned.get();
    auto& facade = engine::Host::instance();
    facade.setBackend(std::move(owned));
    std::vector<std::string> seen;
    facade.setObserver([&](const engine::HostCall& c) { seen.push_back(c.name + (c.result.found ? " found" : " missing")); });

    host->setNetwork(false);
    EXPECT_FALSE(facade.callBool(kClass, "NetworkisConnected", "()Z"));
    host->setNetwork(true);
    EXPECT_TRUE(facade.callBool(kClass, "NetworkisConnected", "()Z"));
    host->setMissing("QuitGame");
    // A missing method makes callVoid return false, and the host's quit flag stays down. The
    // observer is told of the failed call all the same.
    EXPECT_FALSE(facade.callVoid(kClass, "QuitGame", "(I)V", {"0"}));
    EXPECT_FALSE(host->quitRequested());
    EXPECT_EQ(seen, (std::vector<std::string>{"NetworkisConnected found", "NetworkisConnected found", "QuitGame missing"}));
    // The facade is shared by the whole process while the observer refers to a local list, so the
    // reset comes last, after the final use of host.
    facade.reset();
}

// Both share methods must behave alike, so one loop runs the same checks on each.
TEST_F(HostTest, ShareCopiesTheLinkShowsANoticeForAMomentAndLogsIt) {
    SimHost host(nullptr, options);
    std::string clip;
    host.setClipboard([&](const std::string& t) { clip = t; });
    for (const char* method : {"ShareGameLink", "callShare"}) {
        const std::string text = std::string("https://example.org/app?from=") + method;
        ASSERT_TRUE(host.call(kClass, method, "(Ljava/lang/String;)V", {text}).found);
        EXPECT_EQ(clip, text);
        EXPECT_EQ(host.notice(), "Link copied");
        ASSERT_FALSE(infos.empty());
        EXPECT_EQ(infos.back(), "Link copied: " + text);
        // The notice is still up after 1.9 seconds and gone after 1.9 + 0.2 = 2.1, which puts its
        // end between the two. It has to be gone before the second method is tried.
        host.advance(1.9);
        EXPECT_EQ(host.notice(), "Link copied");
        host.advance(0.2);
        EXPECT_EQ(host.notice(), "");
    }
}

TEST_F(HostTest, TheNoticeIsInTheGamesLanguageWhenTheGameGivesItsWords) {
    SimHost host(nullptr, options);
    std::vector<std::string> asked;
    // The host asks for its text by key, here exactly once, and shows the answer in place of its
    // English words.
    host.setWords([&](const std::string& key) {
        asked.push_back(key);
        return std::string("Enlace copiado");
    });
    ASSERT_TRUE(host.call(kClass, "ShareGameLink", "(Ljava/lang/String;)V", {"https://example.org"}).found);
    EXPECT_EQ(host.notice(), "Enlace copiado");
    EXPECT_EQ(asked, std::vector<std::string>{"host.link_copied"});
}

TEST_F(HostTest, QuitAsksTheFrontEndAndAWrongArgumentCountCallsNothing) {
    SimHost host(nullptr, options);
    int quits = 0;
    host.setQuitHandler([&] { ++quits; });
    // "(I)V" wants one argument. With none the call reports not found, logs one error and leaves
    // the quit handler alone.
    EXPECT_FALSE(host.call(kClass, "QuitGame", "(I)V", {}).found);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(host.call(kClass, "QuitGame", "(I)V", {"0"}).found);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(host.quitRequested());
}

// Follows the ad calls from the host to the simulated networks and back into the natives, keeping
// one list of natives run and one of calls handed to the runner.
TEST_F(HostTest, AppLovinAnswersThroughTheNativesByWayOfTheRunner) {
    std::vector<std::function<void()>> queue;
    // The networks' own events are stored here and not run, so the natives recorded below did not
    // come through this queue.
    SimAds ads([&](std::function<void()> f) { queue.push_back(std::move(f)); });
    SimHost host(&ads, options);
    std::vector<std::string> natives, runs;
    platform::sim::HostNatives n;
    n.bannerAdScaleGet = [&](float h) { natives.push_back("bannerAdScaleGet " + std::to_string(static_cast<int>(h))); };
    n.fulladCloseAnroid = [&] { natives.push_back("fulladCloseAnroid"); };
    n.rewardAdShowDone = [&] { natives.push_back("rewardAdShowDone"); };
    n.rewardAdShowFailed = [&] { natives.push_back("rewardAdShowFailed"); };
    n.applovinIdSet = [&] { natives.push_back("applovinIdSet"); return std::string("SECRET_KEY"); };
    host.setNatives(n);
    // The runner gets the native's name, its argument as JSON and the call itself. The native runs
    // only because call() is made here.
    host.setNativeRunner([&](const std::string& name, const platform::JsonValue& arg, std::function<void()> call) {
        runs.push_back(name + " " + platform::toJson(arg));
        call();
    });

    EXPECT_FALSE(host.call(kClass, "displayAppLovinFullAd", "()Z", {}).boolValue);  // not loaded yet
    host.call(kClass, "allLoadAd", "()V", {});
    // The key returned by applovinIdSet must not appear in the lines logged so far.
    for (const auto& line : infos) EXPECT_EQ(line.find("SECRET_KEY"), std::string::npos) << line;
    // Simulated time has to pass between loading and showing; the same display call returned false
    // a moment ago.
    ads.advance(1.0);
    EXPECT_TRUE(host.call(kClass, "displayAppLovinFullAd", "()Z", {}).boolValue);
    ads.closeCard();
    EXPECT_TRUE(host.call(kClass, "displayAppLovinRewardAd", "()Z", {}).boolValue);
    // Five seconds pass before the reward card is closed, and this ends in rewardAdShowDone and
    // not in rewardAdShowFailed.
    ads.advance(5.0);
    ads.closeCard();
    EXPECT_EQ(natives, (std::vector<std::string>{"applovinIdSet", "bannerAdScaleGet 100", "fulladCloseAnroid",
                                                 "rewardAdShowDone"}));
    // applovinIdSet is missing from this list although it ran: the host calls it directly, as it
    // needs the returned string. Natives without an argument arrive with null.
    EXPECT_EQ(runs, (std::vector<std::string>{"bannerAdScaleGet 100", "fulladCloseAnroid null", "rewardAdShowDone null"}));
}

// callNative returns false for a name it does not know, for a native that was given no function,
// and for an argument that is not a number. None of these may run anything, as the list at the end
// confirms.
TEST(HostNativesTable, CallsANativeByNameAndRefusesWhatItLacks) {
    std::vector<std::string> seen;
    platform::sim::HostNatives n;
    n.soundOff = [&] { seen.push_back("soundOff"); };
    n.bannerAdScaleGet = [&](float h) { seen.push_back("banner " + std::to_string(h)); };
    EXPECT_TRUE(platform::sim::callNative(n, "soundOff"));
    EXPECT_TRUE(platform::sim::callNative(n, "bannerAdScaleGet", "102.5"));
    EXPECT_FALSE(platform::sim::callNative(n, "bannerAdScaleGet", "tall"));
    EXPECT_FALSE(platform::sim::callNative(n, "soundOn"));
    EXPECT_FALSE(platform::sim::callNative(n, "launchRockets"));
    // std::to_string prints a float with six decimals, and 102.5 is exact in binary, so the text
    // is predictable.
    EXPECT_EQ(seen, (std::vector<std::string>{"soundOff", "banner 102.500000"}));
}

TEST(HostNetwork, ForcedAnswersWinOverTheSystem) {
    SimHost host;
    host.setNetwork(true);
    EXPECT_TRUE(host.networkConnected());
    host.setNetwork(false);
    EXPECT_FALSE(host.networkConnected());
    // An empty value lifts the forced answer. The expected result is asked of the system, because
    // the machine running the test may be online or offline.
    host.setNetwork(std::nullopt);
    EXPECT_EQ(host.networkConnected(), SimHost::systemHasNetwork());
}
