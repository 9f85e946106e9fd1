/*
 * Turns the text of a touch script into a list of checked commands, or into one error that names
 * the first bad line. Control runs from loadScript, which looks at the path, to readScript, which
 * gathers bytes up to the size limit, to parseScript, which splits lines and gives each non-blank
 * one to its own LineParser. A LineParser walks the line's tokens with a single cursor, and its
 * helpers both advance that cursor and record the failure message. Tokens are views into the
 * script text, while the finished commands hold their own strings, so a result outlives the text
 * it came from.
 */
#include "platform/headless/Script.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>

#include "engine/platform/AdKit.hpp"

namespace platform {

namespace {

// Text is accepted as it stands; the other kinds are checked while parsing, by parseNumber or by
// the engine's own name lookups.
enum class ArgKind { Text, Number, PlacementState, FinishState, UnityError };

struct AdEventShape {
    const char* network;
    const char* handler;
    // Arguments past this count may be left out, but only from the end, because they are matched
    // to args by position.
    std::size_t minArgs;
    std::vector<ArgKind> args;  // the last Text argument takes the rest of the line
};

const std::vector<AdEventShape>& adEventShapes() {
    // Built once and kept for the whole process, so adEvent can hold a pointer to an entry while
    // it works.
    static const std::vector<AdEventShape> shapes = {
        {"admob", "adViewDidReceiveAd", 0, {}},
        {"admob", "adViewDidFailToReceiveAdWithError", 0, {ArgKind::Text}},
        {"admob", "adViewWillPresentScreen", 0, {}},
        {"admob", "adViewDidDismissScreen", 0, {}},
        {"admob", "adViewWillDismissScreen", 0, {}},
        {"admob", "adViewWillLeaveApplication", 0, {}},
        {"admob", "reward", 0, {ArgKind::Text, ArgKind::Number}},
        {"unity", "unityAdsDidClick", 0, {}},
        {"unity", "unityAdsPlacementStateChanged", 2, {ArgKind::PlacementState, ArgKind::PlacementState}},
        {"unity", "unityAdsReady", 0, {}},
        {"unity", "unityAdsDidError", 0, {ArgKind::UnityError, ArgKind::Text}},
        {"unity", "unityAdsDidStart", 0, {}},
        {"unity", "unityAdsDidFinish", 1, {ArgKind::FinishState}},
    };
    return shapes;
}

struct Token {
    std::string_view text;
    std::size_t offset;  // in the line, for "rest of the line" arguments
};

// Splits on spaces and tabs, and a run of them counts as one gap, so no token is ever empty. The
// tokens point into the line's characters, which must stay alive as long as they do.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        out.push_back({line.substr(start, i - start), start});
    }
    return out;
}

