// The decoration stage played with touches through the headless game: what counts as a tap on
// the item panel, each category's strip of items, the table, topping and candle choices, the
// colour painted in stroke by stroke, the pieces with their side panel, the fruit, Done, and
// the completion that enables Next.

#include "kitchen/DecorationStage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>

#include "Art.hpp"
#include "Cake.hpp"

#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "engine/render/Texture2D.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/StageMoves.hpp"
#include "tests/kitchen/ByHand.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::near;

namespace {

using engine::Vec2;
using D = DecorationStage;

constexpr const char* kTapSound = "Tap Button.mp3";
// The panel is down and the entry lock (1.7 s) over.
constexpr double kPanelReady = 1.8;
// A category opens in 1.3 s and Done grows in 0.3 s more; Done closes one in 1.4 s; the side
// panel's entry locks 0.8 s.
constexpr double kCategoryOpens = 1.7;
constexpr double kDoneCloses = 1.5;
constexpr double kSidePanelComes = 0.9;
// On the table in front of the cake and far from it: no piece, panel or cake there.
constexpr Vec2 kBesideTheCake{100, 250};

class DecorationStageTest : public kitchentest::StagePlay {
protected:
    void SetUp() override { begin(1, 1); }
    void begin(int fruit, int shape, std::uint32_t seed = 1) {
        run_.reset();
        start({.online = false, .seed = seed});
        if (HasFatalFailure()) return;
        theCake().fruit = fruit;
        theCake().shape = shape;
        kitchen = enter(Stage::Decoration);
        ASSERT_NE(kitchen, nullptr);
        deco = kitchen->stageAs<DecorationStage>();
        trace = {kitchen->toolStep()};
        until(kPanelReady);
    }

    // ------------------------------------------------------------ where things are
    // The kitchen-space centre of a node's box, wherever it hangs.
    Vec2 at(const engine::Node* node) const {
        const engine::Rect box = node->getBoundingBox();
        return kitchen->convertToNodeSpace(node->getParent()->convertToWorldSpace({box.midX(), box.midY()}));
    }
    engine::ScrollView* strip() const { return deco->itemScroll; }
    // The strip's window in kitchen space (x only: the strip scrolls sideways).
    float viewLeft() const { return kitchen->convertToNodeSpace(strip()->convertToWorldSpace({0, 0})).x; }
    float viewRight() const {
        return kitchen->convertToNodeSpace(strip()->convertToWorldSpace({strip()->getViewSize().width, 0})).x;
    }
    // Drags the strip until the node stands inside its window, as a child would.
    void bringIntoView(const engine::Node* node) {
        for (int tries = 0; tries < 4; ++tries) {
            const float x = at(node).x;
            const float left = viewLeft() + 20, right = viewRight() - 20;
            if (x >= left && x <= right) return;
            const float shift = x < left ? left - x : right - x;
            const Vec2 from{(viewLeft() + viewRight()) / 2, at(node).y};
            down(from);
            for (int i = 1; i <= 10; ++i) move(from + Vec2{shift * static_cast<float>(i) / 10, 0});
            up(from + Vec2{shift, 0});
            ASSERT_TRUE(waitUntil([this] { return !strip()->isMoving(); }, 3));
        }
        FAIL() << node->getName() << " never came into the strip's window";
    }
    engine::Sprite* category(int c) const { return deco->categoryButtons[c]; }
    engine::Sprite* item(int c, int k) const { return deco->itemButtons[c][k]; }
    engine::Sprite* sideButton(int n) const { return deco->sidePanelButtons[n]; }
    engine::Sprite* piece(int tag) const { return dynamic_cast<engine::Sprite*>(kitchen->getChildByTag(tag)); }
    engine::Sprite* nextButton() const { return kitchen->stepPanel->nextButton; }
    int sounds(const char* name) const { return run_->count("sound", "name", name); }

    // ------------------------------------------------------------ the stage's moves
    void open(int c) {
        bringIntoView(category(c));
        tap(at(category(c)));
        ASSERT_EQ(deco->openCategory, c) << "category " << c << " did not open";
        wait(kCategoryOpens);
    }
    void choose(int k) {
        const int c = deco->openCategory;
        bringIntoView(item(c, k));
        tap(at(item(c, k)));
    }
    void done() {
        tap(at(deco->itemDoneButton));
        wait(kDoneCloses);
    }
    void pressSide(int n) {
        tap(at(sideButton(n)));
        wait(0.45);  // the button's bounce
    }
    // A piece of item k of the open category (4 or 5), grown in, with the side panel in.
    void makePiece(int k) {
        choose(k);
        wait(kSidePanelComes);
    }
    // A drag of a piece from where it is to `to`, in ten moves.
    void dragPiece(const engine::Sprite* p, Vec2 to) {
        const Vec2 from = p->getPosition();
        down(from);
        for (int i = 1; i <= 10; ++i) move(from + (to - from) * (static_cast<float>(i) / 10));
        up(to);
    }
    // The rub strokes of a finger going to and fro across the colour cake's middle.
    void rub(int strokes) {
        const engine::Rect cake = deco->colourCake->getBoundingBox();
        const float y = cake.midY();
        const Vec2 left{cake.minX() + 40, y}, right{cake.maxX() - 70, y};
        down(left);
        for (int s = 0; s < strokes; ++s) {
            const float t = static_cast<float>(s % 20 + 1) / 20;
            move((s / 20) % 2 == 0 ? left + (right - left) * t : right + (left - right) * t);
        }
        up(kitchen->handedTouch.finger);
    }

