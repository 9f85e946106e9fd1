#pragma once
// The game on a device: what the host activity's game natives do (HostActivityNatives.cpp
// marshals them). The host creates the game with its folders, hands it its surface, calls one
// frame per display refresh with its frame time and a buffer to receive the picture, passes
// touches and the back key, and pauses, resumes and destroys it with the activity.
//
// Threads: the frame, surface and lifecycle entries may come from any thread, one at a time or
// not (a lock keeps them apart); whichever thread runs one of them is the game's main thread for
// that call, so host calls made from the frame reach the JVM through that thread's own
// environment. Touches and the back key only queue input for the next frame and never wait for
// a frame to finish.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Ref.hpp"
#include "platform/WindowFrame.hpp"
#include "platform/android/FrameClock.hpp"
#include "platform/android/FramePixels.hpp"
#include "platform/android/OneFinger.hpp"

namespace engine {
class FrameRenderer;
class Scene;
class Texture2D;
}  // namespace engine

namespace platform::android {

class DeviceGame {
public:
    struct Folders {
        // Where the store and the game's own pictures go (the activity's files folder).
        std::string writableDir;
        // The game's pack of pictures and sounds, unpacked by the host; empty: none.
        std::string assetsDir;
    };

    // The largest surface side accepted, in pixels.
    static constexpr int kMaxSurfaceSide = 8192;

    // The one game of the process.
    static DeviceGame& instance();

    // The activity is created: the folders, the silent sound, the real clock, and the
    // application (made again by the start entry point after a destroy). A second call before
    // destroy changes nothing but says so.
    void create(void* jniEnv, const Folders& folders);
    // The surface exists, or has a new size, in pixels; the density is the host's (pixels per
    // density-independent pixel), reported in the log. The first surface launches the game. The
    // next frame hands over the whole picture. False, with one error line, for a size of 0 or
    // less or above kMaxSurfaceSide, before create, or when the launch fails.
    bool surface(int width, int height, float density);
    // One frame at the host's frame time: the game steps by the real time since the previous
    // frame (bounded, see FrameClock) and draws. When the picture changed, its changed part is
    // written into `rgba` (a whole frame of the surface's size, RGBA premultiplied, see
    // FramePixels.hpp), the part is given in *changed and the answer is true; false when nothing
    // was drawn (paused, not launched) or the buffer is missing or smaller than a frame (one
    // error line per surface size). Without `changed` every drawn frame is handed over whole.
    bool frame(std::int64_t frameTimeNanos, std::uint8_t* rgba, std::size_t capacity, PixelRect* changed);
    // One touch of a MotionEvent (see OneFinger), for the next frame. Ignored while paused or
    // before launch.
    void touch(int action, int pointerId, float x, float y);
    // The back key (pressed and released), for the next frame. Ignored while paused or before
    // launch.
    void backKey();
    // The activity goes out of sight: a finger still down is cancelled, the application's
    // background handler stops the game's time and silences it, the store is flushed. A pause
    // before launch is remembered and applied at launch. Twice in a row: once.
    void pause();
    // The activity is back: the application's foreground handler restarts time and sound, and
    // the time away is not stepped. Only after a pause.
    void resume();
    // The activity ends: every scene, timer and picture goes, the application is destroyed
    // with the game state, the store is flushed and closed. A later create starts afresh.
    void destroy();

    // Runs `look` on the calling thread while no other entry above runs (tests and diagnostics
    // that read the game between frames).
    void observe(const std::function<void()>& look);
    // The latest frame drawn, in the engine's pixels (null before the first). Inside observe.
    const engine::Texture2D* latestFrame() const;

private:
    DeviceGame() = default;

    void installFrameLoop();
    // Lets touches and the back key through, or stops them (cancelling a finger that is down).
    void openInput(bool open);
    void render(engine::Scene* scene);
    void watchScreen();
    PixelRect changedRegion() const;
    // What the host is handed: the surface with its bars, or the game's frame when it fills it.
    const engine::Texture2D& surfacePicture() const;

    std::mutex mutex_;  // the frame, surface and lifecycle entries
    bool created_ = false;
    bool launched_ = false;
    bool paused_ = false;

    // Touches and the back key never wait for a frame: they have a lock of their own.
    std::mutex inputMutex_;
    bool inputOpen_ = false;
    OneFinger finger_;

    int width_ = 0, height_ = 0;
    FrameClock clock_;
    std::unique_ptr<engine::FrameRenderer> frames_;  // the game, at its viewport's size
    // The surface when the game does not fill it: the bars, painted once for each shape, and
    // the game's frame placed between them every frame.
    engine::Ptr<engine::Texture2D> surface_;
    platform::PixelRect surfaceGame_;
    bool rendered_ = false;
    bool wholeFrameDue_ = true;
    const std::uint8_t* lastBuffer_ = nullptr;
    std::size_t reportedShortBufferFor_ = 0;
    engine::Ptr<engine::Scene> lastScene_;
};

}  // namespace platform::android
