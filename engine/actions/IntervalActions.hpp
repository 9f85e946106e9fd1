#pragma once
// Actions that take time and change one property of the target: wait, move, jump, scale,
// rotate, fade and progress-bar fill. All are linear in time; wrap them in an easing for
// anything else. A duration of 0 (or less) reaches the end at the first step.
//
// "To" actions end exactly on the given value. "By" actions add to the value the target has
// when they start, so repeating one goes on from wherever the last run ended.

#include <cstdint>

#include "engine/math/Geometry.hpp"
#include "engine/scheduler/Action.hpp"

namespace engine {

// Waits. Run alone on a node it only makes the node "have a running action" for its duration
// (the game's touch locks).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    bool init(float seconds);
    void update(float) override {}
    const char* typeName() const override { return "DelayTime"; }

protected:
    DelayTime() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

// Moves the target's position to a point.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float seconds, Vec2 position);
    bool init(float seconds, Vec2 position);
    void start(Node* target) override;
    void update(float t) override;
    const char* typeName() const override { return "MoveTo"; }

protected:
    MoveTo() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    Vec2 start_, end_;
};

// Moves the target's position by an offset. It adds its motion to any other change of the
// position made meanwhile (a drag, another action) instead of overriding it.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float seconds, Vec2 offset);
    bool init(float seconds, Vec2 offset);
    void start(Node* target) override;
    void update(float t) override;
    // The opposite move over the same time.
    MoveBy* reverse() const;
    const char* typeName() const override { return "MoveBy"; }

protected:
    MoveBy() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    Vec2 offset_, start_, previous_;
};

// Jumps by an offset: `jumps` parabolic hops, each rising `height` above the straight line
// from start to end, landing exactly on start + offset. Adds to other changes of the position
// as MoveBy does.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float seconds, Vec2 offset, float height, unsigned jumps);
    bool init(float seconds, Vec2 offset, float height, unsigned jumps);
    void start(Node* target) override;
    void update(float t) override;
    JumpBy* reverse() const;
    const char* typeName() const override { return "JumpBy"; }

protected:
    JumpBy() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    Vec2 offset_, start_, previous_;
    float height_ = 0.0f;
    unsigned jumps_ = 1;
};

// Scales the target to a scale (both axes, or each its own).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    bool init(float seconds, float scaleX, float scaleY);
    void start(Node* target) override;
    void update(float t) override;
    const char* typeName() const override { return "ScaleTo"; }

protected:
    ScaleTo() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    float endX_ = 1.0f, endY_ = 1.0f, startX_ = 1.0f, startY_ = 1.0f;
};

// Rotates the target to an angle (degrees, clockwise) the short way round (never more than
// 180°), ending with exactly that rotation.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float seconds, float degrees);
    bool init(float seconds, float degrees);
    void start(Node* target) override;
    void update(float t) override;
    const char* typeName() const override { return "RotateTo"; }

protected:
    RotateTo() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    float end_ = 0.0f, start_ = 0.0f, turn_ = 0.0f;
};

// Rotates the target by an angle (degrees, clockwise; 360 is one full turn, 2160 six).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float seconds, float degrees);
    bool init(float seconds, float degrees);
    void start(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const;
    const char* typeName() const override { return "RotateBy"; }

protected:
    RotateBy() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    float angle_ = 0.0f, start_ = 0.0f;
};

// Fades the target's own opacity to a value (0..255), ending on exactly that value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float seconds, std::uint8_t opacity);
    bool init(float seconds, std::uint8_t opacity);
    void start(Node* target) override;
    void update(float t) override;
    const char* typeName() const override { return "FadeTo"; }

protected:
    FadeTo() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    std::uint8_t end_ = 255, start_ = 255;
};

// FadeTo 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);
    const char* typeName() const override { return "FadeIn"; }

protected:
    FadeIn() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

// FadeTo 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);
    const char* typeName() const override { return "FadeOut"; }

protected:
    FadeOut() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

}  // namespace engine
