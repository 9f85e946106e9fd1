// The cream stage played with touches through the headless game: the entrance, the scoop, the
// spoon rubbing the cover away under its scoop, the markers it counts, the end of the stage and
// a finger lifted too soon.

#include "kitchen/CreamStage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/render/Texture2D.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/StageMoves.hpp"
#include "tests/kitchen/ByHand.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::near;

namespace {

using engine::Vec2;

constexpr int kLocked = StepGate::kLockedNumber;
constexpr const char* kTapSound = "Tap Button.mp3";
// Heard for the stand and the bowl coming in, again when the spoon goes home after an early lift
// and when the bowl leaves, so later tests compare with a count taken just before.
constexpr const char* kEntrySound = "Tool Entry & Exit 1.mp3";
constexpr const char* kRubSound = "cream rub.mp3";

// The spoon is taken at its middle and keeps it under the finger; its scoop is 100 below and
// left of its middle.
constexpr Vec2 kScoopFromFinger{-100, -100};
// Left of the cake, at the height of its top.
constexpr Vec2 kBesideTheCake{150, 430};
// On the cake's top, where the scoop rubs none of shape 1's markers.
constexpr Vec2 kBareSpot{540, 400};

// Fixture for the stage played by touches. The helpers build on each other: pickUp calls scoop,
// which waits out the entrance, and leaves the finger down so that rubAt and rubMarker can drag
// the spoon. Steps run 0 before the tap, 1 while scooping, 3 with cream on the spoon and 4 while
// it is held. An ASSERT inside a helper returns from that helper alone, so callers that go on
// check HasFatalFailure.
class CreamStageTest : public kitchentest::StagePlay {
protected:
    void SetUp() override { enterWithShape(1); }

    // Starts a whole new game, so a test can call it again in a loop and get a clean cover, fresh
    // markers and sound counts from zero. The old run goes first and the kitchen pointer is
    // cleared with it.
    void enterWithShape(int shape) {
        run_.reset();
        kitchen = nullptr;
        start({.online = false});
        if (HasFatalFailure()) return;
        // The cake is described before the stage is entered, because the stage picks its pictures
        // from it: fruit 2 and shape 1 give cake_p5_tblcake_2_1.png.
        theCake().fruit = 2;
        theCake().shape = shape;
        kitchen = enter(Stage::Cream);
        ASSERT_NE(kitchen, nullptr);
        cream = kitchen->stageAs<CreamStage>();
        trace = {kitchen->toolStep()};
    }

    // The middle of the node's box in its parent's space. That is a place to touch for direct
    // children of the kitchen such as the spoon, but not for parts hung on another node, such as
    // the cream on the spoon.
    Vec2 at(const engine::Node* node) const {
        const engine::Rect box = node->getBoundingBox();
        return {box.midX(), box.midY()};
    }
    int step() const { return kitchen->toolStep(); }
    // Counts from the start of the current run, so a test that cares about one moment takes the
    // count before it and compares.
    int sounds(const char* name) const { return run_->count("sound", "name", name); }
    // Markers are numbered 1 to 10 and k is the index itself, without subtracting one.
    engine::Sprite* marker(int k) const { return cream->creamCheckpoints[static_cast<std::size_t>(k)]; }
    engine::Sprite* nextButton() const { return kitchen->stepPanel->nextButton; }

    // ------------------------------------------------------------ the path to spreading
    void waitOutTheEntrance() { until(1.8); }
    // To be called soon after entering: the entrance wait is a fixed moment of the stage, 1.8 s,
    // just past the 1.7 s during which touches are ignored. The 0.7 s after the tap covers the
    // whole dip.
    void scoop() {
        waitOutTheEntrance();
        tap(at(cream->creamSpoon));
        wait(0.7);
        ASSERT_EQ(step(), 3);
    }
    void pickUp() {
        scoop();
        if (HasFatalFailure()) return;
        // Taken at the middle of its picture, so the scoop is kScoopFromFinger away from the
        // finger. rubAt relies on this grip; taken elsewhere, the scoop would miss the point asked
        // for.
        down(at(cream->creamSpoon));
        ASSERT_EQ(step(), 4);
    }
    // The finger moves so that the scoop is over the point.
    void rubAt(Vec2 scoopPoint) { move(scoopPoint - kScoopFromFinger); }
    // Marker positions are in the kitchen's space, like the touches, so no conversion is needed.
    void rubMarker(int k) { rubAt(marker(k)->getPosition()); }

    // ------------------------------------------------------------ the cover
    std::vector<std::uint32_t> cover() const { return kitchen->paintTexture->getTexture()->pixels(); }
    // How many pixels of the cover changed since that look at it.
    long changedSince(const std::vector<std::uint32_t>& before) const {
        const std::vector<std::uint32_t> now = cover();
        long n = 0;
        // The comparison gives 0 or 1, so the sum is the number of differing pixels. Both looks
        // are at the same 768 by 1024 texture and so have equal length.
        for (std::size_t i = 0; i < now.size(); ++i) n += now[i] != before[i];
        return n;
    }

