#pragma once
// Stage 5: rubbing cream onto the cake with the spoon.

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

class Tortivo;

struct CreamStage {
    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(Tortivo& kitchen);
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(Tortivo& kitchen);
    void moved(Tortivo& kitchen);
    void ended(Tortivo& kitchen);
};
