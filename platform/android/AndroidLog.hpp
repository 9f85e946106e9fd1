#pragma once
// The engine's log on a device goes to the Android log (logcat), found at run time in liblog so
// that the library also loads where there is none (a desktop JVM): there the engine's default
// sink stays.

namespace platform::android {

// Routes every log line to liblog's __android_log_write, tag and level kept (debug → D, info → I,
// warning → W, error → E). False, changing nothing, when liblog is not there.
bool installAndroidLogSink();

}  // namespace platform::android
