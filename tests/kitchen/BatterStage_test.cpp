// The batter stage played with touches through the headless game: every fruit with one egg and
// two from the first tool to Next, what can be taken and what cannot, the pours and the eggs,
// letting go, the tools leaving, the blender and the mixing counts, where the pours and the
// tools' pictures act, and a child playing the stage from what the screen shows.

#include "kitchen/BatterStage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Layout.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/render/PngIO.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/StageMoves.hpp"
#include "tests/kitchen/ByHand.hpp"

using kitchentest::kMargin;
using kitchentest::near;

namespace {

using engine::Vec2;

constexpr int kLocked = StepGate::kLockedNumber;
constexpr int kSpareEgg = BatterStage::kSpareEgg;
constexpr const char* kTapSound = "Tap Button.mp3";
constexpr const char* kEntrySound = "Tool Entry & Exit 1.mp3";
constexpr const char* kBurstSound = "PARTICLE1.mp3";

// Kitchen-space points (the design ratios are 1 on the test's 768 × 1024 screen).
constexpr Vec2 kBowl{374, 315};
constexpr Vec2 kHomes[] = {{}, {160, 406}, {100, 282}, {241, 200}, {531, 207}, {650, 290}, {565, 446}};
// Every tool has come in by then.
constexpr double kToolsIn = 3.5;
// The middles of the two 30 × 30 drop squares: the left rim for tools 1–3, the right one for the
// eggs, the powder and the milk.
constexpr Vec2 kLeftTarget = kBowl + Vec2{-140 + 15, 40 + 15};
constexpr Vec2 kRightTarget = kBowl + Vec2{140 + 15, 30 + 15};
// The bowl's opening as the pack draws it: the rim's ellipse, 139 × 30.6 about the bowl's
// (145, 112), 12 above the bowl's middle.
constexpr Vec2 kOpening = kBowl + Vec2{0, 12};
constexpr float kOpeningRx = 139, kOpeningRy = 30.6f;
// Where each tool acts, from the middle of its picture at home: the fruit bowl's rim 15 above
// it, the mouths and the eggs' middles on it; the carton's cap 81 above it, and 77 once the
// carton is open in hand.
constexpr Vec2 kActingFromMiddle[] = {{}, {0, 15}, {}, {}, {}, {}, {0, 76.74f}, {}};
constexpr Vec2 kCapAtHome{0, 81};
// The egg in hand is drawn with the egg's middle 65 above its picture's.
constexpr Vec2 kEggMiddle{0, 65};
// Tool 4 is taken to the right of the spare egg; the spare egg where it lies over tool 4.
constexpr Vec2 kEggTrayGrip{566, 207};
// The spare egg's centre lies at (531 - 45, 207 - 15) = (486, 192), so this point, 19 to the right
// and 8 above it, is on the egg and on the tool beneath it.
constexpr Vec2 kOverlap{505, 200};
constexpr Vec2 kAway{384, 800};

// The blender is taken by its handle; its head is 140 left of and 209 below that, and stirs
// round the opening's middle.
constexpr Vec2 kBlenderGrip{460, 544};
constexpr Vec2 kBlenderHome{400, 425};
constexpr Vec2 kHeadFromGrip{-140, -209};
constexpr Vec2 kBlenderHead = kBlenderGrip + kHeadFromGrip;
constexpr Vec2 kStirCentre = kOpening - kHeadFromGrip;

// Both eggs are carried as the one shared eggSprite, while the other tools are carried as their
// own sprites. Tests use this to know which node to follow.
bool isEgg(int tool) { return tool == 4 || tool == kSpareEgg; }

class BatterStageTest : public kitchentest::ByHand {
protected:
    void SetUp() override { startAt(1); }
    // A fresh game at the start of the stage with the fruit chosen in stage 1.
    void startAt(int fruit) {
        run_.reset();
        kitchen = nullptr;
        batter = nullptr;
        start({.online = false});
        if (HasFatalFailure()) return;
        theCake().fruit = fruit;
        kitchen = enter(Stage::Batter);
        ASSERT_NE(kitchen, nullptr);
        batter = kitchen->stageAs<BatterStage>();
        trace = {kitchen->toolStep()};
    }

    int step() const { return kitchen->toolStep(); }
    int sounds(const char* name) const { return run_->count("sound", "name", name); }
    bool locked() const { return kitchen->backgroundSprite->getNumberOfRunningActions() > 0; }
    engine::Sprite* tool(int n) const { return batter->sideTools[n]; }
    engine::Sprite* layer(int slot) const { return batter->ingredientLayers[slot]; }
    engine::Sprite* nextButton() const { return kitchen->stepPanel->nextButton; }
    Vec2 hand() const { return kitchen->handHint->getPosition(); }
    Vec2 probe() const { return kitchen->hitProbe->getPosition(); }

    // The centre of a node's box in kitchen space.
    Vec2 at(const engine::Node* node) const {
        // A bounding box is given in the space of the node's parent. For a child of another node,
        // such as the spare egg on tool 4, the centre therefore goes through world space to reach
        // the kitchen's.
        const engine::Rect box = node->getBoundingBox();
        const Vec2 centre{box.midX(), box.midY()};
        return node->getParent() == kitchen ? centre
                                            : kitchen->convertToNodeSpace(node->getParent()->convertToWorldSpace(centre));
    }

    // ------------------------------------------------------------ carrying the tools
    Vec2 grip(int n) const {
        if (n == kSpareEgg) return at(batter->spareEgg);
        if (n == 4) return kEggTrayGrip;
        return kHomes[n];
    }
    Vec2 middle(int n) const { return n == kSpareEgg ? at(batter->spareEgg) : kHomes[n]; }
    // Where the tool acts once taken, before it moves.
    Vec2 acting(int n) const { return middle(n) + kActingFromMiddle[n]; }
    Vec2 actingAtHome(int n) const { return n == 6 ? kHomes[6] + kCapAtHome : acting(n); }
    // The finger that puts what acts on `target`: the tool keeps under the finger the point
    // where it was taken.
    Vec2 fingerFor(int n, Vec2 target) const { return grip(n) + (target - acting(n)); }
    Vec2 dropFinger(int n) const { return fingerFor(n, kOpening); }
    void carry(int n, Vec2 to) {
        down(grip(n));
        move(to);
        up(to);
    }
    // Waits for the stage to take touches again: a tool or the blender to choose.
    bool settle(double seconds = 8) {
        return waitUntil([this] { return (step() == 0 || step() == 2) && !locked(); }, seconds);
    }
    void pourIn(int n) {
        carry(n, dropFinger(n));
        ASSERT_TRUE(settle()) << "tool " << n << " never finished";
    }
    void pourAll(bool twoEggs) {
        until(kToolsIn);
        std::vector<int> order = {1, 2, 3, 4, 5, 6};
        if (twoEggs) order.insert(order.begin() + 4, kSpareEgg);
        for (int n : order) {
            pourIn(n);
            if (HasFatalFailure()) return;
        }
        ASSERT_EQ(step(), 2);
    }

    // ------------------------------------------------------------ mixing
    // The i-th point of a round stir that keeps the head in the opening.
    static Vec2 stirPoint(int i) {
        const double a = i * 0.15;
        return kStirCentre + Vec2{static_cast<float>(80 * std::cos(a)), static_cast<float>(20 * std::sin(a))};
    }
    // Stirs (one move a frame, the finger down) until the counter reaches `count` or the stage
    // stops mixing.
    void stirUntil(int count) {
        for (int i = 0; i < 6000 && batter->mixCounter < count && step() == 3; ++i) move(stirPoint(stirs_++));
    }
    void takeBlender() { down(kBlenderGrip); }

