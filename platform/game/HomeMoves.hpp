#pragma once
// The home screen played by the autoplay: what a child does on the title screen.

namespace platform {

class AutoplayRegistry;

// "MainScreen": waits out the screen's lock, says "later" to a rate popup, presses play.
void addHomeScreenMoves(AutoplayRegistry& registry);

}  // namespace platform
