/*
 * Turns the command line into an Options value, or into one line of error. A table maps each
 * option's spelling to whether it takes a value and to a small function that checks the text and
 * stores it; parseOptions walks the arguments once, finds the table entry for each and hands it
 * the value. The walk ends at the first error, so a failed result carries Options that are only
 * partly filled. Rules that tie several options together are checked after the walk, so the order
 * of the arguments does not matter to them. The usage text is written by hand apart from the
 * table, so a new option needs an entry in both.
 */
#include "platform/Options.hpp"

#include <charconv>
#include <functional>
#include <map>

#ifndef TORTIVO_VERSION
// Stands in when the build defines no version; it has to be a string literal, since versionText()
// appends it to a string.
#define TORTIVO_VERSION "0.0.0"
#endif

namespace platform {

namespace {

// Reads the whole string as a decimal number or gives nothing. from_chars skips no spaces, accepts
// no leading '+' and ignores the locale, and a minus sign is accepted only when T is signed.
template <class T>
std::optional<T> integer(const std::string& s) {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "12px" stops with p at the 'p', short of the end, and is refused; a number too large for T
    // sets ec.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// One row of the table. For an option without a value, apply gets an empty string; a non-empty
// return ends the parse with that text as the error.
struct OptionShape {
    bool takesValue;
    std::function<std::string(Options&, const std::string&)> apply;  // error text, or empty
};

// Stores a choice from 1 to max. 0 is refused because Options keeps it for "not given"; with a max
// of 5, "6" gives "--fruit must be a number from 1 to 5, not '6'". On an error, out keeps its old
// value.
std::string choice(int& out, const std::string& v, const char* what, int max) {
    const auto n = integer<int>(v);
    if (!n || *n < 1 || *n > max)
        return std::string(what) + " must be a number from 1 to " + std::to_string(max) + ", not '" + v + "'";
    out = *n;
    return {};
}

// An empty field means "not given" in Options, so "--log=" must be an error here, or it would pass
// as if the option were absent.
std::string nonEmpty(std::string& out, const std::string& v, const char* what) {
    if (v.empty()) return std::string(what) + " needs a value";
    out = v;
    return {};
}

const std::map<std::string, OptionShape>& optionShapes() {
    // Built on the first call and shared by later ones. The functions capture nothing and get the
    // Options to fill as an argument, so no state stays behind between parses. parseOptions
    // compares find() with end() from separate calls, which needs this to be one and the same map.
    static const std::map<std::string, OptionShape> s = {
        {"--help", {false, [](Options& o, const std::string&) { o.help = true; return std::string(); }}},
        {"-h", {false, [](Options& o, const std::string&) { o.help = true; return std::string(); }}},
        {"--version", {false, [](Options& o, const std::string&) { o.version = true; return std::string(); }}},
        {"--headless", {false, [](Options& o, const std::string&) { o.headless = true; return std::string(); }}},
        {"--script", {true, [](Options& o, const std::string& v) { return nonEmpty(o.script, v, "--script"); }}},
        {"--log", {true, [](Options& o, const std::string& v) { return nonEmpty(o.log, v, "--log"); }}},
        {"--data-dir", {true, [](Options& o, const std::string& v) { return nonEmpty(o.dataDir, v, "--data-dir"); }}},
        {"--assets", {true, [](Options& o, const std::string& v) { return nonEmpty(o.assetsDir, v, "--assets"); }}},
        {"--pictures-dir", {true, [](Options& o, const std::string& v) { return nonEmpty(o.picturesDir, v, "--pictures-dir"); }}},
        {"--shots", {true, [](Options& o, const std::string& v) { return nonEmpty(o.shotsDir, v, "--shots"); }}},
        {"--window", {true, [](Options& o, const std::string& v) {
             // Splits at the first 'x': "800x600" gives 800 and 600, while "800x600x2" leaves
             // "600x2" for the height and fails. Both sides are checked before either is stored.
             const auto x = v.find('x');
             const auto w = x == std::string::npos ? std::nullopt : integer<int>(v.substr(0, x));
             const auto h = x == std::string::npos ? std::nullopt : integer<int>(v.substr(x + 1));
             if (!w || !h || *w < 16 || *h < 16 || *w > 8192 || *h > 8192)
                 return "--window must be WIDTHxHEIGHT in pixels (16 to 8192), not '" + v + "'";
             o.windowWidth = *w;
             o.windowHeight = *h;
             return std::string();
         }}},
        {"--epoch", {true, [](Options& o, const std::string& v) {
             // 0 is a valid start; the optional in Options tells it apart from no --epoch.
             const auto n = integer<std::int64_t>(v);
             if (!n || *n < 0) return "--epoch must be whole seconds since 1970, not '" + v + "'";
             o.epoch = *n;
             return std::string();
         }}},
        {"--seed", {true, [](Options& o, const std::string& v) {
             // The unsigned type does the range check: "-1" and "4294967296" both fail to parse.
             const auto n = integer<std::uint32_t>(v);
             if (!n) return "--seed must be a number from 0 to 4294967295, not '" + v + "'";
             o.seed = *n;
             return std::string();
         }}},
        {"--offline", {false, [](Options& o, const std::string&) { o.network = false; return std::string(); }}},
        {"--online", {false, [](Options& o, const std::string&) { o.network = true; return std::string(); }}},
        {"--ads", {true, [](Options& o, const std::string& v) {
             // "never" is refused by name, whatever the lookup gives for it, so the command line
             // offers just the three fills the message lists.
             const auto f = sim::adFillFromName(v);
             if (!f || v == "never") return "--ads must be ready, none or slow, not '" + v + "'";
             o.ads = *f;
             return std::string();
         }}},
        {"--mute", {false, [](Options& o, const std::string&) { o.mute = true; return std::string(); }}},
        // Any code: one the game has no translation for is its one line, not a usage error.
        {"--lang", {true, [](Options& o, const std::string& v) { return nonEmpty(o.language, v, "--lang"); }}},
        {"--no-parental-gate", {false, [](Options& o, const std::string&) { o.noParentalGate = true; return std::string(); }}},
        {"--stage", {true, [](Options& o, const std::string& v) {
             // Stage 0 is a real stage, so later checks ask whether the optional is set, not
             // whether the number is nonzero.
             const auto n = integer<int>(v);
             if (!n || *n < 0 || *n > 7) return "--stage must be a number from 0 to 7, not '" + v + "'";
             o.stage = *n;
             return std::string();
         }}},
        {"--autoplay", {false, [](Options& o, const std::string&) { o.autoplay = true; return std::string(); }}},
        {"--loop", {false, [](Options& o, const std::string&) { o.loop = true; return std::string(); }}},
        {"--cakes", {true, [](Options& o, const std::string& v) {
             // 0 is refused because the field's 0 stands for "not given".
             const auto n = integer<int>(v);
             if (!n || *n < 1) return "--cakes must be a number of cakes, 1 or more, not '" + v + "'";
             o.cakes = *n;
             return std::string();
         }}},
        {"--fruit", {true, [](Options& o, const std::string& v) { return choice(o.fruit, v, "--fruit", 5); }}},
        {"--shape", {true, [](Options& o, const std::string& v) { return choice(o.shape, v, "--shape", 7); }}},
        {"--table", {true, [](Options& o, const std::string& v) { return choice(o.table, v, "--table", 10); }}},
        {"--candle", {true, [](Options& o, const std::string& v) { return choice(o.candle, v, "--candle", 10); }}},
    };
    return s;
}

}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult r;
    Options& o = r.options;
    bool networkSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Only names with two dashes are split, at the first '=': "--log=a=b" gives the name
        // "--log" and the value "a=b". "-h=1" stays whole and is an unknown option.
        if (name.rfind("--", 0) == 0) {
            if (const auto eq = name.find('='); eq != std::string::npos) {
                // The value must be cut out before name is shortened on the next line.
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                // Remembered apart from the value, because "--log=" has an inline value that is
                // empty and must not take the next argument instead.
                inlineValue = true;
            }
        }
        const auto it = optionShapes().find(name);
        if (it == optionShapes().end()) {
            r.error = name.rfind("-", 0) == 0 ? "unknown option '" + name + "'"
                                              : "unexpected argument '" + name + "'";
            return r;
        }
        if (it->second.takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                r.error = name + " needs a value";
                return r;
            }
            // The next argument is taken whatever it looks like, which lets "-" through for
            // --script; advancing i keeps it from being read as an option itself.
            value = args[++i];
        } else if (!it->second.takesValue && inlineValue) {
            r.error = name + " takes no value";
            return r;
        }
        // Both options write the same field, so without this check the later one would silently
        // win.
        if ((name == "--online" || name == "--offline") && networkSeen) {
            r.error = "--online and --offline exclude each other";
            return r;
        }
        networkSeen = networkSeen || name == "--online" || name == "--offline";
        if (std::string e = it->second.apply(o, value); !e.empty()) {
            r.error = e;
            return r;
        }
    }
    // Help and version skip the combination rules below, so "--help --headless" is fine; an error
    // met during the walk has already returned.
    if (o.help || o.version) return r;
    // The first rule that matches gives the error. The second one catches a script without
    // --headless, so the third is reached only by a headless run that has both --script and
    // --autoplay.
    if (o.headless && o.script.empty() && !o.autoplay)
        r.error = "--headless needs --script FILE (--script - reads it from standard input) or --autoplay";
    else if (!o.script.empty() && !o.headless) r.error = "--script runs only with --headless";
    else if (!o.script.empty() && o.autoplay) r.error = "--script and --autoplay exclude each other";
    else if (o.epoch && !o.headless) r.error = "--epoch is for --headless runs";
    else if ((o.fruit || o.shape || o.table || o.candle) && !o.autoplay && !o.stage)
        r.error = "--fruit, --shape, --table and --candle go with --autoplay or --stage";
    else if ((o.loop || o.cakes || !o.shotsDir.empty()) && !o.autoplay)
        r.error = "--loop, --cakes and --shots go with --autoplay";
    // With --stage, choices not given become 1: "--stage 3 --fruit 4" ends with fruit 4 and shape,
    // table and candle 1. Without --stage they stay 0, which leaves the choice to the autoplay.
    if (r.ok() && o.stage) {
        for (int* choice : {&o.fruit, &o.shape, &o.table, &o.candle})
            if (*choice == 0) *choice = 1;
    }
    return r;
}

