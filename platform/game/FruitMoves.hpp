#pragma once
// The fruit stage played by the autoplay: what a child does with the fruit it picks.

namespace platform {

class AutoplayRegistry;

// Stage 1 ("Tortivo/1"): chooses the autoplay's fruit on the strip, prepares it (wedges tapped
// into place, banana peeled), cuts it where the hand shows, carries the pieces into the bowl,
// then Next.
void addFruitStageMoves(AutoplayRegistry& registry);

}  // namespace platform
