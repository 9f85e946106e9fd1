#pragma once
// Listeners: call-backs bound to a node and registered with the EventDispatcher. A listener
// hears events only while its node is in the running scene; it is removed when its node is
// cleaned up (removed with clean-up, or its scene replaced) or destroyed.

#include <functional>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/input/Event.hpp"

namespace engine {

class EventDispatcher;
class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };

    Type getType() const { return type_; }
    // A disabled listener is skipped (default enabled).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node it is bound to while registered, else null.
    Node* getAssociatedNode() const { return node_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    unsigned long long order_ = 0;  // registration order, breaks ties on one node
};

// Touches one at a time. A touch is offered to onTouchBegan of each listener, the one of the
// node drawn on top first; returning true claims the touch, and then only claimers get its
// moved, ended and cancelled events. A claiming listener that swallows keeps the touch from
// every listener below it (for began, and for the rest of that touch).
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // Default false: lower listeners are offered the same touch.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // Whether this listener claimed the touch with that id and it has not ended yet.
    bool hasClaimed(int touchId) const;

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    friend class EventDispatcher;
    void claim(int touchId);
    void unclaim(int touchId);
    std::vector<int> claimed_;
    bool swallow_ = false;
};

// Keys: every listener of a running node hears every key, top-drawn node first.
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

}  // namespace engine
