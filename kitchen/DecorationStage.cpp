// The decoration stage's set-up, the item panel with its categories and items, the colour
// painting and the completion test. The pieces and the side panel are in
// kitchen/DecorationPieces.cpp.

#include "kitchen/DecorationStage.hpp"

#include "app/GameState.hpp"
#include "engine/actions/EaseActions.hpp"
#include "engine/actions/Repeat.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "kitchen/DecorationSupport.hpp"
#include "kitchen/StripTap.hpp"
#include "panel/SettingPanel.hpp"

using namespace decorationstage;

namespace {

// Drawing order on the kitchen, bottom to top.
constexpr int kTableZ = 0;
constexpr int kColourCakeZ = 1;
constexpr int kCandleZ = 5;
constexpr int kItemPanelZ = 15;
constexpr int kStripZ = 5;
constexpr int kStripItemZ = 1;

// The panel waits one screen height above and slides down after a second.
constexpr float kPanelRise = 1024.0f;
constexpr float kEntranceAfter = 1.0f;
constexpr float kEntranceScaleSeconds = 0.5f;

// The strip: a window 40 narrower and 20 lower than the panel onto content as tall as it.
constexpr float kStripInsetWidth = 40.0f;
constexpr float kStripInsetHeight = 20.0f;
constexpr engine::Vec2 kStripPosition{20, 10};
constexpr float kCategoryStripWidth = 987.0f;
// Item strips: 140 apart in 1410, toppings 200 apart in 2035, the eight fruits in 1128.
constexpr float kItemStripWidth = 1410.0f;
constexpr float kToppingStripWidth = 2035.0f;
constexpr float kFruitStripWidth = 1128.0f;
// An open strip lies 10 below its window's top, centring its items in the window.
constexpr float kOpenStripY = -10.0f;
constexpr float kStripSlideSeconds = 0.5f;

constexpr int kCategoryTagBase = 1000;
constexpr int itemTagBase(int category) { return 2000 * category; }

// A category opens: the buttons go (0.2 s), the items come (0.1 s later) and slide in (1 s,
// of which the slide takes 0.5 s), then Done shows.
constexpr float kButtonsGoSeconds = 0.2f;
constexpr float kBeforeSlide = 0.1f;
constexpr float kSlideLock = 1.0f;
constexpr float kDoneShowSeconds = 0.3f;
// Done: its press (3 × 0.15 s), then the categories come back the same way.
constexpr float kDonePressSeconds = 0.15f;
constexpr double kDonePressedScale = 0.8;
constexpr float kDoneBeforeStrip = 0.3f;
constexpr const char* kDoneSound = "general_button3.mp3";

// The chosen item of the categories that are shown at once wiggles ±3° every half second.
constexpr float kWiggleDegrees = 3.0f;
constexpr float kWiggleSeconds = 0.5f;

// A lock badge sits low on its item, like a sticker.
constexpr float kBadgeBelowCentre = 20.0f;

// Colour painting: a 30 × 30 square at the finger must meet the colour cake; 100 strokes paint
// the colour in.
constexpr int kStrokesPerColour = 100;

constexpr const char* kCheckToolDoneKey = "CheckToolDone";
constexpr float kCheckToolDoneSeconds = 1.0f;

// Where the colour cake, the topping and the candle stand, by shape (design units).
struct ShapePlaces {
    engine::Vec2 colourCake, topping, candle;
};
ShapePlaces placesOf(int shape) {
    switch (shape) {
        case 1: return {{384, 414}, {384, 452}, {384, 540}};
        case 2: return {{385, 412}, {380, 425}, {384, 525}};
        case 3: return {{384, 412}, {380, 425}, {384, 525}};
        case 4:
        case 6:
        case 7: return {{384, 412}, {387, 440}, {384, 525}};
        case 5: return {{384, 412}, {380, 442}, {384, 525}};
        default: return {};
    }
}

bool wiggles(int category) {
    return category == DecorationStage::kTableCategory || category == DecorationStage::kColourCategory ||
           category == DecorationStage::kToppingCategory || category == DecorationStage::kCandleCategory;
}

float stripWidthOf(int category) {
    if (category == DecorationStage::kToppingCategory) return kToppingStripWidth;
    if (category == DecorationStage::kFruitCategory) return kFruitStripWidth;
    return kItemStripWidth;
}

// Item k's place along its strip: toppings are wider and stand 200 apart.
float itemXOf(int category, int k) {
    const float kf = static_cast<float>(k);
    return category == DecorationStage::kToppingCategory ? 200 * kf - 100 : 140 * kf - 60;
}

std::string itemArt(int shape, int category, int k) {
    if (category == DecorationStage::kColourCategory || category == DecorationStage::kToppingCategory) {
        char text[96];
        std::snprintf(text, sizeof text, "cake_p6_subpanel_item_%d_%d_%d.png", category, shape, k);
        return text;
    }
    return numbered("cake_p6_subpanel_item_%d_%d.png", category, k);
}

}  // namespace

