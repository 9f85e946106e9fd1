/*
 * Checks the gate that every web address passes before the game hands it to the platform. One
 * table fixes which addresses are accepted, another test how an address is rewritten for a log
 * line, and the last one puts both together: openWebPage either calls the platform's service or
 * logs one error.
 */
#include "app/WebAddress.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/BuildSettings.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/Platform.hpp"

namespace {

TEST(WebAddress, OnlyPlainHttpsAddressesWithAHostLeaveTheGame) {
    struct Case {
        std::string address;
        bool safe;
    };
    // Acceptance needs the https scheme in any letter case, followed by a host that is neither
    // empty nor begins with a dot. A user part before "@", a space, a control character, a byte
    // outside ASCII or too great a length each lead to refusal.
    const Case cases[] = {
        {BuildSettings::appStorePage, true},
        {BuildSettings::developerStorePage, true},
        {BuildSettings::privacyPolicyPage, true},
        {"HTTPS://Example.org", true},
        {"https://example.org:8443/a/b?c=d#e", true},
        {"", false},
        {"http://example.org/privacy", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"market://details?id=org.tortivo.game", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"https://", false},
        {"https:///path", false},
        {"https://.example.org", false},
        {"https://play.google.com@evil.example/", false},
        {"https://exa mple.org", false},
        {"https://example.org/\npath", false},
        {"https://example.org/\xC3\xA4", false},
        {"https://example.org/" + std::string(kMaxWebAddressLength, 'a'), false},
        {"@TORTIVO_APP_STORE_PAGE@", false},  // a build setting that was never filled in
    };
    for (const Case& c : cases) EXPECT_EQ(isSafeWebAddress(c.address), c.safe) << printableAddress(c.address);
}

TEST(WebAddress, AnAddressInALogLineStaysOneLine) {
    // Characters are replaced one for one, so carriage return and line feed become two question
    // marks; the space becomes one as well.
    EXPECT_EQ(printableAddress("https://a.example/\r\nX-Injected: 1"), "https://a.example/??X-Injected:?1");
    EXPECT_EQ(printableAddress(std::string(3 * kMaxWebAddressLength, 'a')).size(), kMaxWebAddressLength);
}

// Every button that leaves the game (the home screen's and the step panel's) opens its page
// through this one check.
TEST(WebAddress, OnlyASafeAddressReachesTheOpenUrlService) {
    engine::RecordingPlatform& platform = engine::Platform::instance().installRecording();
    engine::ScopedLogCapture log;
    openWebPage("javascript:alert(1)", "the game's store page");
    openWebPage("https://user@evil.example/", "the game's store page");
    EXPECT_TRUE(platform.calls().empty());
    ASSERT_EQ(log.count(engine::LogLevel::Error), 2u);
    EXPECT_EQ(log.linesAt(engine::LogLevel::Error)[0].text,
              "not opening the game's store page \"javascript:alert(1)\": not an https address");

    openWebPage(BuildSettings::appStorePage, "the game's store page");
    // The recorder has been in place since the start, so a total of one also confirms that the two
    // refused addresses never reached it.
    ASSERT_EQ(platform.calls().size(), 1u);
    EXPECT_EQ(platform.calls()[0].url, BuildSettings::appStorePage);
    // The platform is a single shared instance, so the recorder must not stay installed for tests
    // that run later.
    engine::Platform::instance().reset();
}

}  // namespace
