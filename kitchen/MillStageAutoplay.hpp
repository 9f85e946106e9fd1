#pragma once
// The milling stage played by the autoplay: what a child does when following the hand.

namespace platform {
class AutoplayRegistry;
}

// Adds the stage's moves under its screen key ("Tortivo/0"). They end with the Next tap.
void addMillStageMoves(platform::AutoplayRegistry& registry);
