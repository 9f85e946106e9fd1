// The fruit stage played with touches through the headless game: every fruit from the choice to
// Next, what counts as a choice on the strip, the watermelon's wedges, the banana's peel, the
// knife's cuts and releases, the bowl's entry and the drop.

#include "kitchen/FruitStage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/Layout.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/StageMoves.hpp"
#include "tests/kitchen/ByHand.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::near;

namespace {

using engine::Vec2;

constexpr int kLocked = StepGate::kLockedNumber;
constexpr const char* kTapSound = "Tap Button.mp3";
constexpr const char* kCutSound = "knife_cut.mp3";

// Kitchen-space points (the design ratios are 1 on the test's 768 × 1024 screen).
// The panel is down and the entry lock over.
constexpr double kPanelReady = 5.0;
// On the banana's right end, where the peel is taken.
constexpr Vec2 kPeelTap{460, 310};
// The knife is held by its edge (the probe): it is under the finger.
constexpr Vec2 kTipFromFinger{0, 0};
// The probe over the pieces is this far above the finger.
constexpr float kProbeAboveFinger = 90;
// Well away from every mark, the bowl and the hand over it.
constexpr Vec2 kAwayFinger{150, 700};

// The watermelon's wedges in their pile overlap; each of these points lies on one wedge and
// on none above it, so it takes that wedge whatever is still in the pile.
constexpr Vec2 kWedgePile[] = {{}, {390, 313}, {382, 290}, {379, 303}, {376, 299}};
constexpr Vec2 kOnlyOnWedge[] = {{}, {440, 350}, {382, 249}, {433, 346}, {376, 299}};
constexpr Vec2 kWedgePlace[] = {{}, {380, 347}, {336, 313}, {323, 278}, {472, 298}};
// On each wedge in its place, clear of the pile.
constexpr Vec2 kOnPlacedWedge[] = {{}, {380, 380}, {290, 300}, {280, 250}, {500, 298}};

class FruitStageTest : public kitchentest::StagePlay {
protected:
    void SetUp() override {
        start({.online = false});
        if (HasFatalFailure()) return;
        kitchen = enter(Stage::Fruit);
        ASSERT_NE(kitchen, nullptr);
        fruit = kitchen->stageAs<FruitStage>();
        trace = {kitchen->toolStep()};
    }
    // A fresh game at the start of the stage, for each case of a table.
    void restart() {
        run_.reset();
        kitchen = nullptr;
        fruit = nullptr;
        SetUp();
    }



    // A point of the strip's content (the items' own space), in kitchen space.
    Vec2 onStrip(Vec2 content) const {
        return kitchen->convertToNodeSpace(fruit->fruitScroll->getContainer()->convertToWorldSpace(content));
    }
    // The centre of item d, moved by dx along the strip.
    Vec2 onItem(int d, float dx = 0) const { return onStrip(fruit->fruitPanelItems[d]->getPosition() + Vec2{dx, 0}); }
    // The point of item d nearest its centre that the strip's window shows (the banana shows
    // only its left edge until the strip is scrolled).
    Vec2 onShownItem(int d) const {
        const engine::ScrollView* strip = fruit->fruitScroll;
        const float left = -strip->getContentOffset().x, right = left + strip->getViewSize().width;
        Vec2 at = fruit->fruitPanelItems[d]->getPosition();
        at.x = std::clamp(at.x, left + 15, right - 15);
        return onStrip(at);
    }

    int step() const { return kitchen->toolStep(); }
    int sounds(const char* name) const { return run_->count("sound", "name", name); }
    engine::Sprite* nextButton() const { return kitchen->stepPanel->nextButton; }
    engine::Sprite* piece(int k, int l) const { return fruit->fruitPieces[k][l]; }
    engine::Sprite* mark(int k, int l) const { return fruit->cutMarks[k][l]; }
    Vec2 hand() const { return kitchen->handHint->getPosition(); }

    // ------------------------------------------------------------ the stage's moves
    void choose(int d) {
        until(kPanelReady);
        tap(onShownItem(d));
    }
    // Two moves of one leftward swipe: the first half peels, the second finishes.
    void peel() {
        down(kPeelTap);
        move(kPeelTap - Vec2{100, 0});
        move(kPeelTap - Vec2{140, 0});
        up(kPeelTap - Vec2{140, 0});
    }
    // The chosen fruit on the board and the knife in place beside it.
    void readyToCut(int k) {
        choose(k);
        if (k == 5) {
            wait(0.5);
            peel();
            wait(0.5);
        }
        wait(1.8);
        ASSERT_EQ(step(), 0) << "the knife is not ready";
    }
    // Where the knife is taken: in hand beside the board between cuts, else at rest.
    Vec2 knifeGrip() const {
        const Vec2 inHand = fruit->knifeInHand->getPosition();
        return near(inHand, kParkPosition) ? fruit->knifeTool->getPosition() : inHand;
    }
    // The finger that puts the knife's tip on the mark.
    Vec2 fingerOn(const engine::Sprite* m) const { return m->getPosition() - kTipFromFinger; }
    void cutAt(int k, int c) {
        down(knifeGrip());
        move(fingerOn(mark(k, c)));
        up(fingerOn(mark(k, c)));
        wait(0.7);
    }
    void cutAll(int k) {
        for (int c = 1; c <= FruitStage::cutsOf(k); ++c) cutAt(k, c);
    }
    void arrangeWatermelon(const std::vector<int>& order) {
        for (int l : order) {
            tap(kOnlyOnWedge[l]);
            wait(0.35);
        }
    }
    // The knife's last cut or the last wedge: the bowl is in and the pieces can be taken.
    void waitForPieces() { ASSERT_TRUE(waitUntil([this] { return step() == 2; }, 3.0)) << "the pieces never waited"; }
    Vec2 piecesGrip(int k) const { return piece(k, 1)->getPosition(); }
    // The finger whose probe meets the hand over the bowl.
    Vec2 dropFinger() const { return hand() - Vec2{0, kProbeAboveFinger}; }
    void carryIntoBowl(int k) {
        down(piecesGrip(k));
        move(dropFinger());
        up(dropFinger());
        wait(0.5);
    }

