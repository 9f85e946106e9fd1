/*
 * Stores a touch's points in view coordinates and converts them through the Director at each call,
 * so world locations follow the view current at that moment.
 */
#include "engine/input/Touch.hpp"

#include "engine/base/Director.hpp"

namespace engine {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

Touch* Touch::create(int id, Vec2 viewPoint) { return createAutoreleased<Touch>(id, viewPoint); }

bool Touch::init(int id, Vec2 viewPoint) {
    id_ = id;
    start_ = previous_ = location_ = viewPoint;
    return true;
}

void Touch::moveTo(Vec2 viewPoint) {
    // Must come first: moving from (10, 20) to (13, 24) leaves (10, 20) as the previous point; the
    // other way round both would be (13, 24).
    previous_ = location_;
    location_ = viewPoint;
}

Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(location_); }
Vec2 Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(previous_); }
Vec2 Touch::getStartLocation() const { return Director::getInstance()->convertToGL(start_); }

}  // namespace engine
