#pragma once
// Stage 6: decorating the cake from the item panel (table, colour, topping, sprinkles,
// chocolates, fruit, candle), with the side panel of piece tools.

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

class Tortivo;

struct DecorationStage {
    // The two work nodes: the kitchen also reads began touches in the item panel's space
    // (stageTouchPoint) and in the side panel's (stageTouchPoint2).
    engine::Layer* itemPanelLayer = nullptr;
    engine::Layer* sidePanelLayer = nullptr;

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(Tortivo& kitchen);
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(Tortivo& kitchen);
    void moved(Tortivo& kitchen);
    void ended(Tortivo& kitchen);
};
