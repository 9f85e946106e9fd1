// The mould stage played with touches through the headless game: the free shapes from the
// choice to Next, the locked shapes and the video that unlocks them, what counts as a choice on
// the strip, the bowl's one pour, and the autoplay of every shape.

#include "kitchen/MouldStage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "app/NativeBridge.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/StageMoves.hpp"
#include "tests/kitchen/ByHand.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::kMargin;
using kitchentest::near;
using platform::sim::AdFill;

namespace {

using engine::Vec2;

constexpr int kLocked = StepGate::kLockedNumber;
constexpr const char* kTapSound = "Tap Button.mp3";
constexpr const char* kBurstSound = "PARTICLE1.mp3";

// Kitchen-space points (the design ratios are 1 on the test's 768 × 1024 screen).
// The panel is down and the entry lock over.
constexpr double kPanelReady = 5.0;
constexpr Vec2 kMouldPlace{384, 290};
constexpr Vec2 kBowlHome{150, 445};
constexpr Vec2 kBowlWaiting{150 - 768, 445};
// After a choice: the panel and the bowl move from 1.1 s to 1.8 s; touches wait 2 s.
constexpr double kChoiceLock = 2.0;

class MouldStageTest : public kitchentest::StagePlay {
protected:
    // The stage entered as the home screen's play leaves the flags, so that no full-screen ad
    // covers the overlay; online, with the ad networks filling as asked.
    // `fruit` is the fruit stage's choice.
    void begin(kitchentest::RunOptions options = {}, int fruit = 1) {
        run_.reset();  // one game at a time
        kitchen = nullptr;
        start(options);
        if (HasFatalFailure()) return;
        theCake().fruit = fruit;
        theCake().shape = 1;
        kitchen = enter(Stage::Mould, true);
        ASSERT_NE(kitchen, nullptr);
        mould = kitchen->stageAs<MouldStage>();
        trace = {kitchen->toolStep()};
    }
    void SetUp() override { begin({.ads = AdFill::Never}); }

    // A point of the strip's content, in kitchen space.
    Vec2 onStrip(Vec2 content) const {
        return kitchen->convertToNodeSpace(mould->shapeStrip->getContainer()->convertToWorldSpace(content));
    }
    // The centre of shape n's button, moved by dx along the strip.
    Vec2 onShape(int n, float dx = 0) const { return onStrip(mould->shapeButtons[n]->getPosition() + Vec2{dx, 0}); }
    void tapShape(int n, float dx = 0) { tap(onShape(n, dx)); }
    // Scrolls the strip (with a finger) until shape n stands in the middle of its window, or as
    // near as the strip's end allows.
    void scrollTo(int n) {
        const float centre = mould->shapeStrip->getViewSize().width / 2;
        const float offset = std::max(centre - mould->shapeButtons[n]->getPositionX(), -520.0f);
        if (offset < 0) drag(onShape(3), {offset, 0});
    }
    // A drag that stops before the finger lifts, so the strip does not glide on.
    void drag(Vec2 from, Vec2 by) {
        down(from);
        move(from + by * 0.5f);
        move(from + by);
        move(from + by);
        up(from + by);
    }

    int step() const { return kitchen->toolStep(); }
    int sounds(const char* name) const { return run_->count("sound", "name", name); }
    float scaleOf(const engine::Node* n) const { return n->getScale(); }
    std::uint8_t badge(int n) const { return mould->lockBadges[n]->getOpacity(); }
    float popupY() const { return kitchen->stepPanel->popupLayer->getPositionY(); }
    bool videoFlag() { return NativeBridge::GetUserDefaultBool(StoredKey::IsVideoComplated); }
    // Only one mould shows, or none.
    int shownMoulds() const {
        int shown = 0;
        for (int n = 1; n <= MouldStage::kShapes; ++n) shown += scaleOf(mould->moulds[n]) > 0 ? 1 : 0;
        return shown;
    }

