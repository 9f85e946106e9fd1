#pragma once
// Stage 3: choosing the mould shape (some behind a video) and pouring the batter into it.

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

class Tortivo;

struct MouldStage {
    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(Tortivo& kitchen);
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(Tortivo& kitchen);
    void ended(Tortivo& kitchen);
};
