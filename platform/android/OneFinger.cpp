/*
 * Reduces multi-touch input to the touch phases of a single finger, holding its id and last finite
 * position between calls so that a later event, including a cancel, has a position to report.
 */
#include "platform/android/OneFinger.hpp"

#include <cmath>

namespace platform::android {

std::optional<FingerEvent> OneFinger::feed(int action, int pointerId, float x, float y) {
    const bool placed = std::isfinite(x) && std::isfinite(y);
    switch (action) {
        case MotionAction::Down:
        case MotionAction::PointerDown:
            if (finger_ || !placed) return std::nullopt;
            finger_ = pointerId;
            x_ = x, y_ = y;
            return FingerEvent{engine::TouchPhase::Began, x_, y_};
        case MotionAction::Move:
        case MotionAction::Up:
        case MotionAction::PointerUp: {
            // An empty finger_ never equals an id, so moves and lifts with no finger held are
            // dropped too.
            if (finger_ != pointerId) return std::nullopt;
            // A lift at an unusable position still ends the touch, at the last good one.
            if (placed) x_ = x, y_ = y;
            if (action == MotionAction::Move) return FingerEvent{engine::TouchPhase::Moved, x_, y_};
            finger_.reset();
            return FingerEvent{engine::TouchPhase::Ended, x_, y_};
        }
        // A cancelled gesture ends whichever finger it holds.
        case MotionAction::Cancel: return cancel();
        default: return std::nullopt;
    }
}

std::optional<FingerEvent> OneFinger::cancel() {
    if (!finger_) return std::nullopt;
    finger_.reset();
    return FingerEvent{engine::TouchPhase::Cancelled, x_, y_};
}

}  // namespace platform::android