    // Every category used, the colour painted in, except those in `skip`.
    void useCategories(const std::vector<int>& skip) {
        auto skipped = [&skip](int c) { return std::find(skip.begin(), skip.end(), c) != skip.end(); };
        for (int c = 1; c <= D::kCategories; ++c) {
            if (skipped(c)) continue;
            open(c);
            choose(3);
            wait(0.5);
            if (c == D::kColourCategory) rub(100);
            if (c == D::kFruitCategory) tap(deco->colourCake->getPosition());
            if (c == D::kSprinkleCategory || c == D::kChocolateCategory) wait(kSidePanelComes);
            done();
        }
    }

    DecorationStage* deco = nullptr;
};

// ================================================================== the item panel

TEST_F(DecorationStageTest, PanelComesDownAtTheEndOfTheEntryWithTheSevenCategories) {
    EXPECT_TRUE(near(deco->itemPanelLayer->getPosition(), {0, 0}));
    EXPECT_FLOAT_EQ(deco->tableCover->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(deco->tableCake->getScale(), 1.0f);
    EXPECT_EQ(sounds("Panel Entry.mp3"), 1);
    EXPECT_EQ(strip()->getContentSize().width, 987);
    for (int c = 1; c <= D::kCategories; ++c) {
        EXPECT_TRUE(near(category(c)->getPosition(), {141.0f * static_cast<float>(c) - 55, 90})) << c;
        EXPECT_EQ(category(c)->getTag(), 1000 + c);
    }
    // The colour category shows the cake's own shape.
    EXPECT_EQ(category(2)->getFileName(), "cake_p6_panel_item_2_1.png");
    EXPECT_EQ(deco->itemDoneButton->getScale(), 0.0f);
}

TEST_F(DecorationStageTest, ALiftLessThan10FromWhereTheFingerWentDownIsATap) {
    const struct {
        Vec2 lift;
        bool opens;
    } cases[] = {{{9, 0}, true}, {{0, -9}, true}, {{10, 0}, false}, {{6, 8}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lifted " << c.lift.x << ", " << c.lift.y << " away");
        begin(1, 1);
        const Vec2 from = at(category(3));
        down(from);
        up(from + c.lift);
        EXPECT_EQ(deco->openCategory, c.opens ? 3 : 0);
        EXPECT_EQ(sounds(kTapSound), c.opens ? 1 : 0);
    }
}

TEST_F(DecorationStageTest, ACategoryLetsItsItemsSlideInFromTheRightWithTheirSpacing) {
    const struct {
        int category, items;
        float first, spacing, width;
    } cases[] = {
        {1, 10, 80, 140, 1410}, {3, 10, 100, 200, 2035}, {6, 8, 80, 140, 1128}, {7, 10, 80, 140, 1410},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.category);
        begin(1, 3);
        bringIntoView(category(c.category));
        tap(at(category(c.category)));
        wait(0.25);
        // The strip is off to the right by the window's width less its height, then slides in.
        EXPECT_EQ(strip()->getContentSize().width, c.width);
        EXPECT_TRUE(near(strip()->getContentOffset(), {420, -10}));
        for (int k = 1; k <= D::kMaxItems; ++k) {
            engine::Sprite* it = item(c.category, k);
            if (k > c.items) {
                EXPECT_EQ(it, nullptr);
                continue;
            }
            EXPECT_TRUE(near(it->getPosition(), {c.first + c.spacing * static_cast<float>(k - 1), 90})) << k;
            EXPECT_EQ(it->getTag(), 2000 * c.category + k);
            EXPECT_FLOAT_EQ(it->getScale(), 1.0f);
            EXPECT_EQ(deco->itemLockBadges[c.category][k] != nullptr, k % 2 == 0) << k;
        }
        EXPECT_FLOAT_EQ(category(1)->getScale(), 0.0f);
        wait(kCategoryOpens - 0.25);
        EXPECT_TRUE(near(strip()->getContentOffset(), {0, -10}));
        EXPECT_FLOAT_EQ(deco->itemDoneButton->getScale(), 1.0f);
        EXPECT_TRUE(strip()->isTouchEnabled());
    }
}

TEST_F(DecorationStageTest, DoneBringsTheCategoriesBackAndHidesEveryItem) {
    open(3);
    choose(2);
    done();
    EXPECT_EQ(deco->openCategory, 0);
    EXPECT_EQ(kitchen->toolStep(), 100);
    EXPECT_EQ(strip()->getContentSize().width, 987);
    EXPECT_TRUE(near(strip()->getContentOffset(), {0, -10}));
    EXPECT_FLOAT_EQ(category(5)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(item(3, 2)->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(deco->itemDoneButton->getScale(), 0.0f);
    EXPECT_EQ(sounds("general_button3.mp3"), 1);
    // The chosen topping stays; another category opens as before.
    EXPECT_TRUE(deco->cakeTopping->isVisible());
    open(7);
}

TEST_F(DecorationStageTest, TheItemsOfEveryCategoryAreFreeThoughTheEvenOnesCarryABadge) {
    open(1);
    EXPECT_EQ(deco->itemLockBadges[1][2]->getOpacity(), 0);
    choose(2);
    EXPECT_EQ(theCake().table, 2);
    EXPECT_FALSE(isVideoPopup);
}

// ================================================================== table, topping, candle

TEST_F(DecorationStageTest, TableAndCandleKeepTheLastChoiceAndTheChosenItemWiggles) {
    open(1);
    choose(4);
    wait(0.3);
    choose(2);
    EXPECT_EQ(theCake().table, 2);
    EXPECT_EQ(deco->tableCover->getFileName(), "cake_p6_tableapply_1_2.png");
    // Only the last choice wiggles; the one before stands straight again.
    EXPECT_EQ(item(1, 4)->getRotation(), 0.0f);
    EXPECT_EQ(item(1, 4)->getNumberOfRunningActions(), 0u);
    wait(0.5);
    EXPECT_NEAR(item(1, 2)->getRotation(), -3.0f, 0.01f);
    wait(0.5);
    EXPECT_NEAR(item(1, 2)->getRotation(), 3.0f, 0.01f);
    done();

    open(7);
    choose(9);
    wait(0.3);
    choose(5);
    EXPECT_EQ(theCake().candle, 5);
    EXPECT_TRUE(deco->candle->isVisible());
    EXPECT_EQ(deco->candle->getFileName(), "cake_p6_apply_candle_5.png");
    EXPECT_TRUE(near(kitchen->completionParticles->getPosition(), {384, 540}));
    EXPECT_EQ(deco->categoryDone[1], 1);
    EXPECT_EQ(deco->categoryDone[7], 1);
}

TEST_F(DecorationStageTest, ToppingAndCandleStandWhereTheShapeWantsThem) {
    const struct {
        int shape;
        Vec2 colourCake, topping, candle;
    } cases[] = {
        {1, {384, 414}, {384, 452}, {384, 540}}, {2, {385, 412}, {380, 425}, {384, 525}},
        {5, {384, 412}, {380, 442}, {384, 525}}, {6, {384, 412}, {387, 440}, {384, 525}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape);
        begin(2, c.shape);
        EXPECT_TRUE(near(deco->colourCake->getPosition(), c.colourCake));
        EXPECT_TRUE(near(deco->candle->getPosition(), c.candle));
        open(3);
        choose(6);
        EXPECT_TRUE(near(deco->cakeTopping->getPosition(), c.topping));
        EXPECT_EQ(deco->cakeTopping->getFileName(), "cake_p6_caketopping_" + std::to_string(c.shape) + "_6.png");
        EXPECT_EQ(item(3, 6)->getFileName(), "cake_p6_subpanel_item_3_" + std::to_string(c.shape) + "_6.png");
    }
}

// How far p lies inside the polygon: the distance to its nearest edge, negative outside.
double depthIn(const std::vector<assetgen::Point>& polygon, assetgen::Point p) {
    bool inside = false;
    double nearest = 1e18;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const assetgen::Point a = polygon[j], b = polygon[i];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return inside ? nearest : -nearest;
}

TEST_F(DecorationStageTest, EveryPieceOfEveryToppingStandsOnTheTopFaceOfItsShapesCake) {
    // Where each piece of a topping picture stands, carried through the sprites as the game
    // places them onto the cake's picture, must lie on the top face the cake picture is drawn
    // with, clear of its edge: not on the walls below it, not off the ends.
    constexpr double kClearOfTheEdge = 2;
    for (int shape = 1; shape <= 7; ++shape) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        begin(1, shape);
        open(3);
        choose(1);
        ASSERT_TRUE(deco->cakeTopping->isVisible());
        const engine::Size pic = deco->cakeTopping->getContentSize();
        for (engine::Sprite* cake : {deco->tableCake, deco->colourCake}) {
            SCOPED_TRACE(cake->getName());
            const engine::Size size = cake->getContentSize();
            const assetgen::Face face = assetgen::cakeFace(shape, 0, 0, size.width, size.height);
            const auto outline = assetgen::shapeOutline(shape, face.cx, face.cy, face.rx, face.ry);
            for (int k = 1; k <= D::itemCount(D::kToppingCategory); ++k) {
                std::vector<assetgen::Point> feet;
                cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pic.width),
                                                                      static_cast<int>(pic.height));
                cairo_t* cr = cairo_create(surface);
                assetgen::drawToppingPicture(cr, shape, k, pic.width, pic.height, &feet);
                cairo_destroy(cr);
                cairo_surface_destroy(surface);
                ASSERT_FALSE(feet.empty()) << "topping " << k;
                for (const assetgen::Point& foot : feet) {
                    // Picture pixels run down from the top; node space runs up.
                    const Vec2 world = deco->cakeTopping->convertToWorldSpace(
                        {static_cast<float>(foot.x), pic.height - static_cast<float>(foot.y)});
                    const Vec2 onCake = cake->convertToNodeSpace(world);
                    const assetgen::Point p{onCake.x, size.height - onCake.y};
                    EXPECT_GE(depthIn(outline, p), kClearOfTheEdge)
                        << "topping " << k << ": a piece at (" << p.x << ", " << p.y << ") of the cake picture";
                }
            }
        }
    }
}

// ================================================================== colour

TEST_F(DecorationStageTest, HundredStrokesPaintAColourInAndTheNextColourLayersOnIt) {
    const engine::Rect cake = deco->colourCake->getBoundingBox();
    const Vec2 onStroke{cake.midX(), cake.midY()};
    const Vec2 offStroke{cake.midX(), cake.maxY() - 30};  // on the cake's top, away from the rubbing
    auto cover = [this](Vec2 p) {
        return kitchen->paintTexture->readPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    auto alpha = [&cover](Vec2 p) { return cover(p) >> 24; };
    // The colour cake's own pixel at a kitchen point (its picture's rows run top down).
    auto colourAt = [this, cake](Vec2 p) {
        const engine::Texture2D* t = deco->colourCake->getTexture();
        return t->pixelAt(static_cast<int>(p.x - cake.minX()), t->getPixelsHigh() - 1 - static_cast<int>(p.y - cake.minY()));
    };

    open(2);
    EXPECT_EQ(alpha(onStroke), 0u);  // no colour yet: the cover is empty
    const int stopsBefore = run_->count("sound_stop", "all", true);
    choose(3);
    // The tap that chose keeps its sound: nothing was rubbing.
    EXPECT_EQ(run_->count("sound_stop", "all", true), stopsBefore);
    wait(0.1);
    // The cover now shows the cake as it was (cream) over the new colour.
    EXPECT_EQ(deco->colourCake->getFileName(), "cake_p6_colorcake_1_3.png");
    EXPECT_TRUE(deco->colourCake->isVisible());
    ASSERT_EQ(alpha(onStroke), 255u);
    ASSERT_EQ(alpha(offStroke), 255u);
    EXPECT_NE(cover(onStroke), colourAt(onStroke));

    rub(99);
    EXPECT_EQ(alpha(onStroke), 0u);
    EXPECT_EQ(alpha(offStroke), 255u);
    EXPECT_EQ(deco->categoryDone[2], 0);
    EXPECT_EQ(sounds("cream rub.mp3"), 1);
    EXPECT_EQ(LevelRateCount, 1);
    // A lifted finger stops the rub sound; the next stroke starts it again at once.
    EXPECT_EQ(deco->tableCover->getNumberOfRunningActions(), 0u);
    rub(1);
    EXPECT_EQ(sounds("cream rub.mp3"), 2);
    EXPECT_EQ(alpha(offStroke), 0u);
    EXPECT_EQ(deco->categoryDone[2], 1);
    EXPECT_EQ(deco->selectedItem[2], 0);
    EXPECT_TRUE(near(kitchen->completionParticles->getPosition(), deco->colourCake->getPosition()));

    // Painting has stopped until a colour is chosen again.
    rub(5);
    EXPECT_EQ(deco->colourStrokes, 100);
    EXPECT_EQ(sounds("cream rub.mp3"), 2);

    const std::uint32_t firstColour = colourAt(onStroke);
    choose(7);
    wait(0.1);
    EXPECT_EQ(deco->colourCake->getFileName(), "cake_p6_colorcake_1_7.png");
    EXPECT_EQ(deco->colourStrokes, 0);
    // The cover holds the first colour over the second.
    EXPECT_EQ(cover(onStroke), firstColour);
    EXPECT_NE(colourAt(onStroke), firstColour);
    rub(10);
    EXPECT_EQ(alpha(onStroke), 0u);
    EXPECT_EQ(alpha(offStroke), 255u);
}

// ================================================================== completion

TEST_F(DecorationStageTest, SixCategoriesDoNotEnableNextAndTheSeventhDoesWithinASecond) {
    useCategories({D::kCandleCategory});
    wait(2.0);
    EXPECT_FLOAT_EQ(nextButton()->getScale(), 0.0f);
    EXPECT_EQ(sounds("PARTICLE2.mp3"), 0);

    open(7);
    choose(1);
    EXPECT_TRUE(waitUntil([this] { return nextButton()->getScale() > 0; }, 1.0 + 2 * kitchentest::kFrame));
    EXPECT_EQ(sounds("PARTICLE2.mp3"), 1);
    // The player may go on decorating.
    choose(6);
    EXPECT_EQ(theCake().candle, 6);
    wait(2.0);
    EXPECT_EQ(sounds("PARTICLE2.mp3"), 1);
}

// ================================================================== sprinkles and chocolates

TEST_F(DecorationStageTest, NewPiecesLandAlongTheCakeTopAndBringTheSidePanelIn) {
    open(4);
    float lowest = 1e9f, highest = -1e9f;
    for (int n = 1; n <= 12; ++n) {
        choose(n % 10 + 1);
        engine::Sprite* p = piece(D::kSprinkleTagBase + n);
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(p->getName(), "sprinklePieces[" + std::to_string(n) + "]");
        EXPECT_EQ(p->getPositionY(), 430);
        EXPECT_GE(p->getPositionX(), 308);
        EXPECT_LT(p->getPositionX(), 455);
        lowest = std::min(lowest, p->getPositionX());
        highest = std::max(highest, p->getPositionX());
        wait(n == 1 ? kSidePanelComes : 0.25);
        EXPECT_FLOAT_EQ(p->getScale(), 0.5f);
    }
    // Over the whole of the range, not just its left half.
    EXPECT_LT(lowest, 350);
    EXPECT_GT(highest, 410);
    EXPECT_EQ(deco->sprinkleCount, 12);
    EXPECT_EQ(deco->activeSprinkle, 12);
    EXPECT_EQ(deco->sidePanelLayer->getPositionX(), 0.0f);
    EXPECT_EQ(sounds("Panel Entry.mp3"), 2);
    EXPECT_TRUE(deco->sprinkleIcon->isVisible());
    EXPECT_EQ(deco->sprinkleIcon->getFileName(), "cake_p6_apply_sprinkle_3.png");
    EXPECT_EQ(deco->categoryDone[4], 1);

    // Chocolates take over the icon; Done sends the panel out.
    done();
    EXPECT_EQ(deco->sidePanelLayer->getPositionX(), 768.0f);
    EXPECT_EQ(sounds("Panel Exit.mp3"), 1);
    open(5);
    makePiece(2);
    EXPECT_EQ(deco->sidePanelLayer->getPositionX(), 0.0f);
    EXPECT_FALSE(deco->sprinkleIcon->isVisible());
    EXPECT_TRUE(deco->chocolateIcon->isVisible());
    EXPECT_EQ(piece(D::kChocolateTagBase + 1)->getFileName(), "cake_p6_apply_chocolate_2.png");
}

TEST_F(DecorationStageTest, GrowStopsOnceTheScalePasses1AndShrinkOnceItIsBelowHalf) {
    open(5);
    makePiece(1);
    engine::Sprite* p = piece(D::kChocolateTagBase + 1);
    for (int i = 0; i < 8; ++i) pressSide(5);
    EXPECT_GT(p->getScaleX(), 1.0f);
    EXPECT_LE(p->getScaleX(), 1.1f + 1e-5f);
    EXPECT_FLOAT_EQ(p->getScaleY(), p->getScaleX());
    for (int i = 0; i < 10; ++i) pressSide(6);
    EXPECT_LT(p->getScaleX(), 0.5f);
    EXPECT_GE(p->getScaleX(), 0.4f - 1e-5f);

    pressSide(2);
    pressSide(2);
    pressSide(3);
    EXPECT_NEAR(p->getRotation(), 3.0f, 1e-4f);
}

TEST_F(DecorationStageTest, DeletingTheNewestShowsThePieceBeforeItAndTheFreedNumberIsReused) {
    open(4);
    makePiece(2);
    makePiece(5);
    makePiece(7);
    pressSide(7);
    EXPECT_EQ(piece(D::kSprinkleTagBase + 3), nullptr);
    EXPECT_EQ(deco->sprinkleCount, 2);
    EXPECT_EQ(deco->sprinkleIcon->getFileName(), "cake_p6_apply_sprinkle_5.png");

    makePiece(9);
    EXPECT_EQ(piece(D::kSprinkleTagBase + 3)->getFileName(), "cake_p6_apply_sprinkle_9.png");
    EXPECT_EQ(piece(D::kSprinkleTagBase + 3)->getName(), "sprinklePieces[3]");
    for (int i = 0; i < 3; ++i) pressSide(7);
    EXPECT_EQ(deco->sprinkleCount, 0);
    EXPECT_FALSE(deco->sprinkleIcon->isVisible());
    pressSide(7);  // nothing left: nothing happens
    EXPECT_EQ(deco->sprinkleCount, 0);
    // Turning acts on a piece that is gone: nothing happens either.
    pressSide(2);
    EXPECT_EQ(piece(D::kSprinkleTagBase + 3), nullptr);
}

TEST_F(DecorationStageTest, APieceFollowsTheFingerOnlyInsideTheBandOverTheCake) {
    // The band: 250 × 95 from (centre.x − 100, centre.y − 30) of the colour cake, from (284, 384)
    // for shape 1; the finger's 30 × 30 square only has to meet it.
    open(4);
    makePiece(1);
    engine::Sprite* first = piece(D::kSprinkleTagBase + 1);
    dragPiece(first, {300, 400});
    EXPECT_TRUE(near(first->getPosition(), {300, 400}));
    EXPECT_EQ(first->getLocalZOrder(), 3);
    EXPECT_EQ(kitchen->toolStep(), 0);
    EXPECT_EQ(std::vector<int>(trace.end() - 2, trace.end()), (std::vector<int>{1, 0}));

    // Where pieces overlap, the newest is taken.
    makePiece(2);
    engine::Sprite* second = piece(D::kSprinkleTagBase + 2);
    const Vec2 from = second->getPosition();
    down(from);
    EXPECT_EQ(deco->activeSprinkle, 2);
    EXPECT_EQ(second->getLocalZOrder(), 5);
    move({520, 440});
    // Out past the band's right edge (534) the piece stays where it last was inside.
    move({600, 440});
    move({650, 600});
    EXPECT_TRUE(near(second->getPosition(), {520, 440}));
    up({650, 600});
    EXPECT_TRUE(near(second->getPosition(), {520, 440}));
    EXPECT_EQ(second->getLocalZOrder(), 3);
    EXPECT_TRUE(near(first->getPosition(), {300, 400}));

    // Taking the first again shows it on the icon.
    down(first->getPosition());
    EXPECT_EQ(deco->activeSprinkle, 1);
    EXPECT_EQ(deco->sprinkleIcon->getFileName(), "cake_p6_apply_sprinkle_1.png");
    up(first->getPosition());
}

TEST_F(DecorationStageTest, ATapBesideThePiecesTakesNoneAndDoneStopsPickUpsUntilANewPiece) {
    open(5);
    makePiece(1);
    const int taps = sounds(kTapSound);
    down(kBesideTheCake);
    EXPECT_EQ(kitchen->toolStep(), 0);
    up(kBesideTheCake);
    EXPECT_EQ(sounds(kTapSound), taps);

    done();
    open(5);
    engine::Sprite* p = piece(D::kChocolateTagBase + 1);
    down(p->getPosition());
    EXPECT_EQ(kitchen->toolStep(), 100);
    up(p->getPosition());
    makePiece(3);
    down(p->getPosition());
    EXPECT_EQ(kitchen->toolStep(), 1);
}

TEST_F(DecorationStageTest, DisabledToolsIgnoreTapsWhileButtonOneStillWorks) {
    open(4);
    makePiece(1);
    engine::Sprite* p = piece(D::kSprinkleTagBase + 1);
    pressSide(1);
    EXPECT_EQ(deco->sidePanelBack->getOpacity(), 254);
    EXPECT_EQ(sideButton(1)->getFileName(), "nailinner_panelbtn_1_1.png");
    for (int n : {2, 3, 5, 6, 7}) EXPECT_EQ(sideButton(n)->getOpacity(), 150) << n;
    EXPECT_EQ(sideButton(4)->getOpacity(), 255);

    const int taps = sounds(kTapSound);
    for (int n : {2, 5, 7}) pressSide(n);
    EXPECT_EQ(sounds(kTapSound), taps);
    EXPECT_EQ(p->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(p->getScale(), 0.5f);
    EXPECT_EQ(deco->sprinkleCount, 1);

    pressSide(1);
    EXPECT_EQ(deco->sidePanelBack->getOpacity(), 255);
    EXPECT_EQ(sideButton(1)->getFileName(), "nailinner_panelbtn_1.png");
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(sideButton(n)->getOpacity(), 255) << n;
    pressSide(2);
    EXPECT_NEAR(p->getRotation(), 3.0f, 1e-4f);
}

TEST_F(DecorationStageTest, TheLockBelongsToThePieceItWasSetOn) {
    // A sprinkle locked, then a chocolate: the chocolate comes with its tools free.
    open(4);
    makePiece(1);
    engine::Sprite* sprinkle = piece(D::kSprinkleTagBase + 1);
    dragPiece(sprinkle, {300, 400});
    pressSide(1);
    EXPECT_TRUE(deco->isLocked(sprinkle));
    done();
    open(5);
    makePiece(1);
    engine::Sprite* chocolate = piece(D::kChocolateTagBase + 1);
    EXPECT_FALSE(deco->isLocked(chocolate));
    EXPECT_EQ(deco->sidePanelBack->getOpacity(), 255);
    EXPECT_EQ(sideButton(1)->getFileName(), "nailinner_panelbtn_1.png");
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(sideButton(n)->getOpacity(), 255) << n;
    pressSide(5);
    pressSide(2);
    EXPECT_FLOAT_EQ(chocolate->getScale(), 0.6f);
    EXPECT_NEAR(chocolate->getRotation(), 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(sprinkle->getScale(), 0.5f);
    EXPECT_EQ(sprinkle->getRotation(), 0.0f);
    done();

    // Back among the sprinkles: a new one is free; taking the first shows its lock again, and
    // the tools leave it as it is.
    open(4);
    makePiece(2);
    engine::Sprite* second = piece(D::kSprinkleTagBase + 2);
    EXPECT_EQ(deco->sidePanelBack->getOpacity(), 255);
    dragPiece(second, {520, 440});
    tap({300, 400});
    ASSERT_EQ(deco->activeSprinkle, 1);
    EXPECT_TRUE(deco->isLocked(sprinkle));
    EXPECT_EQ(deco->sidePanelBack->getOpacity(), 254);
    EXPECT_EQ(sideButton(1)->getFileName(), "nailinner_panelbtn_1_1.png");
    pressSide(5);
    pressSide(2);
    EXPECT_FLOAT_EQ(sprinkle->getScale(), 0.5f);
    EXPECT_EQ(sprinkle->getRotation(), 0.0f);
    EXPECT_TRUE(deco->isLocked(sprinkle));
    // Freed, it turns again.
    pressSide(1);
    pressSide(2);
    EXPECT_NEAR(sprinkle->getRotation(), 3.0f, 1e-4f);
}

// ================================================================== fruit

TEST_F(DecorationStageTest, FruitGoesWhereTheCakeIsTappedAndTheHintShowsOncePerVisit) {
    open(6);
    choose(4);
    wait(0.6);
    EXPECT_EQ(deco->itemPanel->getOpacity(), 254);
    EXPECT_GT(kitchen->handHint->getOpacity(), 0);
    EXPECT_EQ(deco->categoryDone[6], 0);

    // Beside the cake: nothing; the 30 × 30 square at the finger must meet the cake's box.
    const engine::Rect cake = deco->colourCake->getBoundingBox();
    const int taps = sounds(kTapSound);
    for (Vec2 beside : {Vec2{cake.minX() - 31, cake.midY()}, Vec2{cake.midX(), cake.maxY() + 1}, kBesideTheCake}) {
        tap(beside);
    }
    EXPECT_EQ(deco->fruitCount, 0);
    EXPECT_EQ(sounds(kTapSound), taps);

    tap({cake.minX() - 29, cake.midY()});
    tap(deco->colourCake->getPosition());
    EXPECT_EQ(deco->fruitCount, 2);
    engine::Sprite* second = piece(D::kFruitTagBase + 2);
    EXPECT_EQ(second->getFileName(), "cake_p6_apply_fruit_4.png");
    EXPECT_EQ(second->getName(), "fruitPieces[2]");
    EXPECT_TRUE(near(second->getPosition(), deco->colourCake->getPosition()));
    wait(0.3);
    EXPECT_FLOAT_EQ(second->getScale(), 1.0f);
    EXPECT_EQ(deco->itemPanel->getOpacity(), 253);
    EXPECT_EQ(kitchen->handHint->getOpacity(), 0);
    EXPECT_EQ(deco->categoryDone[6], 1);

    // Another fruit, another visit to the category: no hint again.
    choose(7);
    done();
    open(6);
    choose(1);
    wait(0.6);
    EXPECT_EQ(kitchen->handHint->getOpacity(), 0);
    tap(deco->colourCake->getPosition());
    EXPECT_EQ(piece(D::kFruitTagBase + 3)->getFileName(), "cake_p6_apply_fruit_1.png");
}

// ================================================================== autoplay

struct Cake {
    int fruit, shape;
};

class DecorationAutoplay : public DecorationStageTest, public ::testing::WithParamInterface<Cake> {
protected:
    void SetUp() override { begin(GetParam().fruit, GetParam().shape, 7); }
};

TEST_P(DecorationAutoplay, UsesEveryCategoryAndPressesNext) {
    platform::AutoplayRegistry registry;
    platform::addDecorationStageMoves(registry);
    const platform::AutoplayMoves* moves = registry.find(run_->screen().key());
    ASSERT_NE(moves, nullptr) << run_->screen().key();

    platform::AutoplayChoices choices{.fruit = GetParam().fruit, .shape = GetParam().shape, .table = 4, .candle = 9};
    platform::AutoplayPlayer player(run_->driver(), choices, 3);
    EXPECT_EQ((*moves)(player), platform::AutoplayResult::Continue);
    EXPECT_FALSE(player.failed()) << player.error();
    EXPECT_EQ(theCake().table, 4);
    EXPECT_EQ(theCake().candle, 9);
    EXPECT_EQ(sounds("PARTICLE2.mp3"), 1);
    EXPECT_GE(sounds("cream rub.mp3"), 1);
    run_->run(0.5);
    EXPECT_EQ(run_->screen().key(), "Tortivo/7");
}

INSTANTIATE_TEST_SUITE_P(Cakes, DecorationAutoplay, ::testing::Values(Cake{1, 1}, Cake{3, 4}, Cake{5, 7}),
                         [](const auto& info) {
                             return "Fruit" + std::to_string(info.param.fruit) + "Shape" + std::to_string(info.param.shape);
                         });

}  // namespace

// ================================================================== by hand

// Every category used by a child's finger from what the screen shows, on every shape's cake:
// the category's card tapped at its middle (the strip swiped while it is out of the window),
// the first item tapped, the colour rubbed in circles over the cake as drawn, the fruit put
// where the hand points, Done tapped; until Next lights.
class DecorationStageByHand : public kitchentest::ByHand, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        start({.online = false});
        if (HasFatalFailure()) return;
        theCake().fruit = 1;
        theCake().shape = GetParam();
        kitchen = enter(Stage::Decoration);
        ASSERT_NE(kitchen, nullptr);
        deco = kitchen->stageAs<DecorationStage>();
        trace = {kitchen->toolStep()};
    }
    // The strip stands still and takes taps.
    bool stripReady() const { return deco->itemScroll->isTouchEnabled() && !deco->itemScroll->isMoving(); }
    void tapCard(const engine::Sprite* card) {
        const engine::ScrollView* strip = deco->itemScroll;
        auto windowX = [&](float x) { return kitchen->convertToNodeSpace(strip->convertToWorldSpace({x, 0})).x; };
        for (int swipes = 0; swipes < 4; ++swipes) {
            const Vec2 at = drawnCentre(card);
            const float left = windowX(0), right = windowX(strip->getViewSize().width);
            if (at.x >= left + 50 && at.x <= right - 50) break;
            const Vec2 from{(left + right) / 2, at.y};
            slide(from, from + Vec2{at.x > right - 50 ? -250.0f : 250.0f, 0}, 0.5);
            ASSERT_TRUE(waitUntil([strip] { return !strip->isMoving(); }, 3));
        }
        tap(drawnCentre(card));
    }
    bool nextLit() const { return kitchen->stepPanel->nextButton->getScale() > 0; }
    DecorationStage* deco = nullptr;
};

TEST_P(DecorationStageByHand, AChildUsesEveryCategoryTappingWhatIsShownUntilNextLights) {
    ASSERT_TRUE(waitUntil([this] { return stripReady() && deco->itemPanelLayer->getNumberOfRunningActions() == 0; }, 4));
    for (int c = 1; c <= D::kCategories; ++c) {
        SCOPED_TRACE(testing::Message() << "category " << c);
        wait(0.3);
        tapCard(deco->categoryButtons[c]);
        ASSERT_TRUE(waitUntil([this] { return stripReady() && deco->itemDoneButton->getNumberOfRunningActions() == 0 &&
                                              deco->itemDoneButton->getScale() > 0; }, 3))
            << "the category opens";
        tapCard(deco->itemButtons[c][1]);
        if (HasFatalFailure()) return;
        wait(0.5);
        if (c == D::kColourCategory) {
            // Circles over the cake as it is drawn, until the colour is in.
            const Vec2 cake = drawnCentre(deco->tableCake);
            down(cake + Vec2{80, 0});
            circle(cake, 80, 3);
            up(cake + Vec2{80, 0});
        } else if (c == D::kFruitCategory) {
            ASSERT_TRUE(tapTheHand(3)) << "the hand shows where the fruit goes";
        } else if (c == D::kSprinkleCategory || c == D::kChocolateCategory) {
            wait(1.0);  // the side panel comes
        }
        EXPECT_EQ(deco->categoryDone[c], 1) << "the category is used";
        tap(drawnCentre(deco->itemDoneButton));
        ASSERT_TRUE(waitUntil([this] { return deco->openCategory == 0 && stripReady(); }, 3)) << "Done";
    }
    EXPECT_TRUE(waitUntil([this] { return nextLit(); }, 2.5)) << "Next is lit";
}

INSTANTIATE_TEST_SUITE_P(Shapes, DecorationStageByHand, ::testing::Range(1, 8),
                         [](const auto& info) { return "Shape" + std::to_string(info.param); });
