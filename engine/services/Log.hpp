#pragma once
// One-line log with levels and tags. Sinks (stderr, the headless event log, Android's log)
// attach through setLogSink; every line reaches the sink whole, one call per line.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;

// ---- Writing -------------------------------------------------------------------------------

// Replaces the sink and returns the one it replaces; an empty sink restores the default
// (stderr for warnings and errors, stdout for the rest). The sink is called with the log's
// lock held, so it must not log itself.
LogSink setLogSink(LogSink sink);
// Sends one line to the sink. Thread-safe: lines from different threads never interleave.
void log(LogLevel level, const std::string& tag, const std::string& text);
inline void logDebug(const std::string& tag, const std::string& text) { log(LogLevel::Debug, tag, text); }
inline void logInfo(const std::string& tag, const std::string& text) { log(LogLevel::Info, tag, text); }
inline void logWarning(const std::string& tag, const std::string& text) { log(LogLevel::Warning, tag, text); }
inline void logError(const std::string& tag, const std::string& text) { log(LogLevel::Error, tag, text); }

// ---- Failures that repeat ------------------------------------------------------------------
// A write that fails the same way again and again (a full disk, a read-only folder) is said
// once a run: the first failure under each `key` (what failed and why, in the caller's words)
// logs `text` as an error line; every later one under that key is only counted.

// Logs `text` if `key` has not failed before in this run, else counts it. True when logged.
bool logErrorOnce(const std::string& tag, const std::string& key, const std::string& text);
// For every key that failed more than once, one error line: its first text and how many times
// it failed in all. Then forgets every key. The front ends call it as a run ends.
void logRepeatedErrorCounts();

// printf-style formatting for the game's exact log lines ("Cur View Scale %f").
std::string formatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// "debug", "info", "warning" or "error".
const char* logLevelName(LogLevel level);

// ---- Capturing (tests, and any code that must show what a call reported) -------------------

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string text;
};

// Collects every line logged while it lives, instead of printing it, and puts the previous
// sink back when destroyed. Nest them freely; the innermost one gets the lines.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    // Every captured line, oldest first.
    std::vector<LogLine> lines() const;
    // The captured lines of one level.
    std::vector<LogLine> linesAt(LogLevel level) const;
    // Number of captured lines of one level.
    std::size_t count(LogLevel level) const { return linesAt(level).size(); }
    // Forgets what was captured so far.
    void clear();

private:
    struct State;
    std::shared_ptr<State> state_;
    LogSink previous_;
};

}  // namespace engine
