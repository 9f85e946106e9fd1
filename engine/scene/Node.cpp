/*
 * Carries the scene graph: a node's place in its parent, its children, and the forwarding of
 * actions and timers to the runners of its tree. Setters only mark the cached matrix stale; it is
 * rebuilt when next asked for, and visit multiplies the matrices down the tree while drawing.
 * Adding under a running node enters the child, which takes over the parent's tree and resumes
 * what waited; removing exits a running child, cleans it up if asked, then unlinks it. Call-backs
 * may change the tree midway, so entering, exiting and cleanup walk over copies that hold
 * references.
 */
#include "engine/scene/Node.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Touch.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scheduler/Action.hpp"
#include "engine/scheduler/ActionManager.hpp"
#include "engine/scheduler/Scheduler.hpp"
#include "engine/services/Log.hpp"

namespace engine {
namespace {

std::uint64_t gNextArrival = 0;

// cos and sin of a clockwise angle, exact at the quarter turns (so that a node rotated by 90°
// has a bounding box without rounding dust).
void cosSin(float degrees, float& c, float& s) {
    // fmod keeps the sign of its input, so a negative rest is moved up by a full turn: −90 becomes
    // 270 and gives (0, −1), while 450 becomes 90 and gives (0, 1).
    const double d = std::fmod(static_cast<double>(degrees), 360.0);
    const double q = d < 0 ? d + 360.0 : d;
    if (q == 0.0) { c = 1; s = 0; return; }
    if (q == 90.0) { c = 0; s = 1; return; }
    if (q == 180.0) { c = -1; s = 0; return; }
    if (q == 270.0) { c = 0; s = -1; return; }
    const double r = q * std::numbers::pi / 180.0;
    c = static_cast<float>(std::cos(r));
    s = static_cast<float>(std::sin(r));
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    // A child that something else still holds outlives this node, so its parent pointer is cleared
    // before the parent's reference is given up.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Whatever still refers to this node lets go of it without touching it.
    SceneTree& tree = getSceneTree();
    tree.actions().forgetTarget(this);
    tree.scheduler().unscheduleAllForTarget(this);
    tree.forgetListenersOf(this);
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

// ------------------------------------------------------------------------------ transform

void Node::setPosition(Vec2 p) {
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

AffineTransform Node::getNodeToParentTransform() const {
    // The cache covers only the step to the parent, so moving an ancestor leaves it valid.
    if (!transformDirty_) return transform_;
    float c = 1, s = 0;
    cosSin(rotation_, c, s);
    // Clockwise rotation in a y-up space: x' = x·cos + y·sin, y' = −x·sin + y·cos; scale first.
    AffineTransform m{c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, 0, 0};
    // Example: size 100 × 50, anchor (0.5, 0.5), position (200, 100), scale 2, no rotation. The
    // anchor point (50, 25) maps to (100, 50), so the translation is (100, 50). With the anchor
    // ignored for the position, the pivot is (250, 125) and the translation (150, 75).
    const Vec2 anchorPoint{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // The anchor lands on the position; ignoring the anchor for the position puts the
    // unscaled lower-left corner there instead (the anchor then sits at position + anchorPoint).
    Vec2 pivot = position_;
    if (ignoreAnchorForPosition_) pivot += anchorPoint;
    const Vec2 moved = m.apply(anchorPoint);
    m.tx = pivot.x - moved.x;
    m.ty = pivot.y - moved.y;
    transform_ = m;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The right-hand matrix applies first, so each ancestor is multiplied on from the left, up to
    // the root.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertTouchToNodeSpace(const Touch& touch) const { return convertToNodeSpace(touch.getLocation()); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ------------------------------------------------------------------------------ tree

void Node::addChild(Node* child) { addChild(child, 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        logError("node", "addChild with no node; ignored");
        return;
    }
    if (child->parent_) {
        logError("node", "\"" + child->getName() + "\" already has a parent; not added again");
        return;
    }
    // Starts at this node, so adding a node to itself is refused too; a cycle would make the
    // upward walks over parent_ endless.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            logError("node", "a node cannot be added under itself; ignored");
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++gNextArrival;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last because onEnter reads parent_ to find the tree, and an override may already look
    // at its siblings.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    // With A, B and C added at z 0 as arrivals 1, 2 and 3, setting A to 0 again gives it 4 and
    // draws it after C.
    orderOfArrival_ = ++gNextArrival;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = children_[index];
    // Held while it exits: an onExit override may remove things, this child included.
    Ptr<Node> keep(child);
    // Exiting first lets an onExit override still find the node's actions and timers, which
    // cleanup then removes.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A nested removal has already erased the child and handed over the parent's reference; going
    // on would give up that reference twice.
    if (it == children_.end() || child->parent_ != this) return;
    children_.erase(it);
    child->parent_ = nullptr;
    // The parent's reference goes to the pool: freed after the frame, never inside a call-back.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildren(bool cleanup) {
    // removeChild edits children_, so the loop runs over a copy. A child that an onExit override
    // has already taken out fails the parent check there and is skipped.
    const std::vector<Node*> copy = children_;
    for (Node* c : copy) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

SceneTree& Node::getSceneTree() const { return tree_ ? *tree_ : SceneTree::primary(); }

void Node::setSceneTree(SceneTree* tree) {
    SceneTree& before = getSceneTree();
    tree_ = tree;
    SceneTree& now = getSceneTree();
    // Compares the resolved trees: a node with no tree of its own counts as being in the primary
    // one, so being given that one explicitly moves nothing.
    if (&now == &before) return;
    before.actions().handOver(this, now.actions());
    before.scheduler().handOver(this, now.scheduler());
}

void Node::onEnter() {
    // The tree comes down from the parent; a scene was given its own by the director.
    if (parent_ && parent_->tree_ && parent_->tree_ != tree_) setSceneTree(parent_->tree_);
    // Set before the walk, so a child that a sibling's onEnter removes and adds again enters
    // through addChild; the test on running_ below then keeps it from entering twice.
    running_ = true;
    // Comes after the tree change above, since the waiting work now sits with the new tree's
    // runners.
    getSceneTree().scheduler().resumeTarget(this);
    getSceneTree().actions().resumeTarget(this);
    std::vector<Ptr<Node>> copy(children_.begin(), children_.end());
    for (auto& c : copy)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    getSceneTree().scheduler().pauseTarget(this);
    getSceneTree().actions().pauseTarget(this);
    // Cleared before the children leave, so a node that an onExit override adds here during the
    // walk is not entered.
    running_ = false;
    std::vector<Ptr<Node>> copy(children_.begin(), children_.end());
    for (auto& c : copy)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
    getSceneTree().actions().removeAllActionsFromTarget(this);
    getSceneTree().scheduler().unscheduleAllForTarget(this);
    getSceneTree().forgetListenersOf(this);
    // Goes down the whole subtree whether or not a node is running, so work that was still waiting
    // is dropped as well.
    std::vector<Ptr<Node>> copy(children_.begin(), children_.end());
    for (auto& c : copy) c->cleanup();
}

// ------------------------------------------------------------------------------ actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument makes the action wait while the node is not running; onEnter resumes it.
    getSceneTree().actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { getSceneTree().actions().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { getSceneTree().actions().removeAction(action); }

void Node::stopActionByTag(int tag) { getSceneTree().actions().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return getSceneTree().actions().getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const { return getSceneTree().actions().getNumberOfRunningActionsInTarget(this); }

// ------------------------------------------------------------------------------ timers

void Node::schedule(TimerCallback cb, const std::string& key, float interval, unsigned repeat, float delay) {
    getSceneTree().scheduler().schedule(std::move(cb), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(TimerCallback cb, float delay, const std::string& key) {
    getSceneTree().scheduler().scheduleOnce(std::move(cb), this, key, delay, !running_);
}

void Node::unschedule(const std::string& key) { getSceneTree().scheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { getSceneTree().scheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return getSceneTree().scheduler().isScheduled(key, this); }

EventDispatcher* Node::getEventDispatcher() const { return getSceneTree().eventDispatcher(); }

// ------------------------------------------------------------------------------ drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentToTarget) {
    if (!visible_) return;
    sortChildrenIfNeeded();
    const AffineTransform toTarget = parentToTarget * getNodeToParentTransform();
    std::size_t i = 0;
    // After sorting, the negative z values form the front of the list. With z −1, 0 and 2 this
    // loop visits the first child and stops at i = 1; the loop after draw goes on with the other
    // two.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, toTarget);
    // Set after the negative children, because their visits make themselves the drawing node.
    renderer.setDrawingNode(this);
    draw(renderer, toTarget);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toTarget);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