    // Belongs to the current run; enterWithShape sets it anew each time.
    CreamStage* cream = nullptr;
};

// ================================================================== set-up and entry

TEST_F(CreamStageTest, BuildsTheCakeTheBowlTheSpoonTheCoverAndTenHiddenMarkers) {
    std::vector<std::string> drawn;
    // Looks at the kitchen's direct children, in their order. The coat and the bowl's cream and
    // front hang on the cake and the bowl, so they are missing here and checked by their parents
    // below.
    for (engine::Node* child : kitchen->getChildren())
        if (child->getName().rfind("cream", 0) == 0 || child->getName() == "tableCake" ||
            child->getName() == "paintTexture")
            drawn.push_back(child->getName());
    std::vector<std::string> expected;
    for (int k = 1; k <= 10; ++k) expected.push_back("creamCheckpoints[" + std::to_string(k) + "]");
    for (const char* name : {"creamStand", "tableCake", "paintTexture", "creamBowl", "creamSpoon"}) expected.push_back(name);
    EXPECT_EQ(drawn, expected) << "markers behind the background, then stand, cake, cover, bowl and spoon";

    EXPECT_TRUE(near(cream->creamStand->getPosition(), {384, 298}));
    EXPECT_EQ(cream->creamStand->getScale(), 0.0f);
    EXPECT_EQ(cream->tableCake->getScale(), 0.0f);
    EXPECT_EQ(cream->tableCake->getFileName(), "cake_p5_tblcake_2_1.png");
    EXPECT_EQ(cream->creamCoat->getParent(), cream->tableCake);
    EXPECT_EQ(cream->creamCoat->getFileName(), "cake_p5_tblcake_cream_1.png");
    // The coat stays hidden while the cover is still empty; shown now, it would give away the
    // creamed cake before any rubbing.
    EXPECT_FALSE(cream->creamCoat->isVisible());
    EXPECT_TRUE(near(cream->creamCoat->getPosition(), {176, 74}));
    // One screen width, 768, left of its resting place at 130, so the bowl waits wholly out of
    // view and slides in.
    EXPECT_TRUE(near(cream->creamBowl->getPosition(), {130 - 768, 210}));
    EXPECT_EQ(cream->creamBowlCream->getParent(), cream->creamBowl);
    EXPECT_EQ(cream->creamBowlFront->getParent(), cream->creamBowl);
    // Unlike the bowl, the spoon already stands at its resting place and merely fades in, so its
    // position can be checked before it can be seen.
    EXPECT_TRUE(near(cream->creamSpoon->getPosition(), {222, 345}));
    EXPECT_EQ(cream->creamSpoon->getOpacity(), 0);
    EXPECT_TRUE(near(cream->creamSpoonLoad->getPosition(), {50, 63}));
    EXPECT_EQ(cream->creamSpoonLoad->getOpacity(), 0);

    engine::RenderTexture* coverTexture = kitchen->paintTexture;
    EXPECT_EQ(coverTexture->getPixelsWide(), 768);
    EXPECT_EQ(coverTexture->getPixelsHigh(), 1024);
    EXPECT_TRUE(near(coverTexture->getPosition(), {384, 512}));
    EXPECT_EQ(coverTexture->getLocalZOrder(), 2);
    const std::vector<std::uint32_t> pixels = cover();
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0; })) << "starts transparent";

    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(marker(k)->getLocalZOrder(), -50);
        // The opacity doubles as the tally: 255 is a marker not yet rubbed, 254 one already
        // counted. The markers can stay opaque because they lie behind the background.
        EXPECT_EQ(marker(k)->getOpacity(), 255);
        EXPECT_FLOAT_EQ(marker(k)->getScale(), 0.2f);
    }
}

