// The fruit stage's second half: the knife and its cuts, then the fruit bowl and carrying the
// pieces into it.

#include <string>
#include <vector>

#include "engine/actions/EaseActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "kitchen/FruitStage.hpp"
#include "kitchen/FruitStageSupport.hpp"

using namespace fruitstage;

namespace {

// The knife in hand is held by its edge: the edge (where the probe goes, up and right of the
// picture's centre) is under the finger, so it cuts where the finger leads it and where the
// hand points. Laid down, the knife shows its blade this far left of and below its centre:
// the hand points there to show where it is taken.
constexpr engine::Vec2 kTipFromKnife{45.0f, 100.0f};
constexpr engine::Vec2 kLaidBladeFromKnife{-90.0f, -10.0f};

// One cut: where the knife jumps to, how far it chops down, and for the fruits that lie in
// pieces from the start, how far the cut-off piece slides apart.
struct Cut {
    LayoutPoint start;
    float chop;
    float slide;
};

constexpr Cut kCuts[FruitStage::kFruits + 1][5] = {
    {},
    {{}, {{156, 214, 277, -20}, -60, 25}, {{138, 214, 284, -20}, -100, 19}, {{118, 214, 285, -20}, -100, 13},
     {{92, 214, 283, -20}, -70, 7}},
    {{}, {L(359, 250), -60, 25}, {L(317, 250), -60, 12}},
    {{}, {L(387, 268), -120, 0}, {L(352, 268), -120, 0}, {L(317, 268), -120, 0}, {L(281, 268), -120, 0}},
    {},
    {{}, {L(415, 244), -60, 0}, {L(383, 225), -60, 0}, {L(336, 214), -60, 0}, {L(294, 233), -60, 0}},
};
constexpr float kChopSeconds = 0.3f;
constexpr float kSlideSeconds = 0.2f;
// Between cuts the knife rests beside the board, left.
constexpr engine::Vec2 kKnifeRest{140, 300};
constexpr float kToRestSeconds = 0.1f;
constexpr float kHomeSeconds = 0.5f;

// Orange and banana are one board picture that loses a slice with every cut.
bool cutsBoardPicture(int fruit) { return fruit == 3 || fruit == 5; }

std::string boardPicture(int fruit, int picture) {
    return "cake_p1_board_fruit_" + std::to_string(fruit) + "_" + std::to_string(picture) + ".png";
}

// The pieces' middle on the board (their layer at home); the probe stands above the finger.
constexpr LayoutPoint kPiecesHome = L(384, 305);
constexpr float kProbeAboveFinger = 90.0f;
constexpr float kHintAboveBowl = 90.0f;
// Into the bowl: a jump over it, then a shrink into it.
constexpr engine::Vec2 kOverBowl{211, 152};
constexpr engine::Vec2 kIntoBowl{216, -148};
constexpr float kIntoBowlSeconds = 0.35f;

// The edge of the knife in hand under the finger.
engine::Vec2 knifeHeldAt(engine::Vec2 finger) { return {finger.x - kTipFromKnife.x, finger.y - kTipFromKnife.y * Y()}; }
// The hint on the blade of a knife laid down at `knife`.
engine::Vec2 overLaidBlade(engine::Vec2 knife) {
    return pointingAt({knife.x + kLaidBladeFromKnife.x * layoutScale(), knife.y + kLaidBladeFromKnife.y * layoutScale()});
}

// The hint over the cut pieces.
engine::Vec2 overPieces(const engine::Sprite* board) { return board->getPosition() + engine::Vec2{10, 100}; }

}  // namespace

engine::Sprite* FruitStage::nextMark(int k) const {
    if (k < 1 || k > kFruits || cutCount[k] >= cutsOf(k)) return nullptr;
    return cutMarks[k][cutCount[k] + 1];
}

// ================================================================== the knife

void FruitStage::KnifeCome(StageServices& kitchen) {
    const float d = kitchen.stageDelay();
    // The hand shows the knife once it can be taken, not while touches are still locked.
    const float lockSeconds = d + 1.0f;
    lock(kitchen, lockSeconds);
    const engine::Vec2 k = knifeTool->getPosition();
    const engine::Vec2 rest{k.x - kScreenWidth, k.y};
    knifeTool->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.4f),
        engine::Spawn::create(engine::EaseBackOut::create(engine::MoveTo::create(d, rest)), playing(kEntrySound))));
    blinkHint(kitchen, lockSeconds, overLaidBlade(rest));
}

