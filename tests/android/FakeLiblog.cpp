// A stand-in for Android's liblog, for the JVM test run: each line the library writes to the
// Android log is appended, logcat style ("D/main: text"), to the file named by
// TORTIVO_FAKE_LOGCAT, and echoed to standard output.

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

char letterOf(int priority) {
    switch (priority) {
        case 2: return 'V';
        case 3: return 'D';
        case 4: return 'I';
        case 5: return 'W';
        case 6: return 'E';
        case 7: return 'F';
        default: return '?';
    }
}

std::mutex g_mutex;

}  // namespace

extern "C" __attribute__((visibility("default"))) int __android_log_write(int priority, const char* tag,
                                                                          const char* text) {
    std::lock_guard lock(g_mutex);
    if (const char* path = std::getenv("TORTIVO_FAKE_LOGCAT")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%c/%s: %s\n", letterOf(priority), tag, text);
            std::fclose(file);
        }
    }
    std::printf("%c/%s: %s\n", letterOf(priority), tag, text);
    std::fflush(stdout);
    return 1;
}
