/*
 * Keeps the registered listeners in one list, in order of adding, and delivers touch and key
 * events to those whose nodes lie under a given root. Each dispatch works on a snapshot that is
 * ranked by drawing order and holds a reference to its listeners. canHear() is asked just before a
 * handler is called, because earlier handlers may have changed the list or the scene. A touch is
 * tied to listeners by the ids they claim at Began; its later phases go to claimers alone.
 */
#include "engine/input/EventDispatcher.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/Node.hpp"
#include "engine/services/Log.hpp"

namespace engine {
namespace {

// Numbers every node under root in drawing order.
void numberInDrawingOrder(const Node* node, std::unordered_map<const Node*, std::size_t>& order) {
    // Needs the children sorted by z: the first loop stops at the first child whose z is not
    // negative. With leaf children at z -1, 0 and 2, the first child gets 0, the node itself 1,
    // and the others 2 and 3.
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawingOrder(children[i], order);
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i], order);
}

// Asked again before each call, since an earlier handler may have disabled or removed the listener
// or taken its node out of the running scene.
bool canHear(const EventListener& l) {
    return l.isRegistered() && l.isEnabled() && l.getAssociatedNode() && l.getAssociatedNode()->isRunning();
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logError("input", "a listener needs both a listener and a node; ignored");
        return;
    }
    if (listener->registered_) {
        logError("input", "listener registered twice; the second registration is ignored");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    listener->node_ = nullptr;
    // Ids left behind would let a listener that is registered again receive the moves of a touch
    // it has not claimed since.
    if (listener->getType() == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    Ptr<EventListener> keep = *it;  // released after the list is consistent again
    unregister(listener);
    listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    std::vector<Ptr<EventListener>> removed;
    // Compacts the list in place, keeping its order. While out still points at l itself, the
    // pointer survives because Ptr's assignment takes its argument by value and swaps.
    auto out = listeners_.begin();
    for (auto& l : listeners_) {
        if (l->node_ == node) {
            unregister(l.get());
            removed.push_back(std::move(l));
        } else {
            *out++ = std::move(l);
        }
    }
    listeners_.erase(out, listeners_.end());
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<Ptr<EventListener>> removed;
    // The list is already empty when the listeners are unregistered and their references dropped.
    removed.swap(listeners_);
    for (auto& l : removed) unregister(l.get());
}

std::vector<EventListener*> EventDispatcher::listenersForTarget(const Node* node) const {
    std::vector<EventListener*> out;
    for (const auto& l : listeners_)
        if (l->node_ == node) out.push_back(l.get());
    return out;
}

std::vector<Ptr<EventListener>> EventDispatcher::snapshot(EventListener::Type type, Node* root) const {
    std::vector<Ptr<EventListener>> out;
    if (!root) return out;
    std::unordered_map<const Node*, std::size_t> order;
    numberInDrawingOrder(root, order);
    std::vector<std::pair<std::size_t, EventListener*>> ranked;
    for (const auto& l : listeners_) {
        if (l->getType() != type) continue;
        // Nodes outside root have no number, so their listeners drop out here.
        auto it = order.find(l->node_);
        if (it != order.end()) ranked.emplace_back(it->second, l.get());
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;  // drawn later = on top = first
        return a.second->order_ < b.second->order_;
    });
    out.reserve(ranked.size());
    for (const auto& r : ranked) out.emplace_back(r.second);
    return out;
}

void EventDispatcher::dispatchTouchEvent(TouchPhase phase, Touch* touch, Node* root) {
    if (!enabled_ || !touch) return;
    // Holds the touch until every handler has returned, whatever they release.
    Ptr<Touch> keepTouch(touch);
    EventTouch event(phase, touch);
    const int id = touch->getId();
    for (const auto& base : snapshot(EventListener::Type::TouchOneByOne, root)) {
        if (!enabled_) return;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (phase == TouchPhase::Began) {
            if (!canHear(*l)) continue;
            event.setCurrentTarget(l->node_);
            const bool claimed = l->onTouchBegan && l->onTouchBegan(touch, &event);
            if (!claimed) continue;
            // The handler may have removed its own listener; a claim recorded then would outlast
            // the registration.
            if (l->isRegistered()) l->claim(id);
            if (l->swallow_) return;
            continue;
        }
        if (!l->hasClaimed(id)) continue;
        const bool last = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
        // Given up before canHear() is asked, so a disabled claimer does not keep the id after the
        // touch has ended.
        if (last) l->unclaim(id);
        // A claimer that cannot hear is passed over and does not swallow the event either.
        if (!canHear(*l)) continue;
        event.setCurrentTarget(l->node_);
        switch (phase) {
            case TouchPhase::Moved:
                if (l->onTouchMoved) l->onTouchMoved(touch, &event);
                break;
            case TouchPhase::Ended:
                if (l->onTouchEnded) l->onTouchEnded(touch, &event);
                break;
            case TouchPhase::Cancelled:
                if (l->onTouchCancelled) l->onTouchCancelled(touch, &event);
                break;
            case TouchPhase::Began: break;
        }
        if (l->swallow_) return;
    }
}

void EventDispatcher::dispatchKeyEvent(KeyCode key, bool pressed, Node* root) {
    if (!enabled_) return;
    EventKeyboard event(key, pressed);
    for (const auto& base : snapshot(EventListener::Type::Keyboard, root)) {
        if (!enabled_) return;
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (!canHear(*l)) continue;
        event.setCurrentTarget(l->node_);
        const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(key, &event);
    }
}

}  // namespace engine
