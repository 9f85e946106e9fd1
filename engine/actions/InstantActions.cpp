#include "engine/actions/InstantActions.hpp"

#include "engine/scene/Node.hpp"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> func) { return createAutoreleased<CallFunc>(std::move(func)); }

bool CallFunc::init(std::function<void()> func) {
    func_ = std::move(func);
    return true;
}

void CallFunc::fire() {
    // The action manager holds this action for the whole step, so func_ outlives the call
    // even when the call-back stops every action of the node.
    if (func_) func_();
}

Show* Show::create() { return createAutoreleased<Show>(); }
void Show::fire() { target_->setVisible(true); }

Hide* Hide::create() { return createAutoreleased<Hide>(); }
void Hide::fire() { target_->setVisible(false); }

Place* Place::create(Vec2 position) { return createAutoreleased<Place>(position); }

bool Place::init(Vec2 position) {
    position_ = position;
    return true;
}

void Place::fire() { target_->setPosition(position_); }

RemoveSelf* RemoveSelf::create() { return createAutoreleased<RemoveSelf>(); }
void RemoveSelf::fire() { target_->removeFromParentAndCleanup(true); }

}  // namespace engine
