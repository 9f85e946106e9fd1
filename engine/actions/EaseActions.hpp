#pragma once
// Easing wrappers: the inner action runs over its own duration, but sees its progress passed
// through an easing curve (Easing.hpp). Wrap a single action or a Spawn of actions ("with
// back-out easing over the whole group").
//
// A Sequence or Repeat inside an easing only moves forward: its progress follows the curve
// while it rises and holds while the curve falls back.

#include "engine/core/Ref.hpp"
#include "engine/scheduler/Action.hpp"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void start(Node* target) override;
    void stop() override;
    void detach() override;
    void update(float t) override;
    ActionInterval* getInner() const { return inner_.get(); }

protected:
    bool initWithAction(ActionInterval* inner);
    // The curve applied to the progress.
    virtual float ease(float t) const = 0;

private:
    Ptr<ActionInterval> inner_;
};

// Backs off a little before moving (easeBackIn). Null when inner is null.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return initWithAction(inner); }
    const char* typeName() const override { return "EaseBackIn"; }

protected:
    EaseBackIn() = default;
    float ease(float t) const override;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

// Overshoots and settles (easeBackOut). Null when inner is null.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return initWithAction(inner); }
    const char* typeName() const override { return "EaseBackOut"; }

protected:
    EaseBackOut() = default;
    float ease(float t) const override;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

// Springs in and out (easeElasticInOut with the period). Null when inner is null.
class EaseElasticInOut : public ActionEase {
public:
    static EaseElasticInOut* create(ActionInterval* inner, float period = 0.3f);
    bool init(ActionInterval* inner, float period);
    float getPeriod() const { return period_; }
    const char* typeName() const override { return "EaseElasticInOut"; }

protected:
    EaseElasticInOut() = default;
    float ease(float t) const override;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    float period_ = 0.3f;
};

}  // namespace engine
