#pragma once
// One finger on the screen. Locations come in view coordinates — window pixels, origin at the
// top-left corner, y down — as the window or the device reports them; getLocation() and its
// siblings give the same points in world (design) space, as the one who delivers the touch (the
// director, through its view) converted them when the finger came down or moved.

#include "engine/core/Ref.hpp"
#include "engine/math/Geometry.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// "began", "moved", "ended" or "cancelled".
const char* touchPhaseName(TouchPhase phase);

class Touch : public Ref {
public:
    // A touch that begins at the view point, which is worldPoint in world space: start, previous
    // and current location are that point.
    static Touch* create(int id, Vec2 viewPoint, Vec2 worldPoint);
    bool init(int id, Vec2 viewPoint, Vec2 worldPoint);

    int getId() const { return id_; }
    // Moves the touch (the view point and the same point in world space): the old location
    // becomes the previous one.
    void moveTo(Vec2 viewPoint, Vec2 worldPoint);

    // ---- view coordinates (y down, window pixels)
    Vec2 getLocationInView() const { return location_; }
    Vec2 getPreviousLocationInView() const { return previous_; }
    Vec2 getStartLocationInView() const { return start_; }

    // ---- world coordinates (design space, y up)
    Vec2 getLocation() const { return world_; }
    Vec2 getPreviousLocation() const { return previousWorld_; }
    Vec2 getStartLocation() const { return startWorld_; }
    // getLocation() − getPreviousLocation().
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }

protected:
    Touch() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    int id_ = 0;
    Vec2 start_, previous_, location_;
    Vec2 startWorld_, previousWorld_, world_;
};

}  // namespace engine