void FruitStage::takeKnife(StageServices& kitchen, const StageTouch& touch) {
    const engine::Vec2 finger = touch.finger;
    // Between cuts the knife rests in hand and the knife at rest is invisible: either takes it.
    const bool onKnife = knifeTool->getBoundingBox().containsPoint(finger) ||
                         knifeInHand->getBoundingBox().containsPoint(finger);
    if (!onKnife || knifeTool->getNumberOfRunningActions() > 0) return;

    kitchen.Common_Method();
    step = Step::KnifeHeld;
    dragReturnPoint = knifeTool->getPosition();
    knifeTool->setOpacity(0);
    knifeInHand->setTexture(kKnifeInHandPicture);
    knifeInHand->setPosition(knifeHeldAt(finger));
    kitchen.placeProbe(finger);
    // The fingertip on the next cut: the knife's edge goes where the hand points.
    if (engine::Sprite* mark = nextMark(kitchen.cake().fruit)) blinkHint(kitchen, 0, pointingAt(mark->getPosition()));
}

void FruitStage::dragKnife(StageServices& kitchen, const StageTouch& touch) {
    const engine::Vec2 finger = touch.finger;
    knifeInHand->setPosition(knifeHeldAt(finger));
    const engine::Vec2 knife = knifeInHand->getPosition();
    kitchen.placeProbe({knife.x + kTipFromKnife.x, knife.y + kTipFromKnife.y * Y()});

    // Only the next mark cuts: passing over a later one first does nothing.
    const int k = kitchen.cake().fruit;
    const engine::Rect tip = kitchen.probeBox();
    for (int l = 1; l <= pieceCount(k); ++l) {
        engine::Sprite* mark = cutMarks[k][l];
        if (mark->getBoundingBox().intersectsRect(tip) && mark->getOpacity() == kNextCut) {
            cut(kitchen);
            return;
        }
    }
}

void FruitStage::cut(StageServices& kitchen) {
    kitchen.IntersectCommon_Method();
    const int k = kitchen.cake().fruit;
    const int c = ++cutCount[k];
    cutMarks[k][c]->setOpacity(kNotNextCut);
    play("knife_cut.mp3");

    const Cut& stroke = kCuts[k][c];
    const bool last = c == cutsOf(k);
    auto* afterChop = engine::CallFunc::create([this, &kitchen, k, c, last] {
        if (cutsBoardPicture(k)) {
            if (!last) {
                chocolate_call_func(kitchen);
                return;
            }
            boardFruit[k]->setTexture(boardPicture(k, 5));
            fruitPieces[k][4]->setOpacity(255);
            kitchen.ToolComplete_Par(cuttingBoard->getPosition());
            return;
        }
        fruitPieces[k][c]->runAction(engine::MoveBy::create(kSlideSeconds, {kCuts[k][c].slide, 0}));
        if (last) {
            kitchen.ToolComplete_Par(cuttingBoard->getPosition());
            return;
        }
        step = Step::KnifeWaiting;
        cutMarks[k][c + 1]->setOpacity(kNextCut);
        showKnifeAtRest(kitchen);
    });

    std::vector<engine::FiniteTimeAction*> chop = {
        engine::Place::create(stroke.start.at()),
        engine::MoveBy::create(kChopSeconds, {0, stroke.chop}),
        engine::MoveTo::create(kToRestSeconds, D(kKnifeRest.x, kKnifeRest.y)),
        afterChop,
    };
    // Put down beside the board until it is taken again (the last cut's knife goes away).
    if (!last) chop.push_back(engine::CallFunc::create([this] { knifeInHand->setTexture(kKnifeLaidDownPicture); }));
    if (last) {
        // The fruit is cut: the knife goes, the last slices show and the bowl comes.
        chop.push_back(engine::Place::create(kParkPosition));
        chop.push_back(engine::CallFunc::create([this, &kitchen, k] {
            if (cutsBoardPicture(k)) {
                boardFruit[k]->setOpacity(0);
                fruitPieces[k][5]->setOpacity(255);
            }
            FruitBowlCome(kitchen);
        }));
        chop.push_back(engine::DelayTime::create(kitchen.stageDelay() + 0.21f));
        chop.push_back(engine::CallFunc::create([this] { step = Step::PiecesWaiting; }));
    }
    knifeInHand->runAction(engine::Sequence::create(chop));
}

