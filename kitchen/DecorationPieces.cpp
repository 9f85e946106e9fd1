// The decoration stage's pieces: sprinkles and chocolates made from the item panel, picked up
// and dragged over the cake, turned, resized and deleted from the side panel; fruit dropped on
// the cake by tapping it.

#include <cstdlib>

#include "engine/actions/EaseActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "kitchen/DecorationStage.hpp"
#include "kitchen/DecorationSupport.hpp"

using namespace decorationstage;

namespace {

constexpr int kSidePanelZ = 10;
constexpr int kSidePanelPartsZ = 4;
// Out, the side panel waits one screen width to the right; in, its layer stands at x 0.
constexpr engine::Vec2 kSidePanelOut{768, -100};

// One step of opacity cannot be seen, so 255 against 254 on the panel's back works as a flag for
// the lock while the panel looks the same.
constexpr std::uint8_t kToolsEnabled = 255;
constexpr std::uint8_t kToolsDisabled = 254;
// The dimming is also the switch: pressSidePanel answers only buttons at exactly 255, so a button
// set to any other opacity stops working.
constexpr std::uint8_t kButtonUsable = 255;
constexpr std::uint8_t kButtonDisabled = 150;
constexpr double kButtonPressedScale = 0.9;
constexpr float kButtonPressSeconds = 0.2f;
constexpr double kIconScale = 0.4;

constexpr int kToggleButton = 1;
constexpr int kTurnRightButton = 2;
constexpr int kTurnLeftButton = 3;
constexpr int kIconButton = 4;
constexpr int kGrowButton = 5;
constexpr int kShrinkButton = 6;
constexpr int kDeleteButton = 7;
constexpr float kTurnDegrees = 3.0f;
constexpr double kResizeStep = 0.1;
constexpr double kLargestToGrow = 1.0;
constexpr double kSmallestToShrink = 0.5;

// The fruit hint's state, kept in the item panel's opacity.
constexpr std::uint8_t kFruitHintNotShown = 255;
constexpr std::uint8_t kFruitHintShowing = 254;
constexpr std::uint8_t kFruitPlaced = 253;

// New sprinkles and chocolates land on the cake's top at a random place along it, at half the
// layout scale.
constexpr float kPieceLeftmostX = 308.0f;
constexpr float kPieceSpread = 147.0f;
constexpr float kPieceY = 430.0f;
constexpr double kPieceScale = 0.5;
constexpr float kPieceGrowSeconds = 0.2f;

// Pieces are dragged only within this band over the colour cake's centre.
constexpr float kBandLeftOfCentre = 100.0f;
constexpr float kBandBelowCentre = 30.0f;
constexpr engine::Size kBandSize{250, 95};

constexpr const char* kSprinkleArt = "cake_p6_apply_sprinkle_%d.png";
constexpr const char* kChocolateArt = "cake_p6_apply_chocolate_%d.png";
constexpr const char* kFruitArt = "cake_p6_apply_fruit_%d.png";

// Uniform over the whole of [0, 1), from the game's random source.
double unitRandom() { return static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0); }

}  // namespace

// ================================================================== the kinds

namespace {

// What differs between sprinkles and chocolates.
struct Kind {
    // References into the stage, so ++kind.count or kind.active = n changes the stage's own fields
    // even though Kind is returned by value. The sprite pointers are copies taken when kindOf
    // runs.
    int& count;
    int& active;
    engine::Sprite* icon;
    engine::Sprite* otherIcon;
    int tagBase;
    const char* art;
    // A format for numbered(), filled with the piece's number to make the node's name; art is
    // filled with the chosen item instead.
    const char* name;
};

// Any category other than sprinkles is treated as chocolates, the same split that activePiece
// makes, so both agree on which kind is meant.
Kind kindOf(DecorationStage& d, int category) {
    if (category == DecorationStage::kSprinkleCategory)
        return {d.sprinkleCount, d.activeSprinkle, d.sprinkleIcon, d.chocolateIcon, DecorationStage::kSprinkleTagBase,
                kSprinkleArt, "sprinklePieces[%d]"};
    return {d.chocolateCount, d.activeChocolate, d.chocolateIcon, d.sprinkleIcon, DecorationStage::kChocolateTagBase,
            kChocolateArt, "chocolatePieces[%d]"};
}

// The cast gives null when the node with that tag is not a sprite, and callers that use the piece
// test for null first.
engine::Sprite* pieceTagged(const StageServices& kitchen, int tag) {
    return dynamic_cast<engine::Sprite*>(kitchen.node().getChildByTag(tag));
}

// The icon shows the piece the tools act on, in its picture.
void showOnIcon(engine::Sprite* icon, const engine::Sprite* piece) {
    if (piece) icon->setTexture(piece->getFileName());
}

}  // namespace

