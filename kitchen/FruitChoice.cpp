// The fruit stage's first half: choosing the fruit on the strip, tapping the watermelon's wedges
// into place and peeling the banana.

#include "engine/actions/Animate.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "kitchen/FruitStage.hpp"
#include "kitchen/FruitStageSupport.hpp"
#include "kitchen/StripTap.hpp"

using namespace fruitstage;

namespace {

constexpr float kPanelRise = 1024.0f;
constexpr float kPanelLeavesAfter = 0.4f;
constexpr float kPrepareLockSeconds = 0.4f;

constexpr int kWatermelon = 4;
constexpr int kBanana = 5;

// Where each wedge goes when tapped: together they make the watermelon.
constexpr engine::Vec2 kWedgePlace[] = {{}, {380, 347}, {336, 313}, {323, 278}, {472, 298}};
constexpr float kWedgeMoveSeconds = 0.3f;

// The peel is taken at the banana's right end and pulled to the left.
constexpr engine::Vec2 kPeelSpot{468, 320};
constexpr engine::Size kPeelSpotSize{15, 15};
constexpr engine::Size kFingerSize{60, 60};
constexpr float kHalfPeelSwipe = 65.0f;
constexpr float kFullPeelSwipe = 135.0f;
constexpr float kPeelFrameSeconds = 0.2f;
constexpr float kPeelLeavesAfter = 0.3f;
constexpr float kPeelHintLength = kFullPeelSwipe + 15.0f;

}  // namespace

// ================================================================== the choice

void FruitStage::chooseFruit(StageServices& kitchen, const StageTouch& touch) {
    if (const int d = tappedStripItem(kitchen, touch, fruitPanel, fruitScroll, fruitPanelItems, kItemTagBase)) chose(kitchen, d);
}

void FruitStage::chose(StageServices& kitchen, int fruit) {
    play(kTapSound);
    kitchen.HandIndication_StopAction();  // the swipe along the strip
    kitchen.cake().fruit = fruit;
    fruitScroll->setTouchEnabled(false);

    const engine::Vec2 p = fruitPanelLayer->getPosition();
    fruitPanelLayer->runAction(engine::Sequence::create(
        engine::DelayTime::create(kPanelLeavesAfter),
        engine::Spawn::create(engine::MoveTo::create(kitchen.stageDelay(), {p.x, p.y + kPanelRise}),
                              playing("Panel Exit.mp3"))));

    // Orange and banana are one picture on the board; the others lie there in their pieces.
    if (fruit == 3 || fruit == kBanana) {
        boardFruit[fruit]->runAction(engine::FadeIn::create(0.2f));
    } else {
        for (int l = 1; l <= pieceCount(fruit); ++l) fruitPieces[fruit][l]->runAction(engine::FadeIn::create(0.2f));
    }
    kitchen.ToolComplete_Par(cuttingBoard->getPosition());

    if (fruit == kWatermelon) {
        step = Step::WedgesWaiting;
        lock(kitchen, kPrepareLockSeconds);
        blinkHint(kitchen, kPrepareLockSeconds, above(fruitPieces[kWatermelon][4]->getPosition()));
    } else if (fruit == kBanana) {
        step = Step::PeelWaiting;
        lock(kitchen, kPrepareLockSeconds);
        // A leftward swipe along the banana from the peel's end, as long as the swipe that
        // peels it all: a child who follows the hand once peels it.
        kitchen.HandIndication_Action(kPrepareLockSeconds, pointingAt({463 * X(), 308 * Y()}),
                                      pointingAt({(463 - kPeelHintLength) * X(), 294 * Y()}));
    } else {
        KnifeCome(kitchen);
    }
}

// ================================================================== the watermelon

