#include "platform/android/FrameClock.hpp"

#include "engine/base/Director.hpp"

namespace platform::android {

float FrameClock::step(std::int64_t frameTimeNanos) {
    const std::optional<std::int64_t> last = last_;
    last_ = frameTimeNanos;
    if (!last) return 0.0f;
    // Each side in double first: the difference of two extreme values overflows 64 bits.
    const double seconds = (static_cast<double>(frameTimeNanos) - static_cast<double>(*last)) * 1e-9;
    return engine::Director::clampFrameDelta(seconds);
}

}  // namespace platform::android
