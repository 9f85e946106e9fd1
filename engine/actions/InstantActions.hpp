#pragma once
// Actions that take no time: each fires once when its turn comes (inside a Sequence, in the
// same frame as the step before it ends).

#include <functional>

#include "engine/math/Geometry.hpp"
#include "engine/scheduler/Action.hpp"

namespace engine {

// Calls a function. The function may stop the node's actions, remove the node from the scene
// or replace the scene: the engine keeps everything alive until the frame is over.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    bool init(std::function<void()> func);
    const char* typeName() const override { return "CallFunc"; }

protected:
    CallFunc() = default;
    void fire() override;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    std::function<void()> func_;
};

// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    const char* typeName() const override { return "Show"; }

protected:
    Show() = default;
    void fire() override;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

// Makes the target invisible (its subtree is not drawn; its bounding box stays valid).
class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    const char* typeName() const override { return "Hide"; }

protected:
    Hide() = default;
    void fire() override;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

// Sets the target's position at once (what a move of 0 s does, too).
class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    bool init(Vec2 position);
    const char* typeName() const override { return "Place"; }

protected:
    Place() = default;
    void fire() override;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    Vec2 position_;
};

// Removes the target from its parent with clean-up (its actions and timers stop). The node
// itself lives until the end of the frame.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    const char* typeName() const override { return "RemoveSelf"; }

protected:
    RemoveSelf() = default;
    void fire() override;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

}  // namespace engine
