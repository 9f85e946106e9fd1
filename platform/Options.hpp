#pragma once
// The command line of `tortivo`. Both "--name VALUE" and "--name=VALUE" are accepted. An
// unknown option or a bad value is one line of error; main prints it and a pointer to --help
// and exits with code 2.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/SimAds.hpp"

namespace platform {

struct Options {
    bool help = false;
    bool version = false;

    bool headless = false;
    std::string script;         // headless: the touch script to run; "-": standard input
    std::string log;            // the JSON-lines event log
    int windowWidth = 0;        // 0: the front end's default
    int windowHeight = 0;
    std::string dataDir;        // the writable directory (the store, photos)
    std::string assetsDir;      // the user's own pictures and sounds, before the built-in pack
    std::string picturesDir;    // where gallery copies go
    std::optional<std::int64_t> epoch;  // headless: the epoch clock's start
    std::optional<std::uint32_t> seed;  // the C library random generator's seed
    std::optional<bool> network;        // --online / --offline
    sim::AdFill ads = sim::AdFill::Ready;
    bool mute = false;
    bool noParentalGate = false;  // outward actions leave without the parental gate
    std::string language;         // --lang: the language for this run (a code); empty: not asked

    // A cake opened at this stage (0..7) after the splash, instead of the home screen.
    std::optional<int> stage;

    bool autoplay = false;
    // The choices of the cake. 0: the autoplay chooses; with --stage, 0 is read as 1 (the
    // earlier stages are not played, so their choices are these).
    int fruit = 0, shape = 0, table = 0, candle = 0;
    bool loop = false;
    int cakes = 0;              // autoplay: this many cakes in a row, then stop (0: not given)
    std::string shotsDir;       // autoplay: a screenshot of every stage and the cake
};

struct OptionsResult {
    Options options;
    std::string error;  // one line; empty when the command line is good
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name.
OptionsResult parseOptions(const std::vector<std::string>& args);
OptionsResult parseOptions(int argc, char** argv);
// The usage text (several lines, ends with a newline).
std::string usageText();
// "tortivo 0.1.0".
std::string versionText();

}  // namespace platform