int DecorationStage::itemCount(int category) {
    if (category == kFruitCategory) return 8;
    return category >= 1 && category <= kCategories ? kMaxItems : 0;
}

// ================================================================== set-up

void DecorationStage::build(StageServices& kitchen) {
    buildItemPanel(kitchen);
    buildCake(kitchen);
    kitchen.addPaintTexture();
    buildSidePanel(kitchen);

    // Entrance: the panel slides down while the table and the cake grow in.
    lock(kitchen, kitchen.stageDelay() + 1.0f);
    const engine::Vec2 p = itemPanelLayer->getPosition();
    itemPanelLayer->runAction(engine::Sequence::create(
        engine::DelayTime::create(kEntranceAfter),
        engine::Spawn::create(engine::MoveTo::create(kitchen.stageDelay(), {p.x, p.y - kPanelRise}),
                              playing(kPanelEntrySound))));
    tableCover->runAction(engine::Sequence::create(
        engine::DelayTime::create(kEntranceAfter),
        engine::Spawn::create(engine::EaseBackOut::create(engine::ScaleTo::create(kEntranceScaleSeconds, layoutScale())),
                              playing(kEntrySound))));
    tableCake->runAction(engine::Sequence::create(
        engine::DelayTime::create(kEntranceAfter),
        engine::EaseBackOut::create(engine::ScaleTo::create(kEntranceScaleSeconds, layoutScale()))));

    kitchen.scheduleEvery(kCheckToolDoneKey, kCheckToolDoneSeconds, [&kitchen](float) { kitchen.CheckToolDone(); });
}

void DecorationStage::buildItemPanel(StageServices& kitchen) {
    const float scale = layoutScale();
    itemPanelLayer = addLayer(kitchen, "itemPanelLayer", kItemPanelZ, {0, kPanelRise});
    itemPanel = addSprite(itemPanelLayer, "cake_p1_panel.png", "itemPanel", 0, D(384, 805), scale);
    itemDoneButton = addSprite(itemPanelLayer, "cake_p6_donebtn.png", "itemDoneButton", 0, D(638, 912), 0);

    // Sized in the panel's own (unscaled) units: the strip scales with the panel.
    const engine::Size panel = itemPanel->getContentSize();
    itemScroll = engine::ScrollView::create({panel.width - kStripInsetWidth, panel.height - kStripInsetHeight});
    itemScroll->setName("itemScroll");
    itemScroll->setContentSize({kCategoryStripWidth, panel.height});
    itemScroll->setAnchorPoint({0, 0});
    itemScroll->setPosition(kStripPosition);
    itemScroll->setDirection(engine::ScrollView::Direction::Horizontal);
    itemScroll->setTouchEnabled(true);
    itemScroll->setContentOffset({0, -(panel.height - itemScroll->getViewSize().height)});
    itemPanel->addChild(itemScroll, kStripZ);

    engine::Node* strip = itemScroll->getContainer();
    const float y = panel.height / 2;
    for (int c = 1; c <= kCategories; ++c) {
        const std::string art = c == kColourCategory ? numbered("cake_p6_panel_item_%d_%d.png", c, kitchen.cake().shape)
                                                      : numbered("cake_p6_panel_item_%d.png", c);
        categoryButtons[c] = addSprite(strip, art, numbered("categoryButtons[%d]", c), kStripItemZ,
                                       {141 * static_cast<float>(c) - 55, y}, scale);
        categoryButtons[c]->setTag(kCategoryTagBase + c);
    }
    for (int c = 1; c <= kCategories; ++c) {
        for (int k = 1; k <= itemCount(c); ++k) {
            engine::Sprite* item = addSprite(strip, itemArt(kitchen.cake().shape, c, k), numbered("itemButtons[%d][%d]", c, k), kStripItemZ,
                                             {itemXOf(c, k), y}, 0);
            item->setTag(itemTagBase(c) + k);
            itemButtons[c][k] = item;
            if (k % 2 != 0) continue;
            const engine::Vec2 badgeAt = centreOf(item) - engine::Vec2{0, kBadgeBelowCentre};
            itemLockBadges[c][k] = addSprite(item, "video_button.png", numbered("itemLockBadges[%d][%d]", c, k), 0,
                                             badgeAt, 1);
            itemLockBadges[c][k]->setOpacity(0);
        }
    }
}

