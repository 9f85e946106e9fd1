/*
 * Sends the engine's log lines to Android's own log, looked up at run time with dlopen and dlsym.
 * The sink is set only once both lookups succeed, so a failure leaves the current one in place.
 */
#include "platform/android/AndroidLog.hpp"

#include <dlfcn.h>

#include "engine/services/Log.hpp"

namespace platform::android {
namespace {

// From <android/log.h>, which only the NDK has.
using AndroidLogWrite = int (*)(int priority, const char* tag, const char* text);
constexpr int kAndroidLogDebug = 3;
constexpr int kAndroidLogInfo = 4;
constexpr int kAndroidLogWarn = 5;
constexpr int kAndroidLogError = 6;

int priorityOf(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Debug: return kAndroidLogDebug;
        case engine::LogLevel::Info: return kAndroidLogInfo;
        case engine::LogLevel::Warning: return kAndroidLogWarn;
        case engine::LogLevel::Error: return kAndroidLogError;
    }
    // Reached only by a value outside the cases above.
    return kAndroidLogInfo;
}

}  // namespace

bool installAndroidLogSink() {
    // Kept open for the life of the process: the sink calls into it.
    void* liblog = dlopen("liblog.so", RTLD_NOW | RTLD_LOCAL);
    if (!liblog) return false;
    auto write = reinterpret_cast<AndroidLogWrite>(dlsym(liblog, "__android_log_write"));
    if (!write) {
        // No sink holds a pointer into the library yet, so it can be closed here.
        dlclose(liblog);
        return false;
    }
    // write is captured by value because the sink outlives this call.
    engine::setLogSink([write](engine::LogLevel level, const std::string& tag, const std::string& text) {
        write(priorityOf(level), tag.c_str(), text.c_str());
    });
    return true;
}

}  // namespace platform::android