// Accepts a token only when the whole of it is a finite decimal number. The fixed format leaves an
// exponent unread, so "1e5" stops at the 'e' and is refused by the ptr != e test, as "12px" is.
// from_chars also understands "inf" and "nan", which is why isfinite is checked too.
std::optional<double> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    double v = 0;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    // from_chars takes a leading minus but not a plus, so the plus is stepped over first; a lone
    // "+" then has nothing left and is refused.
    if (*b == '+') ++b;  // "+5" reads as 5, as a person would expect
    if (b == e) return std::nullopt;
    auto [ptr, ec] = std::from_chars(b, e, v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A token as an error message quotes it: cut to a readable length, so that a line of a
// million digits gives a message of one screen line, not a megabyte.
std::string quoted(std::string_view token) {
    constexpr std::size_t kShown = 40;
    if (token.size() <= kShown) return "'" + std::string(token) + "'";
    return "'" + std::string(token.substr(0, kShown)) + "...' (" + std::to_string(token.size()) + " characters)";
}

// Shifting right by 20 turns bytes into MiB: the limit of 4 << 20 bytes prints as 4.
std::string tooLarge(std::uintmax_t bytes) {
    return "the script is " + std::to_string(bytes) + " bytes, over the limit of " +
           std::to_string(kScriptMaxBytes >> 20) + " MiB; split it";
}

// Plain ASCII ranges, so the answer does not change with the locale as isalpha's may.
bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

// Parses one line and is then thrown away, since the cursor and the error are never reset. Each
// helper starts at the cursor, consumes what it needs and returns false through fail() when the
// line does not fit.
class LineParser {
public:
    LineParser(std::string_view line, std::vector<Token> tokens)
        : line_(line), toks_(std::move(tokens)) {}

    // Needs at least one token, because the command word is read without a check; parseScript
    // skips blank lines before calling. On failure error is filled and no command is returned.
    std::optional<ScriptCommand> parse(std::string& error) {
        ScriptCommand c;
        const std::string_view word = toks_[0].text;
        pos_ = 1;
        bool ok = false;
        if (word == "wait") {
            c.op = ScriptOp::Wait;
            ok = seconds(c.seconds, "wait needs SECONDS");
        } else if (word == "tap" || word == "down" || word == "move" || word == "up") {
            c.op = word == "tap" ? ScriptOp::Tap : word == "down" ? ScriptOp::Down
                 : word == "move" ? ScriptOp::Move : ScriptOp::Up;
            ok = target(c.target, std::string(word) + " needs a TARGET (X Y or @name)");
        } else if (word == "drag") {
            c.op = ScriptOp::Drag;
            // The && chain runs left to right and stops at the first part that fails, so the
            // tokens are consumed in order and the message names the first part that is wrong.
            ok = target(c.target, "drag needs a start TARGET (X Y or @name)") &&
                 target(c.target2, "drag needs an end TARGET (X Y or @name)") &&
                 seconds(c.seconds, "drag needs SECONDS after its two targets");
        } else if (word == "key") {
            c.op = ScriptOp::Key;
            ok = oneOf(c.name, {"back"}, "key needs a key name: back");
        } else if (word == "background" || word == "foreground" || word == "quit") {
            c.op = word == "background" ? ScriptOp::Background
                 : word == "foreground" ? ScriptOp::Foreground : ScriptOp::Quit;
            ok = true;
        } else if (word == "shot") {
            c.op = ScriptOp::Shot;
            ok = fileName(c.name, ".png", "shot needs FILE.png");
        } else if (word == "dump") {
            c.op = ScriptOp::Dump;
            ok = fileName(c.name, ".json", "dump needs FILE.json");
        } else if (word == "native") {
            c.op = ScriptOp::Native;
            ok = native(c);
        } else if (word == "host") {
            ok = host(c);
        } else if (word == "ads") {
            c.op = ScriptOp::Ads;
            ok = oneOf(c.name, {"ready", "none", "slow"}, "ads needs ready, none or slow");
        } else if (word == "ad") {
            c.op = ScriptOp::AdEvent;
            ok = adEvent(c);
        } else {
            fail("unknown command " + quoted(word));
        }
        // A command that parsed well must also have used up its line: "tap 10 20 30" reads the
        // point 10 20 and is then refused for '30'. This is also what rejects an argument after a
        // native that takes none.
        if (ok && pos_ < toks_.size()) {
            ok = false;
            fail("unexpected " + quoted(toks_[pos_].text) + " after the command");
        }
        if (!ok) {
            error = err_;
            return std::nullopt;
        }
        return c;
    }

private:
    // Keeps the first message and returns false, so a helper can report and leave in one
    // statement.
    bool fail(std::string msg) {
        if (err_.empty()) err_ = std::move(msg);
        return false;
    }
    bool more() const { return pos_ < toks_.size(); }
    // Callers must check more() first; there is no bounds check here.
    std::string_view next() { return toks_[pos_++].text; }

    bool seconds(double& out, const char* missing) {
        if (!more()) return fail(missing);
        const std::string_view t = next();
        const auto v = parseNumber(t);
        if (!v) return fail(quoted(t) + " is not a number of seconds");
        // Both ends are allowed, so "wait 0" and "wait 86400" pass.
        if (*v < 0 || *v > kScriptMaxSeconds)
            return fail("seconds must be between 0 and " + std::to_string(static_cast<int>(kScriptMaxSeconds)));
        out = *v;
        return true;
    }

    // Uses one token for "@name" and two for a point. The first character can be read at once
    // because tokens are never empty.
    bool target(ScriptTarget& out, const std::string& missing) {
        if (!more()) return fail(missing);
        const std::string_view t = next();
        if (t[0] == '@') return namedTarget(t, out);
        const auto x = parseNumber(t);
        if (!x) return fail(quoted(t) + " is not a TARGET (X Y or @name)");
        if (!more()) return fail("a point TARGET needs Y after X " + quoted(t));
        const std::string_view ty = next();
        const auto y = parseNumber(ty);
        if (!y) return fail(quoted(ty) + " is not a number (the Y of a point TARGET)");
        out.named = false;
        out.x = *x;
        out.y = *y;
        return true;
    }

    // Reads the token from left to right: '@', an identifier, any number of [N] groups, then an
    // optional offset. For "@fruitPieces[4][2]+10,-20" the name becomes "fruitPieces[4][2]" and
    // the offset 10, -20. The offset must be joined to the name, as a space would end the token.
    bool namedTarget(std::string_view t, ScriptTarget& out) {
        const std::string whole = quoted(t);
        std::size_t i = 1;
        if (i >= t.size() || !isIdentStart(t[i])) return fail(whole + ": a node name must follow '@'");
        while (i < t.size() && isIdentChar(t[i])) ++i;
        while (i < t.size() && t[i] == '[') {
            // Remembers where the digits begin, so "[]" is caught by i == digits and a number of
            // more than nine digits by the difference.
            const std::size_t digits = ++i;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
            if (i == digits || i - digits > 9 || i >= t.size() || t[i] != ']')
                return fail(whole + ": a table number is written [N]");
            ++i;
        }
        out.named = true;
        // Drops the '@' but keeps the brackets, since they are part of the name the node carries.
        out.name = std::string(t.substr(1, i - 1));
        out.x = out.y = 0.0;
        if (i == t.size()) return true;
        if (t[i] != '+') return fail(whole + ": only +DX,DY may follow a node name");
        // Starts after the '+', so "+10,-20" is split at its comma into "10" and "-20". A second
        // comma would land in the DY part, which parseNumber then refuses.
        const std::string_view offset = t.substr(i + 1);
        const std::size_t comma = offset.find(',');
        if (comma == std::string_view::npos) return fail(whole + ": the offset is written +DX,DY");
        const auto dx = parseNumber(offset.substr(0, comma));
        const auto dy = parseNumber(offset.substr(comma + 1));
        if (!dx || !dy) return fail(whole + ": the offset is written +DX,DY with two numbers");
        out.x = *dx;
        out.y = *dy;
        return true;
    }

    // The words must match exactly, case included. A missing word gives msg alone; a wrong one
    // gives msg followed by the word that was found.
    bool oneOf(std::string& out, std::initializer_list<const char*> words, const char* msg) {
        if (!more()) return fail(msg);
        const std::string_view t = next();
        for (const char* w : words)
            if (t == w) { out = w; return true; }
        return fail(std::string(msg) + ", not " + quoted(t));
    }

    bool fileName(std::string& out, const char* ext, const char* msg) {
        if (!more()) return fail(msg);
        const std::string_view t = next();
        const std::string_view e(ext);
        // The <= makes sure something stands before the extension: ".png" alone is refused and
        // "a.png" passes. It also keeps the subtraction in substr from wrapping on a token shorter
        // than the extension.
        if (t.size() <= e.size() || t.substr(t.size() - e.size()) != e)
            return fail(quoted(t) + " must end in " + std::string(e));
        out = std::string(t);
        return true;
    }

    bool native(ScriptCommand& c) {
        if (!more()) return fail("native needs the NAME of an exported native");
        const std::string_view n = next();
        bool known = false;
        for (const auto& k : scriptNativeNames()) known = known || k == n;
        if (!known) return fail(quoted(n) + " is not an exported native");
        c.name = std::string(n);
        // The number is only checked here; the command keeps the text as it was written.
        if (scriptNativeTakesNumber(n)) {
            if (!more()) return fail(c.name + " needs a number");
            const std::string_view a = next();
            if (!parseNumber(a)) return fail(quoted(a) + " is not a number");
            c.args.emplace_back(a);
        }
        return true;
    }

    // Sets the op itself, unlike most helpers, because the second word decides between two
    // different ops.
    bool host(ScriptCommand& c) {
        if (!more()) return fail("host needs 'network on|off' or 'missing NAME'");
        const std::string_view what = next();
        if (what == "network") {
            c.op = ScriptOp::HostNetwork;
            std::string v;
            if (!oneOf(v, {"on", "off"}, "host network needs on or off")) return false;
            c.on = v == "on";
            return true;
        }
        if (what == "missing") {
            c.op = ScriptOp::HostMissing;
            if (!more()) return fail("host missing needs a host method NAME");
            const std::string_view n = next();
            for (const auto& k : scriptHostMethodNames())
                if (k == n) { c.name = k; return true; }
            return fail(quoted(n) + " is not a host method");
        }
        return fail("host needs 'network on|off' or 'missing NAME', not " + quoted(what));
    }

    // Reads network, placement and event, then fits the remaining tokens to the argument list of
    // the matching shape. An event is looked up together with its network, so one network's
    // handler name is refused for the other.
    bool adEvent(ScriptCommand& c) {
        if (!more()) return fail("ad needs NETWORK PLACEMENT EVENT");
        const std::string_view net = next();
        if (net == "applovin")
            return fail("AppLovin answers through the host: use 'native' (fulladCloseAnroid, rewardAdShowDone, ...)");
        if (net != "admob" && net != "unity") return fail("ad NETWORK is admob or unity, not " + quoted(net));
        if (!more()) return fail("ad needs a PLACEMENT ('-' for none) after the network");
        const std::string_view placement = next();
        if (!more()) return fail("ad needs an EVENT after the placement");
        const std::string_view ev = next();
        const AdEventShape* shape = nullptr;
        for (const auto& s : adEventShapes())
            if (net == s.network && ev == s.handler) shape = &s;
        if (!shape) return fail(quoted(ev) + " is not a " + std::string(net) + " listener event");
        c.name = std::string(net);
        // The dash holds the placement's position on the line, since the event is found by
        // position; it is stored as an empty string.
        c.placement = placement == "-" ? std::string() : std::string(placement);
        c.event = shape->handler;
        // Stops when either the expected arguments or the tokens run out. Too few tokens are
        // judged after the loop, too many by parse().
        for (std::size_t k = 0; k < shape->args.size() && more(); ++k) {
            const ArgKind kind = shape->args[k];
            // Only a Text in last place takes the rest of the line. In "reward coins 5" the Text
            // comes before a Number, so it is the single word "coins".
            if (kind == ArgKind::Text && k + 1 == shape->args.size()) {
                // Cut from the line rather than joined from tokens, so inner spacing survives:
                // "SHOW_ERROR no  fill" gives "SHOW_ERROR" and "no  fill" with both spaces.
                std::string_view rest = line_.substr(toks_[pos_].offset);
                while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
                c.args.emplace_back(rest);
                // Marks the whole line as used; otherwise parse() would report the words of the
                // text as unexpected.
                pos_ = toks_.size();
                break;
            }
            const std::string_view a = next();
            const bool good = kind == ArgKind::Text ? true
                            : kind == ArgKind::Number ? parseNumber(a).has_value()
                            : kind == ArgKind::PlacementState ? engine::unityAdsPlacementStateFromName(a).has_value()
                            : kind == ArgKind::FinishState ? engine::unityAdsFinishStateFromName(a).has_value()
                            : engine::unityAdsErrorFromName(a).has_value();
            if (!good) {
                const char* want = kind == ArgKind::Number ? "a number"
                                 : kind == ArgKind::PlacementState ? "a placement state (READY, NOT_AVAILABLE, DISABLED, WAITING, NO_FILL)"
                                 : kind == ArgKind::FinishState ? "a finish state (COMPLETED, SKIPPED, ERROR)"
                                 : "a Unity Ads error name (SHOW_ERROR, INTERNAL_ERROR, ...)";
                return fail(quoted(a) + " is not " + want);
            }
            c.args.emplace_back(a);
        }
        // A placement state change given just one state passes the loop with one argument and is
        // refused here, as it needs two.
        if (c.args.size() < shape->minArgs)
            return fail(std::string(shape->handler) + " needs " + std::to_string(shape->minArgs) + " argument(s)");
        return true;
    }

    std::string_view line_;
    std::vector<Token> toks_;
    std::size_t pos_ = 0;
    std::string err_;
};

}  // namespace

