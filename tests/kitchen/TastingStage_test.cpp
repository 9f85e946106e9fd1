// The tasting stage played with touches through the headless game: the entrance and its lock,
// the cover that takes the cake's place, bites and their holes, the candle, the buttons the
// stage offers and the way home.
//
// The final snapshot is a picture of our own, written where the decoration stage writes it: a
// green cake in the middle of a transparent canvas, so that every pixel of the cover says
// whether it is cake, hole or nothing.

#include "kitchen/TastingStage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "loading/LoadingScreen.hpp"
#include "app/ParentalGate.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Texture2D.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/StageMoves.hpp"
#include "tests/app/CakeFiles.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::kMargin;
using kitchentest::near;

namespace {

using engine::Vec2;

// Bites are counted by this sound in the event log, so a tap that takes no new cake still counts
// as a bite, while a tap outside the accepted area leaves the count as it was.
constexpr const char* kBiteSound = "eat_cake.mp3";
constexpr const char* kEntrySound = "Tool Entry & Exit 1.mp3";

// The snapshot: 400 × 200 with the cake in rows 40..159 and columns 50..349.
constexpr int kShotWide = 400, kShotHigh = 200;
// Full alpha and not zero, so a cover pixel equal to this is whole cake and a pixel equal to 0 is
// a hole or empty canvas.
constexpr std::uint32_t kCake = 0xFF40C057;
// Where it stands in the kitchen: the final cake's box is (184, 316)-(584, 516), so the cake
// covers x 234..533 and y 357..476.
constexpr float kCakeLeft = 234, kCakeRight = 534, kCakeBottom = 357, kCakeTop = 476;
// The centre of the final cake's box: 184 + 400 / 2 = 384 and 316 + 200 / 2 = 416.
constexpr Vec2 kMiddle{384, 416};

// Holds one run of the tasting stage. The kitchen and tasting pointers belong to the current run
// and are replaced by enterWith, so a test must not keep nodes from before such a call.
class TastingStageTest : public kitchentest::StagePlay {
protected:
    // Shape 1, table 4, candle 6: the tests that do not call enterWith themselves rely on these
    // numbers in picture names and positions.
    void SetUp() override { enterWith(1, 4, 6); }

    // Starts a whole new game at the tasting stage, dropping any earlier one. An ASSERT in here
    // leaves only this function, so a caller that goes on to use the pointers checks
    // HasFatalFailure first.
    void enterWith(int shape, int table, int candle) {
        run_.reset();
        kitchen = nullptr;
        start({.online = false});
        if (HasFatalFailure()) return;
        // Zero is fully transparent; the loop then fills 120 rows of 300 pixels with cake, leaving
        // a clear margin of 40 rows above and below and 50 columns at each side.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kShotWide * kShotHigh), 0);
        for (int row = 40; row < 160; ++row)
            for (int x = 50; x < 350; ++x) pixels[static_cast<std::size_t>(row * kShotWide + x)] = kCake;
        std::string error;
        // The file has to be in the data folder before the stage is entered, because the final
        // cake already carries its picture when enter returns.
        ASSERT_TRUE(engine::savePng(*engine::Texture2D::createWithPixels(kShotWide, kShotHigh, pixels),
                                    run_->dataDir() + "/cakemaitain_final.png", error))
            << error;
        // The choices are set ahead of enter as well: the table and candle pictures and the
        // candle's height are settled while the stage is built.
        theCake().fruit = 3;
        theCake().shape = shape;
        theCake().table = table;
        theCake().candle = candle;
        kitchen = enter(Stage::Tasting);
        ASSERT_NE(kitchen, nullptr);
        tasting = kitchen->stageAs<TastingStage>();
        trace = {kitchen->toolStep()};
    }

