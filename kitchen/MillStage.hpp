#pragma once
// Stage 0: milling flour. The mill door, the wheat bowl poured into the hopper, the switch and
// progress fill, and two spoonfuls of flour carried into the flour bowl.

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

class Tortivo;

struct MillStage {
    // The milling work node: the kitchen also reads began touches in its space (stageTouchPoint).
    engine::Sprite* millMachine = nullptr;

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(Tortivo& kitchen);
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(Tortivo& kitchen);
    void moved(Tortivo& kitchen);
    void ended(Tortivo& kitchen);
};
