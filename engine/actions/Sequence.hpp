#pragma once
// Runs actions one after the other. Each step starts when the one before it ends, from the
// target's values at that moment, and gets the time the one before did not use: the chain
// takes the sum of its durations at any frame rate (to within one frame), and instant steps
// (call-backs, show, hide, place) fire in the frame in which they are reached.

#include <cstddef>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/scheduler/Action.hpp"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c, ...). Null steps are left out; no steps at all ends at once.
    template <class... Actions>
    static Sequence* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void start(Node* target) override;
    float step(float dt) override;
    void update(float t) override;
    void stop() override;
    void detach() override;

    std::size_t size() const { return actions_.size(); }
    // Index of the step that runs now (size() once done).
    std::size_t currentIndex() const { return current_; }
    const char* typeName() const override { return "Sequence"; }

protected:
    Sequence() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    float advance(float dt);

    std::vector<Ptr<FiniteTimeAction>> actions_;
    std::size_t current_ = 0;
};

}  // namespace engine
