#pragma once
// What listeners receive along with a touch or a key: the kind of event, its phase and the
// node whose listener is being called.

#include "engine/core/Touch.hpp"

namespace engine {

class Node;

// Keys the game and the front ends speak of. The device's back key and the keyboard's escape
// key are one and the same code.
enum class KeyCode {
    None,
    Back,
    Escape = Back,
    Menu,
    Enter,
    Space,
    Left,
    Right,
    Up,
    Down,
    Other,
};

// "back", "menu", "enter", ... ("back" also for Escape).
const char* keyCodeName(KeyCode key);

class Event {
public:
    enum class Type { Touch, Keyboard };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // The node of the listener being called right now.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    EventTouch(TouchPhase phase, Touch* touch) : Event(Type::Touch), phase_(phase), touch_(touch) {}
    TouchPhase getPhase() const { return phase_; }
    Touch* getTouch() const { return touch_; }

private:
    TouchPhase phase_;
    Touch* touch_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

}  // namespace engine