// The piece is looked up by tag on each call and no pointer is kept, so a removed piece cannot be
// reached through a stale one. The answer depends on openCategory as well as on the active number.
engine::Sprite* DecorationStage::activePiece(const StageServices& kitchen) const {
    if (openCategory == kSprinkleCategory) return pieceTagged(kitchen, kSprinkleTagBase + activeSprinkle);
    return pieceTagged(kitchen, kChocolateTagBase + activeChocolate);
}

// ================================================================== the side panel

void DecorationStage::buildSidePanel(StageServices& kitchen) {
    const float scale = layoutScale();
    sidePanelLayer = addLayer(kitchen, "sidePanelLayer", kSidePanelZ, kSidePanelOut);
    sidePanelBack = addSprite(sidePanelLayer, "nailinner_sidepanel.png", "sidePanelBack", kSidePanelPartsZ, D(668, 548),
                              scale);
    for (int n = 1; n <= kSidePanelButtons; ++n) {
        // The buttons stand in one column 61 design units apart: button 1 at y 740, button 4 at
        // 740 - 183 = 557, button 7 at 374.
        sidePanelButtons[n] = addSprite(sidePanelLayer, numbered("nailinner_panelbtn_%d.png", n),
                                        numbered("sidePanelButtons[%d]", n), kSidePanelPartsZ,
                                        D(660, 740 - 61 * static_cast<float>(n - 1)), scale);
    }
    // Both icons share button 4's place, so at most one may be visible at a time; newPiece hides
    // the other kind's icon when it shows its own.
    const engine::Vec2 overButton4 = sidePanelButtons[kIconButton]->getPosition();
    const float iconScale = static_cast<float>(scale * kIconScale);
    sprinkleIcon = addSprite(sidePanelLayer, numbered(kSprinkleArt, 1), "sprinkleIcon", kSidePanelPartsZ, overButton4,
                             iconScale);
    sprinkleIcon->setVisible(false);
    chocolateIcon = addSprite(sidePanelLayer, numbered(kChocolateArt, 1), "chocolateIcon", kSidePanelPartsZ,
                              overButton4, iconScale);
    chocolateIcon->setVisible(false);
}

// The exact comparison counts the panel as in only at rest at x 0. The back ease overshoots its
// target, so x can pass close to 0 in mid-slide, and callers that need a resting panel also check
// for running actions.
bool DecorationStage::sidePanelIn() const { return sidePanelLayer->getPositionX() == 0.0f; }

void DecorationStage::SidePanelCome(StageServices& kitchen) {
    // The targets are relative to the present position, so a second call during the slide would
    // send the panel a screen too far. This check makes repeated calls harmless, and newPiece can
    // call it for each piece.
    if (sidePanelIn() || sidePanelLayer->getNumberOfRunningActions() > 0) return;
    // The lock outlasts the slide by a tenth of a second.
    lock(kitchen, static_cast<float>(static_cast<double>(kitchen.stageDelay()) + 0.1));
    const engine::Vec2 p = sidePanelLayer->getPosition();
    sidePanelLayer->runAction(engine::Spawn::create(
        engine::EaseBackOut::create(engine::MoveTo::create(kitchen.stageDelay(), {p.x - kScreenWidth, p.y})),
        playing(kPanelEntrySound)));
}

void DecorationStage::sidePanelLeave(StageServices& kitchen) {
    if (!sidePanelIn()) return;
    const engine::Vec2 p = sidePanelLayer->getPosition();
    sidePanelLayer->runAction(engine::Spawn::create(
        engine::EaseBackIn::create(engine::MoveTo::create(kitchen.stageDelay(), {p.x + kScreenWidth, p.y})),
        playing(kPanelExitSound)));
}

