// The fruit stage's set-up and its touch steps. The choice, the watermelon and the banana are in
// kitchen/FruitChoice.cpp; the knife, the cuts and the bowl in kitchen/FruitCutting.cpp.

#include "kitchen/FruitStage.hpp"

#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "kitchen/FruitStageSupport.hpp"

using namespace fruitstage;

namespace {

// Drawing order on the kitchen.
constexpr int kPanelZ = 15;
constexpr int kBoardZ = 0;
constexpr int kBoardFruitZ = 3;
constexpr int kPiecesLayerZ = 6;
constexpr int kCutMarkZ = -50;  // behind the background: a hit area nobody sees
constexpr int kKnifeToolZ = 0;
constexpr int kKnifeInHandZ = 11;
constexpr int kBowlLayerZ = 5;

// The strip: a window inset into the panel, inside its rounded rim (the rim's inner edge is 16
// in and 14 down), onto content wider than it so that it scrolls. A card half scrolled out is
// cut at the window's edge, never over the rim.
constexpr float kStripInsetX = 40.0f;
constexpr float kStripInset = 20.0f;
constexpr engine::Vec2 kStripPlace{20, 10};
constexpr float kStripContentWidth = 700.0f;
constexpr float kFirstItemX = 70.0f;
constexpr float kItemSpacing = 140.0f;

// The panel waits one screen height above and slides down to (0, 0).
constexpr float kPanelRise = 1024.0f;
constexpr float kPanelArrivesAfter = 4.0f;
// The swipe along the strip starts this long after the panel is down.
constexpr float kSwipeHintAfter = 0.3f;

constexpr float kMarkScale = 0.1f;  // × layoutScale: a 10 × 10 box

// Where each fruit's cut marks lie, by fruit and mark number. Fruit 1's fifth mark has a place
// but is never the next cut; marks without a place wait at the park position.
constexpr LayoutPoint kMarks[FruitStage::kFruits + 1][FruitStage::kMaxPieces + 1] = {
    {},
    {kParked, {240, 184, 424, -80}, {226, 184, 432, -80}, {206, 184, 437, -80}, {181, 184, 435, -80},
     {163, 184, 429, -80}},
    {kParked, L(407, 350), L(365, 350), kParked, kParked, kParked},
    {kParked, L(438, 360), L(404, 360), L(370, 360), L(334, 360), kParked},
    {kParked, kParked, kParked, kParked, kParked, kParked},
    {kParked, L(459, 329), L(430, 316), L(387, 307), L(344, 320), kParked},
};

// The watermelon's wedges lie jumbled on the board (wedge 4 on top).
constexpr engine::Vec2 kWedgePile[] = {{}, {390, 313}, {382, 290}, {379, 303}, {376, 299}};
constexpr int kTopWedgeZ = 7;

}  // namespace

// ================================================================== set-up