    int bites() const { return run_->count("sound", "name", kBiteSound); }
    // Reads the cover at a kitchen point, with y counted upwards from the bottom; fractions are
    // cut off, so {534, 420.9} reads pixel (534, 420).
    std::uint32_t cover(Vec2 p) const {
        return kitchen->paintTexture->readPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    std::vector<std::uint32_t> coverPixels() const { return kitchen->paintTexture->getTexture()->pixels(); }
    // Returns the indexes where two covers differ, in rising order, so two results can be compared
    // directly as the same hole. The second picture must be at least as long as the first; here
    // both come from the same cover.
    static std::vector<std::size_t> changed(const std::vector<std::uint32_t>& from, const std::vector<std::uint32_t>& to) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < from.size(); ++i)
            if (from[i] != to[i]) at.push_back(i);
        return at;
    }
    // The entrance over: the cake answers and the hand shows where to bite.
    void waitOutTheEntrance() {
        // The lock ends at 4.6 s but the hand fades in a little later, so its opacity is awaited
        // separately, for up to one more second.
        until(4.6 + kMargin);
        ASSERT_TRUE(waitUntil([this] { return kitchen->handHint->getOpacity() > 0; }, 1.0));
    }
    // The screen as the player sees it, the pixel showing kitchen point p.
    engine::Ptr<engine::Texture2D> screen(const std::string& name) {
        // The picture goes through a PNG file in the run's data folder. On failure the result is
        // null with the test marked failed, so callers check it before reading pixels.
        const std::string path = run_->dataDir() + "/" + name;
        EXPECT_TRUE(run_->driver().shot(path));
        std::string error;
        engine::Ptr<engine::Texture2D> picture = engine::loadPngTexture(path, error);
        EXPECT_TRUE(picture) << error;
        return picture;
    }
    std::uint32_t seen(const engine::Texture2D& picture, Vec2 p) const {
        // The point passes from kitchen to world to view, which takes in the kitchen's squeeze and
        // the window's scale. View y already counts downwards like the picture's rows, so it is
        // not flipped here.
        const Vec2 view = run_->driver().worldToView(world(p));
        return picture.pixelAt(static_cast<int>(view.x), static_cast<int>(view.y));
    }

    TastingStage* tasting = nullptr;
};

// ================================================================== set-up and entrance

TEST_F(TastingStageTest, BuildsTheTableTheCakeTheCandleTheCoverAndTheCrumbsWaitingToComeIn) {
    // Comparing whole lists checks presence and order at once. The table and the final cake share
    // z-order 0, so nothing but their order among the children puts the cake over the table.
    const std::vector<std::string> stage = {"tableCover", "finalCake", "paintTexture", "candle", "biteParticles"};
    std::vector<std::string> drawn;
    for (engine::Node* child : kitchen->getChildren())
        if (std::find(stage.begin(), stage.end(), child->getName()) != stage.end()) drawn.push_back(child->getName());
    EXPECT_EQ(drawn, stage) << "drawn from the table up to the crumbs";

    // The last number is the chosen table, 4 here; the 1 before it is not the shape, since the
    // name keeps it for other shapes too.
    EXPECT_EQ(tasting->tableCover->getFileName(), "cake_p6_tableapply_1_4.png");
    EXPECT_TRUE(near(tasting->tableCover->getPosition(), {384, 295}));
    EXPECT_EQ(tasting->tableCover->getLocalZOrder(), 0);
    EXPECT_EQ(tasting->tableCover->getScale(), 0.0f);

    EXPECT_TRUE(near(tasting->finalCake->getPosition(), kMiddle));
    EXPECT_EQ(tasting->finalCake->getLocalZOrder(), 0);
    EXPECT_EQ(tasting->finalCake->getScale(), 0.0f);
    ASSERT_NE(tasting->finalCake->getTexture(), nullptr);
    // A width of 400 and the cake colour at the picture's centre show that the file written by
    // enterWith was loaded.
    EXPECT_EQ(tasting->finalCake->getTexture()->getPixelsWide(), kShotWide) << "the snapshot the decoration wrote";
    EXPECT_EQ(tasting->finalCake->getTexture()->pixelAt(200, 100), kCake);

    EXPECT_EQ(tasting->candle->getFileName(), "cake_p6_apply_candle_6.png");
    EXPECT_EQ(tasting->candle->getLocalZOrder(), 5);
    // Unlike the table and the cake, which wait at scale 0, the candle waits at full size and is
    // merely hidden, so it appears at once instead of growing.
    EXPECT_EQ(tasting->candle->getScale(), 1.0f);
    EXPECT_FALSE(tasting->candle->isVisible());

    EXPECT_EQ(kitchen->paintTexture->getLocalZOrder(), 2);
    const std::vector<std::uint32_t> pixels = coverPixels();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), static_cast<long>(pixels.size())) << "transparent";

    EXPECT_EQ(tasting->biteParticles->getLocalZOrder(), 10);
    EXPECT_EQ(tasting->biteParticles->getPosition(), kParkPosition);
    EXPECT_FALSE(tasting->biteParticles->isActive());

    // The flag is raised on entering the stage and lowered again once the loading screen has been
    // reached on the way home.
    EXPECT_TRUE(IsLastViewOpn) << "the way home passes the loading screen";
    EXPECT_EQ(panel()->rateButton->getScale(), 1.0f);
    EXPECT_EQ(panel()->cameraButton->getScale(), 0.0f);
    EXPECT_EQ(panel()->nextButton->getScale(), 0.0f);
}