    BatterStage* batter = nullptr;
    int stirs_ = 0;
};

// ================================================================== every fruit, one egg or two

struct PathCase {
    int fruit;
    bool twoEggs;
};

class BatterPath : public BatterStageTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(BatterPath, GoesFromTheFirstToolThroughTheMixingToNext) {
    const PathCase c = GetParam();
    startAt(c.fruit);
    if (HasFatalFailure()) return;
    EXPECT_EQ(layer(4)->getFileName(), c.fruit == 1 ? std::string("cake_p2_bowl_item5.png")
                                                    : "cake_p1_fruit_bowlitem_" + std::to_string(c.fruit) + ".png");
    pourAll(c.twoEggs);
    if (HasFatalFailure()) return;

    // Everything is in the bowl; the second egg's slot only with two eggs.
    for (int s = 0; s < BatterStage::kIngredientSlots; ++s) {
        // Slot 3 is the one that may stay empty: it belongs to the second egg.
        EXPECT_EQ(layer(s)->getOpacity(), s == 3 && !c.twoEggs ? 0 : 255) << "slot " << s;
    }
    EXPECT_EQ(batter->sugarLayer->getOpacity(), 255);
    EXPECT_EQ(batter->eggCount, c.twoEggs ? 2 : 1);
    EXPECT_EQ(batter->toolDone[kSpareEgg], c.twoEggs ? 1 : 0);
    EXPECT_EQ(batter->blender->getOpacity(), 255);
    for (int n = 1; n <= 6; ++n) {
        // The tools leave by the side they came from, a full screen width of 768 to the left for 1
        // to 3 and to the right for 4 to 6.
        EXPECT_TRUE(near(tool(n)->getPosition(), kHomes[n] + Vec2{n <= 3 ? -768.0f : 768.0f, 0})) << "tool " << n;
    }

    takeBlender();
    stirUntil(700);
    EXPECT_EQ(step(), kLocked);
    EXPECT_EQ(batter->mixStage, 4);
    EXPECT_EQ(batter->batterSprite->getFileName(), "cake_p2_fruit_mix_ani" + std::to_string(c.fruit) + "_4.png");
    EXPECT_EQ(batter->batterSprite->getOpacity(), 255);
    up(stirPoint(stirs_));
    ASSERT_TRUE(waitUntil([this] { return nextButton()->getScale() > 0; }, 3)) << "Next never came";

    // Each tool but the last adds taken, locked, free. The last one leads to 2 instead of 0,
    // followed by stirring and the final lock. That makes 1 + 5 × 3 + 5 = 21 entries with one egg
    // and 24 with two.
    std::vector<int> expected = {0};
    const int tools = c.twoEggs ? 7 : 6;
    for (int i = 1; i < tools; ++i) expected.insert(expected.end(), {1, kLocked, 0});
    expected.insert(expected.end(), {1, kLocked, 2, 3, kLocked});
    EXPECT_EQ(trace, expected);

    ASSERT_TRUE(run_->tap("nextButton"));
    // The change to the next screen shows after one more step of the game.
    run_->step();
    EXPECT_EQ(run_->screen().key(), "Tortivo/3");
}

INSTANTIATE_TEST_SUITE_P(Fruits, BatterPath,
                         ::testing::Values(PathCase{1, false}, PathCase{1, true}, PathCase{2, false}, PathCase{2, true},
                                           PathCase{3, false}, PathCase{3, true}, PathCase{4, false}, PathCase{4, true},
                                           PathCase{5, false}, PathCase{5, true}),
                         [](const auto& info) {
                             return "Fruit" + std::to_string(info.param.fruit) + (info.param.twoEggs ? "TwoEggs" : "OneEgg");
                         });

// ================================================================== set-up and entry

TEST_F(BatterStageTest, BuildsTheBowlTheToolsAndThePoursInTheirOrderAndStartingStates) {
    // The nodes the kitchen shares between stages are left out by name, so the list holds what
    // this stage added, in child order. A new shared node has to be added to the names below, or
    // it turns up in the list.
    std::vector<std::string> stage;
    for (engine::Node* child : kitchen->getChildren()) {
        const std::string& n = child->getName();
        if (n != "stepPanel" && n != "handHint" && n != "hitProbe" && n != "completionParticles" &&
            n != "bottomStrip" && n != "backgroundSprite")
            stage.push_back(n);
    }
    EXPECT_EQ(stage, (std::vector<std::string>{"mixBowl", "sideTools[1]", "sideTools[2]", "sideTools[3]", "sideTools[4]",
                                               "sideTools[5]", "sideTools[6]", "toolHintHand", "blender",
                                               "fruitFallParticles", "milkParticles", "powderParticles",
                                               "flourParticles", "sugarParticles", "eggSprite"}));

    // The bowl's contents in drawing order, all transparent at the bowl's own scale, the front
    // over them.
    struct Content {
        const char* name;
        const char* picture;
        Vec2 at;
    };
    const Content contents[] = {
        {"ingredientLayers[0]", "cake_p2_bowl_item1.png", {141, 103}},
        {"ingredientLayers[1]", "cake_p2_bowl_item2.png", {138, 108}},
        {"ingredientLayers[2]", "cake_p2_bowl_item3.png", {99, 102}},
        {"ingredientLayers[3]", "cake_p2_bowl_item3.png", {195, 102}},
        {"ingredientLayers[4]", "cake_p2_bowl_item5.png", {176, 111}},
        {"ingredientLayers[5]", "cake_p2_bowl_item6.png", {143, 81}},
        {"sugarLayer", "cake_p2_bowl_item8.png", {110, 117}},
        {"batterSprite", "cake_p2_fruit_mix_ani1_1.png", {140, 97}},
    };
    const auto& inBowl = batter->mixBowl->getChildren();
    // The one extra child is the bowl's front. The size is asserted because the loop below indexes
    // the children by the rows of the table.
    ASSERT_EQ(inBowl.size(), std::size(contents) + 1);
    for (std::size_t i = 0; i < std::size(contents); ++i) {
        SCOPED_TRACE(contents[i].name);
        auto* s = dynamic_cast<engine::Sprite*>(inBowl[i]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getName(), contents[i].name);
        EXPECT_EQ(s->getFileName(), contents[i].picture);
        EXPECT_TRUE(near(s->getPosition(), contents[i].at));
        EXPECT_EQ(s->getOpacity(), 0);
        EXPECT_FLOAT_EQ(s->getScale(), 1.0f);
    }
    EXPECT_EQ(inBowl.back(), batter->mixBowlFront);
    EXPECT_TRUE(near(batter->mixBowlFront->getPosition(), {145, 100}));
    EXPECT_TRUE(near(batter->mixBowl->getPosition(), kBowl));
    EXPECT_FLOAT_EQ(batter->mixBowl->getScale(), 0.0f);

    // The tools wait a screen to the side with what they carry; only the chosen fruit's pieces
    // are in its bowl.
    for (int n = 1; n <= 6; ++n) {
        EXPECT_TRUE(near(tool(n)->getPosition(), kHomes[n] + Vec2{n <= 3 ? -768.0f : 768.0f, 0})) << n;
        EXPECT_EQ(tool(n)->getLocalZOrder(), 5);
        EXPECT_EQ(tool(n)->getOpacity(), 255);
    }
    EXPECT_EQ(tool(1)->getFileName(), "cake_p1_fruibowlback.png");
    EXPECT_EQ(tool(6)->getFileName(), "cake_p2_sidetool6.png");
    // Pieces of fruits that were not chosen are not created, so their pointers are null. A test
    // that uses fruitBowlPieces must take the index of the chosen fruit, which is 1 here.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(batter->fruitBowlPieces[k] != nullptr, k == 1) << k;
    const struct {
        engine::Sprite* child;
        engine::Sprite* parent;
        Vec2 fromCentre;
    } children[] = {
        {batter->fruitBowlPieces[1], tool(1), {0, 0}}, {batter->fruitBowlFront, tool(1), {0, 0}},
        {batter->flourFill, tool(2), {0, 25}},         {batter->flourFront, tool(2), {0, 0}},
        {batter->spareEgg, tool(4), {-45, -15}},       {batter->powderFill, tool(5), {0, 25}},
        {batter->powderFront, tool(5), {0, 0}},
    };
    for (const auto& c : children) {
        SCOPED_TRACE(c.child->getName());
        EXPECT_EQ(c.child->getParent(), c.parent);
        // Children are placed from the parent's corner, so the offsets in the table are added to
        // the middle of the parent's picture.
        const engine::Size s = c.parent->getContentSize();
        EXPECT_TRUE(near(c.child->getPosition(), Vec2{s.width / 2, s.height / 2} + c.fromCentre));
    }

    EXPECT_EQ(batter->blender->getOpacity(), 0);
    EXPECT_TRUE(near(batter->blender->getPosition(), kBlenderHome));
    EXPECT_TRUE(near(batter->eggSprite->getPosition(), kParkPosition));
    EXPECT_FALSE(batter->toolHintHand->isVisible());
    const struct {
        engine::ParticleSystem* system;
        Vec2 at;
    } pours[] = {{batter->fruitFallParticles, {350, 395}}, {batter->milkParticles, {410, 450}},
                 {batter->powderParticles, {458, 430}},    {batter->flourParticles, {329, 495}},
                 {batter->sugarParticles, {329, 495}}};
    for (const auto& p : pours) {
        SCOPED_TRACE(p.system->getName());
        EXPECT_FALSE(p.system->isInert());
        EXPECT_FALSE(p.system->isActive());
        EXPECT_TRUE(near(p.system->getPosition(), p.at));
    }
    EXPECT_EQ(batter->fruitFallParticles->getDefinition().textureFileName, "particle_fruit_1.png");
}

TEST_F(BatterStageTest, TheBowlGrowsAndTheToolsSlideInOneAfterAnotherAndAreTakenOnlyOnceStill) {
    EXPECT_TRUE(locked());
    until(1.0 - kMargin);
    EXPECT_FLOAT_EQ(batter->mixBowl->getScale(), 0.0f);
    EXPECT_EQ(sounds(kEntrySound), 0);
    until(1.0 + kMargin);
    EXPECT_FALSE(locked());
    EXPECT_EQ(sounds(kEntrySound), 2);  // the bowl and tool 1

    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const double arrives = 1.0 + (n - 1) * 0.35 + 0.7;
        until(arrives - 2 * kMargin);
        EXPECT_FALSE(near(tool(n)->getPosition(), kHomes[n]));
        // Still moving, it is not taken even under the finger.
        if (n == 6) {
            const int taps = sounds(kTapSound);
            tap(tool(n)->getPosition());
            EXPECT_EQ(sounds(kTapSound), taps);
            EXPECT_EQ(step(), 0);
        }
        until(arrives + kMargin);
        EXPECT_TRUE(near(tool(n)->getPosition(), kHomes[n]));
    }
    EXPECT_EQ(sounds(kEntrySound), 7);
    EXPECT_FLOAT_EQ(batter->mixBowl->getScale(), 1.0f);