void DecorationStage::buildCake(StageServices& kitchen) {
    const float scale = layoutScale();
    const int shape = kitchen.cake().shape;
    const ShapePlaces places = placesOf(shape);

    tableCover = addSprite(kitchen, "cake_p6_tableapply_1_1.png", "tableCover", kTableZ,
                           {384 * X(), 300 * Y() - 5}, 0);
    tableCake = addSprite(kitchen, numbered("cake_p5_tblcake_%d_%d.png", kitchen.cake().fruit, shape), "tableCake", kTableZ,
                          D(384, 410), 0);
    creamCoat = addSprite(tableCake, numbered("cake_p5_tblcake_cream_%d.png", shape), "creamCoat", 0,
                          centreOf(tableCake), shape == 1 ? 1.01f : 1.0f);

    snapshotSprite = engine::Sprite::create();
    snapshotSprite->setName("snapshotSprite");
    snapshotSprite->setPosition(384 * X(), 414 * Y() + 2);
    snapshotSprite->setScale(scale);
    kitchen.node().addChild(snapshotSprite, kTableZ);

    colourCake = addSprite(kitchen, numbered("cake_p6_colorcake_%d_1.png", shape), "colourCake", kColourCakeZ,
                           D(places.colourCake.x, places.colourCake.y), scale);
    colourCake->setVisible(false);
    cakeTopping = addSprite(kitchen, numbered("cake_p6_caketopping_%d_1.png", shape), "cakeTopping", kPieceZ,
                            D(places.topping.x, places.topping.y), scale);
    cakeTopping->setVisible(false);
    candle = addSprite(kitchen, "cake_p6_apply_candle_1.png", "candle", kCandleZ, D(places.candle.x, places.candle.y),
                       scale);
    candle->setVisible(false);
}

std::vector<engine::Sprite*> DecorationStage::videoLockBadges() const {
    std::vector<engine::Sprite*> badges;
    const int c = openCategory;
    for (int k = 2; k <= itemCount(c); k += 2) badges.push_back(itemLockBadges[c][k]);
    return badges;
}

void DecorationStage::paintCover(StageServices& kitchen) {
    if (!colourCake || !snapshotSprite) return;
    colourCake->setTexture(numbered("cake_p6_colorcake_%d_%d.png", kitchen.cake().shape, selectedItem[kColourCategory]));
    snapshotSprite->setVisible(true);
    snapshotSprite->setTexture(kitchen.cakeSnapshotPicture());
    kitchen.drawOnCover(snapshotSprite);
    colourCake->setVisible(true);
    snapshotSprite->setVisible(false);
}

// ================================================================== touches

void DecorationStage::began(StageServices& kitchen, const StageTouch& touch) {
    if (openCategory == 0) return;
    if (pressSidePanel(kitchen, touch)) return;
    if (pressDone(kitchen, touch)) return;
    if (openCategory == kFruitCategory) {
        placeFruit(kitchen, touch);
    } else if (openCategory == kSprinkleCategory || openCategory == kChocolateCategory) {
        pickUp(kitchen, touch);
    }
}

