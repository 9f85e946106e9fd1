#pragma once
// Delivers touches and keys to the listeners bound to nodes of the running scene, the node
// drawn on top first: among nodes, the later one in drawing order (children with negative z
// under their parent, the rest over it, siblings by z and then order of adding) is asked
// first; listeners on one node are asked in the order they were added. Hidden nodes still
// hear (a screen decides itself what an invisible button does).
//
// Delivery runs over a copy of the listener list taken when the event arrives: listeners
// added meanwhile hear the next event, removed ones are not called again, and a handler may
// remove its own node from the scene or replace the scene.

#include <cstddef>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/input/Event.hpp"
#include "engine/input/EventListener.hpp"

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers the listener for the node (the dispatcher keeps a reference). A listener can be
    // registered once; a second registration is reported and ignored.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Unregisters one listener (no effect when it is not registered).
    void removeEventListener(EventListener* listener);
    // Unregisters every listener bound to the node (Node::cleanup and ~Node call it).
    void removeEventListenersForTarget(const Node* node);
    // Unregisters everything (the frame loop's reset).
    void removeAllEventListeners();

    // While disabled nothing reaches any listener (default enabled). Touches claimed before
    // stay claimed and continue once enabled again.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Offers one touch event to the listeners under root (the running scene).
    void dispatchTouchEvent(TouchPhase phase, Touch* touch, Node* root);
    // Offers one key event to the keyboard listeners under root.
    void dispatchKeyEvent(KeyCode key, bool pressed, Node* root);

    std::size_t listenerCount() const { return listeners_.size(); }
    // Listeners bound to the node, in the order they were added.
    std::vector<EventListener*> listenersForTarget(const Node* node) const;

private:
    std::vector<Ptr<EventListener>> snapshot(EventListener::Type type, Node* root) const;
    void unregister(EventListener* listener);

    std::vector<Ptr<EventListener>> listeners_;
    unsigned long long nextOrder_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