    // The hand shows the tub going to the bowl from 4 s on, once a second: its fingertip (10
    // left of and 30 above its middle) from the tub's mouth to the middle of the opening.
    const auto tip = [this] { return batter->toolHintHand->getPosition() + Vec2{-10, 30}; };
    until(4.0 - kMargin);
    EXPECT_FALSE(batter->toolHintHand->isVisible());
    EXPECT_TRUE(near(tip(), acting(5)));
    until(4.5);
    EXPECT_TRUE(batter->toolHintHand->isVisible());
    EXPECT_TRUE(near(tip(), (acting(5) + kOpening) * 0.5f, 6));
    until(5.0 - kMargin);
    EXPECT_TRUE(near(tip(), kOpening, 12));
    until(5.5);
    EXPECT_TRUE(near(tip(), (acting(5) + kOpening) * 0.5f, 10));

    // Taking a tool ends it for good.
    down(kHomes[2]);
    EXPECT_EQ(step(), 1);
    EXPECT_FALSE(batter->toolHintHand->isVisible());
    EXPECT_EQ(batter->toolHintHand->getNumberOfRunningActions(), 0u);
}

// ================================================================== taking a tool

TEST_F(BatterStageTest, EachToolKeepsWhereItWasTakenUnderTheFingerAndTheHandLeadsItOverTheBowl) {
    for (const int n : {1, 2, 3, 4, 5, 6, kSpareEgg}) {
        SCOPED_TRACE(n);
        startAt(1);
        until(kToolsIn);
        const Vec2 finger = grip(n);
        const Vec2 heldAt = isEgg(n) ? middle(n) - kEggMiddle : kHomes[n];
        down(finger);
        EXPECT_EQ(step(), 1);
        EXPECT_EQ(batter->selectedTool, n);
        EXPECT_EQ(sounds(kTapSound), 1);
        engine::Sprite* held = isEgg(n) ? batter->eggSprite : tool(n);
        // Nothing jumps: the tool stays where it was (the egg in hand over the egg taken).
        EXPECT_TRUE(near(held->getPosition(), heldAt));
        EXPECT_TRUE(near(batter->dragReturnPoint, middle(n)));
        if (n == 4) {
            EXPECT_EQ(tool(4)->getOpacity(), 0);
            EXPECT_EQ(batter->spareEgg->getOpacity(), 255);
        }
        if (n == kSpareEgg) {
            EXPECT_EQ(batter->spareEgg->getOpacity(), 0);
            EXPECT_EQ(tool(4)->getOpacity(), 255);
        }
        if (n == 6) {
            EXPECT_EQ(tool(6)->getFileName(), "cake_p2_sidetool61.png");
            EXPECT_FLOAT_EQ(tool(6)->getRotation(), 63.0f);
        }
        if (!isEgg(n)) {
            EXPECT_EQ(tool(n)->getLocalZOrder(), 11);
        }
        // The hand points at what acts and goes to the middle of the opening.
        const std::optional<Stroke> stroke = handStroke(2);
        ASSERT_TRUE(stroke);
        EXPECT_TRUE(near(stroke->from, acting(n), 0.1f));
        EXPECT_TRUE(near(stroke->to, kOpening, 0.1f));

        // Dragged, the tool keeps the point taken under the finger and the probe rides on what
        // acts; no lower than y 150.
        for (const Vec2 f : {Vec2{640, 700}, Vec2{640, 40}}) {
            move(f);
            const Vec2 raised{f.x, std::max(f.y, 150.0f)};
            EXPECT_TRUE(near(held->getPosition(), raised + (heldAt - finger), 0.05f));
            EXPECT_TRUE(near(probe(), raised + (acting(n) - finger), 0.05f));
        }
        EXPECT_EQ(step(), 1);
    }
}

TEST_F(BatterStageTest, TheSpareEggIsTakenWhereItLiesOverToolFour) {
    until(kToolsIn);
    ASSERT_TRUE(tool(4)->getBoundingBox().containsPoint(kOverlap));
    ASSERT_TRUE(batter->spareEgg->getBoundingBox().containsPoint(tool(4)->convertToNodeSpace(world(kOverlap))));
    const Vec2 spare = at(batter->spareEgg);
    down(kOverlap);
    EXPECT_EQ(batter->selectedTool, kSpareEgg);
    EXPECT_EQ(batter->spareEgg->getOpacity(), 0);
    EXPECT_EQ(tool(4)->getOpacity(), 255);
    // The egg in hand lies over the spare egg it is, and comes back there if let go.
    EXPECT_TRUE(near(batter->eggSprite->getPosition(), spare - kEggMiddle));
    EXPECT_TRUE(near(batter->dragReturnPoint, spare));
}

