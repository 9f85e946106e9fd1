#pragma once
// Stage 2: carrying the ingredients into the mixing bowl and stirring the batter.

#include <array>

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

class Tortivo;

struct BatterStage {
    // Tools 1..6 in slots 0..5. Tool 4 (the egg tray) is the mixing work node: the kitchen
    // also reads began touches in its space (stageTouchPoint), for the spare egg it carries.
    std::array<engine::Sprite*, 6> sideTools{};

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(Tortivo& kitchen);
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(Tortivo& kitchen);
    void moved(Tortivo& kitchen);
    void ended(Tortivo& kitchen);
};
