#include "engine/services/Log.hpp"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_logMutex;
LogSink g_sink;
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void setLogSink(LogSink sink) {
    std::lock_guard lock(g_logMutex);
    g_sink = std::move(sink);
}

void log(LogLevel level, const std::string& tag, const std::string& text) {
    std::lock_guard lock(g_logMutex);
    if (g_sink) {
        g_sink(level, tag, text);
        return;
    }
    std::FILE* out = level >= LogLevel::Warning ? stderr : stdout;
    std::fprintf(out, "[%s] %s: %s\n", logLevelName(level), tag.c_str(), text.c_str());
}

std::string formatString(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

}  // namespace engine