void FruitStage::placeWedge(StageServices& kitchen, const StageTouch& touch) {
    // The pile is tested from the top wedge down; placed and moving wedges are out of the game.
    engine::Sprite* wedge = nullptr;
    int l = pieceCount(kWatermelon);
    for (; l >= 1; --l) {
        engine::Sprite* w = fruitPieces[kWatermelon][l];
        if (w->getBoundingBox().containsPoint(touch.inWork) && w->getOpacity() == kWedgeInPile &&
            w->getNumberOfRunningActions() == 0) {
            wedge = w;
            break;
        }
    }
    if (!wedge) return;

    play(kTapSound);
    kitchen.HandIndication_StopAction();
    wedge->runAction(engine::Sequence::create(
        engine::FadeTo::create(0.0f, kWedgePlaced),
        engine::MoveTo::create(kWedgeMoveSeconds, D(kWedgePlace[l].x, kWedgePlace[l].y)),
        engine::CallFunc::create([this, &kitchen] { wedgePlaced(kitchen); })));
    // The hand moves on to the wedge now on top of the pile, as it showed the first.
    for (int m = pieceCount(kWatermelon); m >= 1; --m) {
        const engine::Sprite* w = fruitPieces[kWatermelon][m];
        if (w != wedge && w->getOpacity() == kWedgeInPile && w->getNumberOfRunningActions() == 0) {
            blinkHint(kitchen, kWedgeMoveSeconds, above(w->getPosition()));
            break;
        }
    }
}

void FruitStage::wedgePlaced(StageServices& kitchen) {
    for (int l = 1; l <= pieceCount(kWatermelon); ++l)
        if (fruitPieces[kWatermelon][l]->getOpacity() != kWedgePlaced) return;

    // The last wedge is in: the watermelon is ready for the bowl. Marking wedge 1 keeps a
    // wedge still settling from calling the bowl a second time.
    step.lock();
    fruitPieces[kWatermelon][1]->setOpacity(kWedgesAllPlaced);
    kitchen.ToolComplete_Par(cuttingBoard->getPosition());
    // Also a touch lock while the bowl comes.
    kitchen.lockWhile(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this, &kitchen] { FruitBowlCome(kitchen); }),
        engine::DelayTime::create(kitchen.stageDelay() + 0.21f),
        engine::CallFunc::create([this] { step = Step::PiecesWaiting; })));
}

// ================================================================== the banana

void FruitStage::touchPeel(StageServices& kitchen, const StageTouch& touch) {
    const engine::Rect finger{touch.finger, kFingerSize};
    if (!finger.intersectsRect({D(kPeelSpot.x, kPeelSpot.y), kPeelSpotSize})) return;
    kitchen.Common_Method();
    step = Step::PeelSwiping;
    // Only x: the swipe is measured leftwards from here.
    dragReturnPoint.x = touch.finger.x;
}

void FruitStage::swipePeel(StageServices& kitchen, const StageTouch& touch) {
    const float swiped = dragReturnPoint.x - touch.finger.x;
    engine::Sprite* banana = boardFruit[kBanana];

    if (swiped > kHalfPeelSwipe && banana->getOpacity() == kBananaWhole) {
        banana->setOpacity(kBananaHalfPeeled);
        banana->setTexture("cake_p1_board_fruit_5_11.png");
        return;
    }
    if (swiped > kFullPeelSwipe && banana->getOpacity() == kBananaHalfPeeled) {
        step.lock();
        banana->setOpacity(kBananaPeeled);
        banana->runAction(engine::Sequence::create(
            engine::Animate::create({"cake_p1_board_fruit_5_112.png", "cake_p1_board_fruit_5_111.png"},
                                    kPeelFrameSeconds),
            engine::CallFunc::create([this, &kitchen] {
                kitchen.ToolComplete_Par(cuttingBoard->getPosition());
                step = Step::KnifeWaiting;
                KnifeCome(kitchen);
            })));
        fruitPeel->runAction(engine::Sequence::create(engine::DelayTime::create(kPeelLeavesAfter),
                                                      engine::Show::create(),
                                                      engine::MoveBy::create(kitchen.stageDelay(), {-kScreenWidth, 0})));
    }
}
