#pragma once
// The game's main thread when no device surface drives it: a thread of the library that
// launches the application the start entry point created, then runs frames of a fixed 1/60 s,
// one after the other as fast as they run, until it is stopped. The JVM contract test runs the
// whole game this way.
//
// Natives that the host calls meanwhile post their work to the Director, and the loop runs it at
// the start of its next frame. Host calls the game makes from the loop reach the JVM through the
// thread's own attachment (JavaVm.hpp).

#include <chrono>
#include <cstdint>
#include <string>

namespace platform::android {

class HeadlessLoop {
public:
    struct Options {
        // The frame of the view, in pixels, as a device would report it.
        float width = 1080.0f;
        float height = 1920.0f;
        // Where the store and the game's own pictures go; empty keeps the engine's default.
        std::string writableDir;
        // The game's own pack of pictures and sounds; empty: none.
        std::string assetsDir;
        // A folder of the user's own pictures and sounds, looked up by name before the pack;
        // empty: $TORTIVO_ASSETS, if set.
        std::string userAssetsDir;
    };

    // Starts the loop thread, which sets the view up, calls initGLContextAttrs and
    // applicationDidFinishLaunching on the current application, and runs frames. False (with one
    // error line) when a loop runs already or the start entry point has not made an application.
    static bool start(const Options& options);
    // Lets the current frame finish, stops the loop and waits for its thread. Harmless when no
    // loop runs. Never from the loop itself.
    static void stop();
    static bool isRunning();
    // Frames run since the loop started. Any thread.
    static std::uint64_t frames();
    // Waits until at least `count` more frames than now have run; false when the loop stopped or
    // the timeout passed first.
    static bool waitFrames(std::uint64_t count, std::chrono::milliseconds timeout = std::chrono::seconds(60));
};

}  // namespace platform::android