// %g drops trailing zeros, so 120.0 prints as "120", and it keeps six significant digits. The text
// is therefore for messages, not for recovering the exact value.
std::string ScriptTarget::describe() const {
    auto num = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return std::string(buf);
    };
    if (!named) return num(x) + " " + num(y);
    std::string s = "@" + name;
    // A zero offset is left out, so "@bowl+0,0" is described as "@bowl".
    if (x != 0.0 || y != 0.0) s += "+" + num(x) + "," + num(y);
    return s;
}

// parseScript checks against this list, so a name must be added here before a script can use it.
const std::vector<std::string>& scriptNativeNames() {
    static const std::vector<std::string> names = {
        "soundOn", "soundOff", "bannerAdScaleGet", "bannerAdScaleFaild", "bannerAdNotShow",
        "applovinIdSet", "rewardAdShowDone", "rewardAdShowFailed", "fulladCloseAnroid",
    };
    return names;
}

// A name that answers true here makes its number mandatory in the script.
bool scriptNativeTakesNumber(std::string_view name) { return name == "bannerAdScaleGet"; }

const std::vector<std::string>& scriptHostMethodNames() {
    static const std::vector<std::string> names = {
        "NetworkisConnected", "QuitGame", "callShare", "ShareGameLink", "SaveImageToGallery",
        "displayAppLovinRewardAd", "displayAppLovinFullAd", "allLoadAd",
    };
    return names;
}