OptionsResult parseOptions(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name, which the other overload would report as an
    // unexpected argument.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args);
}

std::string usageText() {
    // Adjacent literals join into one string, so each line needs its own "\n". Ranges and defaults
    // named here repeat those in the code and must be changed along with them.
    return "usage: tortivo [options]\n"
           "  --help                 this text\n"
           "  --version              the version\n"
           "  --window WxH           window size in pixels (default: 3:4 portrait fitting the screen;\n"
           "                         headless: 768x1024)\n"
           "  --data-dir DIR         the writable directory (default: $XDG_DATA_HOME/tortivo)\n"
           "  --assets DIR           your own pictures and sounds, looked up by name before the built-in\n"
           "                         pack, which gives the rest (default: $TORTIVO_ASSETS; a folder that\n"
           "                         does not exist is skipped with a warning)\n"
           "  --pictures-dir DIR     where saved photos go (default: the XDG pictures folder, ~/Pictures)\n"
           "  --online | --offline   force the network answer the host gives\n"
           "  --ads ready|none|slow  how the simulated ad networks fill (default: ready)\n"
           "  --mute                 no sound device\n"
           "  --seed N               seed of the random generator\n"
           "  --lang CODE            the language the game speaks for this run, such as es or pt-BR\n"
           "                         (default: the stored setting Language, else the locale of\n"
           "                         LC_ALL, LC_MESSAGES or LANG, else English)\n"
           "  --no-parental-gate     store, share and web pages open without the grown-ups' question\n"
           "                         (tests, kiosks; this run only)\n"
           "  --log FILE.jsonl       write the event log\n"
           "  --headless             no window: fixed 1/60 s steps, no sound\n"
           "  --script FILE          (headless) run a touch script; - reads it from standard input\n"
           "  --epoch SECONDS        (headless) the clock's start, seconds since 1970\n"
           "  --stage N              open a cake at stage N (0 to 7) after the splash, skipping the\n"
           "                         home screen; the earlier stages' choices come from --fruit,\n"
           "                         --shape, --table and --candle (each 1 when not given)\n"
           "  --autoplay             play a whole cake with touches only (from --stage N: from there)\n"
           "  --fruit N --shape N --table N --candle N   (autoplay, --stage) the choices to make\n"
           "  --loop                 (autoplay) play cake after cake, each from the home screen\n"
           "  --cakes N              (autoplay) play N cakes in a row, then stop\n"
           "  --shots DIR            (autoplay) a screenshot of every stage and the cake\n"
           "exit codes: 0 done (the autoplay: every cake made), 1 failed (also a data folder in use\n"
           "            by another copy, or no display without --headless), 2 bad command line or\n"
           "            script, 3 a script target not found, 4 the autoplay reached a stage it has no\n"
           "            moves for yet\n";
}

// The explicit std::string is needed because two string literals cannot be joined with +.
std::string versionText() { return std::string("tortivo ") + TORTIVO_VERSION; }

}  // namespace platform