// Returns true when a button took the touch, even if there was no piece for it to act on, and
// false when the touch is free for other uses.
bool DecorationStage::pressSidePanel(StageServices& kitchen, const StageTouch& touch) {
    if (!sidePanelIn() || sidePanelLayer->getNumberOfRunningActions() > 0) return false;
    int n = 0;
    // Button 4 is left out because it only backs the icons.
    for (int b : {kToggleButton, kTurnRightButton, kTurnLeftButton, kGrowButton, kShrinkButton, kDeleteButton}) {
        engine::Sprite* button = sidePanelButtons[b];
        // The buttons' boxes are in the panel layer's space, so the touch is tested in inWork2 and
        // not as the kitchen point finger. A button still playing its 0.4 second press is skipped,
        // which limits it to one step per press.
        if (button->getBoundingBox().containsPoint(touch.inWork2) &&
            button->getNumberOfRunningActions() == 0 && button->getOpacity() == kButtonUsable) {
            n = b;
            break;
        }
    }
    if (n == 0) return false;

    play(kTapSound);
    const float scale = layoutScale();
    sidePanelButtons[n]->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kButtonPressSeconds, static_cast<float>(scale * kButtonPressedScale)),
        engine::ScaleTo::create(kButtonPressSeconds, scale)));

    if (n == kToggleButton) {
        // Locks or frees the piece the tools act on; with no piece there is nothing to lock.
        if (const engine::Sprite* piece = activePiece(kitchen)) {
            // erase returns how many tags it removed: 0 means the piece was free, so it is locked
            // now; 1 means it was locked and has just been freed.
            if (!lockedPieces.erase(piece->getTag())) lockedPieces.insert(piece->getTag());
            showLockOf(piece);
        }
    } else if (n == kDeleteButton) {
        Kind kind = kindOf(*this, openCategory == kSprinkleCategory ? kSprinkleCategory : kChocolateCategory);
        if (kind.count > 0) {
            // The freed number goes to the next new piece, which starts free.
            lockedPieces.erase(kind.tagBase + kind.count);
            // Delete takes the highest number of the open kind, so the numbers stay 1 to count
            // without gaps. With three pieces, number 3 goes, count becomes 2, and the next new
            // piece is number 3 again.
            kitchen.node().removeChildByTag(kind.tagBase + kind.count);
            --kind.count;
            if (kind.count == 0) kind.icon->setVisible(false);
            else showOnIcon(kind.icon, pieceTagged(kitchen, kind.tagBase + kind.count));
            showLockOf(activePiece(kitchen));
        }
    } else {
        SidePanelFunctionaltiy(n, activePiece(kitchen));
    }
    return true;
}

// Locks are kept by tag, not by pointer, and no piece counts as unlocked.
bool DecorationStage::isLocked(const engine::Node* piece) const {
    return piece && lockedPieces.count(piece->getTag()) > 0;
}

void DecorationStage::showLockOf(const engine::Node* piece) {
    const bool locked = isLocked(piece);
    sidePanelBack->setOpacity(locked ? kToolsDisabled : kToolsEnabled);
    sidePanelButtons[kToggleButton]->setTexture(locked ? "nailinner_panelbtn_1_1.png" : "nailinner_panelbtn_1.png");
    // The loop starts at 2, so the toggle keeps its full opacity and can still be pressed to free
    // a locked piece.
    for (int b = kTurnRightButton; b <= kDeleteButton; ++b) {
        // Button 4 lies under the icons and does nothing either way; freeing sets it back too.
        if (locked && b == kIconButton) continue;
        sidePanelButtons[b]->setOpacity(locked ? kButtonDisabled : kButtonUsable);
    }
}

void DecorationStage::SidePanelFunctionaltiy(int button, engine::Sprite* piece) {
    if (!piece) return;
    // Pieces are scaled evenly, so the x scale stands for both directions.
    const double scale = piece->getScaleX();
    switch (button) {
        case kTurnRightButton: piece->setRotation(piece->getRotation() + kTurnDegrees); break;
        case kTurnLeftButton: piece->setRotation(piece->getRotation() - kTurnDegrees); break;
        // The limit is tested before the step, so the last step may pass it: a piece at 0.95 grows
        // to 1.05 and the next press does nothing. Shrinking works alike, from 0.55 to 0.45 and no
        // further.
        case kGrowButton:
            if (scale <= kLargestToGrow) piece->setScale(static_cast<float>(scale + kResizeStep));
            break;
        case kShrinkButton:
            if (scale >= kSmallestToShrink) piece->setScale(static_cast<float>(scale - kResizeStep));
            break;
        default: break;
    }
}

// ================================================================== sprinkles and chocolates

