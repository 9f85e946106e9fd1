#pragma once
// Stage 6: decorating the cake from the item panel (table, colour, topping, sprinkles,
// chocolates, fruit, candle), with the side panel of piece tools.

#include <array>

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

class Tortivo;

struct DecorationStage {
    // The two work nodes: the kitchen also reads began touches in the item panel's space
    // (stageTouchPoint) and in the side panel's (stageTouchPoint2).
    engine::Layer* itemPanelLayer = nullptr;
    engine::Layer* sidePanelLayer = nullptr;

    // The item panel's categories (1 table … 7 candle) and their items, counted from 1.
    static constexpr int kCategories = 7;
    static constexpr int kMaxItems = 10;
    // The category the item panel shows.
    int openCategory = 0;
    // "video_button.png" on an item, by category and item (slot 0 of each table unused); null
    // where an item has none. A watched video takes away those of the open category.
    std::array<std::array<engine::Sprite*, kMaxItems + 1>, kCategories + 1> itemLockBadges{};

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(Tortivo& kitchen);
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(Tortivo& kitchen);
    void moved(Tortivo& kitchen);
    void ended(Tortivo& kitchen);
};
