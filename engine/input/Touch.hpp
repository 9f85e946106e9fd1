#pragma once
// One finger on the screen. Locations come in view coordinates — window pixels, origin at the
// top-left corner, y down — as the window or the device reports them; getLocation() and its
// siblings give the same points in world (design) space through the Director's view.

#include "engine/base/Ref.hpp"
#include "engine/math/Geometry.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// "began", "moved", "ended" or "cancelled".
const char* touchPhaseName(TouchPhase phase);

class Touch : public Ref {
public:
    // A touch that begins at the view point: start, previous and current location are that point.
    static Touch* create(int id, Vec2 viewPoint);
    bool init(int id, Vec2 viewPoint);

    int getId() const { return id_; }
    // Moves the touch: the old location becomes the previous one.
    void moveTo(Vec2 viewPoint);

    // ---- view coordinates (y down, window pixels)
    Vec2 getLocationInView() const { return location_; }
    Vec2 getPreviousLocationInView() const { return previous_; }
    Vec2 getStartLocationInView() const { return start_; }

    // ---- world coordinates (design space, y up), converted by the Director's current view
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // getLocation() − getPreviousLocation().
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }

protected:
    Touch() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    int id_ = 0;
    Vec2 start_, previous_, location_;
};

}  // namespace engine
