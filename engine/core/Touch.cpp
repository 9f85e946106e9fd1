/*
 * Keeps the start, previous and current points of a touch in view and world space, shifted
 * together.
 */
#include "engine/core/Touch.hpp"


namespace engine {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

Touch* Touch::create(int id, Vec2 viewPoint, Vec2 worldPoint) {
    return createAutoreleased<Touch>(id, viewPoint, worldPoint);
}

bool Touch::init(int id, Vec2 viewPoint, Vec2 worldPoint) {
    id_ = id;
    start_ = previous_ = location_ = viewPoint;
    startWorld_ = previousWorld_ = world_ = worldPoint;
    return true;
}

void Touch::moveTo(Vec2 viewPoint, Vec2 worldPoint) {
    // Must precede the overwrite: after x goes 10, 15, 18, previous is 15 and start still 10.
    previous_ = location_;
    location_ = viewPoint;
    previousWorld_ = world_;
    world_ = worldPoint;
}

}  // namespace engine
