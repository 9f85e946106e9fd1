/*
 * Names the key codes and keeps each touch listener's list of claimed touch ids, which the
 * dispatcher fills at Began and clears when the touch ends or the listener is unregistered.
 */
#include "engine/input/EventListener.hpp"

#include <algorithm>

namespace engine {

const char* keyCodeName(KeyCode key) {
    switch (key) {
        case KeyCode::None: return "none";
        // Escape has the same value as Back, so a case of its own would not compile.
        case KeyCode::Back: return "back";
        case KeyCode::Menu: return "menu";
        case KeyCode::Enter: return "enter";
        case KeyCode::Space: return "space";
        case KeyCode::Left: return "left";
        case KeyCode::Right: return "right";
        case KeyCode::Up: return "up";
        case KeyCode::Down: return "down";
        case KeyCode::Other: return "other";
    }
    return "?";
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
    return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

void EventListenerTouchOneByOne::claim(int touchId) {
    // Keeps each id at most once, so claiming twice changes nothing.
    if (!hasClaimed(touchId)) claimed_.push_back(touchId);
}

void EventListenerTouchOneByOne::unclaim(int touchId) {
    claimed_.erase(std::remove(claimed_.begin(), claimed_.end(), touchId), claimed_.end());
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createAutoreleased<EventListenerKeyboard>(); }

}  // namespace engine
