#pragma once
// A window onto content larger than itself. Content children go into getContainer(), whose
// position is the content offset (in the scroll view's space: offset (0, 0) puts the content's
// lower-left corner on the view's lower-left corner; dragging left makes the offset negative).
// Drawing is clipped to the view rectangle (0, 0, view size).
//
// Touches: the view has its own one-at-a-time touch listener. It claims a touch that starts
// inside the view rectangle while touch handling is enabled and the view and its ancestors are
// visible, drags the content along the allowed direction within the content's bounds, and lets
// it glide on a little after the finger lifts. It never swallows: listeners below it (the
// kitchen's) receive the same touch.

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/Ref.hpp"
#include "engine/scene/Node.hpp"

namespace engine {

class EventListenerTouchOneByOne;

class ScrollView : public Node {
public:
    enum class Direction { Horizontal, Vertical, Both };

    static ScrollView* create(Size viewSize);
    bool init() override;
    bool init(Size viewSize);

    // ---------------------------------------------------------------- geometry
    void setViewSize(Size s) { viewSize_ = s; }
    Size getViewSize() const { return viewSize_; }
    // The content's size: the container's content size, also this node's (so that
    // getContentSize() reads what was set). It bounds dragging.
    void setContentSize(Size s) override;
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    Node* getContainer() const { return container_.get(); }

    // ---------------------------------------------------------------- offset
    // Places the content at once. Any value is taken as given (only dragging keeps to the
    // bounds); an animation or glide in progress is stopped.
    void setContentOffset(Vec2 offset);
    // animated = true glides there over 0.15 s.
    void setContentOffset(Vec2 offset, bool animated);
    // Moves the content there linearly over the duration (0 or less: at once).
    void setContentOffsetInDuration(Vec2 offset, float duration);
    Vec2 getContentOffset() const;
    // The range dragging keeps to: max is (0, 0), min is view size − content size (capped at 0).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }
    bool isMoving() const { return animating_ || gliding_; }

    // ---------------------------------------------------------------- touches
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Asked at every touch that would start a drag: while it answers false the view takes no
    // new touch (a drag in progress goes on). For state kept elsewhere, such as a popup over
    // the view; empty (the default) always lets touches through.
    void setTouchGate(std::function<bool()> gate) { touchGate_ = std::move(gate); }
    bool isDragging() const { return dragging_; }

    // The listener's steps, in this node's space (public so that any input front end can drive
    // them). beginDrag returns whether the view takes the touch.
    bool beginDrag(Vec2 nodePoint);
    void dragTo(Vec2 nodePoint);
    void endDrag();
    void cancelDrag();

    // Per-frame step of animations and gliding; the node's own timer calls it while running.
    void update(float dt);

    const char* typeName() const override { return "ScrollView"; }
    void visit(Renderer& renderer, const AffineTransform& parentToTarget) override;
    void onEnter() override;
    void onExit() override;

protected:
    ScrollView();
    ~ScrollView() override;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    bool visibleChain() const;
    Vec2 clampToBounds(Vec2 offset) const;

    Ptr<Node> container_;
    Ptr<EventListenerTouchOneByOne> listener_;
    int dragTouchId_ = -1;
    Size viewSize_;
    Direction direction_ = Direction::Both;
    bool touchEnabled_ = true;
    std::function<bool()> touchGate_;

    bool dragging_ = false;
    Vec2 lastPoint_;
    Vec2 frameDelta_;   // drag movement since the last frame step
    Vec2 velocity_;     // points per second, measured while dragging
    bool gliding_ = false;

    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animDuration_ = 0, animElapsed_ = 0;
};

}  // namespace engine