    MouldStage* mould = nullptr;
};

// ================================================================== set-up and entry

TEST_F(MouldStageTest, BuildsTheStripOfSevenShapesWithBadgesOnTheEvenOnesAndEveryMouldHidden) {
    EXPECT_TRUE(near(mould->shapePanelLayer->getPosition(), {0, 1024}));
    EXPECT_EQ(mould->shapePanelLayer->getLocalZOrder(), 15);
    EXPECT_TRUE(near(mould->shapePanel->getPosition(), {380, 805}));
    engine::ScrollView* strip = mould->shapeStrip;
    EXPECT_EQ(strip->getParent(), mould->shapePanel);
    EXPECT_TRUE(near(strip->getPosition(), {20, 10}));
    EXPECT_EQ(strip->getViewSize(), engine::Size(600, 160));
    EXPECT_EQ(strip->getContentSize(), engine::Size(1120, 180));
    EXPECT_TRUE(near(strip->getContentOffset(), {0, -20}));
    EXPECT_EQ(strip->getDirection(), engine::ScrollView::Direction::Horizontal);

    for (int n = 1; n <= MouldStage::kShapes; ++n) {
        SCOPED_TRACE(n);
        engine::Sprite* button = mould->shapeButtons[n];
        EXPECT_EQ(button->getName(), "shapeButtons[" + std::to_string(n) + "]");
        EXPECT_EQ(button->getParent(), strip->getContainer());
        EXPECT_EQ(button->getTag(), 1000 + n);
        EXPECT_TRUE(near(button->getPosition(), {80.0f + 160.0f * static_cast<float>(n - 1), 90}));
        if (n % 2 == 0) {
            ASSERT_NE(mould->lockBadges[n], nullptr);
            EXPECT_EQ(mould->lockBadges[n]->getParent(), button);
            EXPECT_TRUE(near(mould->lockBadges[n]->getPosition(), {70, 50}));
            EXPECT_EQ(badge(n), 255);
            EXPECT_TRUE(mould->isLocked(n));
        } else {
            EXPECT_EQ(mould->lockBadges[n], nullptr);
            EXPECT_FALSE(mould->isLocked(n));
        }
        EXPECT_TRUE(near(mould->moulds[n]->getPosition(), kMouldPlace));
        EXPECT_FLOAT_EQ(scaleOf(mould->moulds[n]), 0.0f);
        EXPECT_EQ(mould->mouldFills[n]->getParent(), mould->moulds[n]);
        EXPECT_FLOAT_EQ(scaleOf(mould->mouldFills[n]), 0.0f);
        EXPECT_EQ(mould->mouldFills[n]->getFileName(), "cake_p3_fruitshape_sel1_" + std::to_string(n) + ".png");
        // The front is drawn over the fill.
        EXPECT_EQ(mould->moulds[n]->getChildren().back(), mould->mouldFronts[n]);
    }
    EXPECT_FALSE(mould->batterStream->isVisible());
    EXPECT_TRUE(mould->batterStream->isFlippedX());
    EXPECT_TRUE(near(mould->batterStream->getPosition(), {332, 417}));
    EXPECT_TRUE(near(mould->batterBowl->getPosition(), kBowlWaiting));
    EXPECT_EQ(mould->bowlBatter->getFileName(), "cake_p2_fruit_mix_ani1_4.png");
    EXPECT_TRUE(near(mould->bowlBatter->getPosition(), {140, 97}));
}

TEST_F(MouldStageTest, PanelComesDownAfter4sAndTouchesWaitFor4_9s) {
    until(4.0 - kMargin);
    EXPECT_TRUE(near(mould->shapePanelLayer->getPosition(), {0, 1024}));
    until(4.0 + kMargin);
    EXPECT_EQ(sounds("Panel Entry.mp3"), 1);
    until(4.7 + kMargin);
    EXPECT_TRUE(near(mould->shapePanelLayer->getPosition(), {0, 0}));

    until(4.85);
    tapShape(1);
    EXPECT_EQ(sounds(kTapSound), 0);
    until(4.95);
    tapShape(1);
    EXPECT_EQ(sounds(kTapSound), 1);
    EXPECT_EQ(theCake().shape, 1);
}

// ================================================================== the free shapes

struct ShapeCase {
    int shape;
    int fruit;
};

class FreeShape : public MouldStageTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    void SetUp() override {}
};

