/*
 * Exercises the Host singleton against a RecordingHost that is given methods by name and
 * signature. A call goes through Host, which checks its arguments against the signature, then
 * reaches the recording host, and its outcome is handed to an observer that the fixture appends to
 * a list. The tests compare the two views: refused calls show up at the observer but not in the
 * recording. The last test covers the signature parser by itself, with a table of well-formed and
 * malformed inputs.
 */
#include "engine/services/HostCalls.hpp"

#include <gtest/gtest.h>

#include "engine/services/Log.hpp"

using namespace engine;

namespace {

constexpr const char* kActivity = "org/tortivo/game/TortivoActivity";

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Host is shared by the whole process, so leftovers of an earlier test are dropped before
        // a new recording host goes in.
        host.reset();
        recording = &host.installRecording(kActivity);
        host.setObserver([this](const HostCall& call) { reported.push_back(call); });
    }
    // The observer captures this fixture, while the singleton outlives it; resetting here keeps
    // later calls from reaching a destroyed list.
    void TearDown() override { host.reset(); }

    Host& host = Host::instance();
    RecordingHost* recording = nullptr;
    std::vector<HostCall> reported;
};

}  // namespace

TEST_F(HostTest, CallsDefinedMethodsAndAnswersNotFoundForTheRest) {
    std::vector<std::string> quitArgs;
    recording->defineBool("NetworkisConnected", "()Z", true);
    recording->defineVoid("QuitGame", "(I)V", [&](const std::vector<std::string>& args) { quitArgs = args; });
    recording->defineString("applovinIdSet", "()Ljava/lang/String;", "sdk-key");

    EXPECT_TRUE(host.callBool(kActivity, "NetworkisConnected", "()Z"));
    EXPECT_TRUE(host.callVoid(kActivity, "QuitGame", "(I)V", {"0"}));
    EXPECT_EQ(quitArgs, (std::vector<std::string>{"0"}));
    EXPECT_EQ(host.callString(kActivity, "applovinIdSet", "()Ljava/lang/String;"), "sdk-key");

    // Not found: another class, another signature, an undefined or removed method.
    EXPECT_FALSE(host.callBool("org/other/Activity", "NetworkisConnected", "()Z"));
    // Name and signature together select a method: QuitGame exists with an int parameter, not
    // without one.
    EXPECT_FALSE(host.callVoid(kActivity, "QuitGame", "()V"));
    EXPECT_FALSE(host.callVoid(kActivity, "allLoadAd", "()V"));
    EXPECT_FALSE(host.hasMethod(kActivity, "allLoadAd", "()V"));
    recording->remove("NetworkisConnected", "()Z");
    EXPECT_FALSE(host.hasMethod(kActivity, "NetworkisConnected", "()Z"));
    EXPECT_FALSE(host.callBool(kActivity, "NetworkisConnected", "()Z"));
    EXPECT_EQ(host.callString(kActivity, "missing", "()Ljava/lang/String;"), "");

    // Every call is recorded, found or not, and the observer hears of each.
    ASSERT_EQ(recording->calls().size(), 8u);
    // Three calls found and five not found make eight. The two hasMethod queries are not calls and
    // add nothing. The assertion also guards the indexing below.
    ASSERT_EQ(reported.size(), 8u);
    const HostCall quit = recording->callsOf("QuitGame").at(0);
    EXPECT_EQ(quit.classPath, kActivity);
    EXPECT_EQ(quit.signature, "(I)V");
    EXPECT_EQ(quit.args, (std::vector<std::string>{"0"}));
    EXPECT_TRUE(quit.result.found);
    EXPECT_TRUE(reported[0].result.found);
    EXPECT_TRUE(reported[0].result.boolValue);
    // Index 3 is the fourth call made, the one to the other class.
    EXPECT_FALSE(reported[3].result.found);
    EXPECT_EQ(reported[3].classPath, "org/other/Activity");
}

TEST_F(HostTest, PassesStringArgumentsThroughUnchanged) {
    std::vector<std::string> shared;
    recording->defineVoid("SaveImageToGallery", "(Ljava/lang/String;)V",
                          [&](const std::vector<std::string>& args) { shared = args; });
    const std::string name = "/cake_eatingview_Photo.png";
    EXPECT_TRUE(host.callVoid(kActivity, "SaveImageToGallery", "(Ljava/lang/String;)V", {name}));
    EXPECT_EQ(shared, (std::vector<std::string>{name}));
    EXPECT_EQ(reported.at(0).args, (std::vector<std::string>{name}));
}

TEST_F(HostTest, RefusesArgumentsThatDoNotFitTheSignature) {
    bool called = false;
    recording->defineVoid("QuitGame", "(I)V", [&](const std::vector<std::string>&) { called = true; });
    ScopedLogCapture capture;
    EXPECT_FALSE(host.callVoid(kActivity, "QuitGame", "(I)V"));
    // An argument is supplied here, so what gets refused is the signature itself, which lacks its
    // closing bracket and result type.
    EXPECT_FALSE(host.callVoid(kActivity, "QuitGame", "(I", {"0"}));
    EXPECT_FALSE(called);
    // A refusal happens before the recording host is asked, hence no recorded call, yet one error
    // line and one observer report for each attempt.
    EXPECT_TRUE(recording->calls().empty());
    EXPECT_EQ(capture.count(LogLevel::Error), 2u);
    EXPECT_EQ(reported.size(), 2u);  // still visible in the event log
}

TEST(JniSignature, TakesSignaturesApartAndRejectsMalformedOnes) {
    struct Case {
        const char* signature;
        bool valid;
        std::vector<std::string> parameters;
        std::string result;
    };
    // Array brackets belong to the type that follows, so the long case yields four parameters, not
    // seven. V is accepted as a result but not as a parameter.
    const Case cases[] = {
        {"()Z", true, {}, "Z"},
        {"()V", true, {}, "V"},
        {"(I)V", true, {"I"}, "V"},
        {"(Ljava/lang/String;)V", true, {"Ljava/lang/String;"}, "V"},
        {"(F)V", true, {"F"}, "V"},
        {"()Ljava/lang/String;", true, {}, "Ljava/lang/String;"},
        {"(I[Ljava/lang/String;[[JD)F", true, {"I", "[Ljava/lang/String;", "[[J", "D"}, "F"},
        {"", false, {}, ""},
        {"Z", false, {}, ""},
        {"(", false, {}, ""},
        {"()", false, {}, ""},
        {"(L;)V", false, {}, ""},
        {"(Ljava/lang/String)V", false, {}, ""},
        {"(Q)V", false, {}, ""},
        {"(V)V", false, {}, ""},
        {"()VV", false, {}, ""},
        {"()[", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        const auto parsed = parseJniSignature(c.signature);
        // A mismatch ends the test here, before an unexpected result is compared in detail;
        // malformed cases stop at the continue.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!parsed) continue;
        EXPECT_EQ(parsed->parameters, c.parameters);
        EXPECT_EQ(parsed->result, c.result);
    }
}