TEST_F(BatterStageTest, APouredToolAndAHiddenOneIgnoreTouches) {
    until(kToolsIn);
    pourIn(2);
    pourIn(4);
    if (HasFatalFailure()) return;
    // An opacity of 254 marks a tool that has poured: it looks the same to the player, but it is
    // no longer taken. A used egg is hidden altogether, at 0.
    ASSERT_EQ(tool(2)->getOpacity(), 254);
    ASSERT_EQ(tool(4)->getOpacity(), 0);
    const int taps = sounds(kTapSound);
    for (const Vec2 p : {kHomes[2], kEggTrayGrip}) {
        tap(p);
        wait(0.1);
        EXPECT_EQ(step(), 0);
        EXPECT_EQ(sounds(kTapSound), taps);
    }
    // The spare egg over the hidden egg is still there to take.
    down(kOverlap);
    EXPECT_EQ(batter->selectedTool, kSpareEgg);
    up(kOverlap);
    ASSERT_TRUE(settle());

    pourIn(kSpareEgg);
    if (HasFatalFailure()) return;
    tap(kOverlap);
    EXPECT_EQ(step(), 0);
    // The two extra sounds come from the spare egg being taken twice, once to be let go and once
    // to be poured. The last tap adds none.
    EXPECT_EQ(sounds(kTapSound), taps + 2);
}

// ================================================================== letting go

TEST_F(BatterStageTest, AToolLetGoAwayFromTheBowlGoesHomeAndTheHandShowsItThere) {
    for (int n : {1, 2, 3, 4, 5, 6, kSpareEgg}) {
        SCOPED_TRACE(n);
        startAt(1);
        until(kToolsIn);
        const Vec2 home = n == kSpareEgg ? grip(n) : kHomes[n];
        carry(n, kAway);
        EXPECT_EQ(step(), kLocked);
        EXPECT_TRUE(near(probe(), kParkPosition));
        EXPECT_TRUE(near(hand(), kParkPosition));
        EXPECT_TRUE(locked());
        wait(0.55);
        EXPECT_EQ(step(), 0);
        EXPECT_EQ(sounds(kEntrySound), 7 + 1);
        if (isEgg(n)) {
            EXPECT_TRUE(near(batter->eggSprite->getPosition(), kParkPosition));
            EXPECT_EQ((n == 4 ? tool(4) : batter->spareEgg)->getOpacity(), 255);
        } else {
            EXPECT_TRUE(near(tool(n)->getPosition(), home));
            EXPECT_FLOAT_EQ(tool(n)->getRotation(), 0.0f);
        }
        EXPECT_EQ(tool(n == kSpareEgg ? 4 : n)->getLocalZOrder(), 5);
        EXPECT_EQ(tool(6)->getFileName(), "cake_p2_sidetool6.png");
        EXPECT_EQ(batter->toolDone[n], 0);

        // Home again, the hand comes back: from what acts on the tool to the opening.
        const std::optional<Stroke> stroke = handStroke(2);
        ASSERT_TRUE(stroke);
        EXPECT_TRUE(near(stroke->from, actingAtHome(n), 0.1f));
        EXPECT_TRUE(near(stroke->to, kOpening, 0.1f));

        // Locked until 0.7 s after the lift, then the same tool pours as if nothing happened.
        ASSERT_TRUE(settle());
        pourIn(n);
        EXPECT_EQ(batter->toolDone[n], 1);
    }
}

// ================================================================== pouring

TEST_F(BatterStageTest, EachToolPoursFromOverTheBowlAndComesHomeAt254) {
    struct PourCase {
        int tool;
        Vec2 over, tipped;
        float angle, seconds;
        std::function<engine::Sprite*(BatterStage&)> filled, emptied;
        std::function<engine::ParticleSystem*(BatterStage&)> stream;
        const char* sound;
        int soundTimes;
    };
    const PourCase cases[] = {
        {1, {255, 375}, {290, 448}, 60, 2.0f, [](BatterStage& b) { return b.ingredientLayers[4]; },
         [](BatterStage& b) { return b.fruitBowlPieces[1]; }, [](BatterStage& b) { return b.fruitFallParticles; },
         "Cucumber put.mp3", 7},
        {2, {247, 400}, {280, 545}, 60, 2.0f, [](BatterStage& b) { return b.ingredientLayers[1]; },
         [](BatterStage& b) { return b.flourFill; }, [](BatterStage& b) { return b.flourParticles; }, "flour pour.mp3", 3},
        {3, {250, 395}, {301, 542}, 60, 1.85f, [](BatterStage& b) { return b.sugarLayer; }, nullptr,
         [](BatterStage& b) { return b.sugarParticles; }, "maker_pouring_sugar.mp3", 1},
        {5, {505, 410}, {505, 480}, -60, 1.05f, [](BatterStage& b) { return b.ingredientLayers[5]; },
         [](BatterStage& b) { return b.powderFill; }, [](BatterStage& b) { return b.powderParticles; }, "add powder.mp3", 1},
        {6, {512, 425}, {486, 458}, -30, 2.14f, [](BatterStage& b) { return b.ingredientLayers[0]; }, nullptr,
         [](BatterStage& b) { return b.milkParticles; }, "pour_milk.mp3", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        startAt(1);
        until(kToolsIn);
        engine::Sprite* t = tool(c.tool);
        engine::ParticleSystem* stream = c.stream(*batter);
        down(grip(c.tool));
        move(dropFinger(c.tool));
        const double dropped = since();
        EXPECT_EQ(step(), kLocked);
        EXPECT_EQ(t->getLocalZOrder(), 5);
        EXPECT_TRUE(near(probe(), kParkPosition));
        up(dropFinger(c.tool));

        until(dropped + 0.5 - kMargin);
        EXPECT_TRUE(near(t->getPosition(), c.over, 15));
        EXPECT_FALSE(stream->isActive());
        until(dropped + 1.0 + kMargin);
        EXPECT_TRUE(near(t->getPosition(), c.tipped));
        EXPECT_FLOAT_EQ(t->getRotation(), c.angle);
        EXPECT_TRUE(stream->isActive());
        EXPECT_EQ(sounds(c.sound), 1);
        EXPECT_EQ(c.filled(*batter)->getNumberOfRunningActions(), 1u);

        const int bursts = sounds(kBurstSound);
        until(dropped + 1.0 + c.seconds - kMargin);
        EXPECT_EQ(sounds(kBurstSound), bursts);
        until(dropped + 1.0 + c.seconds + kMargin);
        EXPECT_EQ(sounds(kBurstSound), bursts + 1);
        EXPECT_TRUE(near(kitchen->completionParticles->getPosition(), kBowl));
        EXPECT_EQ(sounds(c.sound), c.soundTimes);
        EXPECT_EQ(c.filled(*batter)->getOpacity(), 255);
        if (c.emptied) {
            EXPECT_EQ(c.emptied(*batter)->getOpacity(), 0);
        }

        until(dropped + 1.8 + c.seconds + kMargin);
        EXPECT_EQ(step(), 0);
        EXPECT_TRUE(near(t->getPosition(), kHomes[c.tool]));
        EXPECT_EQ(t->getOpacity(), 254);
        EXPECT_FLOAT_EQ(t->getRotation(), 0.0f);
        EXPECT_EQ(t->getFileName(), c.tool == 1 ? std::string("cake_p1_fruibowlback.png")
                                                : "cake_p2_sidetool" + std::to_string(c.tool) + ".png");
        EXPECT_EQ(batter->toolDone[c.tool], 1);
    }
}

TEST_F(BatterStageTest, WhicheverEggCracksFirstFillsTheSecondSlotAndTheOtherTheThird) {
    // The slot follows the order of cracking and not which egg it was, so both orders are played
    // and must give the same slots.
    for (const std::vector<int>& order : {std::vector<int>{4, kSpareEgg}, std::vector<int>{kSpareEgg, 4}}) {
        SCOPED_TRACE(order.front());
        startAt(1);
        until(kToolsIn);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int n = order[i];
            engine::Sprite* egg = batter->eggSprite;
            down(grip(n));
            move(dropFinger(n));
            const double dropped = since();
            EXPECT_EQ(step(), kLocked);
            up(dropFinger(n));
            // The egg is counted as soon as it is dropped, well before it is seen in the bowl.
            EXPECT_EQ(batter->eggCount, static_cast<int>(i) + 1);
            EXPECT_EQ(tool(4)->getLocalZOrder(), 5);

            // Over the right rim it knocks and cracks, then opens over the middle of the bowl.
            until(dropped + 0.5 + kMargin);
            EXPECT_EQ(sounds("egg_crack.mp3"), static_cast<int>(i) + 1);
            until(dropped + 0.9 - kMargin);
            EXPECT_TRUE(near(egg->getPosition(), {495, 300}));
            EXPECT_EQ(egg->getFileName(), "cake_p2_egg_ani2.png");
            until(dropped + 1.1 + kMargin);
            EXPECT_TRUE(near(egg->getPosition(), {380, 400}));
            until(dropped + 1.9 - kMargin);
            EXPECT_EQ(egg->getFileName(), "cake_p2_egg_ani6.png");
            EXPECT_EQ(sounds("eggInBowl.mp3"), static_cast<int>(i));
            until(dropped + 2.46 + kMargin);
            EXPECT_EQ(sounds("eggInBowl.mp3"), static_cast<int>(i) + 1);
            EXPECT_EQ(layer(2 + static_cast<int>(i))->getOpacity(), 255);
            // This is the other egg slot. After the first egg it is slot 3, still empty; after the
            // second it is slot 2, which must still show the first egg.
            EXPECT_EQ(layer(3 - static_cast<int>(i))->getOpacity(), i == 0 ? 0 : 255);
            EXPECT_TRUE(near(kitchen->completionParticles->getPosition(), kBowl));

            until(dropped + 2.76 + kMargin);
            EXPECT_EQ(step(), 0);
            EXPECT_TRUE(near(egg->getPosition(), kParkPosition));
            EXPECT_EQ(egg->getFileName(), "cake_p2_egg_ani1.png");
            EXPECT_EQ(batter->toolDone[n], 1);
        }
        // Once both eggs are used, neither the tray's own egg nor the spare one is left showing.
        EXPECT_EQ(tool(4)->getOpacity(), 0);
        EXPECT_EQ(batter->spareEgg->getOpacity(), 0);
    }
}