TEST_P(FreeShape, IsChosenAtOnceAndTheBowlPoursItsBatterIntoItsMould) {
    const ShapeCase c = GetParam();
    begin({.ads = AdFill::Never}, c.fruit);
    if (HasFatalFailure()) return;
    const int n = c.shape;
    until(kPanelReady);
    scrollTo(n);
    tapShape(n);
    const double chosen = since();
    EXPECT_EQ(theCake().shape, n);
    EXPECT_EQ(sounds(kTapSound), 1);
    EXPECT_FALSE(isVideoPopup);
    EXPECT_FALSE(mould->shapeStrip->isTouchEnabled());

    // The mould pops up with an overshoot, then its burst; the others stay hidden.
    until(chosen + 0.5);
    EXPECT_GT(scaleOf(mould->moulds[n]), 1.0f);
    until(chosen + 0.7 + kMargin);
    EXPECT_FLOAT_EQ(scaleOf(mould->moulds[n]), 1.0f);
    EXPECT_EQ(shownMoulds(), 1);
    EXPECT_EQ(sounds(kBurstSound), 1);
    EXPECT_TRUE(near(kitchen->completionParticles->getPosition(), kMouldPlace));

    // The panel leaves and the bowl comes in together, from 1.1 s to 1.8 s.
    until(chosen + 1.1 - kMargin);
    EXPECT_TRUE(near(mould->batterBowl->getPosition(), kBowlWaiting));
    until(chosen + 1.8 + kMargin);
    EXPECT_TRUE(near(mould->shapePanelLayer->getPosition(), {0, 1024}));
    EXPECT_TRUE(near(mould->batterBowl->getPosition(), kBowlHome));
    EXPECT_EQ(sounds("Panel Exit.mp3"), 1);
    EXPECT_EQ(sounds("Tool Entry & Exit 1.mp3"), 2);  // the mould's pop and the bowl's entry
    // The hand blinks over the bowl.
    until(chosen + 2.4);
    EXPECT_TRUE(near(kitchen->handHint->getPosition(), kBowlHome + Vec2{0, 120}));
    EXPECT_GT(kitchen->handHint->getOpacity(), 0);

    tap(kBowlHome);
    const double poured = since();
    EXPECT_EQ(step(), kLocked);
    EXPECT_TRUE(near(kitchen->handHint->getPosition(), kParkPosition));
    EXPECT_EQ(kitchen->handHint->getOpacity(), 0);

    until(poured + 1.0 - kMargin);
    EXPECT_FALSE(mould->batterStream->isVisible());
    until(poured + 1.0 + kMargin);
    EXPECT_TRUE(near(mould->batterBowl->getPosition(), {239, 585}));
    EXPECT_FLOAT_EQ(mould->batterBowl->getRotation(), 60.0f);
    EXPECT_TRUE(mould->batterStream->isVisible());
    EXPECT_EQ(sounds("pouring_liquid.mp3"), 1);
    until(poured + 1.3);
    EXPECT_EQ(mould->batterStream->getFileName(), "cake_p3_fruit" + std::to_string(c.fruit) + "_3.png");
    // Half way: the batter leaves the bowl as it fills the mould.
    until(poured + 2.5);
    EXPECT_NEAR(scaleOf(mould->mouldFills[n]), 0.5f, 0.02f);
    EXPECT_NEAR(scaleOf(mould->bowlBatter), 0.5f, 0.02f);
    EXPECT_NEAR(mould->bowlBatter->getPositionX(), 190, 2);

    until(poured + 4.0 + kMargin);
    EXPECT_FALSE(mould->batterStream->isVisible());
    EXPECT_FLOAT_EQ(scaleOf(mould->mouldFills[n]), 1.0f);
    EXPECT_FLOAT_EQ(scaleOf(mould->bowlBatter), 0.0f);
    EXPECT_EQ(sounds(kBurstSound), 2);
    EXPECT_GE(run_->count("sound_stop", "all", platform::JsonValue(true)), 1);
    EXPECT_FLOAT_EQ(kitchen->stepPanel->nextButton->getScale(), 0.0f);

    // Upright again over the mould, then home and away.
    until(poured + 4.5 + kMargin);
    EXPECT_FLOAT_EQ(mould->batterBowl->getRotation(), 0.0f);
    EXPECT_GT(mould->batterBowl->getPositionX(), 200.0f) << "just leaving the place over the mould";
    EXPECT_LE(mould->batterBowl->getPositionX(), 235.0f);
    until(poured + 5.7 + kMargin);
    EXPECT_TRUE(near(mould->batterBowl->getPosition(), kBowlWaiting));
    EXPECT_GT(kitchen->stepPanel->nextButton->getScale(), 0.0f);
    for (int other = 1; other <= MouldStage::kShapes; ++other)
        if (other != n) {
            EXPECT_FLOAT_EQ(scaleOf(mould->mouldFills[other]), 0.0f) << other;
        }
    EXPECT_EQ(trace, (std::vector<int>{0, kLocked}));

    ASSERT_TRUE(run_->tap("nextButton"));
    run_->step();
    EXPECT_EQ(run_->screen().key(), "Tortivo/4");
    EXPECT_EQ(theCake().shape, n);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FreeShape,
                         ::testing::Values(ShapeCase{1, 1}, ShapeCase{3, 2}, ShapeCase{5, 4}, ShapeCase{7, 5}),
                         [](const auto& info) { return "Shape" + std::to_string(info.param.shape); });

