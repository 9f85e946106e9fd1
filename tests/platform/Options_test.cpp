/*
 * Holds the command line parser to its contract: argument vectors go into parseOptions, and the
 * tests read the returned options, ok() and error. Accepted lines are checked field by field,
 * together with the values left in options nobody gave. Refused lines are matched by a fragment of
 * their error. The last two tests take the usage text as the catalogue of options and hold it
 * against a fixed list and against the README. The tests share no state and can run in any order.
 */
#include "platform/Options.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>

using platform::parseOptions;

// Mixes "--name value" with "--name=value" in one headless line. The autoplay options need a
// second line further down, because --script excludes --autoplay and --offline excludes --online.
TEST(Options, ReadsEveryOptionInBothSpellings) {
    const auto r = parseOptions({"--headless", "--script", "play.txt", "--log=run.jsonl", "--window", "1080x1920",
                                 "--data-dir", "/tmp/d", "--assets=/a", "--pictures-dir", "/p", "--epoch",
                                 "1700000000", "--seed=42", "--offline", "--ads", "slow", "--mute", "--no-parental-gate",
                                 "--lang=pt-BR"});
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "play.txt");
    EXPECT_EQ(o.log, "run.jsonl");
    EXPECT_EQ(o.windowWidth, 1080);
    EXPECT_EQ(o.windowHeight, 1920);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.picturesDir, "/p");
    EXPECT_EQ(o.epoch, 1700000000);
    EXPECT_EQ(o.seed, 42u);
    // The network choice is an optional, and an empty optional does not equal false, so this also
    // proves that a value was set.
    EXPECT_EQ(o.network, false);
    EXPECT_EQ(o.ads, platform::sim::AdFill::Slow);
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(o.noParentalGate);
    EXPECT_EQ(o.language, "pt-BR");
    EXPECT_FALSE(parseOptions({"--headless"}).options.noParentalGate) << "the gate is on unless turned off";

    const auto a = parseOptions({"--autoplay", "--fruit", "5", "--shape=7", "--table", "10", "--candle", "1", "--loop",
                                 "--online", "--ads", "none"});
    ASSERT_TRUE(a.ok()) << a.error;
    EXPECT_EQ(a.options.fruit, 5);
    EXPECT_EQ(a.options.shape, 7);
    EXPECT_EQ(a.options.table, 10);
    EXPECT_EQ(a.options.candle, 1);
    EXPECT_TRUE(a.options.loop);
    EXPECT_EQ(a.options.network, true);
    // --cakes is accepted beside --autoplay without --loop being given.
    const auto n = parseOptions({"--headless", "--autoplay", "--cakes", "200"});
    ASSERT_TRUE(n.ok()) << n.error;
    EXPECT_EQ(n.options.cakes, 200);
    // The word "none" on the command line selects AdFill::Never; the word "never" is refused, as
    // the table of errors below shows.
    EXPECT_EQ(a.options.ads, platform::sim::AdFill::Never);

    // An empty command line is valid. It leaves the network choice unset rather than false, and
    // ads at Ready.
    const auto d = parseOptions({});
    ASSERT_TRUE(d.ok());
    EXPECT_FALSE(d.options.headless);
    EXPECT_FALSE(d.options.network.has_value());
    EXPECT_EQ(d.options.ads, platform::sim::AdFill::Ready);
    // --help does not end the parsing: the unknown option behind it still produces an error.
    EXPECT_TRUE(parseOptions({"--help", "--bogus-after-help-is-still-read"}).error.size() > 0);
    EXPECT_TRUE(parseOptions({"--version"}).options.version);
}

// Giving a stage fills each choice that was not given with 1, while a given choice keeps its
// value.
TEST(Options, StageTakesTheChoicesOfTheStagesBeforeItEachOneWhenNotGiven) {
    const auto s = parseOptions({"--stage", "4", "--fruit", "3"});
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.options.stage, 4);
    EXPECT_EQ(s.options.fruit, 3);
    EXPECT_EQ(s.options.shape, 1);
    EXPECT_EQ(s.options.table, 1);
    EXPECT_EQ(s.options.candle, 1);

    // The autoplay plays on from that stage with the same choices, and picks none at random.
    const auto a = parseOptions({"--autoplay", "--stage=0"});
    ASSERT_TRUE(a.ok()) << a.error;
    // Stage 0 is a real stage, so callers must ask has_value() to tell it from no stage at all.
    EXPECT_EQ(a.options.stage, 0);
    EXPECT_EQ(a.options.fruit, 1);
    EXPECT_EQ(a.options.shape, 1);

    EXPECT_FALSE(parseOptions({"--autoplay"}).options.stage.has_value());
    // Without a stage the choice stays 0, which lies outside the 1 to 5 that --fruit accepts and
    // so cannot be mistaken for a given one.
    EXPECT_EQ(parseOptions({"--autoplay"}).options.fruit, 0);
}