// Shape 1 puts the candle at y 540 and the other shapes tried put it at 525, 15 lower. Each case
// builds its own game, since the position is fixed when the stage is built.
TEST_F(TastingStageTest, TheCandleStandsHigherOnTheFlatCakeThanOnTheOthers) {
    const struct {
        int shape;
        float y;
    } cases[] = {{1, 540}, {2, 525}, {4, 525}, {7, 525}};
    for (const auto& c : cases) {
        SCOPED_TRACE("shape " + std::to_string(c.shape));
        enterWith(c.shape, 1, 2);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(near(tasting->candle->getPosition(), {384, c.y}));
        EXPECT_EQ(tasting->candle->getFileName(), "cake_p6_apply_candle_2.png");
        EXPECT_EQ(tasting->tableCover->getFileName(), "cake_p6_tableapply_1_1.png");
    }
}

TEST_F(TastingStageTest, TableAndCakeComeAt4sTheCandleAndTheCoverAt4_5sAndBitesAt4_6s) {
    // Each moment is looked at just before and just after, kMargin to either side, so an event
    // that comes early fails as well as one that comes late.
    until(4.0 - kMargin);
    EXPECT_EQ(tasting->tableCover->getScale(), 0.0f);
    EXPECT_EQ(tasting->finalCake->getScale(), 0.0f);
    EXPECT_EQ(run_->count("sound", "name", kEntrySound), 0);
    until(4.0 + kMargin);
    EXPECT_EQ(run_->count("sound", "name", kEntrySound), 1);
    // The cake is still growing here, so any size above 0 will do; the table's full size is
    // checked at 4.5 s.
    EXPECT_GT(tasting->finalCake->getScale(), 0.0f);

    until(4.5 - kMargin);
    EXPECT_FALSE(tasting->candle->isVisible());
    // Until the cover is filled the sprite itself must stay visible, or the cake would vanish for
    // a moment before the swap.
    EXPECT_TRUE(tasting->finalCake->isVisible());
    until(4.5 + kMargin);
    EXPECT_TRUE(tasting->candle->isVisible());
    EXPECT_EQ(tasting->tableCover->getScale(), 1.0f);
    EXPECT_FALSE(tasting->finalCake->isVisible()) << "the cover shows the cake from now on";

    // Pixel for pixel the cake where it stands; nothing anywhere else.
    const engine::Texture2D* shot = tasting->finalCake->getTexture();
    // The cover counts y from the bottom and the snapshot counts rows from the top. Cover pixel
    // (184, 515) is therefore snapshot pixel (0, 0), and (583, 316) is (399, 199).
    int differ = 0, outside = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x) {
            const std::uint32_t p = kitchen->paintTexture->readPixel(x, y);
            const bool inBox = x >= 184 && x < 584 && y >= 316 && y < 516;
            if (inBox && p != shot->pixelAt(x - 184, 515 - y)) ++differ;
            if (!inBox && p != 0) ++outside;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(outside, 0);

    // This falls between the cover's arrival at 4.5 s and the unlocking at 4.6 s: the cake looks
    // ready but must not answer yet.
    until(4.55);
    tap(kMiddle);
    EXPECT_EQ(bites(), 0) << "still locked";
    EXPECT_EQ(panel()->cameraButton->getScale(), 0.0f);

    until(4.6 + kMargin);
    const engine::Sprite* camera = panel()->cameraButton;
    EXPECT_EQ(camera->getScale(), 1.0f) << "a photo of the cake can be taken";
    EXPECT_LT(camera->getBoundingBox().maxX(), panel()->rateButton->getBoundingBox().minX()) << "left of rate";
    EXPECT_EQ(camera->getPositionY(), panel()->rateButton->getPositionY());
    // The hand stands at 416 - 30 = 386. The same tap that was ignored at 4.55 s now bites, so
    // only the lock made the difference.
    EXPECT_TRUE(waitUntil([this] { return kitchen->handHint->getOpacity() > 0; }, 0.5));
    EXPECT_TRUE(near(kitchen->handHint->getPosition(), {384, 386})) << "30 below the cake";
    tap(kMiddle);
    EXPECT_EQ(bites(), 1);
}

