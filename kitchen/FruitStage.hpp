#pragma once
// Stage 1: the fruit. A panel with a scrolling strip of five fruits slides down and the player
// taps one (the cake's fruit, kept for the later stages). The fruit lies on the cutting board and is
// prepared by its kind: 1 strawberry, 2 apple and 3 orange are cut with the knife at once;
// 4 watermelon lies in four wedges that are tapped into place; 5 banana is peeled with a
// leftward swipe, then cut. Every fruit ends the same way: the fruit bowl slides in and the
// player drags all the pieces into it, which enables Next.
//
// Steps: 0 waiting for the choice (and, once the knife is in, waiting for the knife to be
// taken) → 1 knife in hand → 200 chop → 0 … after the last cut 200 → 2 pieces waiting → 3 pieces
// held (→ 200 → 2 when let go short of the bowl) → 200 in the bowl. Fruit 4: 20 (four taps) →
// 200 → 2. Fruit 5: 10 ⇄ 11 (tap the peel, swipe) → 200 → 0 → the knife.
// (Numbers are the steps' as dumps show them (toolStep); 200 is the lock, which keeps the step.)
//
// Tables count as the game does, from 1: fruitPieces[k][l] is piece l of fruit k, and index 0
// of every table stays empty. Slots a fruit does not have stay null and every loop skips them.
//
// Opacity carries state here: a cut mark at 250 is the next cut (255 otherwise); a watermelon
// wedge is 255 in the pile and 254 placed (wedge 1 becomes 253 once all four are); the banana
// is 255 whole, 254 half peeled and 253 peeled.

#include <array>

#include "engine/math/Geometry.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "kitchen/KitchenStage.hpp"

namespace engine {
class ScrollView;
}

class StageServices;

struct FruitStage final : KitchenStage {
    // Fruits and pieces are numbered from 1; slot 0 of each table is unused.
    static constexpr int kFruits = 5;
    static constexpr int kMaxPieces = 5;
    template <class T>
    using PerFruit = std::array<T, kFruits + 1>;
    template <class T>
    using PerPiece = std::array<T, kMaxPieces + 1>;

    // The steps, by the numbers the dumps show. KnifeWaiting is also "waiting for the choice":
    // the knife waits off-screen until the choice, so only the strip can answer then.
    enum class Step {
        KnifeWaiting = 0,
        KnifeHeld = 1,
        PiecesWaiting = 2,
        PiecesHeld = 3,
        PeelWaiting = 10,
        PeelSwiping = 11,
        WedgesWaiting = 20,
    };
    StageSteps<Step> step{Step::KnifeWaiting};
    StepGate& gate() override { return step; }

    // ---------------------------------------------------------------- the fruit panel
    engine::Layer* fruitPanelLayer = nullptr;     // starts a screen above and slides down
    engine::Sprite* fruitPanel = nullptr;
    engine::ScrollView* fruitScroll = nullptr;    // its own touches scroll the strip
    PerFruit<engine::Sprite*> fruitPanelItems{};  // content of the strip, tags 1001..1005

    // ---------------------------------------------------------------- the board
    engine::Sprite* cuttingBoard = nullptr;
    PerFruit<engine::Sprite*> boardFruit{};       // fruits 3 and 5: one picture that changes per cut
    engine::Sprite* fruitPeel = nullptr;          // the banana's peel sliding away
    // The cutting work node: began touches also come in its space (StageTouch::inWork) at
    // steps 2 and 20. It carries every piece, so dragging it carries them all.
    engine::Layer* piecesLayer = nullptr;
    PerFruit<PerPiece<engine::Sprite*>> fruitPieces{};
    // Hidden behind the background: their boxes are where the knife cuts.
    PerFruit<PerPiece<engine::Sprite*>> cutMarks{};
    PerFruit<int> cutCount{};

    // ---------------------------------------------------------------- the knife
    engine::Sprite* knifeTool = nullptr;          // at rest beside the board (waits off-screen right)
    engine::Sprite* knifeInHand = nullptr;        // the knife while held and between cuts

    // ---------------------------------------------------------------- the fruit bowl
    engine::Layer* fruitBowlLayer = nullptr;
    engine::Sprite* fruitBowl = nullptr;          // waits off-screen right
    engine::Sprite* fruitBowlFront = nullptr;     // shown once the bowl is in place
    PerFruit<engine::Sprite*> fruitBowlPieces{};  // the pieces in the bowl, faded in by the drop
    engine::Vec2 piecesGrip;                      // where the carried pieces were taken
    // Where the held knife or pieces go home to; x alone is where the peel's swipe began.
    engine::Vec2 dragReturnPoint;

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(StageServices& kitchen) override;
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(StageServices& kitchen, const StageTouch& touch) override;
    void moved(StageServices& kitchen, const StageTouch& touch) override;
    void ended(StageServices& kitchen, const StageTouch& touch) override;
    void startHint(StageServices& kitchen) override;
    bool showsLoadingOverlay() const override { return true; }
    WorkNodes workNodes() const override;

    // Brings the knife in beside the board and points at it.
    void KnifeCome(StageServices& kitchen);
    // Brings the fruit bowl in and points at the pieces; the stage stays locked
    // until the caller opens the next step.
    void FruitBowlCome(StageServices& kitchen);
    // After a cut of fruit 3 or 5 that is not the last: the board shows the fruit with one more
    // slice off, the slice appears and the next mark becomes the cut.
    void chocolate_call_func(StageServices& kitchen);

    // How many pieces and cuts each fruit has (0 for numbers that are not fruits).
    static constexpr int pieceCount(int fruit) {
        constexpr int kPieces[] = {0, 5, 3, 5, 4, 5};
        return fruit >= 1 && fruit <= kFruits ? kPieces[fruit] : 0;
    }
    static constexpr int cutsOf(int fruit) {
        constexpr int kCuts[] = {0, 4, 2, 4, 0, 4};
        return fruit >= 1 && fruit <= kFruits ? kCuts[fruit] : 0;
    }

private:
    // ---------------------------------------------------------------- choice and preparation
    // (kitchen/FruitChoice.cpp)
    void chooseFruit(StageServices& kitchen, const StageTouch& touch);
    void showTheStripScrolls(StageServices& kitchen);
    void chose(StageServices& kitchen, int fruit);
    void placeWedge(StageServices& kitchen, const StageTouch& touch);
    void wedgePlaced(StageServices& kitchen);
    void touchPeel(StageServices& kitchen, const StageTouch& touch);
    void swipePeel(StageServices& kitchen, const StageTouch& touch);
    void showKnifeAtRest(StageServices& kitchen);

    // ---------------------------------------------------------------- cutting and the bowl
    // (kitchen/FruitCutting.cpp)
    void takeKnife(StageServices& kitchen, const StageTouch& touch);
    void dragKnife(StageServices& kitchen, const StageTouch& touch);
    void cut(StageServices& kitchen);
    void returnKnife(StageServices& kitchen);
    void takePieces(StageServices& kitchen, const StageTouch& touch);
    void carryPieces(StageServices& kitchen, const StageTouch& touch);
    void dropPieces(StageServices& kitchen);
    void returnPieces(StageServices& kitchen);
    // The mark of the next cut (opacity 250) of the chosen fruit, or null after the last.
    engine::Sprite* nextMark(int fruit) const;
};
