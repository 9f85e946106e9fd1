#pragma once
// One-line log with levels and tags. Sinks (stderr, the headless event log, Android's log)
// attach through setLogSink; every line reaches the sink whole.

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;

// Replaces the sink; an empty sink restores the default (stderr for warnings and errors,
// stdout for the rest).
void setLogSink(LogSink sink);
void log(LogLevel level, const std::string& tag, const std::string& text);
inline void logDebug(const std::string& tag, const std::string& text) { log(LogLevel::Debug, tag, text); }
inline void logInfo(const std::string& tag, const std::string& text) { log(LogLevel::Info, tag, text); }
inline void logWarning(const std::string& tag, const std::string& text) { log(LogLevel::Warning, tag, text); }
inline void logError(const std::string& tag, const std::string& text) { log(LogLevel::Error, tag, text); }
// printf-style formatting for the game's exact log lines ("Cur View Scale %f").
std::string formatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

const char* logLevelName(LogLevel level);

}  // namespace engine
