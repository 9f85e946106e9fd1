#pragma once
// Repeats an action. Every cycle starts the inner action again from the target's current
// values, so "rotate by 360" repeated turns a full turn each cycle and a MoveBy goes on from
// where the last cycle ended. Time left over by one cycle runs into the next in the same
// frame; a cycle that takes no time at all runs at most once per frame.

#include <cstdint>

#include "engine/core/Ref.hpp"
#include "engine/scheduler/Action.hpp"

namespace engine {

// A fixed number of cycles (any count up to 2^64 − 1; 4294967295 is "practically forever"
// and never overflows). 0 cycles ends at once. Null when inner is null.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* inner, std::uint64_t times);
    bool init(FiniteTimeAction* inner, std::uint64_t times);

    void start(Node* target) override;
    float step(float dt) override;
    // Inside an easing: forward only, by the time the progress means.
    void update(float t) override;
    void stop() override;
    void detach() override;

    std::uint64_t getTimes() const { return times_; }
    // Cycles finished since start.
    std::uint64_t getCompletedCycles() const { return completed_; }
    FiniteTimeAction* getInner() const { return inner_.get(); }
    const char* typeName() const override { return "Repeat"; }

protected:
    Repeat() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    float advance(float dt);

    Ptr<FiniteTimeAction> inner_;
    std::uint64_t times_ = 1;
    std::uint64_t completed_ = 0;
};

// Cycles without end; never done, so it cannot be a step of a Sequence. Null when inner is null.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* inner);
    bool init(FiniteTimeAction* inner);

    void start(Node* target) override;
    float step(float dt) override;
    void stop() override;
    void detach() override;

    std::uint64_t getCompletedCycles() const { return completed_; }
    FiniteTimeAction* getInner() const { return inner_.get(); }
    const char* typeName() const override { return "RepeatForever"; }

protected:
    RepeatForever() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    Ptr<FiniteTimeAction> inner_;
    std::uint64_t completed_ = 0;
};

}  // namespace engine