void DecorationStage::moved(StageServices& kitchen, const StageTouch& touch) {
    if (openCategory == kColourCategory && selectedItem[kColourCategory] >= 1) {
        paint(kitchen, touch);
    } else if (step == Step::Dragging) {
        drag(kitchen, touch);
    }
}

void DecorationStage::ended(StageServices& kitchen, const StageTouch& touch) {
    tapOnPanel(kitchen, touch);
    endOfTouch(kitchen);
}

void DecorationStage::endOfTouch(StageServices& kitchen) {
    if (openCategory == kColourCategory && selectedItem[kColourCategory] >= 1) {
        // A lifted finger ends the rub sound, so that the next stroke starts it again at once.
        // Only while it counts as playing: a tap that chose a colour keeps its own sound.
        if (tableCover->getNumberOfRunningActions() > 0) {
            tableCover->stopAllActions();
            engine::Audio::instance().stopAllEffects();
        }
    } else if (step == Step::Dragging) {
        drop(kitchen);
    }
}

// ================================================================== the item panel

void DecorationStage::tapOnPanel(StageServices& kitchen, const StageTouch& touch) {
    if (openCategory == 0) {
        if (const int c = tappedStripItem(kitchen, touch, itemPanel, itemScroll, categoryButtons, kCategoryTagBase))
            openCategoryOf(kitchen, c);
        return;
    }
    if (const int k = tappedStripItem(kitchen, touch, itemPanel, itemScroll, itemButtons[openCategory],
                                      itemTagBase(openCategory)))
        chooseItem(kitchen, k);
}

void DecorationStage::resizeStrip(float width) {
    const engine::Size panel = itemPanel->getContentSize();
    itemScroll->setContentSize({width, panel.height});
    // Off by the window's width less the strip's height: the first items wait at the window's
    // right edge and slide in from there.
    itemScroll->setContentOffset({-(itemScroll->getContentSize().height - itemScroll->getViewSize().width), kOpenStripY});
}

void DecorationStage::openCategoryOf(StageServices& kitchen, int category) {
    play(kTapSound);
    openCategory = category;
    itemScroll->setTouchEnabled(false);
    for (int c = 1; c <= kCategories; ++c) categoryButtons[c]->runAction(engine::ScaleTo::create(kButtonsGoSeconds, 0));

    kitchen.lockWhile(engine::Sequence::create({
        engine::DelayTime::create(kButtonsGoSeconds),
        engine::CallFunc::create([this, category] {
            resizeStrip(stripWidthOf(category));
            for (int k = 1; k <= itemCount(category); ++k) itemButtons[category][k]->setScale(layoutScale());
        }),
        engine::DelayTime::create(kBeforeSlide),
        engine::CallFunc::create([this] { itemScroll->setContentOffsetInDuration({0, kOpenStripY}, kStripSlideSeconds); }),
        engine::DelayTime::create(kSlideLock),
        engine::CallFunc::create([this] {
            itemScroll->setTouchEnabled(true);
            itemDoneButton->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kDoneShowSeconds, layoutScale())));
        }),
    }));
}

