#pragma once
// How far each frame steps the game on a device: the real time between the host's frame times
// (nanoseconds of a monotonic clock, as Choreographer hands them out), bounded as the window's
// step is (Director::clampFrameDelta), so that a stalled device never makes the game jump and
// a clock that runs backwards steps nothing.

#include <cstdint>
#include <optional>

namespace platform::android {

class FrameClock {
public:
    // The step of the frame at this time. The first frame after construction or restart()
    // steps nothing: the time before it was not the game's.
    float step(std::int64_t frameTimeNanos);
    // Forgets the previous frame (after a pause: the time away is not stepped).
    void restart() { last_.reset(); }

private:
    std::optional<std::int64_t> last_;
};

}  // namespace platform::android