// Stops at the first bad line; the commands read before it stay in the result, so callers must
// look at ok() before using them. An empty text is valid and gives no commands.
ScriptParseResult parseScript(std::string_view text, const std::string& file) {
    ScriptParseResult r;
    r.script.file = file;
    if (text.size() > kScriptMaxBytes) {
        r.error = ScriptError{file, 0, tooLarge(text.size())};
        return r;
    }
    int lineNo = 0;
    std::size_t start = 0;
    // Uses <= so that the piece after the last newline is visited too: "quit\n" has size 5, and
    // the second pass starts at 5 and sees an empty line. That also lets a last line without a
    // newline be parsed.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++lineNo;
        start = end + 1;
        // The cut comes before tokenizing and knows no quoting, so a '#' inside a file name or an
        // ad event's text starts a comment as well.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Accepts files with CRLF line ends; without this the '\r' would stick to the last token
        // and "quit\r" would be an unknown command.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) {
            r.error = ScriptError{file, lineNo, "the line holds a NUL byte"};
            return r;
        }
        auto toks = tokenize(line);
        if (toks.empty()) {
            if (end == text.size()) break;
            continue;
        }
        std::string err;
        // Moving the vector leaves the views valid, as they point into text and not into the
        // vector.
        LineParser p(line, std::move(toks));
        auto cmd = p.parse(err);
        if (!cmd) {
            r.error = ScriptError{file, lineNo, err};
            return r;
        }
        // Tested before the append, so exactly kScriptMaxCommands commands are accepted. Blank and
        // comment lines do not count, as they never get this far.
        if (r.script.commands.size() == kScriptMaxCommands) {
            r.error = ScriptError{file, lineNo, "more than " + std::to_string(kScriptMaxCommands) +
                                                    " commands; split the script"};
            return r;
        }
        cmd->line = lineNo;
        r.script.commands.push_back(std::move(*cmd));
        if (end == text.size()) break;
    }
    return r;
}