TEST_F(MouldStageTest, ASecondTapWhileThePanelLeavesChoosesNothing) {
    until(kPanelReady);
    tapShape(1);
    for (double at : {0.5, 1.5}) {
        until(kPanelReady + at);
        ASSERT_FALSE(near(mould->shapePanelLayer->getPosition(), {0, 1024})) << "the panel has gone";
        tapShape(3);
    }
    until(kPanelReady + kChoiceLock + 0.5);
    EXPECT_EQ(theCake().shape, 1);
    EXPECT_FLOAT_EQ(scaleOf(mould->moulds[3]), 0.0f);
    EXPECT_EQ(shownMoulds(), 1);
    EXPECT_EQ(sounds(kTapSound), 1);
    EXPECT_EQ(sounds(kBurstSound), 1);
    EXPECT_EQ(sounds("Panel Exit.mp3"), 1);
}

TEST_F(MouldStageTest, TheBowlAnswersOnlyOnceAShapeIsChosenAndThenPoursOnce) {
    until(kPanelReady);
    // Where the bowl will stand: it still waits off-screen.
    tap(kBowlHome);
    EXPECT_EQ(sounds(kTapSound), 0);
    EXPECT_EQ(step(), 0);

    tapShape(3);
    until(kPanelReady + kChoiceLock - kMargin);
    tap(kBowlHome);
    EXPECT_EQ(step(), 0) << "still locked after the choice";
    until(kPanelReady + kChoiceLock + kMargin);
    // Beside the bowl, then on it, then on it again while it pours.
    tap(kBowlHome + Vec2{200, 0});
    EXPECT_EQ(step(), 0);
    tap(kBowlHome);
    EXPECT_EQ(step(), kLocked);
    for (double later : {0.3, 1.5}) {
        wait(later);
        tap(mould->batterBowl->getPosition());
    }
    wait(5.0);
    EXPECT_EQ(sounds(kTapSound), 2);  // the choice and the pour
    EXPECT_EQ(sounds("pouring_liquid.mp3"), 1);
    EXPECT_EQ(trace, (std::vector<int>{0, kLocked}));
}

// ================================================================== the strip

