#pragma once
// The game is played with one finger. The host passes every touch of its MotionEvents (the
// masked action, the pointer's id and its position in surface pixels); the first finger down
// is the one the game follows until it lifts or the gesture is cancelled, and every other
// finger is ignored meanwhile.

#include <optional>

#include "engine/core/Touch.hpp"

namespace platform::android {

// Android's MotionEvent actions (getActionMasked()).
namespace MotionAction {
inline constexpr int Down = 0;
inline constexpr int Up = 1;
inline constexpr int Move = 2;
inline constexpr int Cancel = 3;
inline constexpr int PointerDown = 5;
inline constexpr int PointerUp = 6;
}  // namespace MotionAction

struct FingerEvent {
    engine::TouchPhase phase = engine::TouchPhase::Began;
    float x = 0.0f, y = 0.0f;
    bool operator==(const FingerEvent&) const = default;
};

class OneFinger {
public:
    // What the game sees of one touch: nothing for fingers it does not follow and for actions
    // that are no touch (hover, scroll). A position that is not a number keeps the finger
    // where it was (a finger that cannot be placed does not begin).
    std::optional<FingerEvent> feed(int action, int pointerId, float x, float y);
    // Ends the followed finger from the library's side (the app leaves the screen): its
    // cancel, or nothing when no finger is down.
    std::optional<FingerEvent> cancel();
    bool isDown() const { return finger_.has_value(); }

private:
    std::optional<int> finger_;
    float x_ = 0.0f, y_ = 0.0f;
};

}  // namespace platform::android
