#pragma once
// Stage 7: eating the decorated cake bite by bite. Taps only; Next is never enabled here.

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

class Tortivo;

struct TastingStage {
    // The decorated cake; the kitchen points its tap hint just below it.
    engine::Sprite* finalCake = nullptr;

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(Tortivo& kitchen);
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(Tortivo& kitchen);
};
