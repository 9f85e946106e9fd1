#pragma once
// Stage 6: decorating the cake from the item panel (table, colour, topping, sprinkles,
// chocolates, fruit, candle), with the side panel of piece tools.
//
// The item panel slides down with a strip of seven category buttons; a tap on one swaps the
// strip for that category's items, a tap on an item applies it, Done brings the categories
// back. Once every category has been used, Next is enabled (checked every second). Sprinkles
// and chocolates are pieces that can be picked up and dragged over the cake, and turned,
// resized or deleted from the side panel; fruit pieces are dropped by tapping the cake.
//
// step (Step): Idle at the start and whenever a sprinkle or chocolate has just been made,
// Dragging while a piece is dragged, AfterDone after Done (no pick-ups until the next new piece).
//
// Tables count as the game does, from 1: categoryButtons[c], itemButtons[c][k],
// itemLockBadges[c][k], sidePanelButtons[n]; slot 0 of each stays empty, and so do the slots
// an item or badge does not have (items 9 and 10 of category 6, the badges of odd items).
//
// Opacity carries state here: itemPanel 255 fruit hint not yet shown, 254 showing, 253 the
// first fruit placed; sidePanelBack 255 tools enabled, 254 disabled (for the piece they act on); a side panel button takes
// taps only at 255 (150 when disabled); an item is locked while its badge is exactly 255.

#include <array>
#include <set>

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "kitchen/KitchenStage.hpp"

namespace engine {
class ScrollView;
}

class StageServices;

struct DecorationStage final : KitchenStage {
    // The steps, by the numbers the dumps show: pick-ups allowed, a sprinkle or chocolate
    // following the finger, and no pick-ups after Done until the next new piece.
    enum class Step { Idle = 0, Dragging = 1, AfterDone = 100 };
    StageSteps<Step> step{Step::Idle};
    StepGate& gate() override { return step; }

    // Categories 1 table, 2 colour, 3 topping, 4 sprinkles, 5 chocolates, 6 fruit, 7 candle.
    static constexpr int kCategories = 7;
    static constexpr int kMaxItems = 10;
    static constexpr int kTableCategory = 1;
    static constexpr int kColourCategory = 2;
    static constexpr int kToppingCategory = 3;
    static constexpr int kSprinkleCategory = 4;
    static constexpr int kChocolateCategory = 5;
    static constexpr int kFruitCategory = 6;
    static constexpr int kCandleCategory = 7;
    static constexpr int kSidePanelButtons = 7;
    // Piece n of a kind is the kitchen's child tagged base + n.
    static constexpr int kSprinkleTagBase = 30000;
    static constexpr int kChocolateTagBase = 40000;
    static constexpr int kFruitTagBase = 50000;

    template <class T>
    using PerCategory = std::array<T, kCategories + 1>;
    using ItemTable = std::array<engine::Sprite*, kMaxItems + 1>;

    // How many items a category has (8 for fruit, 10 for the others; 0 for other numbers).
    static int itemCount(int category);

    // ---------------------------------------------------------------- the item panel
    // The first work node: began touches also come in its space (StageTouch::inWork).
    engine::Layer* itemPanelLayer = nullptr;    // starts a screen above and slides down
    engine::Sprite* itemPanel = nullptr;        // "cake_p1_panel.png"
    engine::Sprite* itemDoneButton = nullptr;   // shown while a category is open
    engine::ScrollView* itemScroll = nullptr;   // its own touches scroll the strip
    PerCategory<engine::Sprite*> categoryButtons{};   // tags 1001..1007
    PerCategory<ItemTable> itemButtons{};             // tags 2000 · c + k, scale 0 until opened
    // "video_button.png" on the even items, transparent; a watched video takes away those of
    // the open category (the step panel's HideItemParent).
    PerCategory<ItemTable> itemLockBadges{};

    // ---------------------------------------------------------------- the cake and the table
    // What the cover and the snapshots (kitchen/PaintTextures.cpp) read and change.
    engine::Sprite* tableCover = nullptr;      // also the rub-sound timer of colour painting
    engine::Sprite* tableCake = nullptr;       // the bare cake of the chosen fruit and shape
    engine::Sprite* creamCoat = nullptr;       // its cream, a child of it
    engine::Sprite* snapshotSprite = nullptr;  // the cake snapshot, shown only to be drawn into the cover
    engine::Sprite* colourCake = nullptr;      // the new colour under the cover; its box is the snapshot's size
    engine::Sprite* cakeTopping = nullptr;
    engine::Sprite* candle = nullptr;