void FruitStage::build(StageServices& kitchen) {
    const float scale = layoutScale();

    // ---------------------------------------------------------------- the panel and its strip
    fruitPanelLayer = addLayer(kitchen, "fruitPanelLayer", kPanelZ, {0, kPanelRise});
    fruitPanel = addSprite(fruitPanelLayer, "cake_p1_panel.png", "fruitPanel", 0, D(384, 805), scale);

    // Sized in the panel's own (unscaled) units: the strip scales with the panel.
    const engine::Size panel = fruitPanel->getContentSize();
    fruitScroll = engine::ScrollView::create({panel.width - kStripInsetX, panel.height - kStripInset});
    fruitScroll->setName("fruitScroll");
    fruitScroll->setAnchorPoint({0, 0});
    fruitScroll->setPosition(kStripPlace);
    fruitScroll->setContentSize({kStripContentWidth, panel.height});
    fruitScroll->setDirection(engine::ScrollView::Direction::Horizontal);
    fruitScroll->setTouchEnabled(true);
    fruitScroll->setContentOffset({0, -kStripInset}, false);
    fruitPanel->addChild(fruitScroll, 5);

    const float itemY = fruitScroll->getContentSize().height / 2;
    for (int d = 1; d <= kFruits; ++d) {
        fruitPanelItems[d] = addSprite(fruitScroll->getContainer(), numbered("cake_p1_panel_item_%d.png", d),
                                       numbered("fruitPanelItems[%d]", d), 1,
                                       {kFirstItemX + kItemSpacing * static_cast<float>(d - 1), itemY}, scale);
        fruitPanelItems[d]->setTag(kItemTagBase + d);
    }

    // ---------------------------------------------------------------- the board
    cuttingBoard = addSprite(kitchen, "cake_p1_board.png", "cuttingBoard", kBoardZ, D(384, 285), scale);
    boardFruit[3] = addSprite(kitchen, "cake_p1_board_fruit_3_1.png", "boardFruit[3]", kBoardFruitZ, D(384, 305), scale);
    boardFruit[3]->setOpacity(0);
    // The banana's pictures are drawn 15 higher.
    boardFruit[5] = addSprite(kitchen, "cake_p1_board_fruit_5_1.png", "boardFruit[5]", kBoardFruitZ,
                              {384 * X(), 305 * Y() + 15}, scale);
    boardFruit[5]->setOpacity(0);
    fruitPeel = addSprite(kitchen, "cake_p1_board_fruit_5_113.png", "fruitPeel", kBoardFruitZ,
                          boardFruit[5]->getPosition(), scale);
    fruitPeel->setVisible(false);

    // ---------------------------------------------------------------- pieces and cut marks
    piecesLayer = addLayer(kitchen, "piecesLayer", kPiecesLayerZ, {0, 0});
    for (int k = 1; k <= kFruits; ++k) {
        for (int l = 1; l <= pieceCount(k); ++l) {
            // Piece 1 on top, except the apple's, which all lie side by side.
            const int z = k == 2 ? 0 : 6 - l;
            fruitPieces[k][l] = addSprite(piecesLayer, numbered("juice_fruit_pieces_%d_%d.png", k, l),
                                          numbered("fruitPieces[%d][%d]", k, l), z, D(384, 305), scale);
            fruitPieces[k][l]->setOpacity(0);

            cutMarks[k][l] = addSprite(kitchen, "SettingItem1.png", numbered("cutMarks[%d][%d]", k, l), kCutMarkZ,
                                       kMarks[k][l].at(), scale * kMarkScale);
            cutMarks[k][l]->setOpacity(l == 1 ? kNextCut : kNotNextCut);
        }
    }
    for (int l = 1; l <= pieceCount(4); ++l) fruitPieces[4][l]->setPosition(D(kWedgePile[l].x, kWedgePile[l].y));
    fruitPieces[4][4]->setLocalZOrder(kTopWedgeZ);

    // ---------------------------------------------------------------- the knife
    knifeTool = addSprite(kitchen, kKnifeLaidDownPicture, "knifeTool", kKnifeToolZ,
                          {578 * X() + kScreenWidth, 395 * Y()}, scale);
    knifeInHand = addSprite(kitchen, kKnifeInHandPicture, "knifeInHand", kKnifeInHandZ, kParkPosition, scale);

    // ---------------------------------------------------------------- the bowl
    fruitBowlLayer = addLayer(kitchen, "fruitBowlLayer", kBowlLayerZ, {0, 0});
    fruitBowl = addSprite(fruitBowlLayer, "cake_p1_fruibowlback.png", "fruitBowl", 0,
                          {610 * X() + kScreenWidth, 375 * Y()}, scale);
    fruitBowlFront = addSprite(fruitBowlLayer, "cake_p1_fruibowlfront.png", "fruitBowlFront", 2, D(610, 375), scale);
    fruitBowlFront->setVisible(false);
    for (int k = 1; k <= kFruits; ++k) {
        fruitBowlPieces[k] = addSprite(fruitBowlLayer, numbered("cake_p1_fruit_bowlitem_%d.png", k),
                                       numbered("fruitBowlPieces[%d]", k), 1, k == 1 ? D(610, 375) : D(610, 380),
                                       scale);
        fruitBowlPieces[k]->setOpacity(0);
    }

    // Entry: nothing is touchable until the overlay is gone and the panel is down.
    const float d = kitchen.stageDelay();
    lock(kitchen, d + 1.0f + 0.2f + 3.0f);
    const engine::Vec2 p = fruitPanelLayer->getPosition();
    fruitPanelLayer->runAction(engine::Sequence::create(
        engine::DelayTime::create(kPanelArrivesAfter),
        engine::Spawn::create(engine::MoveTo::create(d, {p.x, p.y - kPanelRise}), playing("Panel Entry.mp3")),
        engine::CallFunc::create([this, &kitchen] { showTheStripScrolls(kitchen); })));
}

// The strip shows four fruits and the edge of the fifth: once the panel is down, the hand swipes along it from
// the fourth fruit to the second, so that a child sees it scrolls.
void FruitStage::showTheStripScrolls(StageServices& kitchen) {
    if (!fruitScroll->isTouchEnabled()) return;  // chosen while the panel was coming
    auto onItem = [&](int d) {
        const engine::Sprite* item = fruitPanelItems[d];
        const engine::Vec2 at = kitchen.node().convertToNodeSpace(item->getParent()->convertToWorldSpace(item->getPosition()));
        return engine::Vec2{at.x, at.y + kHandAboveFingertip};
    };
    kitchen.HandIndication_Action(kSwipeHintAfter, onItem(4), onItem(2));
}

// ================================================================== touches

// The hand points down in this stage (its first hint comes with the panel).
void FruitStage::startHint(StageServices& kitchen) { kitchen.hand().setRotation(kStageHandRotation); }

KitchenStage::WorkNodes FruitStage::workNodes() const {
    const bool onPieces = step == Step::PiecesWaiting || step == Step::WedgesWaiting;
    return {onPieces ? piecesLayer : nullptr, nullptr};
}

void FruitStage::began(StageServices& kitchen, const StageTouch& touch) {
    switch (step.now()) {
        case Step::KnifeWaiting: takeKnife(kitchen, touch); break;
        case Step::PiecesWaiting: takePieces(kitchen, touch); break;
        case Step::PeelWaiting: touchPeel(kitchen, touch); break;
        case Step::WedgesWaiting: placeWedge(kitchen, touch); break;
        default: break;  // held tools and animations
    }
}

void FruitStage::moved(StageServices& kitchen, const StageTouch& touch) {
    if (step.locked()) return;
    switch (step.now()) {
        case Step::KnifeHeld: dragKnife(kitchen, touch); break;
        case Step::PiecesHeld: carryPieces(kitchen, touch); break;
        case Step::PeelSwiping: swipePeel(kitchen, touch); break;
        default: break;
    }
}

void FruitStage::ended(StageServices& kitchen, const StageTouch& touch) {
    if (!step.locked()) {
        switch (step.now()) {
            case Step::KnifeHeld: returnKnife(kitchen); break;
            case Step::PiecesHeld: returnPieces(kitchen); break;
            // A swipe let go early: the next one starts with a new tap on the peel, from where the
            // banana is now (the half-peeled picture stays).
            case Step::PeelSwiping: step = Step::PeelWaiting; break;
            default: break;
        }
    }
    // Every touch that ends may be a tap on the strip.
    chooseFruit(kitchen, touch);
}