void DecorationStage::newPiece(StageServices& kitchen, int category, int item) {
    Kind kind = kindOf(*this, category);
    step = Step::Idle;
    // Counting first makes numbers start at 1, and the same number serves for the name, the tag
    // and the active piece.
    ++kind.count;
    kind.active = kind.count;

    const float x = X() * static_cast<float>(kPieceLeftmostX + kPieceSpread * unitRandom());
    engine::Sprite* piece = addSprite(kitchen, numbered(kind.art, item), numbered(kind.name, kind.count), kPieceZ,
                                      {x, Y() * kPieceY}, 0);
    // The tag must be set before showLockOf below, which looks the lock up by it; pickUp and the
    // side panel also find the piece this way.
    piece->setTag(kind.tagBase + kind.count);
    piece->runAction(
        engine::EaseBackOut::create(engine::ScaleTo::create(kPieceGrowSeconds, static_cast<float>(layoutScale() * kPieceScale))));
    kitchen.ToolComplete_Par(piece->getPosition());

    kind.otherIcon->setVisible(false);
    kind.icon->setVisible(true);
    showOnIcon(kind.icon, piece);
    showLockOf(piece);
    categoryDone[category] = 1;
    SidePanelCome(kitchen);
}

bool DecorationStage::pickUp(StageServices& kitchen, const StageTouch& touch) {
    if (step != Step::Idle) return false;
    Kind kind = kindOf(*this, openCategory);
    // Newest first, so where pieces overlap the one added last is taken. Only pieces of the open
    // category can be picked up.
    for (int n = kind.count; n >= 1; --n) {
        engine::Sprite* piece = pieceTagged(kitchen, kind.tagBase + n);
        if (!piece || !piece->getBoundingBox().containsPoint(touch.finger)) continue;
        play(kTapSound);
        kind.active = n;
        step = Step::Dragging;
        // The piece's position jumps to the finger here, and drag keeps it there without an
        // offset.
        piece->setPosition(touch.finger);
        piece->setLocalZOrder(kDraggedPieceZ);
        showOnIcon(kind.icon, piece);
        showLockOf(piece);
        return true;
    }
    return false;
}

void DecorationStage::drag(StageServices& kitchen, const StageTouch& touch) {
    const engine::Rect cake = colourCake->getBoundingBox();
    // The band is off centre: with the cake's middle at (384, 400) it runs from x 284 to 534 and
    // from y 370 to 465. While the finger's square is clear of it, the piece waits at its last
    // place and the drag goes on.
    const engine::Rect band{{cake.midX() - kBandLeftOfCentre, cake.midY() - kBandBelowCentre}, kBandSize};
    if (!fingerSquare(touch.finger).intersectsRect(band)) return;
    if (engine::Sprite* piece = activePiece(kitchen)) piece->setPosition(touch.finger);
}

void DecorationStage::drop(StageServices& kitchen) {
    step = Step::Idle;
    // Drag and drop find the piece again through openCategory and the active number, so neither
    // may change between pickUp and here, or the raised piece would keep its dragging z-order.
    if (engine::Sprite* piece = activePiece(kitchen)) piece->setLocalZOrder(kPieceZ);
}

// ================================================================== fruit

void DecorationStage::fruitHint(StageServices& kitchen) {
    // The state moves from 255 to 254 here and to 253 in placeFruit, and neither method sets it
    // back, so the hint starts once.
    if (itemPanel->getOpacity() != kFruitHintNotShown) return;
    itemPanel->setOpacity(kFruitHintShowing);
    blinkHint(kitchen, 0, colourCake->getPosition());
}

bool DecorationStage::placeFruit(StageServices& kitchen, const StageTouch& touch) {
    // Items count from 1, so a value below 1 means no fruit has been chosen and the touch is left
    // unused.
    if (selectedItem[kFruitCategory] < 1) return false;
    // The cake's box counts while the colour cake is still hidden.
    if (!fingerSquare(touch.finger).intersectsRect(colourCake->getBoundingBox())) return false;

    play(kTapSound);
    if (itemPanel->getOpacity() == kFruitHintShowing) {
        itemPanel->setOpacity(kFruitPlaced);
        kitchen.HandIndication_StopAction();
    }
    ++fruitCount;
    engine::Sprite* piece = addSprite(kitchen, numbered(kFruitArt, selectedItem[kFruitCategory]),
                                      numbered("fruitPieces[%d]", fruitCount), kPieceZ, touch.finger, 0);
    piece->setTag(kFruitTagBase + fruitCount);
    piece->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kPieceGrowSeconds, layoutScale())));
    categoryDone[kFruitCategory] = 1;
    // About one fruit in three earns praise.
    if (std::rand() % 3 == 0) kitchen.sayPraise();
    return true;
}