    // ---------------------------------------------------------------- choices
    // Category whose items are shown (1..7), 0 while the strip of categories is shown.
    int openCategory = 0;
    // The last item chosen in each category (0 = none); the colour's goes back to 0 once it
    // is painted in.
    int selectedItem[kCategories + 1] = {};
    // 1 once the category has been used; never back to 0.
    int categoryDone[kCategories + 1] = {};
    // Paint strokes since the last colour was chosen.
    int colourStrokes = 0;

    // ---------------------------------------------------------------- pieces
    // Pieces placed so far of each kind; deleting the newest lowers the count, so its number
    // goes to the next new piece.
    int sprinkleCount = 0;
    int chocolateCount = 0;
    int fruitCount = 0;
    // The piece of each kind that drags and the side panel act on.
    int activeSprinkle = 0;
    int activeChocolate = 0;
    // Tags of the pieces whose tools are locked (side panel button 1). The lock belongs to the
    // piece it was set on: the panel shows the state of the piece it acts on, so a new piece
    // of another kind comes with its tools free and a locked one stays locked.
    std::set<int> lockedPieces;
    bool isLocked(const engine::Node* piece) const;

    // ---------------------------------------------------------------- the side panel
    // The second work node (StageTouch::inWork2). Out at x 768, in exactly at x 0.
    engine::Layer* sidePanelLayer = nullptr;
    engine::Sprite* sidePanelBack = nullptr;
    // 1 tools on/off, 2 turn +3°, 3 turn −3°, 4 under the icons (no use), 5 grow, 6 shrink,
    // 7 delete the newest piece.
    std::array<engine::Sprite*, kSidePanelButtons + 1> sidePanelButtons{};
    engine::Sprite* sprinkleIcon = nullptr;   // over button 4: the piece the tools act on
    engine::Sprite* chocolateIcon = nullptr;

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(StageServices& kitchen) override;
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(StageServices& kitchen, const StageTouch& touch) override;
    void moved(StageServices& kitchen, const StageTouch& touch) override;
    void ended(StageServices& kitchen, const StageTouch& touch) override;
    WorkNodes workNodes() const override { return {itemPanelLayer, sidePanelLayer}; }
    // Only the even items of the open category carry a badge; no category open, none.
    std::vector<engine::Sprite*> videoLockBadges() const override;
    engine::Node* standSlot() const override { return tableCover; }
    // The cake snapshot under the cover; then the colour cake of the chosen colour shows.
    void paintCover(StageServices& kitchen) override;
    // The completion test, every second: once every category has been used, the celebration
    // and Next (and the test stops).
    void CheckToolDone(StageServices& kitchen) override;

    // Brings the side panel in (with a 0.8 s touch lock) unless it is in or moving.
    void SidePanelCome(StageServices& kitchen);
    // What side panel button 2, 3, 5 or 6 does to a piece (nothing to a missing piece).
    void SidePanelFunctionaltiy(int button, engine::Sprite* piece);

private:
    // ---------------------------------------------------------------- the item panel
    void buildItemPanel(StageServices& kitchen);
    void buildCake(StageServices& kitchen);
    void buildSidePanel(StageServices& kitchen);
    void tapOnPanel(StageServices& kitchen, const StageTouch& touch);
    void openCategoryOf(StageServices& kitchen, int category);
    void chooseItem(StageServices& kitchen, int item);
    bool pressDone(StageServices& kitchen, const StageTouch& touch);
    void endOfTouch(StageServices& kitchen);
    void paint(StageServices& kitchen, const StageTouch& touch);
    // Content size, items shown and the offset that puts the strip just off to the right,
    // ready to slide in.
    void resizeStrip(float width);

    // ---------------------------------------------------------------- pieces (kitchen/DecorationPieces.cpp)
    void newPiece(StageServices& kitchen, int category, int item);
    bool pressSidePanel(StageServices& kitchen, const StageTouch& touch);
    void sidePanelLeave(StageServices& kitchen);
    bool pickUp(StageServices& kitchen, const StageTouch& touch);
    void drag(StageServices& kitchen, const StageTouch& touch);
    void drop(StageServices& kitchen);
    void fruitHint(StageServices& kitchen);
    bool placeFruit(StageServices& kitchen, const StageTouch& touch);
    bool sidePanelIn() const;
    // The side panel's tools as the piece's lock has them (free when there is no piece).
    void showLockOf(const engine::Node* piece);
    // The active piece of the open category's kind (sprinkles for 4, chocolates otherwise), or null.
    engine::Sprite* activePiece(const StageServices& kitchen) const;
};