    FruitStage* fruit = nullptr;
};

// ================================================================== every fruit

struct FruitCase {
    int fruit;
    std::vector<int> steps;  // toolStep each time it changed
};

class FruitPath : public FruitStageTest, public ::testing::WithParamInterface<FruitCase> {};

TEST_P(FruitPath, GoesFromTheChoiceToNextWithItsPiecesInTheBowl) {
    const FruitCase& c = GetParam();
    const int k = c.fruit;
    choose(k);
    EXPECT_EQ(theCake().fruit, k);
    if (k == 4) {
        wait(0.5);
        arrangeWatermelon({4, 3, 2, 1});
    } else {
        if (k == 5) {
            wait(0.5);
            peel();
            wait(0.5);
        }
        wait(1.8);
        cutAll(k);
    }
    waitForPieces();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(near(fruit->fruitBowl->getPosition(), {610, 375}));
    EXPECT_TRUE(fruit->fruitBowlFront->isVisible());
    EXPECT_EQ(nextButton()->getScale(), 0.0f);

    carryIntoBowl(k);
    EXPECT_EQ(trace, c.steps);
    EXPECT_EQ(fruit->cutCount[k], FruitStage::cutsOf(k));
    EXPECT_EQ(sounds(kCutSound), FruitStage::cutsOf(k));
    EXPECT_EQ(fruit->fruitBowlPieces[k]->getOpacity(), 255);
    for (int other = 1; other <= FruitStage::kFruits; ++other) {
        if (other != k) {
            EXPECT_EQ(fruit->fruitBowlPieces[other]->getOpacity(), 0) << "bowl pieces of " << other;
        }
    }
    EXPECT_FLOAT_EQ(fruit->piecesLayer->getScale(), 0.0f);
    EXPECT_TRUE(near(kitchen->completionParticles->getPosition(), fruit->fruitBowl->getPosition()));
    EXPECT_GT(nextButton()->getScale(), 0.0f);
    EXPECT_GT(nextButton()->getNumberOfRunningActions(), 0u);  // the pulse

    // Done: the pieces answer no more, and the choice stays for the stages to come.
    const int taps = sounds(kTapSound);
    tap({384, 305});
    EXPECT_EQ(step(), kLocked);
    EXPECT_EQ(sounds(kTapSound), taps);
    ASSERT_TRUE(run_->tap("nextButton"));
    run_->step();
    EXPECT_EQ(run_->screen().key(), "Tortivo/2");
    EXPECT_EQ(theCake().fruit, k);
}

const std::vector<int> kKnifeFourCuts = {0, 1, kLocked, 0, 1, kLocked, 0, 1, kLocked, 0, 1, kLocked, 2, 3, kLocked};

INSTANTIATE_TEST_SUITE_P(
    Fruits, FruitPath,
    ::testing::Values(FruitCase{1, kKnifeFourCuts},
                      FruitCase{2, {0, 1, kLocked, 0, 1, kLocked, 2, 3, kLocked}},
                      FruitCase{3, kKnifeFourCuts},
                      FruitCase{4, {0, 20, kLocked, 2, 3, kLocked}},
                      FruitCase{5, {0, 10, 11, kLocked, 0, 1, kLocked, 0, 1, kLocked, 0, 1, kLocked, 0, 1, kLocked, 2, 3,
                                    kLocked}}),
    [](const auto& info) { return "Fruit" + std::to_string(info.param.fruit); });

// ================================================================== set-up and entry

TEST_F(FruitStageTest, BuildsItsObjectsInOrderWithTheirPlacesLayersAndStartingStates) {
    // The stage's children of the kitchen in drawing order (z, then the order of adding): the
    // marks behind the background, then board, knife, fruit pictures, bowl, pieces, the knife
    // in hand and the panel over everything.
    std::vector<std::string> stage;
    for (engine::Node* child : kitchen->getChildren())
        if (child->getName() != "stepPanel" && child->getName() != "handHint" && child->getName() != "hitProbe" &&
            child->getName() != "completionParticles" && child->getName() != "bottomStrip" &&
            child->getName() != "backgroundSprite" && child->getName() != "loadingOverlay")
            stage.push_back(child->getName());
    std::vector<std::string> drawn;
    for (int k = 1; k <= 5; ++k)
        for (int l = 1; l <= FruitStage::pieceCount(k); ++l) drawn.push_back("cutMarks[" + std::to_string(k) + "][" + std::to_string(l) + "]");
    for (const char* name : {"cuttingBoard", "knifeTool", "boardFruit[3]", "boardFruit[5]", "fruitPeel", "fruitBowlLayer",
                             "piecesLayer", "knifeInHand", "fruitPanelLayer"})
        drawn.push_back(name);
    EXPECT_EQ(stage, drawn);

    // The panel a screen above, its strip scrolled up by 20 with the items on it.
    EXPECT_TRUE(near(fruit->fruitPanelLayer->getPosition(), {0, 1024}));
    EXPECT_TRUE(near(fruit->fruitPanel->getPosition(), {384, 805}));
    engine::ScrollView* strip = fruit->fruitScroll;
    // Its window lies inside the panel's rim: 20 in from either side.
    EXPECT_TRUE(near(strip->getPosition(), {20, 10}));
    EXPECT_EQ(strip->getViewSize(), engine::Size(600, 160));
    EXPECT_EQ(strip->getContentSize(), engine::Size(700, 180));
    EXPECT_TRUE(near(strip->getContentOffset(), {0, -20}));
    EXPECT_EQ(strip->getDirection(), engine::ScrollView::Direction::Horizontal);
    for (int d = 1; d <= 5; ++d) {
        engine::Sprite* item = fruit->fruitPanelItems[d];
        EXPECT_EQ(item->getParent(), strip->getContainer());
        EXPECT_EQ(item->getTag(), 1000 + d);
        EXPECT_TRUE(near(item->getPosition(), {70.0f + 140.0f * static_cast<float>(d - 1), 90}));
    }

    // Everything of the fruits waits unseen: the pieces transparent, peel and bowl front hidden,
    // knife and bowl off to the right, the knife in hand parked.
    EXPECT_EQ(fruit->boardFruit[3]->getOpacity(), 0);
    EXPECT_EQ(fruit->boardFruit[5]->getOpacity(), 0);
    EXPECT_TRUE(near(fruit->boardFruit[5]->getPosition(), {384, 320}));
    EXPECT_FALSE(fruit->fruitPeel->isVisible());
    EXPECT_TRUE(near(fruit->fruitPeel->getPosition(), {384, 320}));
    EXPECT_TRUE(near(fruit->knifeTool->getPosition(), {578 + 768, 395}));
    EXPECT_TRUE(near(fruit->knifeInHand->getPosition(), kParkPosition));
    EXPECT_TRUE(near(fruit->fruitBowl->getPosition(), {610 + 768, 375}));
    EXPECT_FALSE(fruit->fruitBowlFront->isVisible());
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(fruit->fruitBowlPieces[k]->getOpacity(), 0);
        EXPECT_TRUE(near(fruit->fruitBowlPieces[k]->getPosition(), {610, k == 1 ? 375.0f : 380.0f}));
        for (int l = 1; l <= FruitStage::pieceCount(k); ++l) {
            EXPECT_EQ(piece(k, l)->getOpacity(), 0);
            EXPECT_EQ(mark(k, l)->getOpacity(), l == 1 ? 250 : 255) << k << "," << l;
            EXPECT_FLOAT_EQ(mark(k, l)->getScale(), 0.1f);
        }
    }
    EXPECT_EQ(piece(2, 4), nullptr);
    EXPECT_EQ(piece(4, 5), nullptr);
    EXPECT_TRUE(near(mark(1, 1)->getPosition(), {424, 344}));
    EXPECT_TRUE(near(mark(1, 5)->getPosition(), {347, 349}));
    EXPECT_TRUE(near(mark(5, 4)->getPosition(), {344, 320}));
    EXPECT_TRUE(near(mark(3, 5)->getPosition(), kParkPosition));
    EXPECT_TRUE(near(mark(4, 1)->getPosition(), kParkPosition));
}