// The part of each tool's picture that pours or cracks, found in the picture itself, in its
// node space: the middle of the opening for the bowls, the sack and the tub (their back pictures
// are the opening alone), the top of the sugar bowl's rim, the crack across the egg.
enum class ActingPart { Opening, Rim, Crack };

// Scans the picture from its top row down and returns a point in node space, where y goes up, so
// rows are turned over with h - y. The opening and the rim come from the bounds of the opaque
// pixels, the crack from the average row of the pixels in its colour. A result of (-1, -1) means
// that nothing was found.
Vec2 findActingPart(const engine::Texture2D& picture, ActingPart part) {
    const int w = picture.getPixelsWide(), h = static_cast<int>(picture.getContentSize().height);
    auto opaque = [&](int x, int y) { return (picture.pixelAt(x, y) >> 24) >= 128; };
    int minX = w, maxX = -1, minY = h, maxY = -1;
    double crackY = 0;
    int crackPixels = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = picture.pixelAt(x, y);
            if (part == ActingPart::Crack) {
                // The crack is drawn in its own dark brown (0x8a5a2b), opaque.
                const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                // Each colour channel may differ by up to 11 from the crack's brown, and the pixel
                // has to be fully opaque, which leaves out soft edges.
                if ((p >> 24) == 255 && std::abs(r - 0x8a) < 12 && std::abs(g - 0x5a) < 12 && std::abs(b - 0x2b) < 12) {
                    // Half a pixel is added so that the row's middle is averaged and not its upper
                    // edge.
                    crackY += y + 0.5;
                    ++crackPixels;
                }
                continue;
            }
            if (!opaque(x, y)) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (part == ActingPart::Crack) {
        if (crackPixels == 0) return {-1, -1};
        return {w * 0.5f, static_cast<float>(h - crackY / crackPixels)};
    }
    if (maxX < 0) return {-1, -1};
    // The last opaque column has a width of its own, hence the + 1: columns 10 to 19 have their
    // middle at 15.
    const float cx = (minX + maxX + 1) * 0.5f;
    // The smallest row is the highest one, so this gives the upper edge of the picture's opaque
    // part.
    if (part == ActingPart::Rim) return {cx, static_cast<float>(h - minY)};
    return {cx, static_cast<float>(h - (minY + maxY + 1) * 0.5f)};
}

