/*
 * Passes each line, under one lock, to the installed sink, or to stdout or stderr when there is
 * none. Repeated errors go through a separate table, which lets the first through and counts the
 * rest until a summary empties it. A capture swaps in its own sink and later restores the earlier
 * one, so nested captures must end in reverse order.
 */
#include "engine/services/Log.hpp"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {
std::mutex g_logMutex;
LogSink g_sink;

struct Repeated {
    std::string tag, text;
    long times = 0;
};
std::mutex g_repeatMutex;
std::map<std::string, Repeated> g_repeated;  // by tag and key
}  // namespace

bool logErrorOnce(const std::string& tag, const std::string& key, const std::string& text) {
    {
        std::lock_guard lock(g_repeatMutex);
        // The newline keeps tag "a" with key "bc" apart from "ab" with "c"; a new entry starts at
        // zero.
        Repeated& r = g_repeated[tag + '\n' + key];
        // Three failures leave times at 3: the first logs, the other two stop here.
        if (r.times++ > 0) return false;
        r.tag = tag;
        r.text = text;
    }
    logError(tag, text);
    return true;
}

void logRepeatedErrorCounts() {
    std::map<std::string, Repeated> repeated;
    {
        std::lock_guard lock(g_repeatMutex);
        // Swapping restarts the counts and lets the logging below run without this lock, so a sink
        // may call logErrorOnce's counting path.
        repeated.swap(g_repeated);
    }
    for (const auto& [key, r] : repeated)
        if (r.times > 1) logError(r.tag, r.text + " (failed " + std::to_string(r.times) + " times in all this run)");
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(g_logMutex);
    LogSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

void log(LogLevel level, const std::string& tag, const std::string& text) {
    std::lock_guard lock(g_logMutex);
    if (g_sink) {
        g_sink(level, tag, text);
        return;
    }
    // Relies on the enumerators being declared in rising severity.
    std::FILE* out = level >= LogLevel::Warning ? stderr : stdout;
    std::fprintf(out, "[%s] %s: %s\n", logLevelName(level), tag.c_str(), text.c_str());
    std::fflush(out);
}

std::string formatString(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The measuring pass uses up its argument list, so the second pass needs its own.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    // The extra byte is for the terminator: "%d" with 42 gives n = 2 and writes three bytes.
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

// The capture's lines may be read by the test thread while another thread logs, so they
// carry a lock of their own.
struct ScopedLogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

ScopedLogCapture::ScopedLogCapture() : state_(std::make_shared<State>()) {
    // The sink shares ownership of the state, so it never refers to the capture object itself.
    previous_ = setLogSink([state = state_](LogLevel level, const std::string& tag, const std::string& text) {
        std::lock_guard lock(state->mutex);
        state->lines.push_back({level, tag, text});
    });
}

ScopedLogCapture::~ScopedLogCapture() { setLogSink(std::move(previous_)); }

std::vector<LogLine> ScopedLogCapture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

std::vector<LogLine> ScopedLogCapture::linesAt(LogLevel level) const {
    std::lock_guard lock(state_->mutex);
    std::vector<LogLine> out;
    for (const LogLine& line : state_->lines)
        if (line.level == level) out.push_back(line);
    return out;
}

void ScopedLogCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace engine