TEST_F(CreamStageTest, CakeAndMarkersSitFiveHigherForTheFlatShapeAndEveryMarkerLiesOnTheCake) {
    // The markers move with the cake: marker 1 is 49 above the cake's middle for both shape 1 (459
    // - 410) and shape 2 (454 - 405).
    const struct {
        int shape;
        Vec2 cake, marker1, marker10;
    } cases[] = {
        {1, {384, 410}, {272, 459}, {449, 465}},
        {2, {384, 405}, {272, 454}, {449, 460}},
        {3, {384, 405}, {299, 436}, {357, 424}},
        {5, {384, 405}, {387, 467}, {503, 371}},
        {7, {384, 405}, {307, 443}, {404, 462}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("shape " + std::to_string(c.shape));
        enterWithShape(c.shape);
        if (HasFatalFailure()) return;
        // By now the cake has grown to full size. At the scale of 0 it starts with, its box would
        // be empty and the pixel lookup below meaningless.
        until(1.6);
        EXPECT_TRUE(near(cream->tableCake->getPosition(), c.cake));
        EXPECT_TRUE(near(marker(1)->getPosition(), c.marker1));
        EXPECT_TRUE(near(marker(10)->getPosition(), c.marker10));
        // A marker the scoop must reach lies on the creamed picture, not beside it.
        const engine::Texture2D* coat = cream->creamCoat->getTexture();
        const engine::Rect box = cream->tableCake->getBoundingBox();
        for (int k = 1; k <= 10; ++k) {
            const Vec2 m = marker(k)->getPosition();
            // Kitchen heights grow upwards but picture rows are counted from the top, so the row
            // is measured down from the box's upper edge. The box is the cake's and the pixel the
            // coat's, which takes the two pictures to share their top left corner.
            const int x = static_cast<int>(m.x - box.minX()), row = static_cast<int>(box.maxY() - m.y);
            // The top byte of a pixel is its alpha; 255 means the coat is fully opaque at the
            // marker's middle.
            EXPECT_EQ(coat->pixelAt(x, row) >> 24, 255u) << "marker " << k << " at " << m.x << ", " << m.y;
        }
    }
}

TEST_F(CreamStageTest, EntranceBringsInTheCakeBowlAndSpoonAndTouchesWaitFor1_7s) {
    until(1.0 - kitchentest::kMargin);
    EXPECT_EQ(sounds(kEntrySound), 0);
    until(1.6);
    EXPECT_EQ(sounds(kEntrySound), 2) << "the stand and the bowl";
    EXPECT_FLOAT_EQ(cream->creamStand->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(cream->tableCake->getScale(), 1.0f);

    // Taps at 1.65 and 1.75 s bracket the moment touches open at 1.7 s: the first must leave step
    // and sound untouched, the second must start the scoop.
    until(1.65);
    tap(at(cream->creamSpoon));
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(sounds(kTapSound), 0);

    until(1.75);
    EXPECT_TRUE(near(cream->creamBowl->getPosition(), {130, 210}));
    tap(at(cream->creamSpoon));
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(sounds(kTapSound), 1);
    until(2.3);
    EXPECT_EQ(cream->creamSpoon->getOpacity(), 255);
}

TEST_F(CreamStageTest, AfterOneAndAHalfSecondsTheCoverIsTheBareCakeExactlyOverTheCreamedOne) {
    // Looks just before and just after 1.5 s. The coat may appear only together with the cover
    // that hides it, or the creamed cake would show through early.
    until(1.5 - kitchentest::kMargin);
    EXPECT_FALSE(cream->creamCoat->isVisible());
    until(1.5 + kitchentest::kMargin);
    EXPECT_TRUE(cream->creamCoat->isVisible());

    // Pixel for pixel the bare cake where it stands; nothing anywhere else.
    const std::vector<std::uint32_t> pixels = cover();
    const engine::Texture2D* bare = cream->tableCake->getTexture();
    const engine::Rect box = cream->tableCake->getBoundingBox();
    // Row 0 of the texture is its top, while the box is measured from the bottom: an upper edge at
    // height 484 is row 540.
    const int left = static_cast<int>(box.minX()), top = 1024 - static_cast<int>(box.maxY());
    int differ = 0, outside = 0;
    for (int row = 0; row < 1024; ++row)
        for (int x = 0; x < 768; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(row * 768 + x)];
            // Uses the picture's own pixel size, which matches the cake on screen because it
            // stands at scale 1 by now.
            const bool inCake = x >= left && x < left + bare->getPixelsWide() && row >= top && row < top + bare->getPixelsHigh();
            // Mismatches are added up and checked once after the loop; an expectation per pixel
            // could print up to 786432 failures.
            if (inCake && p != bare->pixelAt(x - left, row - top)) ++differ;
            if (!inCake && p != 0) ++outside;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(outside, 0);
}

// ================================================================== the scoop

TEST_F(CreamStageTest, TappingTheSpoonScoopsCreamAndPointsTheWayToTheCake) {
    waitOutTheEntrance();
    // Both resting places are read before the tap, since the dip moves the spoon and the scoop
    // lowers the cream in the bowl.
    const Vec2 rest = cream->creamSpoon->getPosition();
    const Vec2 creamTop = cream->creamBowlCream->getPosition();
    // Taken before the tap, so the times below count from the touch itself and not from the end of
    // whatever frames the tap takes.
    const double tapped = since();
    tap(at(cream->creamSpoon));
    EXPECT_EQ(step(), 1);
    const int taps = sounds(kTapSound);

    until(tapped + 0.3);
    tap(at(cream->creamSpoon));  // the scoop's lock
    EXPECT_EQ(sounds(kTapSound), taps);
    // Caught in the middle of the dip, hence the wide tolerance of 3 units around a moving spoon.
    EXPECT_TRUE(near(cream->creamSpoon->getPosition(), rest + Vec2{-40, -10}, 3.0f));
    until(tapped + 0.7);
    EXPECT_EQ(step(), 3);
    EXPECT_TRUE(near(cream->creamSpoon->getPosition(), rest));
    // The bowl's cream shrinks to 0.8 and sinks by 5, so it looks as if some had been taken out.
    EXPECT_FLOAT_EQ(cream->creamBowlCream->getScale(), 0.8f);
    EXPECT_TRUE(near(cream->creamBowlCream->getPosition(), creamTop + Vec2{0, -5}));
    EXPECT_EQ(cream->creamSpoonLoad->getOpacity(), 255);

    // From the spoon's scoop to the cake, 0.6 s after the tap.
    const Vec2 cake = cream->tableCake->getPosition();
    until(tapped + 0.9);
    EXPECT_GT(kitchen->handHint->getOpacity(), 0);
    // The hand's picture sits 10 right of and 30 below the point its fingertip shows. With the
    // spoon at (222, 345) the scoop is at (122, 245) and the hand at (132, 215).
    EXPECT_TRUE(near(kitchen->handHint->getPosition(), rest + kScoopFromFinger + Vec2{10, -30}));
    until(tapped + 1.85);
    // By now the stroke has ended: for the cake at (384, 410) the hand stands at (394, 380).
    EXPECT_TRUE(near(kitchen->handHint->getPosition(), cake + Vec2{10, -30}));
}

// ================================================================== spreading

TEST_F(CreamStageTest, TheSpoonKeepsItsGripUnderTheFingerAndRubsExactlyUnderItsScoop) {
    const struct {
        const char* view;
        bool banner;
    } cases[] = {{"full height", false}, {"shrunk for a banner", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        enterWithShape(1);
        if (HasFatalFailure()) return;
        if (c.banner) {
            // The banner shrinks the running scene, which changes how screen points map to the
            // kitchen. The assertion after the wait makes sure the scene did shrink; otherwise
            // this case would just repeat the first.
            ASSERT_TRUE(run_->native("bannerAdScaleGet", "102"));
            wait(1.1);
            ASSERT_LT(runningScene()->getScaleY(), 1.0f);
        }
        pickUp();
        if (HasFatalFailure()) return;
        // The point the spoon returns to equals the finger's place here, because pickUp touches
        // the very middle of the spoon.
        const Vec2 finger = cream->dragReturnPoint;  // picked up at its centre
        EXPECT_TRUE(near(cream->creamSpoon->getPosition(), finger)) << "no jump on pick-up";
        // The probe is where the spoon's cream sits, on the scoop of the spoon's picture.
        const Vec2 load = kitchen->convertToNodeSpace(cream->creamSpoon->convertToWorldSpace(cream->creamSpoonLoad->getPosition()));
        EXPECT_TRUE(near(kitchen->hitProbe->getPosition(), load, 0.05f));
        const engine::Texture2D* spoon = cream->creamSpoon->getTexture();
        // The cream sits at (50, 63) from the picture's lower left corner, while rows count from
        // the top, so the row is the height less 63.
        EXPECT_EQ(spoon->pixelAt(50, spoon->getPixelsHigh() - 63) >> 24, 255u) << "the scoop is there";

        // A stroke from the left ending on the cake: the line's end is a round hole centred
        // on the scoop, as far from it upwards, downwards and rightwards.
        const std::vector<std::uint32_t> before = cover();
        const Vec2 target{420, 430};
        // This point lies off the cake, so the next move draws a line coming in from the left. The
        // left side of the hole is then open, which is why the reach is measured up, down and
        // right only.
        rubAt(kBesideTheCake);
        rubAt(target);
        EXPECT_TRUE(near(kitchen->hitProbe->getPosition(), target, 0.05f));
        const std::vector<std::uint32_t> after = cover();
        const auto changed = [&](int x, int y) {
            // Turns a kitchen point into an index with rows from the top: (420, 430) is row 593,
            // index 593 * 768 + 420 = 455844.
            const std::size_t i = static_cast<std::size_t>((1023 - y) * 768 + x);
            return after[i] != before[i];
        };
        // Walks from the stroke's end until the first unchanged pixel. The limit of 100 keeps the
        // walk inside the texture if far too much was rubbed away.
        const auto reach = [&](int dx, int dy) {
            int r = 0;
            while (r < 100 && changed(420 + dx * r, 430 + dy * r)) ++r;
            return r;
        };
        ASSERT_TRUE(changed(420, 430));
        const int up = reach(0, 1), down = reach(0, -1), right = reach(1, 0);
        EXPECT_GT(up, 10);
        // One pixel of difference is allowed for rounding at the edge of the dot.
        EXPECT_NEAR(up, down, 1);
        EXPECT_NEAR(right, up, 1);
    }
}

TEST_F(CreamStageTest, AStrokeIsTheDotsOfItsLineEachDrawnOnItsOwnAndOneUnitDrawsNothing) {
    pickUp();
    // Brings the scoop to the start before the cover is copied, so anything this first move rubs
    // away is part of the starting picture and not of the stroke under test.
    rubAt(kBareSpot);
    const std::vector<std::uint32_t> before = cover();

    rubAt(kBareSpot + Vec2{1, 0});
    EXPECT_EQ(changedSince(before), 0) << "a move of one unit";

    // A slanted stroke: the cover as if each dot were a sprite of its own, drawn one by one.
    rubAt(kBareSpot + Vec2{-37, 23});
    // The stroke is the scoop's: the finger's, moved by where the scoop is from the finger.
    const Vec2 scoopFromFinger = kitchen->hitProbe->getPosition() - kitchen->handedTouch.finger;
    EXPECT_TRUE(near(scoopFromFinger, kScoopFromFinger, 0.05f));
    // The dots are counted from movedTo back towards movedFrom. The direction matters: they are
    // spaced from the start and stop short of the end, so swapping the two would shift the dots
    // and break the exact comparison.
    const Vec2 start = kitchen->handedTouch.movedTo + scoopFromFinger, end = kitchen->handedTouch.movedFrom + scoopFromFinger;
    const float d = start.distance(end);
    ASSERT_GT(d, 40.0f);
    engine::Ptr<engine::RenderTexture> reference = engine::RenderTexture::create(768, 1024);
    // Puts the earlier cover back as a full-size sprite, centred at (384, 512), so the reference
    // begins with the same pixels as the stage did.
    engine::Sprite* copy = engine::Sprite::createWithTexture(engine::Texture2D::createWithPixels(768, 1024, before));
    copy->setPosition(384, 512);
    reference->begin();
    reference->drawNode(copy);
    // One dot per whole unit of length, the end itself left out: for a length of 44.4, j runs from
    // 0 to 43 and the last dot lies at 43 / 44.4 of the way.
    for (int j = 0; j < static_cast<int>(d); ++j) {
        const float t = static_cast<float>(j) / d;
        engine::Sprite* dot = engine::Sprite::create("whitedot.png");
        // The eraser blend makes the white dot take cover away instead of painting white on it.
        dot->setBlendFunc(engine::kBlendEraser);
        dot->setPosition(start.x + t * (end.x - start.x), start.y + t * (end.y - start.y));
        reference->drawNode(dot);
    }
    reference->end();
    EXPECT_EQ(cover(), reference->getTexture()->pixels());
    // Without this, a stroke that rubbed nothing and a reference that erased nothing would also
    // agree.
    EXPECT_GT(changedSince(before), 0);
}

TEST_F(CreamStageTest, RubSoundPlaysOnceForStrokesWithin3_96sAndAgainAfter) {
    pickUp();
    rubAt(kBareSpot);
    EXPECT_EQ(sounds(kRubSound), 1);
    // Still inside the 3.96 s since the first sound, so the two strokes that follow must stay
    // silent.
    wait(3.0);
    rubAt(kBareSpot + Vec2{20, 0});
    rubAt(kBareSpot + Vec2{20, 0.5f});  // too short to draw, still a stroke
    EXPECT_EQ(sounds(kRubSound), 1);
    // Together with the 3.0 s above this makes at least 4.0 s, just past 3.96, so the next stroke
    // sounds again.
    wait(1.0);
    rubAt(kBareSpot);
    EXPECT_EQ(sounds(kRubSound), 2);
}

TEST_F(CreamStageTest, AScoopOutsideTheCakeRubsCountsAndSoundsNothing) {
    pickUp();
    const std::vector<std::uint32_t> before = cover();
    rubAt(kBesideTheCake);
    // A move of 30 units is long enough to draw, so an unchanged cover is due to the place and not
    // to a short stroke.
    rubAt(kBesideTheCake + Vec2{0, 30});
    // Proves that the spoon did follow the finger; otherwise a spoon left behind would pass the
    // checks below too.
    EXPECT_TRUE(near(kitchen->hitProbe->getPosition(), kBesideTheCake + Vec2{0, 30}));
    EXPECT_EQ(changedSince(before), 0);
    EXPECT_EQ(sounds(kRubSound), 0);
    EXPECT_EQ(cream->creamCheckpointCount, 0);
}

TEST_F(CreamStageTest, EachMarkerCountsOnceAndOneMoveCountsAtMostOne) {
    pickUp();
    // Back and forth over marker 1.
    for (int i = 0; i < 3; ++i) {
        rubMarker(1);
        rubAt(kBareSpot);
    }
    EXPECT_EQ(cream->creamCheckpointCount, 1);
    EXPECT_EQ(marker(1)->getOpacity(), 254);
    // Each marker takes 8 from the opacity of the cream on the spoon: 255 - 8 = 247 after one, 231
    // after three, 183 after nine.
    EXPECT_EQ(cream->creamSpoonLoad->getOpacity(), 247);

    // Markers 7 and 9 both under the scoop: the first in order counts, the other at the next move.
    const Vec2 between = (marker(7)->getPosition() + marker(9)->getPosition()) * 0.5f;
    rubAt(between);
    EXPECT_EQ(cream->creamCheckpointCount, 2);
    EXPECT_EQ(marker(7)->getOpacity(), 254);
    EXPECT_EQ(marker(9)->getOpacity(), 255);
    // Half a unit is too short to rub anything away, yet the move still looks for markers and
    // finds the second one.
    rubAt(between + Vec2{0.5f, 0});
    EXPECT_EQ(cream->creamCheckpointCount, 3);
    EXPECT_EQ(marker(9)->getOpacity(), 254);

    // All the markers left except 10: with 1, 7 and 9 that makes nine, and the stage must still be
    // open at step 4.
    for (int k : {2, 3, 4, 5, 6, 8}) rubMarker(k);
    EXPECT_EQ(cream->creamCheckpointCount, 9);
    EXPECT_EQ(cream->creamSpoonLoad->getOpacity(), 183);
    EXPECT_EQ(step(), 4);
}

TEST_F(CreamStageTest, TheTenthMarkerCreamsTheWholeCakeSendsTheSpoonHomeAndTheBowlAway) {
    pickUp();
    const Vec2 home = cream->dragReturnPoint;
    for (int k = 1; k <= 9; ++k) rubMarker(k);
    // Both counts are taken after the ninth marker, so the differences below belong to the tenth
    // alone.
    const int bursts = sounds("PARTICLE1.mp3");
    const int stops = run_->count("sound_stop", "all", true);
    rubMarker(10);

    EXPECT_EQ(step(), kLocked);
    const std::vector<std::uint32_t> pixels = cover();
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0; }))
        << "the parts never rubbed go too";
    EXPECT_EQ(run_->count("sound_stop", "all", true), stops + 1);
    EXPECT_EQ(sounds("PARTICLE1.mp3"), bursts + 1);
    EXPECT_TRUE(near(kitchen->completionParticles->getPosition(), cream->tableCake->getPosition()));
    // The rest of the cream goes at once, from 183 to 0, rather than by another 8.
    EXPECT_EQ(cream->creamSpoonLoad->getOpacity(), 0);

    // Moves and taps answer no more.
    rubAt(kBareSpot);
    // Lifting the finger after the end must not run the early-lift path, which would open the
    // stage again at step 3.
    up(kBareSpot - kScoopFromFinger);
    EXPECT_EQ(step(), kLocked);

    wait(0.5);
    EXPECT_TRUE(near(cream->creamSpoon->getPosition(), home));
    // Half a second after the end the spoon is home but still fading, and Next waits. Another half
    // second later the spoon is gone, Next is growing and the bowl has started to leave.
    EXPECT_GT(cream->creamSpoon->getOpacity(), 0);
    EXPECT_EQ(nextButton()->getScale(), 0.0f);
    // Taken after the spoon is home, so the one extra sound counted below is the bowl's.
    const int entries = sounds(kEntrySound);
    wait(0.5);
    EXPECT_EQ(cream->creamSpoon->getOpacity(), 0);
    EXPECT_GT(nextButton()->getScale(), 0.0f);
    EXPECT_EQ(sounds(kEntrySound), entries + 1);
    wait(0.8);
    EXPECT_TRUE(near(cream->creamBowl->getPosition(), {130 - 768, 210}));
}