TEST_F(FruitStageTest, PiecesStackWithPieceOneOnTopExceptTheApplesSideBySide) {
    // Drawing order among each fruit's pieces, first drawn first.
    auto drawnOrder = [this](int k) {
        std::vector<int> order;
        for (engine::Node* child : fruit->piecesLayer->getChildren())
            for (int l = 1; l <= FruitStage::pieceCount(k); ++l)
                if (child == piece(k, l)) order.push_back(l);
        return order;
    };
    EXPECT_EQ(drawnOrder(1), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(drawnOrder(2), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(drawnOrder(3), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(drawnOrder(5), (std::vector<int>{5, 4, 3, 2, 1}));
    // The watermelon's wedge 4 lies on top of the pile.
    EXPECT_EQ(drawnOrder(4), (std::vector<int>{3, 2, 1, 4}));
    EXPECT_EQ(piece(4, 4)->getLocalZOrder(), 7);
    for (int l = 1; l <= 3; ++l) EXPECT_EQ(piece(2, l)->getLocalZOrder(), 0);
}

TEST_F(FruitStageTest, PanelComesDownAfter4sAndTouchesWaitFor4_9s) {
    until(4.0 - kitchentest::kMargin);
    EXPECT_TRUE(near(fruit->fruitPanelLayer->getPosition(), {0, 1024}));
    EXPECT_EQ(sounds("Panel Entry.mp3"), 0);
    until(4.0 + kitchentest::kMargin);
    EXPECT_EQ(sounds("Panel Entry.mp3"), 1);
    until(4.7 + kitchentest::kMargin);
    EXPECT_TRUE(near(fruit->fruitPanelLayer->getPosition(), {0, 0}));

    until(4.85);
    tap(onItem(2));
    EXPECT_EQ(sounds(kTapSound), 0);
    EXPECT_TRUE(fruit->fruitScroll->isTouchEnabled());

    until(4.95);
    tap(onItem(2));
    EXPECT_EQ(sounds(kTapSound), 1);
    EXPECT_EQ(theCake().fruit, 2);
    EXPECT_FALSE(fruit->fruitScroll->isTouchEnabled());

    // It leaves 0.4 s later, over 0.7 s, and the apple's pieces are on the board.
    wait(0.35);
    EXPECT_TRUE(near(fruit->fruitPanelLayer->getPosition(), {0, 0}));
    EXPECT_EQ(sounds("Panel Exit.mp3"), 0);
    for (int l = 1; l <= 3; ++l) EXPECT_EQ(piece(2, l)->getOpacity(), 255);
    EXPECT_EQ(piece(1, 1)->getOpacity(), 0);
    EXPECT_TRUE(near(kitchen->completionParticles->getPosition(), {384, 285}));
    wait(0.8);
    EXPECT_TRUE(near(fruit->fruitPanelLayer->getPosition(), {0, 1024}));
    EXPECT_EQ(sounds("Panel Exit.mp3"), 1);
}

// The strip holds more fruit than it shows: the hand swipes along it from the fourth fruit to
// the second, fingertip on the fruits, until one is chosen.
TEST_F(FruitStageTest, OnceThePanelIsDownTheHandSwipesAlongTheStripUntilAFruitIsChosen) {
    until(4.9);
    EXPECT_EQ(kitchen->handHint->getOpacity(), 0);
    until(5.05);
    const Vec2 from = hand();
    EXPECT_NEAR(from.x, onItem(4).x, 0.5f);
    EXPECT_NEAR(from.y, onItem(4).y + 31, 0.5f);
    wait(1.0);
    EXPECT_GT(kitchen->handHint->getOpacity(), 0);
    EXPECT_LT(hand().x, from.x - 100) << "the hand does not swipe along the strip";
    EXPECT_NEAR(hand().y, from.y, 0.5f);

    tap(onItem(1));
    EXPECT_EQ(kitchen->handHint->getOpacity(), 0);
    EXPECT_TRUE(near(hand(), kParkPosition));
}

// ================================================================== the choice

TEST_F(FruitStageTest, AFingerThatMoves10OrMoreIsAScrollNotAChoice) {
    const struct {
        const char* what;
        Vec2 moved;  // kitchen units
        bool chooses;
    } cases[] = {
        {"still", {0, 0}, true},
        {"9.5 along the strip", {9.5f, 0}, true},
        {"10 along the strip", {10, 0}, false},
        {"a long scroll", {-60, 0}, false},
        {"10 across the strip", {0, 10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        until(kPanelReady);
        const Vec2 from = onItem(2);
        down(from);
        move(from + c.moved);
        up(from + c.moved);
        EXPECT_EQ(theCake().fruit, c.chooses ? 2 : 1);
        EXPECT_EQ(sounds(kTapSound), c.chooses ? 1 : 0);
        EXPECT_EQ(fruit->fruitScroll->isTouchEnabled(), !c.chooses);
    }
}

TEST_F(FruitStageTest, AnItemPartlyOutOfTheStripAnswersOnlyWhereItShows) {
    // Item 5 spans 570..690 of the strip's 700, the view 600: all but its left edge is out of
    // view until the strip is scrolled to its end (offset -100), which hides item 1's left end.
    const struct {
        const char* what;
        bool scrolled;
        int item;
        float dx;
        int chooses;  // 0: nothing
    } cases[] = {
        {"item 5 where it shows", false, 5, -45, 5},
        {"item 5 beyond the view", false, 5, 0, 0},
        {"item 5 after scrolling", true, 5, 40, 5},
        {"item 1 scrolled out", true, 1, 0, 0},
        {"item 1 where it still shows", true, 1, 45, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        until(kPanelReady);
        if (c.scrolled) {
            const Vec2 from = onItem(3);
            down(from);
            move(from - Vec2{100, 0});
            up(from - Vec2{100, 0});
            ASSERT_TRUE(waitUntil([this] { return !fruit->fruitScroll->isMoving(); }));
            ASSERT_TRUE(near(fruit->fruitScroll->getContentOffset(), {-100, -20}));
            ASSERT_EQ(theCake().fruit, 1);  // the scroll itself chose nothing
            ASSERT_EQ(sounds(kTapSound), 0);
        }
        tap(onItem(c.item, c.dx));
        EXPECT_EQ(sounds(kTapSound), c.chooses ? 1 : 0);
        if (c.chooses) {
            EXPECT_EQ(theCake().fruit, c.chooses);
        }
    }
}

TEST_F(FruitStageTest, CardsScrolledToEitherEndAreCutInsideThePanelsRimNeverOverIt) {
    // The panel drawn on its own, unscaled: its rim is the outer 16 of either side (the inner
    // area's edge line lies at 16, the rim's outer line at 4). A card may change the pixels
    // inside it only.
    engine::Sprite* panelSprite = fruit->fruitPanel;
    const int w = static_cast<int>(panelSprite->getContentSize().width);
    const int h = static_cast<int>(panelSprite->getContentSize().height);
    auto draw = [&](bool cards) {
        for (int d = 1; d <= 5; ++d) fruit->fruitPanelItems[d]->setVisible(cards);
        const Vec2 place = panelSprite->getPosition();
        const float scale = panelSprite->getScale();
        panelSprite->setPosition(w * 0.5f, h * 0.5f);
        panelSprite->setScale(1);
        engine::RenderTexture* canvas = engine::RenderTexture::create(w, h);
        canvas->beginWithClear(0, 0, 0, 0);
        canvas->drawNode(panelSprite);
        canvas->end();
        panelSprite->setPosition(place);
        panelSprite->setScale(scale);
        for (int d = 1; d <= 5; ++d) fruit->fruitPanelItems[d]->setVisible(true);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(canvas->readPixel(x, y));
        return pixels;
    };
    constexpr int kRim = 17;
    until(kPanelReady);
    for (const float offset : {0.0f, -100.0f}) {
        SCOPED_TRACE(offset);
        fruit->fruitScroll->setContentOffset({offset, -20}, false);
        const std::vector<std::uint32_t> bare = draw(false), withCards = draw(true);
        int onRim = 0, inside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * w + x);
                if (bare[i] == withCards[i]) continue;
                ++(x < kRim || x >= w - kRim ? onRim : inside);
            }
        EXPECT_EQ(onRim, 0) << "pixels of the rim painted over by a card";
        EXPECT_GT(inside, 1000) << "the cards are drawn";
    }
}

TEST_F(FruitStageTest, ASecondTapWhileThePanelLeavesChoosesNothing) {
    // Fruits 4 and 5 lock touches only 0.4 s while the panel takes 1.1 s to leave.
    const struct {
        int first;
        int second;
        int stepAfter;
    } cases[] = {{4, 5, 20}, {5, 3, 10}, {4, 4, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        restart();
        choose(c.first);
        for (double at : {0.45, 0.6}) {
            until(kPanelReady + at);
            ASSERT_FALSE(near(fruit->fruitPanelLayer->getPosition(), {0, 1024})) << "the panel has gone";
            tap(onShownItem(c.second));
        }
        wait(1.0);
        EXPECT_EQ(theCake().fruit, c.first);
        EXPECT_EQ(step(), c.stepAfter);
        EXPECT_EQ(sounds(kTapSound), 1);
        EXPECT_EQ(sounds("Panel Exit.mp3"), 1);
        EXPECT_EQ(sounds("PARTICLE1.mp3"), 1);
        if (c.second != c.first) {
            EXPECT_EQ(c.second == 5 || c.second == 3 ? fruit->boardFruit[c.second]->getOpacity()
                                                     : piece(c.second, 1)->getOpacity(),
                      0);
        }
        EXPECT_TRUE(near(fruit->knifeTool->getPosition(), {578 + 768, 395}));
    }
}

// ================================================================== the watermelon

TEST_F(FruitStageTest, WatermelonWedgesGoInPlaceOnceEachInAnyOrderAndTheBowlComesAfterTheFourth) {
    const std::vector<std::vector<int>> orders = {{4, 3, 2, 1}, {1, 2, 3, 4}, {2, 4, 1, 3}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        restart();
        choose(4);
        EXPECT_EQ(step(), 20);
        wait(0.45);
        // The hand points at the top wedge.
        EXPECT_TRUE(near(hand(), piece(4, 4)->getPosition() + Vec2{0, 60}));

        for (std::size_t i = 0; i < order.size(); ++i) {
            const int l = order[i];
            tap(kOnlyOnWedge[l]);
            EXPECT_EQ(sounds(kTapSound), static_cast<int>(i) + 2);
            EXPECT_TRUE(near(hand(), kParkPosition));
            wait(0.35);
            EXPECT_TRUE(near(piece(4, l)->getPosition(), kWedgePlace[l]));
            if (i + 1 < order.size()) {
                EXPECT_EQ(piece(4, l)->getOpacity(), 254);
                EXPECT_EQ(step(), 20);
                EXPECT_TRUE(near(fruit->fruitBowl->getPosition(), {610 + 768, 375}));
                // A placed wedge is not taken again.
                tap(kOnPlacedWedge[l]);
                EXPECT_EQ(sounds(kTapSound), static_cast<int>(i) + 2);
            }
        }
        EXPECT_EQ(step(), kLocked);
        EXPECT_EQ(piece(4, 1)->getOpacity(), 253);
        for (int l = 2; l <= 4; ++l) EXPECT_EQ(piece(4, l)->getOpacity(), 254);
        // The bowl comes 0.5 s after the last wedge settles; the pieces wait 0.91 s more.
        EXPECT_TRUE(near(fruit->fruitBowl->getPosition(), {610 + 768, 375}));
        wait(0.55);
        EXPECT_LT(fruit->fruitBowl->getPositionX(), 610 + 768);
        waitForPieces();
        EXPECT_TRUE(near(fruit->fruitBowl->getPosition(), {610, 375}));
        EXPECT_EQ(sounds(kCutSound), 0);
    }
}

TEST_F(FruitStageTest, QuickTapsOnThePileTakeItsTopWedgeFirstAndCallTheBowlOnce) {
    choose(4);
    wait(0.45);
    // Inside all four wedges of the pile; each tap comes while the wedge before still moves.
    const Vec2 pile{380, 300};
    std::vector<int> taken;
    for (int i = 0; i < 4; ++i) {
        tap(pile);
        frame();
        for (int l = 1; l <= 4; ++l)
            if (std::find(taken.begin(), taken.end(), l) == taken.end() && !near(piece(4, l)->getPosition(), kWedgePile[l]))
                taken.push_back(l);
        wait(0.1);
    }
    EXPECT_EQ(taken, (std::vector<int>{4, 3, 2, 1}));
    waitForPieces();
    EXPECT_EQ(sounds("Tool Entry & Exit 1.mp3"), 1);
    EXPECT_EQ(sounds("PARTICLE1.mp3"), 2);  // the choice and the finished watermelon
    EXPECT_EQ(piece(4, 1)->getOpacity(), 253);
}

TEST_F(FruitStageTest, ATapBesideTheWatermelonTakesNoWedge) {
    choose(4);
    wait(0.45);
    tap({600, 300});
    tap({384, 200});
    EXPECT_EQ(sounds(kTapSound), 1);
    EXPECT_GT(kitchen->handHint->getNumberOfRunningActions(), 0u);
    for (int l = 1; l <= 4; ++l) EXPECT_EQ(piece(4, l)->getOpacity(), 255);
}

// ================================================================== the banana

TEST_F(FruitStageTest, BananaHalfPeelsPast65AndFinishesPast135OfALeftwardSwipe) {
    choose(5);
    EXPECT_EQ(step(), 10);
    wait(0.45);
    engine::Sprite* banana = fruit->boardFruit[5];
    EXPECT_EQ(banana->getOpacity(), 255);

    down(kPeelTap);
    EXPECT_EQ(step(), 11);
    const struct {
        float swiped;
        std::uint8_t opacity;
        const char* picture;
        int step;
    } moves[] = {
        {65, 255, "cake_p1_board_fruit_5_1.png", 11},
        {66, 254, "cake_p1_board_fruit_5_11.png", 11},
        {135, 254, "cake_p1_board_fruit_5_11.png", 11},
        {136, 253, "cake_p1_board_fruit_5_11.png", kLocked},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.swiped);
        move(kPeelTap - Vec2{m.swiped, 0});
        EXPECT_EQ(banana->getOpacity(), m.opacity);
        EXPECT_EQ(banana->getFileName(), m.picture);
        EXPECT_EQ(step(), m.step);
    }
    up(kPeelTap - Vec2{136, 0});

    // The peel comes off in two frames and slides away; then the knife comes.
    EXPECT_EQ(banana->getFileName(), "cake_p1_board_fruit_5_112.png");
    EXPECT_FALSE(fruit->fruitPeel->isVisible());
    wait(0.3);
    EXPECT_TRUE(fruit->fruitPeel->isVisible());
    EXPECT_EQ(banana->getFileName(), "cake_p1_board_fruit_5_111.png");
    wait(0.15);
    EXPECT_EQ(step(), 0);
    EXPECT_TRUE(near(kitchen->completionParticles->getPosition(), {384, 285}));
    wait(1.0);
    EXPECT_TRUE(near(fruit->fruitPeel->getPosition(), {384 - 768, 320}));
    EXPECT_EQ(banana->getFileName(), "cake_p1_board_fruit_5_111.png");
    EXPECT_EQ(banana->getOpacity(), 253);
    wait(0.4);
    EXPECT_TRUE(near(fruit->knifeTool->getPosition(), {578, 395}));
}

TEST_F(FruitStageTest, BananaIsNotPeeledByARightSwipeNorAwayFromItsEnd) {
    choose(5);
    wait(0.45);
    engine::Sprite* banana = fruit->boardFruit[5];

    // Taken at its end, pulled the wrong way.
    down(kPeelTap);
    move(kPeelTap + Vec2{100, 0});
    move(kPeelTap + Vec2{200, 0});
    up(kPeelTap + Vec2{200, 0});
    EXPECT_EQ(banana->getOpacity(), 255);
    EXPECT_EQ(step(), 10);

    // Swiped leftwards from the middle of the banana, not its end.
    down({400, 250});
    EXPECT_EQ(step(), 10);
    move({200, 250});
    up({200, 250});
    EXPECT_EQ(banana->getOpacity(), 255);
    EXPECT_EQ(banana->getFileName(), "cake_p1_board_fruit_5_1.png");
    EXPECT_EQ(sounds(kTapSound), 2);  // the choice and the wrong-way swipe's tap
}

TEST_F(FruitStageTest, AHalfPeelLetGoStaysAndTheNextSwipeNeedsANewTapAndTheFullLength) {
    choose(5);
    wait(0.45);
    engine::Sprite* banana = fruit->boardFruit[5];
    down(kPeelTap);
    move(kPeelTap - Vec2{100, 0});
    up(kPeelTap - Vec2{100, 0});
    EXPECT_EQ(step(), 10);
    EXPECT_EQ(banana->getOpacity(), 254);
    EXPECT_EQ(banana->getFileName(), "cake_p1_board_fruit_5_11.png");

    down(kPeelTap);
    move(kPeelTap - Vec2{100, 0});
    EXPECT_EQ(banana->getOpacity(), 254);
    move(kPeelTap - Vec2{136, 0});
    EXPECT_EQ(banana->getOpacity(), 253);
    EXPECT_EQ(step(), kLocked);
}

// ================================================================== the knife

TEST_F(FruitStageTest, KnifeSlidesInBesideTheBoardAndTheHandPointsAtIt) {
    choose(1);
    EXPECT_EQ(sounds("Tool Entry & Exit 1.mp3"), 0);
    wait(0.45);
    EXPECT_EQ(sounds("Tool Entry & Exit 1.mp3"), 1);
    wait(0.7);
    EXPECT_TRUE(near(fruit->knifeTool->getPosition(), {578, 395}));
    // Locked until 1.7 s after the choice; the hand comes then, not before (a touch it invited
    // would be ignored), its fingertip on the knife's blade.
    tap({578, 395});
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(kitchen->handHint->getOpacity(), 0);
    wait(0.7);
    EXPECT_TRUE(near(hand(), {488, 416}));
    EXPECT_GT(kitchen->handHint->getOpacity(), 0);
    // Taken, the knife is held by its edge: the edge (45 right of and 100 above the picture's
    // middle) under the finger, where the probe is.
    down({578, 395});
    frame();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(fruit->knifeTool->getOpacity(), 0);
    EXPECT_TRUE(near(fruit->knifeInHand->getPosition(), {533, 295}));
    EXPECT_TRUE(near(fruit->dragReturnPoint, {578, 395}));
    // The fingertip, 31 below the hand's middle, on the first cut.
    EXPECT_TRUE(near(hand(), mark(1, 1)->getPosition() + Vec2{0, 31}));
    move({500, 500});
    EXPECT_TRUE(near(fruit->knifeInHand->getPosition(), {455, 400}));
    EXPECT_TRUE(near(kitchen->hitProbe->getPosition(), {500, 500}));
}

TEST_F(FruitStageTest, TheFirstCutIsAtMarkOneAndALaterMarkPassedFirstDoesNotCut) {
    for (int k : {1, 2, 3, 5}) {
        SCOPED_TRACE(k);
        restart();
        readyToCut(k);
        if (HasFatalFailure()) return;
        // On mark 2 at its side away from mark 1 (the strawberry's marks lie close together).
        const Vec2 m1 = mark(k, 1)->getPosition(), m2 = mark(k, 2)->getPosition();
        const Vec2 beyond = m2 + (m2 - m1) * (10.0f / m2.distance(m1));
        down(knifeGrip());
        move(beyond - kTipFromFinger);
        EXPECT_EQ(step(), 1);
        EXPECT_EQ(fruit->cutCount[k], 0);
        EXPECT_EQ(sounds(kCutSound), 0);
        move(fingerOn(mark(k, 1)));
        EXPECT_EQ(step(), kLocked);
        EXPECT_EQ(fruit->cutCount[k], 1);
        EXPECT_EQ(sounds(kCutSound), 1);
        EXPECT_EQ(mark(k, 1)->getOpacity(), 255);
        up(fingerOn(mark(k, 1)));
        wait(0.45);
        // The knife rests beside the board, and mark 2 is the next cut.
        EXPECT_EQ(step(), 0);
        EXPECT_TRUE(near(fruit->knifeInHand->getPosition(), {140, 300}));
        EXPECT_EQ(mark(k, 2)->getOpacity(), 250);
    }
}

TEST_F(FruitStageTest, EachCutJumpsTheKnifeToItsStartAndChopsDown) {
    readyToCut(1);
    down(knifeGrip());
    move(fingerOn(mark(1, 1)));
    frame();
    // The chop of fruit 1's first cut: from (370, 257) down by 60 over 0.3 s.
    const Vec2 chopping = fruit->knifeInHand->getPosition();
    EXPECT_FLOAT_EQ(chopping.x, 370);
    EXPECT_GT(chopping.y, 197);
    EXPECT_LT(chopping.y, 257);
    EXPECT_TRUE(near(kitchen->hitProbe->getPosition(), kParkPosition));
    EXPECT_TRUE(near(hand(), kParkPosition));
    wait(0.28);
    EXPECT_FLOAT_EQ(fruit->knifeInHand->getPositionX(), 370);
    EXPECT_NEAR(fruit->knifeInHand->getPositionY(), 197, 4);
    wait(0.2);
    EXPECT_TRUE(near(fruit->knifeInHand->getPosition(), {140, 300}));
}

TEST_F(FruitStageTest, StrawberryCutsSlideItsPiecesApartBy25_19_13And7) {
    readyToCut(1);
    if (HasFatalFailure()) return;
    const float slides[] = {0, 25, 19, 13, 7};
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        cutAt(1, c);
        for (int l = 1; l <= 5; ++l) {
            const float x = l <= c ? 384 + slides[l] : 384;
            EXPECT_TRUE(near(piece(1, l)->getPosition(), {x, 305})) << "piece " << l;
        }
    }
    EXPECT_EQ(sounds(kCutSound), 4);
    EXPECT_EQ(mark(1, 5)->getOpacity(), 255);  // there is no fifth cut
}

TEST_F(FruitStageTest, OrangeAndBananaLoseASliceOnTheBoardWithEveryCut) {
    const struct {
        int fruit;
        const char* before;  // the board picture before the first cut
    } cases[] = {{3, "cake_p1_board_fruit_3_1.png"}, {5, "cake_p1_board_fruit_5_111.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fruit);
        restart();
        readyToCut(c.fruit);
        if (HasFatalFailure()) return;
        const int k = c.fruit;
        engine::Sprite* board = fruit->boardFruit[k];
        EXPECT_EQ(board->getFileName(), c.before);
        const std::uint8_t shown = board->getOpacity();  // the banana keeps its "peeled" 253
        for (int c2 = 1; c2 <= 4; ++c2) {
            SCOPED_TRACE(c2);
            cutAt(k, c2);
            EXPECT_EQ(board->getFileName(), "cake_p1_board_fruit_" + std::to_string(k) + "_" + std::to_string(c2 + 1) + ".png");
            // After the last cut the whole-fruit picture makes way for the last slice as the
            // knife goes.
            const bool last = c2 == 4;
            for (int l = 1; l <= 4; ++l) EXPECT_EQ(piece(k, l)->getOpacity(), l <= c2 ? 255 : 0) << "piece " << l;
            EXPECT_EQ(piece(k, 5)->getOpacity(), last ? 255 : 0);
            EXPECT_EQ(board->getOpacity(), last ? 0 : shown);
            EXPECT_EQ(near(fruit->knifeInHand->getPosition(), kParkPosition), last);
        }
    }
}

TEST_F(FruitStageTest, AKnifeLetGoWithoutACutGoesBackToItsRestAndKeepsTheCount) {
    readyToCut(2);
    if (HasFatalFailure()) return;
    for (int cutsBefore : {0, 1}) {
        SCOPED_TRACE(cutsBefore);
        down(knifeGrip());
        move(kAwayFinger);
        up(kAwayFinger);
        EXPECT_EQ(step(), kLocked);
        wait(0.55);
        EXPECT_EQ(step(), 0);
        EXPECT_TRUE(near(fruit->knifeInHand->getPosition(), kParkPosition));
        EXPECT_EQ(fruit->knifeTool->getOpacity(), 255);
        EXPECT_TRUE(near(hand(), {488, 416}));  // on the blade
        EXPECT_EQ(fruit->cutCount[2], cutsBefore);
        EXPECT_EQ(mark(2, cutsBefore + 1)->getOpacity(), 250);
        if (cutsBefore == 0) cutAt(2, 1);
    }
    // Taken again from its rest, it cuts where it left off.
    cutAt(2, 2);
    EXPECT_EQ(fruit->cutCount[2], 2);
}

// ================================================================== the bowl

TEST_F(FruitStageTest, TheBowlsEntryKeepsThePiecesOutOfReachFor0_91s) {
    readyToCut(2);
    if (HasFatalFailure()) return;
    cutAt(2, 1);
    down(knifeGrip());
    move(fingerOn(mark(2, 2)));
    up(fingerOn(mark(2, 2)));
    ASSERT_TRUE(waitUntil([this] { return fruit->fruitBowl->getNumberOfRunningActions() > 0; }, 1.0));
    const double bowlStarts = since();
    EXPECT_TRUE(near(fruit->knifeInHand->getPosition(), kParkPosition));

    const int taps = sounds(kTapSound);
    until(bowlStarts + 0.85);
    EXPECT_EQ(sounds("Tool Entry & Exit 1.mp3"), 2);  // the knife's, then the bowl's
    EXPECT_EQ(step(), kLocked);
    tap(piecesGrip(2));
    EXPECT_EQ(sounds(kTapSound), taps);
    EXPECT_TRUE(near(fruit->piecesLayer->getPosition(), {0, 0}));

    until(bowlStarts + 0.91 + kitchentest::kMargin);
    EXPECT_EQ(step(), 2);
    EXPECT_TRUE(near(hand(), {394, 385}));
    down(piecesGrip(2));
    EXPECT_EQ(step(), 3);
    EXPECT_TRUE(near(fruit->piecesLayer->getPosition(), {0, 0}));  // taken where they lie
}

TEST_F(FruitStageTest, PiecesMoveFromWhereTheyAreTakenAndDropOnceTheirMiddleIsOverTheBowl) {
    readyToCut(2);
    if (HasFatalFailure()) return;
    cutAll(2);
    waitForPieces();
    if (HasFatalFailure()) return;
    const Vec2 grip = piecesGrip(2);
    down(grip);
    frame();
    // Taken, they do not jump; the hand blinks over the bowl.
    EXPECT_TRUE(near(fruit->piecesLayer->getPosition(), {0, 0}));
    ASSERT_TRUE(near(hand(), {610, 465}));
    up(grip);
    wait(0.55);

    // The bowl is drawn 230 × 170 about (610, 375); the pieces' middle is (384, 305) at home.
    const Vec2 home{384, 305};
    const struct {
        const char* where;
        Vec2 middle;
        bool drops;
    } cases[] = {
        {"left of the bowl", {480, 375}, false},
        {"above the bowl", {610, 470}, false},
        {"over the bowl's left rim", {505, 375}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_EQ(step(), 2);
        const Vec2 finger = c.middle + (grip - home);
        down(grip);
        move(finger);
        EXPECT_EQ(step(), c.drops ? kLocked : 3);
        if (!c.drops) {
            EXPECT_TRUE(near(fruit->piecesLayer->getPosition(), finger - grip));
        }
        up(finger);
        if (!c.drops) {
            // Let go beside the bowl: everything goes home and the hand points at it again.
            EXPECT_EQ(step(), kLocked);
            wait(0.55);
            EXPECT_EQ(step(), 2);
            EXPECT_TRUE(near(fruit->piecesLayer->getPosition(), {0, 0}));
            EXPECT_TRUE(near(hand(), {394, 385}));
            EXPECT_EQ(fruit->fruitBowlPieces[2]->getOpacity(), 0);
        }
    }
    wait(0.4);
    EXPECT_EQ(fruit->fruitBowlPieces[2]->getOpacity(), 255);
    EXPECT_GT(nextButton()->getScale(), 0.0f);
}

// ================================================================== autoplay

class FruitAutoplay : public FruitStageTest, public ::testing::WithParamInterface<int> {};

TEST_P(FruitAutoplay, FollowsTheHandsThroughTheFruitAndPressesNext) {
    platform::AutoplayRegistry registry;
    platform::addFruitStageMoves(registry);
    const platform::AutoplayMoves* moves = registry.find(run_->screen().key());
    ASSERT_NE(moves, nullptr) << run_->screen().key();

    platform::AutoplayChoices choices;
    choices.fruit = GetParam();
    platform::AutoplayPlayer player(run_->driver(), choices, 1);
    EXPECT_EQ((*moves)(player), platform::AutoplayResult::Continue);
    EXPECT_FALSE(player.failed()) << player.error();
    EXPECT_EQ(theCake().fruit, GetParam());
    EXPECT_EQ(sounds(kCutSound), FruitStage::cutsOf(GetParam()));
    run_->step();
    EXPECT_EQ(run_->screen().key(), "Tortivo/2");
}

INSTANTIATE_TEST_SUITE_P(Fruits, FruitAutoplay, ::testing::Range(1, 6),
                         [](const auto& info) { return "Fruit" + std::to_string(info.param); });

}  // namespace

// ================================================================== by hand

// Every fruit played by a child's finger that follows only the screen: the card tapped where
// it is drawn (the strip swiped first when it is out of the window), the watermelon's wedges
// tapped, the banana peeled along the hand's stroke, the knife and the pieces taken where the
// hand points or at the middle of their pictures and carried in a straight line to where the
// hand points or to the middle of the bowl.
class FruitStageByHand : public kitchentest::ByHand, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        start({.online = false});
        if (HasFatalFailure()) return;
        kitchen = enter(Stage::Fruit);
        ASSERT_NE(kitchen, nullptr);
        fruit = kitchen->stageAs<FruitStage>();
        trace = {kitchen->toolStep()};
    }
    bool nextLit() const { return kitchen->stepPanel->nextButton->getScale() > 0; }
    // Moves of a finger already down, in a straight line over `seconds`.
    void glide(Vec2 from, Vec2 to, double seconds = 0.6) {
        const int steps = std::max(2, static_cast<int>(seconds * 60));
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / steps));
    }
    // Down on `grip`; then, once the hand shows where to go, a straight line there and up.
    bool carryToTheHand(Vec2 grip) {
        down(grip);
        const std::optional<Vec2> to = handPoints(3);
        if (!to) {
            up(grip);
            return false;
        }
        glide(grip, *to);
        up(*to);
        return true;
    }
    // The card tapped at its middle, the strip swiped along first while the middle is out of
    // the strip's window.
    void chooseCard(int d) {
        ASSERT_TRUE(handPoints()) << "the hand swipes along the strip once the panel is down";
        const engine::ScrollView* strip = fruit->fruitScroll;
        auto windowX = [&](float x) { return kitchen->convertToNodeSpace(strip->convertToWorldSpace({x, 0})).x; };
        const Vec2 card = drawnCentre(fruit->fruitPanelItems[d]);
        const float left = windowX(0), right = windowX(strip->getViewSize().width);
        if (card.x < left + 40 || card.x > right - 40) {
            const Vec2 from{(left + right) / 2, card.y};
            slide(from, from + Vec2{card.x > right - 40 ? -200.0f : 200.0f, 0}, 0.5);
            ASSERT_TRUE(waitUntil([strip] { return !strip->isMoving(); }, 3));
        }
        tap(drawnCentre(fruit->fruitPanelItems[d]));
        ASSERT_EQ(theCake().fruit, d) << "the card chose its fruit";
    }
    // The knife as it is drawn: laid beside the board, or in hand at the board's left between cuts.
    const engine::Sprite* knifeShown() const {
        return fruit->knifeTool->getOpacity() > 0 ? fruit->knifeTool : fruit->knifeInHand;
    }
    FruitStage* fruit = nullptr;
};