// The gallery keeps the cake the child finished, once, as it stands when the entrance ends: the
// cover filled with the cake, the table and the candle (and, as KeepCake's own test shows, none
// of the panel's buttons).
TEST_F(TastingStageTest, TheFinishedCakeIsKeptOnceForTheGalleryWhenTheEntranceEnds) {
    using namespace caketest;
    until(4.6 - kMargin);
    EXPECT_TRUE(filesIn(cakesFolder()).empty());
    until(4.6 + kMargin);
    const std::vector<std::string> kept = filesIn(cakesFolder());
    ASSERT_EQ(kept.size(), 1u);
    // The small picture carries the same file name as the large one, which is how the two folders
    // are matched here.
    EXPECT_EQ(filesIn(thumbsFolder()), kept);
    const engine::Ptr<engine::Texture2D> cake = load(cakesFolder() + kept[0]);
    ASSERT_TRUE(cake);
    EXPECT_EQ(cake->getPixelsWide(), kCakeWidth);
    EXPECT_EQ(cake->getPixelsHigh(), kCakeHeight);
    // The kitchen drawn unsqueezed and lifted by 169.4: the middle of the cake, rows around it.
    for (int dy = -2; dy <= 2; ++dy)
        EXPECT_EQ(cake->pixelAt(384, kCakeHeight - static_cast<int>(kMiddle.y + 169.4f) + dy), kCake) << dy;

    // Bites and time keep nothing more.
    tap(kMiddle);
    // The second bite is 40 to the right of the first, and 3 s then pass; the same file list
    // afterwards shows that neither starts another save.
    tap({kMiddle.x + 40, kMiddle.y});
    run_->run(3.0);
    EXPECT_EQ(bites(), 2);
    EXPECT_EQ(filesIn(cakesFolder()), kept);
}

// ================================================================== bites

TEST_F(TastingStageTest, EveryBiteCrunchesScattersCrumbsAndLeavesItsHoleAndTheFirstTakesTheCandle) {
    waitOutTheEntrance();
    ASSERT_TRUE(tasting->candle->isVisible());
    // The two bites are 170 apart and the third point is over 80 sideways from both, so each hole
    // can be checked without the other reaching it.
    const Vec2 first{300, 420}, second{470, 400}, untouched{384, 460};

    tap(first);
    EXPECT_EQ(bites(), 1);
    EXPECT_TRUE(near(tasting->biteParticles->getPosition(), first));
    EXPECT_TRUE(tasting->biteParticles->isActive());
    EXPECT_EQ(kitchen->handHint->getOpacity(), 0) << "the hint has done its work";
    EXPECT_EQ(kitchen->handHint->getPosition(), kParkPosition);
    EXPECT_EQ(cover(first), 0u);
    // Only the spot tapped may be empty so far; this would catch a bite that clears the whole
    // cover.
    EXPECT_EQ(cover(second), kCake);

    wait(1.0);
    tap(second);
    EXPECT_EQ(bites(), 2);
    EXPECT_FALSE(tasting->candle->isVisible()) << "it does not come back";
    EXPECT_TRUE(near(tasting->biteParticles->getPosition(), second));
    EXPECT_EQ(cover(first), 0u) << "bites add up";
    EXPECT_EQ(cover(second), 0u);
    EXPECT_EQ(cover(untouched), kCake);

    // However long the child eats, the stage never ends.
    for (int i = 0; i < 20; ++i) {
        // The taps run from x 250 to 250 + 13 × 19 = 497, all on the cake and each overlapping the
        // hole before it. They still count, giving 2 + 20 = 22 bites.
        tap({static_cast<float>(250 + 13 * i), 380});
        wait(0.5);
    }
    EXPECT_EQ(bites(), 22);
    // The Next button staying at scale 0 shows that no number of bites reached here completes the
    // stage.
    EXPECT_EQ(panel()->nextButton->getScale(), 0.0f);
}