TEST_F(BatterStageTest, EachToolPoursOrCracksWhenThePartThatActsIsOnItsRimSquare) {
    // The carton is left out: its cap is the blue of its lower band, which this finder cannot
    // tell apart; where it acts is checked with the other tools in hand.
    const struct {
        int tool;
        const char* picture;
        ActingPart part;
    } cases[] = {
        {1, "cake_p1_fruibowlback.png", ActingPart::Opening}, {2, "cake_p2_sidetool2.png", ActingPart::Opening},
        {3, "cake_p2_sidetool3.png", ActingPart::Rim},         {4, "cake_p2_egg_ani2.png", ActingPart::Crack},
        {5, "cake_p2_sidetool5.png", ActingPart::Opening},     {kSpareEgg, "cake_p2_egg_ani2.png", ActingPart::Crack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        std::string error;
        engine::Texture2D* picture = engine::loadPngTexture(std::string(TORTIVO_ASSET_PACK_DIR) + "/" + c.picture, error);
        ASSERT_NE(picture, nullptr) << error;
        const Vec2 acting = findActingPart(*picture, c.part);
        const engine::Size size = picture->getContentSize();
        ASSERT_GE(acting.x, 0) << "no acting part found";

        startAt(1);
        until(kToolsIn);
        const Vec2 finger = grip(c.tool);
        down(finger);
        engine::Sprite* held = isEgg(c.tool) ? batter->eggSprite : tool(c.tool);
        ASSERT_EQ(held->getContentSize(), size);
        // Where the acting part is from the finger, on the held sprite as the player sees it.
        const Vec2 actingFromFinger =
            kitchen->convertToNodeSpace(held->convertToWorldSpace(acting)) - finger;
        const Vec2 target = c.tool <= 3 ? kLeftTarget : kRightTarget;

        // Just beside the bowl the tool is only carried; on the square, it pours.
        move(target - actingFromFinger + Vec2{c.tool <= 3 ? -60.0f : 60.0f, 0});
        EXPECT_EQ(step(), 1);
        move(target - actingFromFinger);
        EXPECT_EQ(step(), kLocked) << "the acting part is " << actingFromFinger.x << ", " << actingFromFinger.y
                                   << " from the finger";
    }
}

// The bowl takes a drop as big as it is drawn: what acts anywhere in its opening, above it up to
// the top of the bowl's picture (y 415) or on its front wall, held there or let go there; not
// beside it.
TEST_F(BatterStageTest, AToolPoursWhenWhatActsIsHeldOrLetGoAnywhereOverTheOpening) {
    const struct {
        const char* where;
        Vec2 at;
        bool pours;
    } spots[] = {
        {"the opening's middle", kOpening, true},
        {"near its left end", kOpening + Vec2{-130, 0}, true},
        {"near its right end", kOpening + Vec2{130, 0}, true},
        {"above it at the bowl's top", {kOpening.x, 414.5f}, true},
        {"just over the bowl's top", {kOpening.x, 416}, false},
        {"on the front wall", kOpening + Vec2{0, -70}, true},
        {"beside the bowl", kOpening + Vec2{-170, 0}, false},
    };
    for (const int n : {3, 5}) {
        for (const auto& spot : spots) {
            for (const bool letGo : {false, true}) {
                SCOPED_TRACE(std::string(spot.where) + (letGo ? ", let go there" : ", held there") + ", tool " +
                             std::to_string(n));
                startAt(1);
                until(kToolsIn);
                down(grip(n));
                if (letGo) {
                    move(fingerFor(n, kAway));
                    up(fingerFor(n, spot.at));
                } else {
                    move(fingerFor(n, spot.at));
                    EXPECT_EQ(step(), spot.pours ? kLocked : 1);
                    up(fingerFor(n, spot.at));
                }
                ASSERT_TRUE(settle());
                EXPECT_EQ(batter->toolDone[n], spot.pours ? 1 : 0);
            }
        }
    }
}

// A child who stops between two tools is shown the next one still to go in, once a few seconds
// have passed without a touch: its acting part, then the bowl.
TEST_F(BatterStageTest, AfterAPourTheHandShowsTheNextToolStillNeededOnceTheChildWaits) {
    startAt(1);
    until(kToolsIn);
    pourIn(1);
    pourIn(3);
    if (HasFatalFailure()) return;
    wait(3.0);
    EXPECT_EQ(kitchen->handHint->getOpacity(), 0) << "too soon: the child may be reaching for a tool";
    ASSERT_TRUE(waitUntil([this] { return kitchen->handHint->getOpacity() == 255; }, 3.0));
    const engine::Node* h = kitchen->handHint;
    const Vec2 tip = kitchen->convertToNodeSpace(h->convertToWorldSpace({40, 80}));
    EXPECT_TRUE(near(tip, actingAtHome(2), 2.0f)) << "the flour, the first tool still out";
}

// Every frame of a pour, every particle of it, in the bowl's space: it stays over the bowl's
// opening, and one lower than the rim's middle is inside the opening, not in front of the bowl.
// The opening is the rim ellipse the pack draws (centre (145, 112), radii 139 × 31).
TEST_F(BatterStageTest, EveryPourFallsIntoTheBowlAndStopsWithTheTool) {
    constexpr Vec2 kRimCentre{145, 112};
    constexpr float kRimX = 139, kRimY = 31;
    // Tool 4 is missing from the list on purpose of the loop below: with an egg still to come, the
    // milk too ends in step 0. With all six in, the step would go on to 2 and the loop would run
    // to its time limit.
    until(kToolsIn);
    const struct {
        int tool;
        engine::ParticleSystem* stream;
    } pours[] = {{1, batter->fruitFallParticles}, {2, batter->flourParticles}, {3, batter->sugarParticles},
                 {5, batter->powderParticles},    {6, batter->milkParticles}};
    for (const auto& p : pours) {
        SCOPED_TRACE(p.stream->getName());
        down(grip(p.tool));
        move(dropFinger(p.tool));
        up(dropFinger(p.tool));
        int seen = 0, missed = 0;
        std::ostringstream first;
        // The tool's return to step 0 ends the watch. The bound on the clock stops the loop if
        // that step does not come.
        while (step() != 0 && since() < 120) {
            for (const engine::Particle& particle : p.stream->getParticles()) {
                if (!p.stream->isVisible()) break;
                // Particle positions are relative to their system, so they pass through world
                // space into the bowl's.
                const Vec2 at = batter->mixBowl->convertToNodeSpace(p.stream->convertToWorldSpace(particle.pos));
                ++seen;
                // Dividing by the radii turns the rim into a circle of radius 1. A particle at
                // (145, 70) has dy = -42 / 31, about -1.35, and counts as in front of the bowl;
                // one at (145, 200) is still falling from above and is fine.
                const float dx = (at.x - kRimCentre.x) / kRimX, dy = (at.y - kRimCentre.y) / kRimY;
                const bool beside = std::fabs(dx) > 1;
                const bool inFront = at.y < kRimCentre.y && dx * dx + dy * dy > 1;
                if (beside || inFront) {
                    // The first miss alone is written down, so the message names one place and not
                    // hundreds.
                    if (missed++ == 0) first << "(" << at.x << ", " << at.y << ")";
                }
            }
            frame();
        }
        // With no particles at all the next check would pass without testing anything.
        EXPECT_GT(seen, 100);
        EXPECT_EQ(missed, 0) << missed << " of " << seen << " particle positions miss the bowl, the first at bowl "
                             << first.str();
        // Home again: the pour has stopped, nothing is left in the air.
        EXPECT_TRUE(!p.stream->isVisible() || (!p.stream->isActive() && p.stream->getParticleCount() == 0));
        ASSERT_TRUE(settle());
    }
}

// ================================================================== all six in: the blender

TEST_F(BatterStageTest, TheSixthToolSendsTheToolsAwayAndTheBlenderComesWithoutTheSpareEgg) {
    until(kToolsIn);
    for (int n : {1, 2, 3, 4, 5}) {
        pourIn(n);
        if (HasFatalFailure()) return;
        EXPECT_EQ(step(), 0);
    }
    const int entries = sounds(kEntrySound);
    carry(6, dropFinger(6));
    ASSERT_TRUE(waitUntil([this] { return batter->toolDone[6] == 1; }, 6));
    const double done = since();
    EXPECT_EQ(step(), kLocked);
    EXPECT_EQ(batter->toolDone[kSpareEgg], 0);

    // One after another, 0.35 s apart, each out in 0.7 s.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        until(done + (n - 1) * 0.35 - kMargin);
        EXPECT_EQ(sounds(kEntrySound), entries + n - 1);
        EXPECT_TRUE(near(tool(n)->getPosition(), kHomes[n]));
        until(done + (n - 1) * 0.35 + kMargin);
        EXPECT_EQ(sounds(kEntrySound), entries + n);
    }
    until(done + 2.45 - kMargin);
    EXPECT_EQ(batter->blender->getOpacity(), 0);
    until(done + 2.45 + kMargin);
    for (int n = 1; n <= 6; ++n) {
        EXPECT_TRUE(near(tool(n)->getPosition(), kHomes[n] + Vec2{n <= 3 ? -768.0f : 768.0f, 0})) << n;
    }
    // The tools take the spare egg with them.
    EXPECT_EQ(batter->spareEgg->getOpacity(), 255);
    until(done + 2.95 - kMargin);
    EXPECT_EQ(step(), kLocked);
    EXPECT_GT(batter->blender->getOpacity(), 0);
    until(done + 2.95 + kMargin);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(batter->blender->getOpacity(), 255);
    EXPECT_FALSE(locked());
    // The hand points at the blender's head, where it stirs, and goes over the opening.
    const std::optional<Stroke> stroke = handStroke(2);
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(near(stroke->from, kBlenderHome + Vec2{-80, -90}, 0.1f));
    EXPECT_TRUE(near(stroke->to, kOpening, 0.1f));
}

TEST_F(BatterStageTest, TheBlenderIsTakenAnywhereOnItAndStirsWhileItsHeadOrTheFingerIsOverTheBowl) {
    pourAll(false);
    if (HasFatalFailure()) return;
    const struct {
        const char* where;
        Vec2 finger;
        bool takes;
    } takes[] = {
        {"beside it", {680, 700}, false},
        {"on its head", kBlenderHome + Vec2{-80, -90}, true},
        {"in its middle", kBlenderHome, true},
        {"on its handle", kBlenderGrip, true},
    };
    for (const auto& t : takes) {
        SCOPED_TRACE(t.where);
        const int taps = sounds(kTapSound);
        down(t.finger);
        EXPECT_EQ(step(), t.takes ? 3 : 2);
        EXPECT_EQ(sounds(kTapSound), taps + (t.takes ? 1 : 0));
        EXPECT_TRUE(near(batter->blender->getPosition(), kBlenderHome));
        if (t.takes) {
            EXPECT_TRUE(near(batter->dragReturnPoint, kBlenderHome));
            EXPECT_TRUE(near(hand(), kParkPosition));
        }
        up(t.finger);
        ASSERT_TRUE(settle());
    }

    // Taken by the handle, the head is 140 left of and 209 below the finger. The opening's left
    // end and the top of the bowl's picture (y 415) are the edges.
    takeBlender();
    const Vec2 leftEnd{kOpening.x - kOpeningRx, kOpening.y};
    const struct {
        const char* where;
        Vec2 finger;
        bool stirs;
    } moves[] = {
        {"the head in the opening, the finger above the bowl", kStirCentre, true},
        {"the head just inside the opening's end", leftEnd + Vec2{0.25f, 0} - kHeadFromGrip, true},
        {"the head just outside it", leftEnd - Vec2{0.25f, 0} - kHeadFromGrip, false},
        {"the finger on the bowl, the head below it", {500, 414.75f}, true},
        {"the finger just above the bowl, the head in front of it", {500, 415.25f}, false},
        {"both away", {680, 700}, false},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.where);
        wait(0.1);  // the last fade step is over
        const int count = batter->mixCounter;
        move(m.finger);
        EXPECT_EQ(batter->mixCounter, count + (m.stirs ? 1 : 0));
        // Stirring or not, the blender keeps the handle under the finger.
        EXPECT_TRUE(near(batter->blender->getPosition(), m.finger + (kBlenderHome - kBlenderGrip), 0.05f));
        EXPECT_TRUE(near(probe(), m.finger + kHeadFromGrip, 0.05f));
    }
}