TEST_P(FruitStageByHand, AChildPreparesCutsAndBowlsTheFruitFollowingOnlyTheScreen) {
    const int k = GetParam();
    for (const bool pictureToPicture : {false, true}) {
        SCOPED_TRACE(pictureToPicture ? "picture to picture" : "along the hand's strokes");
        if (pictureToPicture) SetUp();
        chooseCard(k);
        if (HasFatalFailure()) return;
        if (k == 4) {
            // Each wedge tapped where the hand points, or at the middle of its picture in the pile.
            for (int l = 4; l >= 1; --l) {
                SCOPED_TRACE(l);
                if (pictureToPicture) {
                    wait(0.4);
                    tap(drawnCentre(fruit->fruitPieces[4][l]));
                } else {
                    ASSERT_TRUE(tapTheHand(3)) << "the hand shows a wedge";
                }
            }
        } else {
            if (k == 5) {
                const std::optional<Stroke> peel = handStroke();
                ASSERT_TRUE(peel) << "the hand shows the peel";
                slide(peel->from, peel->to);
                ASSERT_TRUE(waitUntil([this] { return fruit->boardFruit[5]->getOpacity() == 253; }, 2))
                    << "one swipe along the hand peels the banana";
            }
            for (int c = 1; c <= FruitStage::cutsOf(k); ++c) {
                SCOPED_TRACE(c);
                const std::optional<Vec2> hint = handPoints();
                ASSERT_TRUE(hint) << "the hand shows the knife";
                ASSERT_TRUE(carryToTheHand(pictureToPicture ? drawnCentre(knifeShown()) : *hint)) << "the knife";
                ASSERT_TRUE(waitUntil([this, k, c] { return fruit->cutCount[k] == c; }, 1)) << "the knife cuts";
            }
        }
        const std::optional<Vec2> onPieces = handPoints();
        ASSERT_TRUE(onPieces) << "the hand shows the pieces";
        if (pictureToPicture) {
            wait(0.5);
            slide(drawnCentre(fruit->fruitPieces[k][1]), drawnCentre(fruit->fruitBowl));
        } else {
            ASSERT_TRUE(carryToTheHand(*onPieces)) << "the pieces";
        }
        EXPECT_TRUE(waitUntil([this] { return nextLit(); }, 3)) << ::testing::PrintToString(trace) << " Next is lit";
    }
}

INSTANTIATE_TEST_SUITE_P(Fruits, FruitStageByHand, ::testing::Range(1, 6),
                         [](const auto& info) { return "Fruit" + std::to_string(info.param); });