TEST_F(TastingStageTest, TheFirstBiteBlowsTheCandleOutInAPuffOfSmokeAndItGoesAfterThePuff) {
    waitOutTheEntrance();
    // The box is taken before the bite, while the candle is still untouched, as the reference for
    // where the smoke must start.
    const engine::Rect lit = tasting->candle->getBoundingBox();
    EXPECT_FALSE(tasting->candleSmoke->isActive()) << "no smoke while it burns";
    tap({300, 420});

    // The puff rises from the flame, in the candle's upper part, over the candle.
    ASSERT_TRUE(tasting->candleSmoke->isActive());
    const Vec2 puff = tasting->candleSmoke->getPosition();
    EXPECT_FLOAT_EQ(puff.x, lit.midX());
    EXPECT_GT(puff.y, lit.midY());
    EXPECT_LT(puff.y, lit.maxY());
    EXPECT_GT(tasting->candleSmoke->getLocalZOrder(), tasting->candle->getLocalZOrder());
    // From here the times add up from the bite: nearly opaque at 0.2 s, fading but visible at 0.5
    // s, hidden by 0.9 s, and the last smoke particle gone by 2.9 s.
    wait(0.2);
    EXPECT_GT(tasting->candleSmoke->getParticleCount(), 0u);
    EXPECT_TRUE(tasting->candle->isVisible()) << "the candle is still there as the smoke comes";
    EXPECT_GT(tasting->candle->getOpacity(), 200);

    // Then it fades in the smoke and is gone; the puff drifts away by itself.
    wait(0.3);
    EXPECT_TRUE(tasting->candle->isVisible());
    EXPECT_LT(tasting->candle->getOpacity(), 255) << "fading";
    wait(0.4);
    EXPECT_FALSE(tasting->candle->isVisible());
    wait(2.0);
    EXPECT_EQ(tasting->candleSmoke->getParticleCount(), 0u);

    // Later bites blow nothing.
    tap({470, 400});
    // After the first bite the smoke was active straight away, so finding it inactive right after
    // this one shows it was not started again.
    EXPECT_FALSE(tasting->candleSmoke->isActive());
    EXPECT_FALSE(tasting->candle->isVisible());
}