TEST(Options, RefusesUnknownOptionsBadValuesAndMismatchesWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        // Looked for anywhere in the error, so a row pins only the part of the wording that
        // matters.
        const char* error;
    };
    // A row that tests a bad value also carries the mode its option needs, such as --headless for
    // --epoch, so that the value is what gets refused. "8x8" has the right form but is still
    // refused for its size, and 99999999999 is more than the 4294967295 an unsigned 32-bit number
    // can hold.
    const Case cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"play.txt"}, "unexpected argument 'play.txt'"},
        {{"--window"}, "--window needs a value"},
        {{"--window", "big"}, "WIDTHxHEIGHT"},
        {{"--window", "800x"}, "WIDTHxHEIGHT"},
        {{"--window", "8x8"}, "WIDTHxHEIGHT"},
        {{"--window", "800x-600"}, "WIDTHxHEIGHT"},
        {{"--seed", "-1"}, "--seed must be"},
        {{"--seed", "99999999999"}, "--seed must be"},
        {{"--headless", "--epoch", "soon"}, "--epoch must be"},
        {{"--ads", "never"}, "--ads must be ready, none or slow"},
        {{"--ads", "many"}, "--ads must be ready, none or slow"},
        {{"--autoplay", "--fruit", "6"}, "--fruit must be a number from 1 to 5"},
        {{"--autoplay", "--shape", "0"}, "--shape must be a number from 1 to 7"},
        {{"--autoplay", "--table", "x"}, "--table must be"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--online", "--offline"}, "exclude each other"},
        {{"--script", "s.txt"}, "--script runs only with --headless"},
        {{"--headless", "--autoplay", "--script", "s.txt"}, "--script and --autoplay exclude each other"},
        {{"--epoch", "5"}, "--epoch is for --headless"},
        {{"--fruit", "2"}, "go with --autoplay"},
        {{"--shots", "out"}, "go with --autoplay"},
        {{"--loop"}, "go with --autoplay"},
        {{"--cakes", "3"}, "go with --autoplay"},
        {{"--autoplay", "--cakes", "0"}, "--cakes must be a number of cakes, 1 or more, not '0'"},
        {{"--autoplay", "--cakes", "many"}, "--cakes must be"},
        {{"--data-dir="}, "--data-dir needs a value"},
        {{"--stage", "8"}, "--stage must be a number from 0 to 7, not '8'"},
        {{"--stage", "-1"}, "--stage must be a number from 0 to 7, not '-1'"},
        {{"--stage", "x"}, "--stage must be a number from 0 to 7, not 'x'"},
        {{"--stage"}, "--stage needs a value"},
        {{"--lang"}, "--lang needs a value"},
        {{"--stage", "3", "--shots", "out"}, "go with --autoplay"},
    };
    for (const auto& c : cases) {
        const auto r = parseOptions(c.args);
        // The messages print the first argument, so a row needs at least one.
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.args[0] << " -> " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(Options, UsageNamesEveryOption) {
    const std::string u = platform::usageText();
    for (const char* name : {"--help", "--version", "--window", "--data-dir", "--assets", "--offline", "--online",
                             "--ads", "--mute", "--seed", "--log", "--headless", "--script", "--epoch", "--autoplay",
                             "--fruit", "--shape", "--table", "--candle", "--loop", "--cakes", "--shots", "--pictures-dir",
                             "--stage", "--no-parental-gate", "--lang"})
        EXPECT_NE(u.find(name), std::string::npos) << name;
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(platform::versionText().rfind("tortivo ", 0), 0u);
}

// Whoever reads the README instead of --help finds every option there too.
TEST(Options, TheReadmeNamesEveryOptionTheUsageNames) {
    // The path comes from a macro that the build has to define.
    std::ifstream in(TORTIVO_README);
    ASSERT_TRUE(in) << TORTIVO_README;
    const std::string readme((std::istreambuf_iterator<char>(in)), {});
    const std::string usage = platform::usageText();
    int options = 0;
    // Stepping on by 2 moves past the dashes just found, so the same name is not read twice.
    for (std::size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        // A name runs on over letters, digits and hyphens: "--data-dir" is taken whole, and a
        // following space, "=" or bracket ends it.
        std::size_t end = at + 2;
        while (end < usage.size() && (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-')) ++end;
        const std::string name = usage.substr(at, end - at);
        ++options;
        bool found = false;
        // A hit counts only when the name ends there: "--log" is not satisfied by "--logfile", so
        // the search moves on to the next hit. A name at the very end of the README counts as
        // followed by a space.
        for (std::size_t r = readme.find(name); r != std::string::npos && !found; r = readme.find(name, r + 1)) {
            const char next = r + name.size() < readme.size() ? readme[r + name.size()] : ' ';
            found = !std::isalnum(static_cast<unsigned char>(next)) && next != '-';
        }
        EXPECT_TRUE(found) << name << " is not in README.md";
    }
    // Without this a usage text with no options in it would pass, since the loop would not run
    // once. The count is of mentions, so a name mentioned twice counts twice.
    EXPECT_GT(options, 20);
}