TEST_F(MouldStageTest, ADragOnTheStripOnlyScrolls) {
    const struct {
        const char* what;
        Vec2 moved;
        bool chooses;
    } cases[] = {
        {"9.5 along the strip", {-9.5f, 0}, true},
        {"10 along the strip", {-10, 0}, false},
        {"a long scroll", {-80, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        begin({.ads = AdFill::Never});
        until(kPanelReady);
        const Vec2 offset = mould->shapeStrip->getContentOffset();
        drag(onShape(3), c.moved);
        wait(0.5);
        EXPECT_EQ(theCake().shape, c.chooses ? 3 : 1);
        EXPECT_EQ(sounds(kTapSound), c.chooses ? 1 : 0);
        if (!c.chooses) {
            EXPECT_LT(mould->shapeStrip->getContentOffset().x, offset.x + c.moved.x / 2) << "it scrolled";
            EXPECT_EQ(shownMoulds(), 0);
            EXPECT_TRUE(near(mould->shapePanelLayer->getPosition(), {0, 0}));
        }
    }
}

TEST_F(MouldStageTest, AShapePartlyOutOfTheStripAnswersOnlyWhereItShows) {
    // Shape 4 spans 490..630 of the content, the view 600 wide: its right end is out of view.
    // Scrolled by 100, shape 1 (10..150) loses its left end instead.
    const struct {
        const char* what;
        bool scrolled;
        int shape;
        float dx;
        bool answers;
    } cases[] = {
        {"shape 4 beyond the view", false, 4, 50, false},
        {"shape 4 where it shows", false, 4, -40, true},
        {"shape 1 scrolled out", true, 1, -40, false},
        {"shape 1 where it still shows", true, 1, 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        begin({.ads = AdFill::Never});
        until(kPanelReady);
        if (c.scrolled) {
            drag(onShape(3), {-100, 0});
            ASSERT_TRUE(near(mould->shapeStrip->getContentOffset(), {-100, -20}));
            ASSERT_EQ(sounds(kTapSound), 0);
        }
        tapShape(c.shape, c.dx);
        EXPECT_EQ(sounds(kTapSound), c.answers ? 1 : 0);
        if (c.shape == 4) {
            EXPECT_EQ(isVideoPopup, c.answers);  // locked: the answer is the popup
        } else {
            EXPECT_EQ(theCake().shape == 1 && !mould->shapeStrip->isTouchEnabled(), c.answers);
        }
    }
}

// ================================================================== the locked shapes

TEST_F(MouldStageTest, ALockedShapeOpensThePopupAndChangesNothingElse) {
    for (int n : {2, 4, 6}) {
        SCOPED_TRACE(n);
        begin({.ads = AdFill::Never});
        until(kPanelReady);
        if (n == 6) drag(onShape(3), {-400, 0});
        ASSERT_TRUE(waitUntil([this] { return !mould->shapeStrip->isMoving(); }));
        const Vec2 offset = mould->shapeStrip->getContentOffset();
        tapShape(n);
        EXPECT_EQ(sounds(kTapSound), 1);
        EXPECT_TRUE(isVideoPopup);
        wait(0.5 + kMargin);
        EXPECT_FLOAT_EQ(popupY(), 0.0f);
        EXPECT_EQ(sounds("pop up Window open.mp3"), 1);
        EXPECT_TRUE(kitchen->stepPanel->popupBackdrop->isVisible());

        // Nothing of the stage moved.
        EXPECT_EQ(theCake().shape, 1);
        EXPECT_TRUE(mould->shapeStrip->isTouchEnabled());
        EXPECT_EQ(shownMoulds(), 0);
        EXPECT_TRUE(near(mould->shapePanelLayer->getPosition(), {0, 0}));
        EXPECT_TRUE(near(mould->batterBowl->getPosition(), kBowlWaiting));
        EXPECT_EQ(step(), 0);
        EXPECT_EQ(badge(n), 255);

        // While it is up the kitchen and the panel's other buttons answer nothing, and the strip
        // behind it stands still.
        tapShape(1);
        ASSERT_TRUE(run_->tap("menuButton"));
        drag(onShape(3), {-80, 0});
        wait(0.5);
        EXPECT_EQ(sounds(kTapSound), 1);
        EXPECT_EQ(theCake().shape, 1);
        EXPECT_EQ(kitchen->stepPanel->menuButton->getOpacity(), 255);
        EXPECT_TRUE(near(mould->shapeStrip->getContentOffset(), offset));

        // No: the popup goes, and the stage answers again once it has.
        ASSERT_TRUE(run_->tap("popupNoButton"));
        wait(0.4 + 0.5 + kMargin);
        EXPECT_FALSE(isVideoPopup);
        EXPECT_FLOAT_EQ(popupY(), 2048.0f);
        tapShape(n);
        wait(0.1);
        EXPECT_TRUE(isVideoPopup) << "still locked";
    }
}

TEST_F(MouldStageTest, OneWatchedVideoUnlocksTwoFourAndSixTogetherAndAQuickTapFindsThemOpen) {
    begin({.ads = AdFill::Ready});
    until(kPanelReady);
    tapShape(2);
    wait(0.5 + kMargin);
    ASSERT_TRUE(run_->tap("popupYesButton"));
    // The video plays (the simulated card pays out after 5 s and closes), then the popup goes.
    ASSERT_TRUE(waitUntil([this] { return !kitchen->stepPanel->popupBackdrop->isVisible(); }, 8.0));
    const double closing = since();
    EXPECT_EQ(run_->count("ad", "call", platform::JsonValue("show")), 1);
    EXPECT_FALSE(videoFlag()) << "consumed";
    for (int n : {2, 4, 6}) {
        EXPECT_FALSE(mould->isLocked(n)) << n << " unlocked at once";
        EXPECT_GT(badge(n), 0) << n << " still shown";
    }

    // The popup's slide ends at 0.5 s; a tap on shape 4 then chooses it.
    until(closing + 0.5 - kMargin);
    EXPECT_TRUE(isVideoPopup);
    until(closing + 0.5 + kMargin);
    EXPECT_FALSE(isVideoPopup);
    tapShape(4);
    EXPECT_FALSE(isVideoPopup);
    EXPECT_EQ(theCake().shape, 4);
    EXPECT_EQ(sounds("pop up Window open.mp3"), 1);

    until(closing + 0.6 - kMargin);
    EXPECT_GT(badge(6), 0);
    until(closing + 0.6 + kMargin);
    for (int n : {2, 4, 6}) EXPECT_EQ(badge(n), 0) << n;
}

TEST_F(MouldStageTest, ANewKitchenShowsTheBadgesLockedAgain) {
    until(kPanelReady);
    // A video completed earlier is taken by the first Yes.
    ASSERT_TRUE(run_->native("rewardAdShowDone"));
    tapShape(2);
    wait(0.5 + kMargin);
    ASSERT_TRUE(run_->tap("popupYesButton"));
    wait(0.4 + 0.6 + 0.5);
    ASSERT_EQ(badge(2), 0);
    ASSERT_FALSE(isVideoPopup);

    kitchen = enter(Stage::Mould, true);
    mould = kitchen->stageAs<MouldStage>();
    until(kPanelReady);
    for (int n : {2, 4, 6}) EXPECT_EQ(badge(n), 255) << n;
    tapShape(2);
    EXPECT_TRUE(isVideoPopup);
    EXPECT_EQ(theCake().shape, 1);
}

// ================================================================== autoplay

class MouldAutoplay : public MouldStageTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { begin({.ads = AdFill::Ready}); }
};

TEST_P(MouldAutoplay, ChoosesItsShapeWatchingAVideoForALockedOnePoursAndPressesNext) {
    platform::AutoplayRegistry registry;
    platform::addMouldStageMoves(registry);
    const platform::AutoplayMoves* moves = registry.find(run_->screen().key());
    ASSERT_NE(moves, nullptr) << run_->screen().key();

    platform::AutoplayChoices choices;
    choices.shape = GetParam();
    platform::AutoplayPlayer player(run_->driver(), choices, 1);
    EXPECT_EQ((*moves)(player), platform::AutoplayResult::Continue);
    EXPECT_FALSE(player.failed()) << player.error();
    EXPECT_EQ(theCake().shape, GetParam());
    EXPECT_EQ(run_->count("ad", "call", platform::JsonValue("show")), GetParam() % 2 == 0 ? 1 : 0);
    EXPECT_EQ(sounds("pouring_liquid.mp3"), 1);
    run_->step();
    EXPECT_EQ(run_->screen().key(), "Tortivo/4");
}

INSTANTIATE_TEST_SUITE_P(Shapes, MouldAutoplay, ::testing::Range(1, 8),
                         [](const auto& info) { return "Shape" + std::to_string(info.param); });

TEST_F(MouldStageTest, AutoplayWithoutAVideoSaysSoAndTakesTheFreeShapeBeforeTheLockedOne) {
    platform::AutoplayRegistry registry;
    platform::addMouldStageMoves(registry);
    platform::AutoplayChoices choices;
    choices.shape = 6;
    platform::AutoplayPlayer player(run_->driver(), choices, 1);
    EXPECT_EQ((*registry.find("Tortivo/3"))(player), platform::AutoplayResult::Continue);
    EXPECT_FALSE(player.failed()) << player.error();
    EXPECT_EQ(theCake().shape, 5);
    EXPECT_EQ(run_->count("log", "text",
                          platform::JsonValue("no rewarded video came for shape 6: No pressed, shape 5 chosen instead")),
              1);
    EXPECT_EQ(soundsNamed("pop up Window close.mp3"), 1);
}

}  // namespace

// ================================================================== by hand

// Every free shape chosen by a child's finger from what the screen shows: the strip swiped
// while the card is out of its window, the card tapped at its middle, then the bowl tapped
// where the hand points or at the middle of its picture.
class MouldStageByHand : public kitchentest::ByHand, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        start({.online = false, .ads = AdFill::Never});
        if (HasFatalFailure()) return;
        theCake().fruit = 1;
        theCake().shape = 1;
        kitchen = enter(Stage::Mould, true);
        ASSERT_NE(kitchen, nullptr);
        mould = kitchen->stageAs<MouldStage>();
        trace = {kitchen->toolStep()};
    }
    // The card tapped at its middle, the strip swiped along first while the middle is out of
    // the strip's window.
    void chooseCard(int n) {
        const engine::ScrollView* strip = mould->shapeStrip;
        ASSERT_TRUE(waitUntil([this] { return mould->shapePanelLayer->getNumberOfRunningActions() == 0; }, 8));
        wait(0.5);
        auto windowX = [&](float x) { return kitchen->convertToNodeSpace(strip->convertToWorldSpace({x, 0})).x; };
        for (int swipes = 0; swipes < 4; ++swipes) {
            const Vec2 card = drawnCentre(mould->shapeButtons[n]);
            const float left = windowX(0), right = windowX(strip->getViewSize().width);
            if (card.x >= left + 50 && card.x <= right - 50) break;
            const Vec2 from{(left + right) / 2, card.y};
            slide(from, from + Vec2{card.x > right - 50 ? -250.0f : 250.0f, 0}, 0.5);
            ASSERT_TRUE(waitUntil([strip] { return !strip->isMoving(); }, 3));
        }
        tap(drawnCentre(mould->shapeButtons[n]));
        ASSERT_EQ(theCake().shape, n) << "the card chose its shape";
    }
    bool nextLit() const { return kitchen->stepPanel->nextButton->getScale() > 0; }
    MouldStage* mould = nullptr;
};

TEST_P(MouldStageByHand, AChildChoosesTheShapeAndFillsTheMouldFollowingOnlyTheScreen) {
    for (const bool pictureToPicture : {false, true}) {
        SCOPED_TRACE(pictureToPicture ? "the bowl's picture" : "where the hand points");
        if (pictureToPicture) SetUp();
        chooseCard(GetParam());
        if (HasFatalFailure()) return;
        const std::optional<Vec2> onBowl = handPoints();
        ASSERT_TRUE(onBowl) << "the hand shows the bowl";
        tap(pictureToPicture ? drawnCentre(mould->batterBowl) : *onBowl);
        EXPECT_TRUE(waitUntil([this] { return nextLit(); }, 8)) << ::testing::PrintToString(trace) << " Next is lit";
        EXPECT_EQ(mould->mouldFills[GetParam()]->getScale(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(FreeShapes, MouldStageByHand, ::testing::Values(1, 3, 5, 7),
                         [](const auto& info) { return "Shape" + std::to_string(info.param); });