TEST_F(TastingStageTest, ATapUpToThirtyBelowOrLeftOfTheCakeStillBitesButNotAboveOrRightOfIt) {
    waitOutTheEntrance();
    // This is the box of the whole snapshot picture, clear margins included, not of the green
    // cake. Its edges are x 184 and 584, y 316 and 516, so 29 below means y 287 and 31 below means
    // y 285.
    const engine::Rect box = tasting->finalCake->getBoundingBox();
    const struct {
        const char* where;
        Vec2 at;
        bool bites;
    } cases[] = {
        {"29 below", {box.midX(), box.minY() - 29}, true},
        {"29 left", {box.minX() - 29, box.midY()}, true},
        {"29 below and left", {box.minX() - 29, box.minY() - 29}, true},
        {"31 below", {box.midX(), box.minY() - 31}, false},
        {"31 left", {box.minX() - 31, box.midY()}, false},
        {"just above", {box.midX(), box.maxY() + 1}, false},
        {"just right", {box.maxX() + 1, box.midY()}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Counting from the number before each tap keeps one wrong case from failing those after
        // it.
        const int before = bites();
        tap(c.at);
        EXPECT_EQ(bites(), before + (c.bites ? 1 : 0));
        wait(0.2);
    }
}

TEST_F(TastingStageTest, BitingTheSameSpotTwiceLeavesOneHole) {
    waitOutTheEntrance();
    const std::vector<std::uint32_t> whole = coverPixels();
    tap(kMiddle);
    const std::vector<std::uint32_t> once = coverPixels();
    wait(0.5);
    tap(kMiddle);
    EXPECT_EQ(bites(), 2);
    // The pixels cleared by the first bite are the whole hole. Erasing there again must give
    // exactly the same list; a hole placed or turned differently each time would add new indexes.
    const std::vector<std::size_t> hole = changed(whole, once);
    EXPECT_GT(hole.size(), 2000u);
    EXPECT_EQ(changed(whole, coverPixels()), hole) << "no pixel beyond the first hole";
    EXPECT_EQ(cover(kMiddle), 0u);
}

TEST_F(TastingStageTest, ABitePartlyOutsideTheCakeClearsOnlyWhereItOverlapsTheCake) {
    waitOutTheEntrance();
    // The tap is on the first column right of the cake, still inside the picture's box that ends
    // at 584, so it bites with about half its hole over clear canvas.
    const Vec2 edge{kCakeRight, 420};
    const engine::Ptr<engine::Texture2D> before = screen("before.png");
    tap(edge);
    EXPECT_EQ(bites(), 1);
    EXPECT_EQ(cover({kCakeRight - 10, 420}), 0u) << "the cake's part is eaten";
    EXPECT_EQ(cover({kCakeRight + 10, 420}), 0u) << "beyond the cake the cover stays empty, not painted";

    wait(1.5);  // the crumbs have fallen
    const engine::Ptr<engine::Texture2D> after = screen("after.png");
    ASSERT_TRUE(before && after);
    int cakeSide = 0, cakeSideChanged = 0, tableSideChanged = 0;
    for (float y = 390; y <= 450; y += 2)
        for (float x = kCakeRight - 30; x <= kCakeRight + 30; x += 2) {
            // The cover alone cannot show whether something was drawn beside the cake, so the
            // screen before and after is compared at every second point, from 30 left to 30 right
            // of the edge.
            const bool changedHere = seen(*before, {x, y}) != seen(*after, {x, y});
            // Points within 2 of the edge count for neither side, as scaling to the screen may
            // blend the two colours there. That leaves x 504 to 530 for the cake and 538 to 564
            // for the table.
            if (x < kCakeRight - 2) {
                ++cakeSide;
                cakeSideChanged += changedHere;
            } else if (x > kCakeRight + 2) {
                tableSideChanged += changedHere;
            }
        }
    // Each sampled point must have changed, so the hole has to reach at least 30 left of the tap
    // and 30 above and below it.
    EXPECT_EQ(cakeSideChanged, cakeSide) << "the table shows where the cake was";
    EXPECT_EQ(tableSideChanged, 0) << "the table beside the cake is left as it was";
}

// ================================================================== leaving

TEST_F(TastingStageTest, HomeLeavesThroughTheLoadingScreenToTheHomeScreen) {
    waitOutTheEntrance();
    tap(kMiddle);
    ASSERT_TRUE(run_->tap("menuButton"));
    // The home button comes out of the menu, so the menu gets time to open before it is tapped.
    wait(0.7);
    ASSERT_TRUE(run_->tap("homeButton"));
    kitchen = nullptr;  // it goes with its scene
    run_->run(0.5);
    ASSERT_NE(runningScene(), nullptr);
    ASSERT_FALSE(runningScene()->getChildren().empty());
    // Half a second in, the running scene must be the loading screen; the home screen is looked
    // for only 2 s later, so a direct jump home would fail here.
    EXPECT_NE(dynamic_cast<LoadingScreen*>(runningScene()->getChildren().front()), nullptr);
    EXPECT_FALSE(IsLastViewOpn) << "the loading screen has taken the way home";
    run_->run(2.0);
    EXPECT_TRUE(isHome(runningScene()));
}

TEST_F(TastingStageTest, TheRateButtonAsksAGrownUpFirst) {
    waitOutTheEntrance();
    ASSERT_TRUE(run_->tap("rateButton"));
    wait(0.5);
    EXPECT_TRUE(ParentalGate::isShown());
    // Besides the gate being up, no link may have been opened yet, and the tap must not have
    // passed through to the cake as a bite.
    EXPECT_EQ(run_->count("url"), 0);
    EXPECT_EQ(bites(), 0);
}

// ================================================================== autoplay

TEST_F(TastingStageTest, AutoplayBitesWhereTheHandShowsThenAcrossTheCakeAndTheCakeIsDone) {
    platform::AutoplayRegistry registry;
    platform::addTastingStageMoves(registry);
    // The moves are looked up by the key of the screen now showing, so this also checks that they
    // were registered under the tasting stage's own key.
    const platform::AutoplayMoves* moves = registry.find(run_->screen().key());
    ASSERT_NE(moves, nullptr) << run_->screen().key();
    // The lambda runs at once: it moves the game to 4.6 s, when the cover is already filled, and
    // copies it before the player has bitten. An earlier copy would be empty and make the whole
    // cake count as eaten.
    const std::vector<std::uint32_t> whole = [&] {
        until(4.6);
        return coverPixels();
    }();

    platform::AutoplayPlayer player(run_->driver(), {}, 3);
    EXPECT_EQ((*moves)(player), platform::AutoplayResult::CakeDone);
    EXPECT_FALSE(player.failed()) << player.error();
    EXPECT_EQ(bites(), 4);
    EXPECT_EQ(cover({384, 386}), 0u) << "the first bite where the hand showed";
    // Every bite took cake: four holes' worth, none of them on nothing.
    const std::vector<std::size_t> eaten = changed(whole, coverPixels());
    // More than 6000 pixels must be gone. Four separate holes of over 2000 each would clear more
    // than 8000, so some overlap is allowed, but not bites that mostly land on eaten spots.
    EXPECT_GT(eaten.size(), 3 * 2000u);
    EXPECT_EQ(run_->screen().key(), "Tortivo/7") << "the last cake stays on the table";
}

// ================================================================== by hand

// The stage played from the screen alone: tap where the hand points, then bite the cake where
// it is drawn. The candle stands higher on the flat cake: both heights are played.
class TastingStageByHand : public TastingStageTest {
protected:
    // Nothing is built here, because the test enters the stage itself once for each shape; until
    // then the kitchen pointer is null.
    void SetUp() override {}
    // Finds the tip within the hand's picture, measured in hundredths of its width from the
    // centre: for a picture 100 wide, 10 to the left and 30 up. Going through world space takes in
    // the hand's own position and scale.
    Vec2 fingertip() const {
        const engine::Node* hand = kitchen->handHint;
        const engine::Size s = hand->getContentSize();
        const float unit = s.width / 100.0f;
        return kitchen->convertToNodeSpace(
            hand->convertToWorldSpace({s.width * 0.5f - 10 * unit, s.height * 0.5f + 30 * unit}));
    }
};

TEST_F(TastingStageByHand, TappingTheHandBlowsTheCandleOutAndEveryTapOnTheCakeAsDrawnTakesABite) {
    for (const int shape : {1, 3}) {
        SCOPED_TRACE("shape " + std::to_string(shape));
        enterWith(shape, 4, 6);
        // Full opacity is awaited, not just the first trace of the hand, so that the hand is
        // completely shown when its fingertip is read.
        ASSERT_TRUE(waitUntil([this] { return kitchen->handHint->getOpacity() == 255; }, 8.0)) << "a hand comes";
        // This must be read before the tap, since the first bite sends the hand to its parking
        // place.
        const Vec2 pointed = fingertip();
        const std::vector<std::uint32_t> whole = coverPixels();
        ASSERT_TRUE(tasting->candle->isVisible());

        // Gesture 1: the hand.
        tap(pointed);
        EXPECT_EQ(bites(), 1);
        EXPECT_EQ(cover(pointed), 0u) << "eaten where the hand pointed";
        EXPECT_TRUE(tasting->candleSmoke->isActive()) << "the candle is blown out";
        wait(1.0);
        EXPECT_FALSE(tasting->candle->isVisible()) << "and gone after its puff";

        // Gesture 2: the cake where it is drawn, its middle and towards each end.
        const std::size_t afterFirst = changed(whole, coverPixels()).size();
        for (const Vec2 at : {Vec2{384, 416}, Vec2{270, 420}, Vec2{500, 410}}) {
            tap(at);
            wait(0.3);
            EXPECT_EQ(cover(at), 0u) << at.x << ", " << at.y;
        }
        EXPECT_EQ(bites(), 4);
        // Three more bites must add over 4000 pixels, two holes' worth, because the one at the
        // middle may overlap the hole where the hand pointed.
        EXPECT_GT(changed(whole, coverPixels()).size(), afterFirst + 2 * 2000u);
    }
}

}  // namespace
