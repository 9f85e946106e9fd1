#include "platform/android/JniStrings.hpp"

#include <gtest/gtest.h>

#include <string>

using platform::android::utf16ToUtf8;
using platform::android::utf8ToUtf16;

namespace {

struct Utf8Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

}  // namespace

// Text the game hands to Java must arrive as the same characters, including what JNI's modified
// UTF-8 gets wrong (NUL, characters beyond the basic plane); broken bytes must not swallow
// their neighbours.
TEST(JniStrings, Utf8BecomesTheSameCharactersInUtf16) {
    const Utf8Case cases[] = {
        {"ascii", "Tortivo", u"Tortivo"},
        {"two- and three-byte letters", "\xC3\xBC\xE2\x80\x94", u"\u00FC\u2014"},
        {"a cake emoji as a surrogate pair", "\xF0\x9F\x8E\x82", u"\U0001F382"},
        {"an embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"a sequence cut short keeps the next letter", "\xE2\x80z", u"\uFFFDz"},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"a truncated end", "ok\xF0\x9F", u"ok\uFFFD"},
        {"empty", "", u""},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.what;
}

TEST(JniStrings, Utf16ComesBackAsUtf8AndLoneSurrogatesAreReplaced) {
    EXPECT_EQ(utf16ToUtf8(u"Kuchen \U0001F382 \u00FC"), "Kuchen \xF0\x9F\x8E\x82 \xC3\xBC");
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'x', char16_t(0xD83C), u'y'}), "x\xEF\xBF\xBDy");
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDF82), u'y'}), "\xEF\xBF\xBDy");
}