void FruitStage::chocolate_call_func(StageServices& kitchen) {
    const int k = kitchen.cake().fruit;
    const int c = cutCount[k];
    boardFruit[k]->setTexture(boardPicture(k, c + 1));
    fruitPieces[k][c]->setOpacity(255);
    step = Step::KnifeWaiting;
    cutMarks[k][c + 1]->setOpacity(kNextCut);
    showKnifeAtRest(kitchen);
}

// Between cuts the hand shows the knife where it was put down, for the next cut.
void FruitStage::showKnifeAtRest(StageServices& kitchen) { blinkHint(kitchen, 0, overLaidBlade(D(kKnifeRest.x, kKnifeRest.y))); }

void FruitStage::returnKnife(StageServices& kitchen) {
    kitchen.IntersectCommon_Method();
    knifeInHand->runAction(engine::Sequence::create(
        engine::MoveTo::create(kHomeSeconds, dragReturnPoint), engine::Place::create(kParkPosition),
        engine::CallFunc::create([this, &kitchen] {
            step = Step::KnifeWaiting;
            knifeTool->setOpacity(255);
            blinkHint(kitchen, 0, overLaidBlade(knifeTool->getPosition()));
        })));
}

// ================================================================== the bowl

void FruitStage::FruitBowlCome(StageServices& kitchen) {
    step.lock();
    const float d = kitchen.stageDelay();
    const engine::Vec2 b = fruitBowl->getPosition();
    fruitBowl->runAction(engine::Spawn::create(
        engine::EaseBackOut::create(engine::MoveTo::create(d, {b.x - kScreenWidth, b.y})), playing(kEntrySound)));
    fruitBowlFront->runAction(engine::Sequence::create(engine::DelayTime::create(d), engine::Show::create()));
    blinkHint(kitchen, d + 0.1f, overPieces(cuttingBoard));
}

void FruitStage::takePieces(StageServices& kitchen, const StageTouch& touch) {
    const int k = kitchen.cake().fruit;
    bool onPieces = false;
    for (int l = 1; l <= pieceCount(k) && !onPieces; ++l) {
        const engine::Sprite* piece = fruitPieces[k][l];
        onPieces = piece->getBoundingBox().containsPoint(touch.inWork) &&
                   piece->getNumberOfRunningActions() == 0;
    }
    if (!onPieces) return;

    kitchen.Common_Method();
    step = Step::PiecesHeld;
    dragReturnPoint = {0, 0};  // the layer's home
    // The pieces stay where they are under the finger: they move with it from where they
    // were taken.
    piecesGrip = touch.finger;
    const engine::Vec2 bowl = fruitBowl->getPosition();
    blinkHint(kitchen, 0, above(bowl, kHintAboveBowl));
}

void FruitStage::carryPieces(StageServices& kitchen, const StageTouch& touch) {
    const engine::Vec2 finger = touch.finger;
    piecesLayer->setPosition(finger - piecesGrip);
    kitchen.placeProbe({finger.x, finger.y + kProbeAboveFinger});
    // Into the bowl once the pieces' middle is anywhere over the bowl as drawn; also where the
    // probe above the finger meets the hand blinking over the bowl.
    const engine::Vec2 pieces = kPiecesHome.at() + piecesLayer->getPosition();
    if (fruitBowl->getBoundingBox().containsPoint(pieces) ||
        kitchen.probeBox().intersectsRect(kitchen.hand().getBoundingBox()))
        dropPieces(kitchen);
}

void FruitStage::dropPieces(StageServices& kitchen) {
    kitchen.IntersectCommon_Method();
    fruitBowlPieces[kitchen.cake().fruit]->runAction(engine::FadeIn::create(0.3f));
    piecesLayer->runAction(engine::Sequence::create(
        engine::Place::create(kOverBowl),
        engine::Spawn::create(engine::MoveTo::create(kIntoBowlSeconds, kIntoBowl),
                              engine::ScaleTo::create(kIntoBowlSeconds, 0)),
        engine::CallFunc::create([this, &kitchen] {
            kitchen.ToolComplete_Par(fruitBowl->getPosition());
            // The stage is done; toolStep stays locked and the player leaves with Next.
            kitchen.enableNext();
        })));
}

void FruitStage::returnPieces(StageServices& kitchen) {
    kitchen.IntersectCommon_Method();
    piecesLayer->runAction(engine::Sequence::create(
        engine::MoveTo::create(kHomeSeconds, dragReturnPoint), engine::CallFunc::create([this, &kitchen] {
            step = Step::PiecesWaiting;
            blinkHint(kitchen, 0, overPieces(cuttingBoard));
        })));
}
