#pragma once
// The headless touch script: one command a line, `#` starts a comment, blank lines are
// ignored. A TARGET is `X Y` in world design coordinates, or `@name` — a node name, with the
// numbers of a table member written in brackets (`@fruitPanelItems[3]`, `@fruitPieces[4][2]`) —
// optionally followed by `+DX,DY` (`@bowl+10,-20`).
//
//   wait SECONDS                       run the game for that long
//   tap TARGET                         down, one frame, up at the same point
//   down TARGET | move TARGET | up TARGET
//   drag TARGET TARGET SECONDS         down, a move every frame along the line, up
//   key back                           the back key
//   background | foreground            application lifecycle events
//   shot FILE.png                      draw the screen and save it
//   dump FILE.json                     write the scene graph and the game state
//   native NAME [ARG]                  call an exported native as the host would
//   host network on|off                force the host's network answer
//   host missing NAME                  make a host method missing
//   ads ready|none|slow                how the simulated networks fill
//   ad NETWORK PLACEMENT EVENT [ARG…]  inject one ad event (admob or unity; `-` = no placement)
//   quit                               end the run
//
// Parsing checks everything that can be checked without the game running; a bad line is
// reported as `FILE:LINE: message`.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptTarget {
    bool named = false;
    // A point target: the point. A named target: the offset added to the node's centre.
    double x = 0.0, y = 0.0;
    std::string name;  // the node name as nodes carry it: "fruitPieces[4][2]"

    // How the target was written back, for messages: "@bowl+10,-20" or "120 340".
    std::string describe() const;
};

enum class ScriptOp {
    Wait, Tap, Down, Move, Up, Drag, Key, Background, Foreground, Shot, Dump, Native,
    HostNetwork, HostMissing, Ads, AdEvent, Quit,
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;
    double seconds = 0.0;                // wait, drag
    ScriptTarget target, target2;        // touches; drag's end point is target2
    std::string name;                    // key name, file, native, host method, ads mode,
                                         // ad network
    std::string placement, event;        // ad
    std::vector<std::string> args;       // native's argument, ad event arguments
    bool on = false;                     // host network
};

struct ScriptError {
    std::string file;
    int line = 0;
    std::string message;
    // "FILE:LINE: message" ("FILE: message" for a file that could not be read at all).
    std::string toString() const {
        return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
    }
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

struct ScriptParseResult {
    Script script;
    std::optional<ScriptError> error;  // the first bad line; the script is unusable then
    bool ok() const { return !error.has_value(); }
};

// Parses a whole script. `file` names it in error messages. A text over kScriptMaxBytes is
// refused whole (an error at line 0), one of more than kScriptMaxCommands commands at the first
// command too many.
ScriptParseResult parseScript(std::string_view text, const std::string& file);
// Reads and parses a file; an unreadable file, a folder, or one over kScriptMaxBytes (refused
// before it is read), is an error at line 0.
ScriptParseResult loadScript(const std::string& path);
// Reads a script from a stream (standard input for `--script -`) and parses it; a stream that
// passes kScriptMaxBytes is refused there, at line 0, without reading on.
ScriptParseResult readScript(std::istream& in, const std::string& file);

// The largest script accepted. Every command costs a few hundred bytes in memory, so a script
// of millions of lines would take gigabytes; the longest hand-written or generated script of
// ours is a few thousand lines.
inline constexpr std::size_t kScriptMaxBytes = std::size_t{4} << 20;
inline constexpr std::size_t kScriptMaxCommands = 100000;

// The names the `native` command accepts, and which of them take a number.
const std::vector<std::string>& scriptNativeNames();
bool scriptNativeTakesNumber(std::string_view name);
// The host methods `host missing` accepts.
const std::vector<std::string>& scriptHostMethodNames();

// Longest `wait`/`drag` a script may ask for (a day of game time).
inline constexpr double kScriptMaxSeconds = 86400.0;

}  // namespace platform