TEST_F(BatterStageTest, StirringFadesTheIngredientsIntoTheBatterOneFadeStepAtATime) {
    pourAll(false);
    if (HasFatalFailure()) return;
    takeBlender();
    move(stirPoint(stirs_++));
    EXPECT_EQ(batter->mixCounter, 1);
    EXPECT_EQ(sounds("pour_dough.mp3"), 1);
    EXPECT_GT(batter->blender->getNumberOfRunningActions(), 0u);
    // A move while the step's 0.05 s fade runs does not count.
    move(stirPoint(stirs_++));
    EXPECT_EQ(batter->mixCounter, 1);
    // A few frames let the fade run out, after which a move counts again.
    frames(3);
    move(stirPoint(stirs_++));
    EXPECT_EQ(batter->mixCounter, 2);
    // One counted move takes one level of opacity from the ingredients and gives one to the
    // batter. At count 2 the second fade has just begun, so one level has changed: 254 and 1.
    EXPECT_EQ(layer(0)->getOpacity(), 254);
    EXPECT_EQ(batter->batterSprite->getOpacity(), 1);

    // A stir sound and a pulse of the batter every 2.21 s (at the first move after).
    EXPECT_GT(batter->batterSprite->getNumberOfRunningActions(), 0u);
    stirUntil(200);
    std::vector<double> stirSounds;
    // The event times are collected from the log, since what matters is the gap between one stir
    // sound and the next and not their number.
    for (const platform::Event& e : run_->events("sound"))
        if (e["name"].asString() == "pour_dough.mp3") stirSounds.push_back(e.t);
    ASSERT_GE(stirSounds.size(), 4u);
    for (std::size_t i = 1; i < stirSounds.size(); ++i) {
        EXPECT_GE(stirSounds[i] - stirSounds[i - 1], 2.21 - 1e-6);
        // The sound waits for the first move after the 2.21 s, so up to two frames are allowed on
        // top. The tiny amount below the limit is for rounding.
        EXPECT_LE(stirSounds[i] - stirSounds[i - 1], 2.21 + 2 * kitchentest::kFrame);
    }

    // The second egg's slot was never filled: it stays empty rather than showing an egg.
    while (batter->mixCounter < 255 && step() == 3) {
        move(stirPoint(stirs_++));
        // It is checked after each move and not just at the end, because an egg that showed for
        // part of the fade would be gone again by count 255.
        ASSERT_EQ(layer(3)->getOpacity(), 0) << "at count " << batter->mixCounter;
    }
    // The last counted move still has its fade to finish before the opacities are final. The 255
    // counts match the 255 levels between transparent and opaque.
    frames(4);
    ASSERT_EQ(batter->mixCounter, 255);
    EXPECT_EQ(batter->batterSprite->getOpacity(), 255);
    for (int s = 0; s < BatterStage::kIngredientSlots; ++s) EXPECT_EQ(layer(s)->getOpacity(), 0) << s;
    EXPECT_EQ(batter->sugarLayer->getOpacity(), 0);

    // From here every move counts, and what is gone stays gone.
    stirUntil(300);
    EXPECT_EQ(batter->mixCounter, 300);
    frames(4);
    EXPECT_EQ(layer(0)->getOpacity(), 0);
    EXPECT_EQ(batter->batterSprite->getOpacity(), 255);
    EXPECT_EQ(batter->batterSprite->getFileName(), "cake_p2_fruit_mix_ani1_1.png");
}

TEST_F(BatterStageTest, TheBatterChangesAt400_500And600AndIsDoneAt700) {
    pourAll(false);
    if (HasFatalFailure()) return;
    takeBlender();
    const struct {
        int count;
        int mixStage;
        const char* picture;
    } marks[] = {
        {399, 0, "cake_p2_fruit_mix_ani1_1.png"}, {400, 1, "cake_p2_fruit_mix_ani1_2.png"},
        {499, 1, "cake_p2_fruit_mix_ani1_2.png"}, {500, 2, "cake_p2_fruit_mix_ani1_3.png"},
        {599, 2, "cake_p2_fruit_mix_ani1_3.png"}, {600, 3, "cake_p2_fruit_mix_ani1_4.png"},
        {699, 3, "cake_p2_fruit_mix_ani1_4.png"},
    };
    for (const auto& m : marks) {
        SCOPED_TRACE(m.count);
        stirUntil(m.count);
        EXPECT_EQ(batter->mixCounter, m.count);
        EXPECT_EQ(batter->mixStage, m.mixStage);
        EXPECT_EQ(batter->batterSprite->getFileName(), m.picture);
        EXPECT_EQ(step(), 3);
    }
    EXPECT_EQ(nextButton()->getScale(), 0.0f);

    const int stops = run_->count("sound_stop", "all", true);
    const int bursts = sounds(kBurstSound);
    move(stirPoint(stirs_++));
    const double done = since();
    EXPECT_EQ(batter->mixCounter, 700);
    EXPECT_EQ(batter->mixStage, 4);
    EXPECT_EQ(step(), kLocked);
    EXPECT_EQ(batter->batterSprite->getFileName(), "cake_p2_fruit_mix_ani1_4.png");
    EXPECT_EQ(run_->count("sound_stop", "all", true), stops + 1);
    EXPECT_EQ(sounds(kBurstSound), bursts + 1);
    EXPECT_TRUE(near(probe(), kParkPosition));

    // More stirring changes nothing; the blender goes home, up and away, then Next.
    move(stirPoint(stirs_++));
    EXPECT_EQ(batter->mixCounter, 700);
    const Vec2 home = batter->dragReturnPoint;
    const int entries = sounds(kEntrySound);
    until(done + 0.5);
    EXPECT_TRUE(near(batter->blender->getPosition(), home, 6));
    until(done + 1.0 - kMargin);
    EXPECT_TRUE(near(batter->blender->getPosition(), home + Vec2{0, 150}, 12));
    EXPECT_EQ(sounds(kEntrySound), entries);
    until(done + 1.0 + kMargin);
    EXPECT_EQ(sounds(kEntrySound), entries + 1);
    until(done + 1.7 - kMargin);
    EXPECT_EQ(nextButton()->getScale(), 0.0f);
    until(done + 1.7 + kMargin);
    EXPECT_TRUE(near(batter->blender->getPosition(), home + Vec2{768, 150}));
    EXPECT_GT(nextButton()->getScale(), 0.0f);
}