// Checks the path first, to give a clear message for a folder and to refuse an oversized file
// without opening it.
ScriptParseResult loadScript(const std::string& path) {
    const auto refused = [&](std::string message) {
        ScriptParseResult r;
        r.script.file = path;
        r.error = ScriptError{path, 0, std::move(message)};
        return r;
    };
    std::error_code ec;
    // The overload with an error code does not throw. A path that does not exist is neither folder
    // nor regular file, so it falls through to the failed open below.
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(st)) return refused("is a folder, not a script");
    if (std::filesystem::is_regular_file(st)) {
        const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
        // If the size cannot be read the file is still tried, because readScript enforces the same
        // limit on its own.
        if (!ec && bytes > kScriptMaxBytes) return refused(tooLarge(bytes));
    }
    // Anything else that reads (a pipe: `--script <(make-script)`) is read up to the limit.
    std::ifstream in(path, std::ios::binary);
    if (!in) return refused("cannot read the script");
    return readScript(in, path);
}

ScriptParseResult readScript(std::istream& in, const std::string& file) {
    // The limit holds while reading: a stream that never ends (`< /dev/zero`) is refused as
    // soon as it passes it, with no more than the limit in memory.
    std::string text;
    char chunk[64 * 1024];
    while (in) {
        // The last read normally comes up short and sets the fail state, yet gcount() still tells
        // how many bytes arrived, so they are appended before the loop ends.
        in.read(chunk, sizeof chunk);
        const std::size_t n = static_cast<std::size_t>(in.gcount());
        // Checked before appending, so text itself never grows past the limit.
        if (text.size() + n > kScriptMaxBytes) {
            ScriptParseResult r;
            r.script.file = file;
            r.error = ScriptError{file, 0,
                                  "the script is over the limit of " + std::to_string(kScriptMaxBytes >> 20) + " MiB; split it"};
            return r;
        }
        text.append(chunk, n);
    }
    // Only bad() means a real read error; eof and fail are also set by an ordinary end of input
    // and must not be refused.
    if (in.bad()) {
        ScriptParseResult r;
        r.script.file = file;
        r.error = ScriptError{file, 0, "cannot read the script"};
        return r;
    }
    return parseScript(text, file);
}

}  // namespace platform