TEST_F(CreamStageTest, LiftingTheFingerSendsTheSpoonHomeAndKeepsTheCountTheHolesAndTheCream) {
    pickUp();
    const Vec2 home = cream->dragReturnPoint;
    for (int k = 1; k <= 3; ++k) rubMarker(k);
    // A full copy, to show later that neither the way home nor a new pick-up paints or rubs the
    // cover.
    const std::vector<std::uint32_t> rubbed = cover();
    const int entries = sounds(kEntrySound);

    up(kBareSpot - kScoopFromFinger);
    EXPECT_EQ(step(), kLocked);
    // The probe is parked away from the cake, so the spoon gliding home rubs and counts nothing.
    EXPECT_TRUE(near(kitchen->hitProbe->getPosition(), kParkPosition));
    EXPECT_EQ(run_->count("sound_stop", "all", true), 1);
    wait(0.3);
    tap(at(cream->creamSpoon));  // the lock
    EXPECT_EQ(step(), kLocked);
    // With the 0.3 s above, 0.6 s after the lift: the spoon is back and the step is 3, not 0, so
    // it can be picked up without a new scoop.
    wait(0.3);
    EXPECT_EQ(step(), 3);
    EXPECT_TRUE(near(cream->creamSpoon->getPosition(), home));
    EXPECT_EQ(sounds(kEntrySound), entries + 1);

    wait(0.2);
    down(at(cream->creamSpoon));
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(cover(), rubbed);
    EXPECT_EQ(cream->creamCheckpointCount, 3);
    EXPECT_EQ(cream->creamSpoonLoad->getOpacity(), 231);
    // The stand's timer was stopped with the sound: the next stroke sounds at once.
    const int rubs = sounds(kRubSound);
    // Well under 3.96 s have passed since the last rub sound, so a timer still running would keep
    // this stroke silent.
    rubMarker(4);
    EXPECT_EQ(sounds(kRubSound), rubs + 1);
    EXPECT_EQ(cream->creamCheckpointCount, 4);
}