TEST_F(BatterStageTest, ABlenderLetGoWhileMixingGoesBackAndTheCountGoesOn) {
    pourAll(false);
    if (HasFatalFailure()) return;
    takeBlender();
    stirUntil(280);
    const int count = batter->mixCounter;
    up(stirPoint(stirs_));
    EXPECT_EQ(step(), kLocked);
    EXPECT_TRUE(locked());
    EXPECT_TRUE(near(probe(), kParkPosition));
    wait(0.55);
    EXPECT_EQ(step(), 2);
    EXPECT_TRUE(near(batter->blender->getPosition(), kBlenderHome));
    EXPECT_EQ(batter->mixCounter, count);
    // The hand comes back on the blender's head.
    const std::optional<Stroke> stroke = handStroke(2);
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(near(stroke->from, kBlenderHome + Vec2{-80, -90}, 0.1f));
    EXPECT_TRUE(near(stroke->to, kOpening, 0.1f));
    ASSERT_TRUE(settle());

    takeBlender();
    move(stirPoint(stirs_++));
    EXPECT_EQ(batter->mixCounter, count + 1);
    stirUntil(700);
    EXPECT_EQ(step(), kLocked);
    EXPECT_EQ(batter->mixStage, 4);
}

// ================================================================== by hand

// A child who knows only the screen: each tool taken at the middle of its picture and moved in
// a straight line to the middle of the bowl, or first let go away from the bowl and then taken
// and moved along the hand that comes back; the blender taken at the middle of its picture, or
// where the hand shows, and circled over the bowl until Next lights.
struct ByHandCase {
    int fruit;
    bool bothEggs;
    bool followTheHand;
};

class BatterByHand : public kitchentest::ByHand, public ::testing::WithParamInterface<ByHandCase> {
protected:
    void SetUp() override {
        start({.online = false});
        if (HasFatalFailure()) return;
        theCake().fruit = GetParam().fruit;
        kitchen = enter(Stage::Batter);
        ASSERT_NE(kitchen, nullptr);
        trace = {kitchen->toolStep()};
    }
    // The stage takes a touch again: nothing moves by itself and it is not busy.
    bool settled() {
        return waitUntil([this] {
            return (kitchen->toolStep() == 0 || kitchen->toolStep() == 2) &&
                   kitchen->backgroundSprite->getNumberOfRunningActions() == 0;
        }, 8);
    }
    bool stillAll(std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (run_->node(n)->getNumberOfRunningActions() > 0) return false;
        return true;
    }
};

// Bound on the stirring, from the finger on the blender to Next lit: the ingredients' 255 fade
// steps (12.75 s at the least, 17 s at 60 moves a second), 445 counted moves (7.4 s), the
// blender leaving (1.7 s) and a few seconds to spare.
constexpr double kStirringBound = 30;

TEST_P(BatterByHand, AChildMakesTheBatterFollowingOnlyTheScreen) {
    const ByHandCase c = GetParam();
    ASSERT_TRUE(waitUntil([this] {
        return stillAll({"sideTools[1]", "sideTools[2]", "sideTools[3]", "sideTools[4]", "sideTools[5]", "sideTools[6]"});
    }, 6)) << "the tools never came in";
    wait(0.6);

    std::vector<const char*> tools = {"sideTools[1]", "sideTools[2]", "sideTools[3]", "sideTools[4]"};
    if (c.bothEggs) tools.push_back("spareEgg");
    tools.insert(tools.end(), {"sideTools[5]", "sideTools[6]"});
    const Vec2 bowlMiddle = drawnCentre("mixBowl");
    int poured = 0;
    for (const char* tool : tools) {
        SCOPED_TRACE(tool);
        if (c.followTheHand) {
            // Let go off to its side of the screen, away from the bowl.
            const Vec2 from = drawnCentre(tool);
            slide(from, {from.x < bowlMiddle.x ? 50.0f : 718.0f, from.y + 120});
            ASSERT_TRUE(settled()) << "the tool never came back";
            const std::optional<Stroke> stroke = handStroke(4);
            ASSERT_TRUE(stroke) << "no hand after the missed drop";
            slide(stroke->from, stroke->to);
        } else {
            slide(drawnCentre(tool), bowlMiddle);
        }
        EXPECT_EQ(run_->count("sound", "name", "PARTICLE1.mp3"), poured) << "burst before the pour ended";
        ASSERT_TRUE(settled()) << "it never poured";
        EXPECT_EQ(run_->count("sound", "name", "PARTICLE1.mp3"), ++poured) << "it did not pour";
    }

    ASSERT_TRUE(waitUntil([this] { return run_->node("blender")->getOpacity() == 255 && settled(); }, 6));
    Vec2 take = drawnCentre("blender");
    if (c.followTheHand) {
        const std::optional<Stroke> stroke = handStroke(4);
        ASSERT_TRUE(stroke) << "no hand on the blender";
        take = stroke->from;
    }
    const engine::Size bowl = run_->node("mixBowl")->getBoundingBox().size;
    const double stirStart = since();
    down(take);
    // A slide to the bowl, then circles over it a fifth of its width across.
    const float radius = bowl.width * 0.2f;
    const Vec2 onCircle = bowlMiddle + Vec2{radius, 0};
    for (int i = 1; i <= 30; ++i) move(take + (onCircle - take) * (i / 30.0f));
    bool lit = false;
    while (!lit && since() - stirStart < kStirringBound) {
        circle(bowlMiddle, radius, 1);
        lit = kitchen->stepPanel->nextButton->getScale() > 0;
    }
    up(onCircle);
    EXPECT_TRUE(lit) << "Next is not lit after " << kStirringBound << " s of stirring; " << ::testing::PrintToString(trace);
    RecordProperty("stirringSeconds", std::to_string(since() - stirStart));
}

INSTANTIATE_TEST_SUITE_P(Gestures, BatterByHand,
                         ::testing::Values(ByHandCase{1, false, false}, ByHandCase{4, true, true}),
                         [](const auto& info) {
                             return "Fruit" + std::to_string(info.param.fruit) + (info.param.bothEggs ? "BothEggs" : "OneEgg") +
                                    (info.param.followTheHand ? "AlongTheHand" : "PictureToPicture");
                         });

// ================================================================== autoplay

class BatterAutoplay : public BatterStageTest, public ::testing::WithParamInterface<int> {};

TEST_P(BatterAutoplay, CarriesEveryToolMixesAndPressesNext) {
    startAt(GetParam());
    if (HasFatalFailure()) return;
    platform::AutoplayRegistry registry;
    platform::addBatterStageMoves(registry);
    // The moves are looked up by the key of the screen being shown, so the lookup also checks that
    // they were registered for this stage.
    const platform::AutoplayMoves* moves = registry.find(run_->screen().key());
    ASSERT_NE(moves, nullptr) << run_->screen().key();

    platform::AutoplayChoices choices;
    choices.fruit = GetParam();
    // The seed is the fruit's number, so a failing run can be repeated with the same choices.
    platform::AutoplayPlayer player(run_->driver(), choices, static_cast<unsigned>(GetParam()));
    EXPECT_EQ((*moves)(player), platform::AutoplayResult::Continue);
    EXPECT_FALSE(player.failed()) << player.error();
    // Next has been pressed: the kitchen is gone, its log tells the story.
    const int eggs = sounds("egg_crack.mp3");
    // Whether the spare egg is used is left to the player, so either count is accepted, and the
    // sums below are built on the number of eggs seen.
    EXPECT_TRUE(eggs == 1 || eggs == 2) << eggs;
    EXPECT_EQ(sounds("eggInBowl.mp3"), eggs);
    // Five tools that are not eggs, the eggs and the finished batter each give one burst: 7 with
    // one egg and 8 with two.
    EXPECT_EQ(sounds(kBurstSound), 5 + eggs + 1);  // every tool, every egg and the batter
    run_->step();
    EXPECT_EQ(run_->screen().key(), "Tortivo/3");
}

// The end of a Range is left out, so this runs fruits 1 to 5.
INSTANTIATE_TEST_SUITE_P(Fruits, BatterAutoplay, ::testing::Range(1, 6),
                         [](const auto& info) { return "Fruit" + std::to_string(info.param); });

}  // namespace
