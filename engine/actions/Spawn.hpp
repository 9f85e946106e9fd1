#pragma once
// Runs actions together, all started at once on the same target; done when the longest is.
// The time left over is what the longest one did not use.

#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/scheduler/Action.hpp"

namespace engine {

class Spawn : public ActionInterval {
public:
    // Spawn::create(a, b, c, ...). Null members are left out; none at all ends at once.
    template <class... Actions>
    static Spawn* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void start(Node* target) override;
    float step(float dt) override;
    // Each member gets the progress of its own duration within the group's (a shorter one
    // holds its end once reached); the longest gets t as it is, overshoot included.
    void update(float t) override;
    void stop() override;
    void detach() override;
    const char* typeName() const override { return "Spawn"; }

protected:
    Spawn() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    std::vector<Ptr<FiniteTimeAction>> actions_;
};

}  // namespace engine
