/*
 * Makes three platform calls kinds of request and checks that the installed recording and the
 * observer see the same calls in the same order. The platform is one instance shared by the whole
 * process. The fixture therefore resets it after each test, so that neither recording nor observer
 * carries over.
 */
#include "engine/services/Platform.hpp"

#include <gtest/gtest.h>

using namespace engine;
using Kind = PlatformCall::Kind;

namespace {
class PlatformTest : public ::testing::Test {
protected:
    void TearDown() override { platform.reset(); }
    Platform& platform = Platform::instance();
};
}  // namespace

TEST_F(PlatformTest, RecordsMessageBoxesAndUrlsAndReportsThem) {
    RecordingPlatform& recording = platform.installRecording();
    std::vector<PlatformCall> reported;
    // The lambda keeps a reference to the local vector, so it must not be called once this test
    // has returned.
    platform.setObserver([&](const PlatformCall& call) { reported.push_back(call); });

    platform.messageBox("", "Not Connected to the Internet");
    platform.messageBox("Image Saved", "Successfully!");
    EXPECT_TRUE(platform.openUrl("https://example.org/privacy"));
    recording.setOpenUrlResult(false);
    EXPECT_FALSE(platform.openUrl("market://details?id=org.tortivo"));

    ASSERT_EQ(recording.calls().size(), 4u);
    ASSERT_EQ(reported.size(), 4u);
    for (std::size_t i = 0; i < reported.size(); ++i) {
        EXPECT_EQ(recording.calls()[i].kind, reported[i].kind);
        EXPECT_EQ(recording.calls()[i].ok, reported[i].ok);
    }
    EXPECT_EQ(reported[0].kind, Kind::MessageBox);
    EXPECT_EQ(reported[0].title, "");
    EXPECT_EQ(reported[0].text, "Not Connected to the Internet");
    EXPECT_EQ(reported[1].title, "Image Saved");
    EXPECT_EQ(reported[1].text, "Successfully!");
    EXPECT_EQ(reported[2].kind, Kind::OpenUrl);
    EXPECT_EQ(reported[2].url, "https://example.org/privacy");
    EXPECT_TRUE(reported[2].ok);
    EXPECT_FALSE(reported[3].ok);

    platform.reset();
    // After a reset a recording is still in place, but a different object from the one installed
    // above.
    EXPECT_NE(platform.recording(), nullptr);
    EXPECT_NE(platform.recording(), &recording);
}