TEST_F(CreamStageTest, TheSpoonDipsAtATouchOnItOrOnTheBowlItRestsIn) {
    const struct {
        const char* where;
        Vec2 at;
        bool dips;
    } cases[] = {
        {"the spoon's handle", {330, 470}, true},
        {"the bowl's left, beside the spoon", {40, 200}, true},
        {"the bowl's bottom, below the spoon", {150, 150}, true},
        {"the table right of the bowl", {600, 200}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // A new game for each place, since a dip would leave the step and the sound count changed
        // for the next case.
        enterWithShape(1);
        if (HasFatalFailure()) return;
        waitOutTheEntrance();
        tap(c.at);
        EXPECT_EQ(step(), c.dips ? 1 : 0);
        EXPECT_EQ(sounds(kTapSound), c.dips ? 1 : 0);
    }
}

// The reach is half of each width: 24 + 10 = 34 units between the middles. So 33 still counts,
// sideways or upright, and 36 does not.
TEST_F(CreamStageTest, AMarkerCountsOnceTheCreamTheScoopRubsOnReachesIt) {
    // Marker 4 of shape 1 lies at (500, 453), clear of the others; the cream rubbed on is the
    // 48-wide eraser dot around the scoop, the marker 20 wide.
    const struct {
        const char* where;
        Vec2 scoopFromMarker;
        bool counts;
    } cases[] = {
        {"on it", {0, 0}, true},
        {"its edge under the cream's upper edge", {0, 33}, true},
        {"its edge under the cream's left edge", {33, 0}, true},
        {"the cream just short of it", {0, 36}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        enterWithShape(1);
        if (HasFatalFailure()) return;
        pickUp();
        if (HasFatalFailure()) return;
        // Waits clear of marker 4, 40 to its right and 53 below, so the count can come from the
        // next move alone.
        rubAt(kBareSpot);
        rubAt(marker(4)->getPosition() + c.scoopFromMarker);
        EXPECT_EQ(cream->creamCheckpointCount, c.counts ? 1 : 0);
        EXPECT_EQ(marker(4)->getOpacity(), c.counts ? 254 : 255);
    }
}

TEST_F(CreamStageTest, AFingerLiftedTooSoonBringsTheHandBackAfterFourQuietSeconds) {
    pickUp();
    // Read before any drag, while the probe is still at the scoop of the resting spoon; this is
    // where the returning hand must start.
    const Vec2 scoopAtHome = kitchen->hitProbe->getPosition();
    const Vec2 cake = cream->tableCake->getPosition();
    rubMarker(1);
    up(kBareSpot - kScoopFromFinger);
    const double lifted = since();

    // The looks at 3.9 and 4.3 s bracket the four seconds of quiet. At 5.3 s the hand's stroke to
    // the cake has ended.
    until(lifted + 3.9);
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(kitchen->handHint->getOpacity(), 0) << "not before four quiet seconds";
    until(lifted + 4.3);
    EXPECT_GT(kitchen->handHint->getOpacity(), 0);
    EXPECT_TRUE(near(kitchen->handHint->getPosition(), scoopAtHome + Vec2{10, -30}, 0.05f)) << "from the scoop";
    until(lifted + 5.3);
    EXPECT_TRUE(near(kitchen->handHint->getPosition(), cake + Vec2{10, -30}, 0.05f)) << "to the cake";

    // Taken up again, the spoon creams on where it left off and the hand goes.
    down(at(cream->creamSpoon));
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(kitchen->handHint->getOpacity(), 0);
}

// ================================================================== autoplay

class CreamAutoplay : public CreamStageTest, public ::testing::WithParamInterface<int> {
protected:
    // Replaces the base set-up, which would enter with shape 1, by the shape of the current
    // parameter.
    void SetUp() override { enterWithShape(GetParam()); }
};

TEST_P(CreamAutoplay, RubsTheWholeCakeFollowingTheHandsAndPressesNext) {
    platform::AutoplayRegistry registry;
    platform::addCreamStageMoves(registry);
    // The moves are looked up by the key of the screen now showing, so a missing entry fails here
    // with that key in the message.
    const platform::AutoplayMoves* moves = registry.find(run_->screen().key());
    ASSERT_NE(moves, nullptr) << run_->screen().key();

    platform::AutoplayPlayer player(run_->driver(), {}, 1);
    EXPECT_EQ((*moves)(player), platform::AutoplayResult::Continue);
    EXPECT_FALSE(player.failed()) << player.error();
    // The sound is heard once for the scoop and once for each pick-up. A third would mean that the
    // spoon was dropped and taken again.
    EXPECT_EQ(sounds(kTapSound), 2) << "one scoop, one pick-up: the cake creamed in one go";
    // Next has been pressed by the moves; one more step lets the following screen take over before
    // its key is read.
    run_->step();
    EXPECT_EQ(run_->screen().key(), "Tortivo/6");
}

// The end of the range is left out, so this runs shapes 1 to 7, named Shape1 to Shape7.
INSTANTIATE_TEST_SUITE_P(Shapes, CreamAutoplay, ::testing::Range(1, 8),
                         [](const auto& info) { return "Shape" + std::to_string(info.param); });

}  // namespace

// ================================================================== by hand

// The stage played by a child's finger that follows only the screen: it dips the spoon along the
// hand's stroke or from the middle of the spoon's picture to the bowl's, takes the spoon where the
// hand points or at the middle of its picture, and rubs the cream it sees on the spoon over the
// cake as drawn, row after row, until Next lights.
class CreamStageByHand : public kitchentest::ByHand {
protected:
    // Starts a new game for each round, as the fixture above does, but keeps no pointer to the
    // stage: the finger is meant to go by what is drawn.
    void enterWithShape(int shape) {
        run_.reset();
        kitchen = nullptr;
        start({.online = false});
        if (HasFatalFailure()) return;
        theCake().fruit = 3;
        theCake().shape = shape;
        kitchen = enter(Stage::Cream);
        ASSERT_NE(kitchen, nullptr);
        trace = {kitchen->toolStep()};
    }
    // Next has scale 0 until the cake is done and then grows, so it counts as lit from its first
    // visible frame.
    bool nextLit() const { return kitchen->stepPanel->nextButton->getScale() > 0; }

    // With the finger down at `finger`: moves what it carries - the cream seen at `carried` -
    // across the cake's picture in rows a little closer than the cream's width, back and forth,
    // about ten units a frame, until Next lights (at most three times over the cake); then lets
    // go. The seconds spent rubbing.
    double rubOverTheCake(Vec2 finger, Vec2 carried) {
        // Stays the same through the whole drag. Adding it to a point on the cake gives the place
        // for the finger that brings the cream there; with the finger 100 right of and above the
        // cream it is (100, 100).
        const Vec2 grip = finger - carried;
        const engine::Rect cake = kitchen->stageAs<CreamStage>()->tableCake->getBoundingBox();
        // The cream rubs 48 wide, so rows 44 apart overlap by 4 and leave no strip between them.
        constexpr float kRowsApart = 44.0f, kStep = 10.0f, kInset = 15.0f;
        int moves = 0;
        Vec2 at = finger;
        const auto go = [&](Vec2 to) {
            const Vec2 end = to + grip;
            // Rounded up, so a step is at most 10 units: a leg of 95 becomes 10 steps of 9.5. At
            // least one step is made, even for a leg of no length.
            const int steps = std::max(1, static_cast<int>(std::ceil(end.distance(at) / kStep)));
            // Next is asked before each move, so rubbing stops as soon as it lights and just the
            // moves really made are counted.
            for (int i = 1; i <= steps && !nextLit(); ++i, ++moves)
                move(at + (end - at) * (static_cast<float>(i) / static_cast<float>(steps)));
            at = end;
        };
        for (int pass = 0; pass < 3 && !nextLit(); ++pass) {
            int row = 0;
            for (float y = cake.maxY() - kInset; y > cake.minY() && !nextLit(); y -= kRowsApart, ++row) {
                // Even rows run to the right and odd ones to the left, so each row starts on the
                // side where the last one ended and the way between them is a short drop.
                const bool leftToRight = row % 2 == 0;
                go({leftToRight ? cake.minX() + kInset : cake.maxX() - kInset, y});
                go({leftToRight ? cake.maxX() - kInset : cake.minX() + kInset, y});
            }
        }
        up(at);
        // Each move lasts one frame, and there are 60 frames to a second.
        return moves / 60.0;
    }
};

TEST_F(CreamStageByHand, AChildCreamsEveryShapeOfCakeFollowingOnlyTheScreen) {
    for (int shape = 1; shape <= kShapeCount; ++shape) {
        // Each shape is played twice, once from and to the points the hand shows and once from the
        // middle of one picture to the next, as a child might ignore the hand's exact place.
        for (const bool pictureToPicture : {false, true}) {
            SCOPED_TRACE("shape " + std::to_string(shape) + (pictureToPicture ? ", picture to picture" : ", along the hand"));
            enterWithShape(shape);
            if (HasFatalFailure()) return;

            // Both strokes of the hand are read from the screen before the finger acts on them, so
            // a missing hint fails here and is not covered up by a lucky touch.
            const std::optional<Stroke> dip = handStroke();
            ASSERT_TRUE(dip) << "the hand shows the spoon going into the cream";
            if (pictureToPicture) slide(drawnCentre("creamSpoon"), drawnCentre("creamBowl"));
            else slide(dip->from, dip->to);

            const std::optional<Stroke> spread = handStroke();
            ASSERT_TRUE(spread) << "the hand shows the way to the cake";
            const Vec2 finger = pictureToPicture ? drawnCentre("creamSpoon") : spread->from;
            down(finger);
            // The cream's place is read after the finger is down and before it moves, so the grip
            // is the one the spoon is really held with.
            const double seconds = rubOverTheCake(finger, drawnCentre("creamSpoonLoad"));
            // Next lights some time after the last marker, so if the rows ran out in between there
            // are two more seconds for it to appear.
            EXPECT_TRUE(waitUntil([this] { return nextLit(); }, 2.0)) << "Next is lit";
            EXPECT_LE(seconds, 6.0) << "twice over the cake at most; rubbing took " << seconds << " s";
        }
    }
}
