#include "kitchen/MouldStage.hpp"

#include "app/GameState.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/actions/EaseActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "kitchen/StageKit.hpp"
#include "kitchen/StripTap.hpp"
#include "panel/SettingPanel.hpp"

using namespace stagekit;

namespace {

// Drawing order on the kitchen.
constexpr int kPanelZ = 15;
constexpr int kMouldZ = 0;
constexpr int kBowlZ = 11;
constexpr int kStreamZ = 12;
constexpr int kStripZ = 5;
constexpr int kButtonZ = 1;

// The strip: a window inset into the panel, onto a row of seven shapes wider than it.
constexpr float kStripInsetX = 40.0f;
constexpr float kStripInsetY = 20.0f;
constexpr float kStripContentWidth = 1120.0f;
constexpr engine::Vec2 kStripPlace{20, 10};
constexpr float kFirstShapeX = 80.0f;
constexpr float kShapeSpacing = 160.0f;
// The badge sits low on its button, like a sticker.
constexpr float kBadgeBelowCentre = 20.0f;

// The strip's buttons carry this plus their shape number as tag.
constexpr int kShapeTagBase = 1000;

// The panel waits one screen height above and slides down to (0, 0).
constexpr float kPanelRise = kScreenHeight;
constexpr float kPanelArrivesAfter = 4.0f;
// After the choice the panel and the bowl wait this much beyond the base delay, then move.
constexpr float kAfterChoice = 0.4f;
constexpr float kChoiceLockExtra = 0.6f;

// The pour.
constexpr float kStreamAfter = 1.0f;
constexpr float kStreamFrameSeconds = 0.15f;
constexpr float kStreamSeconds = 3.0f;
constexpr float kPourSeconds = 3.0f;
constexpr float kBowlMoveSeconds = 0.5f;
constexpr float kTippedAngle = 60.0f;  // clockwise: the bowl's opening turns towards the mould
constexpr engine::Vec2 kBatterFlowsOut{100, 0};

constexpr const char* kPourSound = "pouring_liquid.mp3";

engine::Vec2 mouldPlace() { return D(384, 290); }
engine::Vec2 bowlHome() { return D(150, 445); }
engine::Vec2 bowlWaiting() { return {150 * X() - kScreenWidth, 445 * Y()}; }

}  // namespace

bool MouldStage::isLocked(int n) const {
    const engine::Sprite* badge = n >= 1 && n <= kShapes ? lockBadges[n] : nullptr;
    return badge && badge->getOpacity() == SettingPanel::kLockedBadge;
}

// ================================================================== set-up

void MouldStage::build(StageServices& kitchen) {
    const float scale = layoutScale();
    const float d = kitchen.stageDelay();

    // Entry: nothing is touchable until the overlay is gone and the panel is down.
    lock(kitchen, d + 1.0f + 0.2f + 3.0f);

    // ---------------------------------------------------------------- the panel and its strip
    shapePanelLayer = addLayer(kitchen, "shapePanelLayer", kPanelZ, {0, kPanelRise});
    shapePanelLayer->runAction(engine::Sequence::create(
        engine::DelayTime::create(kPanelArrivesAfter),
        engine::Spawn::create(engine::MoveBy::create(d, {0, -kPanelRise}), playing("Panel Entry.mp3"))));
    shapePanel = addSprite(shapePanelLayer, "cake_p1_panel.png", "shapePanel", 0, D(380, 805), scale);

    // Sized in the panel's own (unscaled) units: the strip scales with the panel.
    const engine::Size panel = shapePanel->getContentSize();
    shapeStrip = engine::ScrollView::create({panel.width - kStripInsetX, panel.height - kStripInsetY});
    shapeStrip->setName("shapeStrip");
    shapeStrip->setContentSize({kStripContentWidth, panel.height});
    shapeStrip->setAnchorPoint({0, 0});
    shapeStrip->setPosition(kStripPlace);
    shapeStrip->setDirection(engine::ScrollView::Direction::Horizontal);
    shapeStrip->setTouchEnabled(true);
    // Behind the unlock popup the strip stands still, like every other kitchen touch.
    shapeStrip->setTouchGate([] { return !isVideoPopup; });
    shapePanel->addChild(shapeStrip, kStripZ);
    shapeStrip->setContentOffset({0, (panel.height - kStripInsetY) - panel.height}, false);

    // ---------------------------------------------------------------- shapes and moulds
    const float buttonY = panel.height / 2;
    for (int n = 1; n <= kShapes; ++n) {
        const auto k = static_cast<float>(n - 1);
        engine::Sprite* button =
            addSprite(shapeStrip->getContainer(), numbered("cake_p3_panel_shape_%d.png", n),
                      numbered("shapeButtons[%d]", n), kButtonZ, {kFirstShapeX + kShapeSpacing * k, buttonY}, scale);
        button->setTag(kShapeTagBase + n);
        shapeButtons[n] = button;
        if (n % 2 == 0) {
            const engine::Vec2 c = centreOf(button);
            lockBadges[n] = addSprite(button, "video_button.png", numbered("lockBadges[%d]", n), 0,
                                      {c.x, c.y - kBadgeBelowCentre}, 1);
        }

        moulds[n] = addSprite(kitchen, numbered("cake_p3_shape_container_%d.png", n), numbered("moulds[%d]", n),
                              kMouldZ, mouldPlace(), 0);
        mouldFills[n] = addSprite(moulds[n], numbered("cake_p3_fruitshape_sel%d_%d.png", kitchen.cake().fruit, n),
                                  numbered("mouldFills[%d]", n), 0, centreOf(moulds[n]), 0);
        mouldFronts[n] = addSprite(moulds[n], numbered("cake_p3_shape_containerF_%d.png", n),
                                   numbered("mouldFronts[%d]", n), 0, centreOf(moulds[n]), 1);
    }

    // ---------------------------------------------------------------- the batter
    batterStream = addSprite(kitchen, numbered("cake_p3_fruit%d_1.png", kitchen.cake().fruit), "batterStream", kStreamZ,
                             D(332, 417), scale);
    batterStream->setFlippedX(true);
    batterStream->setVisible(false);

    batterBowl = addSprite(kitchen, "cake_p2_bowlback.png", "batterBowl", kBowlZ, bowlWaiting(), scale);
    bowlBatter = addSprite(batterBowl, numbered("cake_p2_fruit_mix_ani%d_4.png", kitchen.cake().fruit), "bowlBatter", 0,
                           {140, 97}, 1);
    batterBowlFront = addSprite(batterBowl, "cake_p2_bowlfront.png", "batterBowlFront", 0, centreOf(batterBowl), 1);
}