void DecorationStage::chooseItem(StageServices& kitchen, int k) {
    const int c = openCategory;
    play(kTapSound);

    // Locked behind a video: the popup offers one, and nothing is chosen.
    const engine::Sprite* badge = itemLockBadges[c][k];
    if (k % 2 == 0 && badge && badge->getOpacity() == SettingPanel::kLockedBadge) {
        kitchen.openVideoPopup();
        return;
    }
    selectedItem[c] = k;

    if (wiggles(c)) {
        for (int i = 1; i <= itemCount(c); ++i) {
            itemButtons[c][i]->stopAllActions();
            itemButtons[c][i]->setRotation(0);
        }
        itemButtons[c][k]->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::RotateTo::create(kWiggleSeconds, -kWiggleDegrees),
                                     engine::RotateTo::create(kWiggleSeconds, kWiggleDegrees))));
    }

    switch (c) {
        case kTableCategory:
            kitchen.cake().table = k;
            tableCover->setTexture(numbered("cake_p6_tableapply_%d_%d.png", 1, k));
            categoryDone[c] = 1;
            kitchen.ToolComplete_Par(tableCover->getPosition());
            break;
        case kColourCategory:
            colourStrokes = 0;
            // The cake as it is now goes onto the cover, over the new colour.
            kitchen.Maintaincake();
            kitchen.scheduleAfter(kRefillAfterSnapshot, "updateRT", [&kitchen](float dt) { kitchen.updateRT(dt); });
            break;
        case kToppingCategory:
            cakeTopping->setVisible(true);
            cakeTopping->setTexture(numbered("cake_p6_caketopping_%d_%d.png", kitchen.cake().shape, k));
            categoryDone[c] = 1;
            kitchen.ToolComplete_Par(cakeTopping->getPosition());
            break;
        case kSprinkleCategory:
        case kChocolateCategory: newPiece(kitchen, c, k); break;
        case kFruitCategory: fruitHint(kitchen); break;
        case kCandleCategory:
            kitchen.cake().candle = k;
            candle->setVisible(true);
            candle->setTexture(numbered("cake_p6_apply_candle_%d.png", k));
            categoryDone[c] = 1;
            kitchen.ToolComplete_Par(candle->getPosition());
            break;
        default: break;
    }
}

bool DecorationStage::pressDone(StageServices& kitchen, const StageTouch& touch) {
    if (!itemDoneButton->getBoundingBox().containsPoint(touch.inWork)) return false;
    if (itemDoneButton->getNumberOfRunningActions() > 0) return false;

    play(kDoneSound);
    itemScroll->setTouchEnabled(false);
    const float scale = layoutScale();
    itemDoneButton->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kDonePressSeconds, static_cast<float>(scale * kDonePressedScale)),
        engine::ScaleTo::create(kDonePressSeconds, scale), engine::ScaleTo::create(kDonePressSeconds, 0)));

    kitchen.lockWhile(engine::Sequence::create({
        engine::DelayTime::create(kDoneBeforeStrip),
        engine::CallFunc::create([this, &kitchen] {
            resizeStrip(kCategoryStripWidth);
            for (int c = 1; c <= kCategories; ++c) {
                categoryButtons[c]->runAction(engine::ScaleTo::create(kButtonsGoSeconds, layoutScale()));
                for (int k = 1; k <= itemCount(c); ++k) itemButtons[c][k]->setScale(0);
            }
            sidePanelLeave(kitchen);
        }),
        engine::DelayTime::create(kBeforeSlide),
        engine::CallFunc::create([this] { itemScroll->setContentOffsetInDuration({0, kOpenStripY}, kStripSlideSeconds); }),
        engine::DelayTime::create(kSlideLock),
        engine::CallFunc::create([this, &kitchen] {
            step = Step::AfterDone;
            openCategory = 0;
            itemScroll->setTouchEnabled(true);
        }),
    }));
    return true;
}

// ================================================================== colour painting

void DecorationStage::paint(StageServices& kitchen, const StageTouch& touch) {
    if (!fingerSquare(touch.finger).intersectsRect(colourCake->getBoundingBox())) return;
    LevelRateCount = 1;
    kitchen.draw_color_RT(touch.movedTo, touch.movedFrom, 0, 0);

    if (++colourStrokes % kStrokesPerColour != 0) return;
    // The colour is painted in everywhere; painting waits for the next colour. The rub sound
    // stops with its timer, so that the next colour's first stroke starts it again.
    kitchen.clearCover();
    categoryDone[kColourCategory] = 1;
    selectedItem[kColourCategory] = 0;
    tableCover->stopAllActions();
    engine::Audio::instance().stopAllEffects();
    kitchen.ToolComplete_Par(colourCake->getPosition());
}

// ================================================================== completion

void DecorationStage::CheckToolDone(StageServices& kitchen) {
    for (int c = 1; c <= kCategories; ++c)
        if (categoryDone[c] != 1) return;
    kitchen.unscheduleKey(kCheckToolDoneKey);
    kitchen.viewComplete();
    kitchen.enableNext();
}
