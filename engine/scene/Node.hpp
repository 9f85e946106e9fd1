#pragma once
// The scene-graph node: transform, tree, actions and timers. A node asks the tree it is in
// (SceneTree.hpp) for the runners of its actions and timers and for its dispatcher; it learns
// that tree when it enters it, as the scene learns it from the director that runs it.
//
// Space conventions: positions are in the parent's space, origin bottom-left, y up; rotation in
// degrees, positive clockwise. The content rectangle is (0, 0, width, height) in node space; the
// anchor point (fractions of the content size) is the pivot of scale and rotation and sits at
// the position in the parent's space.
//
// Lifetime: a parent holds a reference to each child. A removed child is released after the
// frame (the autorelease pool), so a node may remove itself, or its scene be replaced, from
// inside its own action, timer or touch call-back.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/AffineTransform.hpp"
#include "engine/math/Geometry.hpp"

namespace engine {

class Action;
class EventDispatcher;
class Renderer;
class Scene;
class SceneTree;
class Touch;

class Node : public Ref {
public:
    // A new plain node (handed to the autorelease pool).
    static Node* create();
    ~Node() override;
    // Called by create(); subclasses call their base's init first. Returns success.
    virtual bool init();

    // ---------------------------------------------------------------- transform
    // setPosition overwrites; there is no implicit accumulation.
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Default (0, 0) for plain nodes, layers and scenes; (0.5, 0.5) for sprites.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    // Layers and scenes place their lower-left corner at the position yet still scale and
    // rotate about the anchor (their centre).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    // The content rectangle is (0, 0, width, height) in node space.
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }

    // setScale(s) sets both axes; getScale() returns the x scale.
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise-positive.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // --------------------------------------------------------------- appearance
    // Visibility is inherited: a hidden node hides its subtree (but keeps its bounding box).
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Opacity is the node's own, exact 0..255 (never cascaded, never rounded).
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    // --------------------------------------------------------------- identity
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& getName() const { return name_; }
    // Short class name for dumps ("Node", "Sprite", "Layer", ...).
    virtual const char* typeName() const { return "Node"; }

    // ------------------------------------------------------------------- tree
    static constexpr int kInvalidTag = -1;
    // Adds a child (retained) at z 0, or the given z, tag or name; a node that already has a
    // parent, or is this node or one of its ancestors, is reported and not added. Added to a
    // running node, the child enters at once.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // Changing z re-sorts among siblings; equal z keeps the order of adding (a reorder counts
    // as a new arrival).
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Grows (over all nodes) each time the node takes a new place among its siblings: added, or
    // its z changed. A frame whose node or ancestor arrived anew is redrawn where that node draws.
    std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    Node* getParent() const { return parent_; }
    // Children in drawing order (z, then order of arrival).
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    // The first child with the tag / name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;

    // Detaches a child (no effect on a node that is not a child): it exits when running, and
    // with cleanup its actions, timers and listeners (and those of its subtree) are removed.
    // It is released after the frame.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    // True while the node is part of the running scene.
    bool isRunning() const { return running_; }
    // The tree the node entered last (SceneTree.hpp): its actions, timers, listeners and scene
    // switches go there. Before its first entering, the engine's tree (SceneTree::primary()).
    SceneTree& getSceneTree() const;
    // Entering the running scene: the node learns its parent's tree, then the node and its
    // subtree become running, and their waiting actions and timers start. Overrides call the
    // base first.
    virtual void onEnter();
    // Leaving it: actions and timers of the node and its subtree pause. Overrides call the base
    // last.
    virtual void onExit();
    // Removes every action, timer and event listener of the node and its subtree.
    virtual void cleanup();

    // -------------------------------------------------------------- transforms
    // Node space → parent space: translate to the position, rotate (clockwise) and scale about
    // the anchor. Cached until a property it depends on changes.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    // World = the parent space of the root (for the running scene: the screen's design space,
    // so the scene's own scale counts).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Touch location (view coordinates) → GL/world → node space.
    Vec2 convertTouchToNodeSpace(const Touch& touch) const;
    // Axis-aligned box of the content rectangle under the node-to-parent transform, in the
    // parent's space. Valid while hidden; empty (zero size at the anchor) at scale 0.
    Rect getBoundingBox() const;

    // ----------------------------------------------------------------- actions
    // Runs the action on this node. On a node that is not running it waits and starts when
    // the node enters the running scene. Returns the action.
    Action* runAction(Action* action);
    // Stops at once, including an action whose call-back is running right now.
    void stopAllActions();
    void stopAction(Action* action);
    // Stops the first action with the tag.
    void stopActionByTag(int tag);
    // The first action with the tag that is not done, or null.
    Action* getActionByTag(int tag) const;
    // Actions not done yet, including those waiting for the node to enter the running scene.
    std::size_t getNumberOfRunningActions() const;

    // ------------------------------------------------------------------ timers
    using TimerCallback = std::function<void(float dt)>;
    // interval 0 = every frame; repeat = how many extra times after the first (kRepeatForever);
    // the first call comes after `delay`, or one interval when delay is 0 (Scheduler.hpp has the
    // timing). Scheduling a key that is scheduled keeps it running with the new interval.
    // Timers wait while the node is not running.
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;
    void schedule(TimerCallback cb, const std::string& key, float interval = 0.0f,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);
    // One call, `delay` seconds from now.
    void scheduleOnce(TimerCallback cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // ------------------------------------------------------------------ events
    // The dispatcher of the node's tree, for registering this node's listeners (null in a
    // detached tree, before the engine has a director).
    EventDispatcher* getEventDispatcher() const;

    // ----------------------------------------------------------------- drawing
    // Draws this node and its subtree: children with negative z first, then the node, then the rest.
    // parentToTarget maps the parent's space to the target's pixels. A hidden node draws nothing
    // of its subtree.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToTarget);
    // Draws only this node's own content (nothing for a plain node).
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToTarget);

protected:
    Node();
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
    // Called after the transform-relevant state changed.
    void markTransformDirty() { transformDirty_ = true; }
    // Moves the node into `tree` (a root, from the one that runs it: Scene::enterTree). What it
    // left waiting in the tree it had goes along; its listeners stay with their dispatcher.
    void setSceneTree(SceneTree* tree);

private:
    void sortChildrenIfNeeded() const;
    void detachChild(std::size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchorForPosition_ = false;
    Size contentSize_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = kInvalidTag;
    std::string name_;
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // each retained; sorted lazily
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    SceneTree* tree_ = nullptr;  // learnt on entering; kept after leaving
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
};

}  // namespace engine
