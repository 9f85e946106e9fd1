#pragma once
// Stage 1: choosing the fruit from the panel, preparing it on the board (arranging, peeling)
// and cutting it, then carrying the pieces into the fruit bowl.

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

class Tortivo;

struct FruitStage {
    // The cutting work node: the kitchen also reads began touches in its space (stageTouchPoint).
    engine::Layer* piecesLayer = nullptr;

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(Tortivo& kitchen);
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(Tortivo& kitchen);
    void moved(Tortivo& kitchen);
    void ended(Tortivo& kitchen);
};