// ================================================================== touches

// The hand points down in this stage (its first hint comes with the panel).
void MouldStage::startHint(StageServices& kitchen) { kitchen.hand().setRotation(kStageHandRotation); }

void MouldStage::began(StageServices& kitchen, const StageTouch& touch) {
    if (step != Step::BowlWaiting) return;
    if (!batterBowl->getBoundingBox().containsPoint(touch.finger)) return;
    pour(kitchen);
}

void MouldStage::ended(StageServices& kitchen, const StageTouch& touch) {
    // Every touch that ends may be a tap on the strip, whatever the step.
    const int n = tappedStripItem(kitchen, touch, shapePanel, shapeStrip, shapeButtons, kShapeTagBase);
    if (n == 0) return;
    play(kTapSound);
    if (isLocked(n)) {
        kitchen.openVideoPopup();
        return;
    }
    choose(kitchen, n);
}

// ================================================================== the choice

void MouldStage::choose(StageServices& kitchen, int n) {
    const float d = kitchen.stageDelay();
    kitchen.cake().shape = n;
    // Until the panel has gone, a second tap (a child's double tap) chooses nothing: the touch
    // lock covers the panel's way out, and the strip answers no more after it.
    shapeStrip->setTouchEnabled(false);
    lock(kitchen, 2 * d + kChoiceLockExtra);

    shapePanelLayer->runAction(engine::Sequence::create(
        engine::DelayTime::create(d + kAfterChoice),
        engine::Spawn::create(engine::MoveBy::create(d, {0, kPanelRise}), playing("Panel Exit.mp3"))));

    const engine::Vec2 bowl = batterBowl->getPosition();
    batterBowl->runAction(engine::Sequence::create(
        engine::DelayTime::create(d + kAfterChoice),
        engine::Spawn::create(engine::MoveBy::create(d, {kScreenWidth, 0}), playing(kEntrySound))));

    engine::Sprite* mould = moulds[n];
    mould->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::EaseBackOut::create(engine::ScaleTo::create(d, layoutScale())),
                              playing(kEntrySound)),
        engine::CallFunc::create([&kitchen, mould] { kitchen.ToolComplete_Par(mould->getPosition()); })));

    // Over the bowl where it will stop, once it is there.
    blinkHint(kitchen, 2 * d + kAfterChoice, {bowl.x + kScreenWidth, bowl.y + 120});
}

// ================================================================== the pour

void MouldStage::pour(StageServices& kitchen) {
    play(kTapSound);
    kitchen.HandIndication_StopAction();
    step.lock();

    const int fruit = kitchen.cake().fruit;
    batterStream->runAction(engine::Sequence::create({
        engine::DelayTime::create(kStreamAfter),
        engine::Show::create(),
        engine::Animate::create({numbered("cake_p3_fruit%d_1.png", fruit), numbered("cake_p3_fruit%d_2.png", fruit),
                                 numbered("cake_p3_fruit%d_3.png", fruit)},
                                kStreamFrameSeconds),
        engine::DelayTime::create(kStreamSeconds - 3 * kStreamFrameSeconds),
        engine::Hide::create(),
    }));

    engine::Sprite* mould = moulds[kitchen.cake().shape];
    engine::Sprite* fill = mouldFills[kitchen.cake().shape];
    const engine::Vec2 overMould = D(235, 380);
    batterBowl->runAction(engine::Sequence::create({
        engine::MoveTo::create(kBowlMoveSeconds, overMould),
        engine::Spawn::create(engine::MoveTo::create(kBowlMoveSeconds, D(239, 585)),
                              engine::RotateTo::create(kBowlMoveSeconds, kTippedAngle)),
        engine::CallFunc::create([this, fill] {
            bowlBatter->runAction(engine::Spawn::create(engine::ScaleTo::create(kPourSeconds, 0),
                                                        engine::MoveBy::create(kPourSeconds, kBatterFlowsOut)));
            fill->runAction(engine::ScaleTo::create(kPourSeconds, 1));
            play(kPourSound);
        }),
        engine::DelayTime::create(kPourSeconds),
        engine::CallFunc::create([&kitchen, mould] {
            engine::Audio::instance().stopAllEffects();
            kitchen.ToolComplete_Par(mould->getPosition());
        }),
        engine::Spawn::create(engine::MoveTo::create(kBowlMoveSeconds, overMould),
                              engine::RotateTo::create(kBowlMoveSeconds, 0)),
        engine::MoveTo::create(kBowlMoveSeconds, bowlHome()),
        engine::MoveTo::create(kitchen.stageDelay(), bowlWaiting()),
        engine::CallFunc::create([&kitchen] {
            kitchen.enableNext();
        }),
    }));
}
