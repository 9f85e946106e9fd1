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

    // ---------------------------------------------------------------- the cake and the table
    // What the cover and the snapshots (kitchen/PaintTextures.cpp) read and change.
    engine::Sprite* tableCover = nullptr;      // also the rub-sound timer of colour painting
    engine::Sprite* snapshotSprite = nullptr;  // the cake snapshot, shown only to be drawn into the cover
    engine::Sprite* colourCake = nullptr;      // the new colour under the cover; its box is the snapshot's size
    engine::Sprite* cakeTopping = nullptr;
    engine::Sprite* candle = nullptr;

    // ---------------------------------------------------------------- choices
    // The last item chosen in each category (index 0 unused), 0 = none.
    int selectedItem[kCategories + 1] = {};
    // Pieces placed so far; piece n of a kind is the kitchen's child tagged base + n.
    int sprinkleCount = 0;
    int chocolateCount = 0;
    int fruitCount = 0;
    static constexpr int kSprinkleTagBase = 30000;
    static constexpr int kChocolateTagBase = 40000;
    static constexpr int kFruitTagBase = 50000;
    static constexpr int kColourCategory = 2;

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(Tortivo& kitchen);
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(Tortivo& kitchen);
    void moved(Tortivo& kitchen);
    void ended(Tortivo& kitchen);
};
