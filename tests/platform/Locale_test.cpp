// The desktop's language: the locale variables in the order POSIX reads them for messages.

#include "platform/Locale.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, given nothing, clears) the three variables while it lives, putting them back after.
class LocaleVariables {
public:
    LocaleVariables(std::optional<std::string> all, std::optional<std::string> messages,
                    std::optional<std::string> lang) {
        const std::optional<std::string>* values[] = {&all, &messages, &lang};
        for (int i = 0; i < 3; ++i) {
            if (const char* old = std::getenv(kNames[i])) old_[i] = old;
            if (*values[i])
                ::setenv(kNames[i], (*values[i])->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    ~LocaleVariables() {
        for (int i = 0; i < 3; ++i) {
            if (old_[i])
                ::setenv(kNames[i], old_[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> old_[3];
};

}  // namespace

TEST(Locale, LcAllThenLcMessagesThenLangTheFirstSetAndNotEmpty) {
    struct Case {
        std::optional<std::string> all, messages, lang;
        const char* expected;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", "de_DE.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8"},
        {std::nullopt, "de_DE.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8"},
        {"", "", "pt_BR.UTF-8", "pt_BR.UTF-8"},  // set but empty counts as not set
        {std::nullopt, std::nullopt, "it_IT", "it_IT"},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const LocaleVariables set(c.all, c.messages, c.lang);
        EXPECT_EQ(platform::systemLocale(), c.expected) << c.all.value_or("-") << " " << c.messages.value_or("-")
                                                        << " " << c.lang.value_or("-");
    }
}
