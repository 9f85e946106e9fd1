#include "platform/game/StageMoves.hpp"

#include <string>
#include <vector>

#include "engine/scene/Node.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/MoveKit.hpp"
#include "platform/headless/SceneQuery.hpp"

using namespace movekit;

namespace {

// A tap that is not answered is tried again after this long, a few times (the loading
// overlay's ad may still be closing when the panel has come down).
constexpr double kRetrySeconds = 0.5;
constexpr int kTries = 4;

// Kitchen-space points: the banana is peeled from its right end leftwards, past the length
// that finishes it.
constexpr Vec2 kPeelFrom{463, 308};
constexpr Vec2 kPeelTo{263, 308};
// The knife is held by its edge, which cuts where the hand's fingertip points, 31 below the
// hand's middle; the pieces hang below the finger and drop where the point above it meets the
// hand.
constexpr float kHandAboveMark = 31.0f;
constexpr float kHandAboveDrop = 90.0f;

// ------------------------------------------------------------------ the choice

void chooseFruit(AutoplayPlayer& p) {
    // The panel comes down once the loading overlay has gone.
    if (!p.waitUntil([&p] { return p.has("fruitPanelLayer") && idle(p, "fruitPanelLayer") && unlocked(p); }, 15)) {
        p.fail("the fruit panel never came");
        return;
    }
    p.wait(kLookSeconds);
    const std::string item = table("fruitPanelItems", p.fruit());
    bringIntoView(p, "fruitScroll", item);
    // The panel leaves once a fruit is chosen.
    for (int i = 0; i < kTries && !p.failed(); ++i) {
        p.tap(item);
        if (p.waitUntil([&p] { return !idle(p, "fruitPanelLayer"); }, kRetrySeconds)) return;
    }
    p.fail("tapping " + item + " chose nothing");
}

// ------------------------------------------------------------------ preparing

// Taps wedges still lying where they started until none is left in the pile, in any order.
void arrangeWatermelon(AutoplayPlayer& p) {
    followHint(p, "tap the watermelon", 5);
    std::vector<std::string> wedges;
    std::vector<Vec2> starts;
    for (int l = 1; l <= 4; ++l) {
        wedges.push_back(table("fruitPieces", 4, l));
        engine::Node* w = p.find(wedges.back());
        starts.push_back(w ? w->getPosition() : Vec2{});
    }
    for (int taps = 0; taps < 8 && !p.failed(); ++taps) {
        std::vector<int> inPile;
        for (int i = 0; i < 4; ++i) {
            engine::Node* w = p.find(wedges[i]);
            if (w && w->getPosition() == starts[i]) inPile.push_back(i);
        }
        if (inPile.empty()) return;
        p.tap(wedges[inPile[p.pick(0, static_cast<int>(inPile.size()) - 1)]]);
        p.wait(0.4);
    }
    p.fail("the watermelon's wedges did not move");
}

void peelBanana(AutoplayPlayer& p) {
    followHint(p, "peel the banana", 5);
    p.dragAt(onScreen(p, kPeelFrom), onScreen(p, kPeelTo), kDragSeconds);
}

// ------------------------------------------------------------------ cutting

// The knife rests beside the board; between cuts it lies in hand at the board's left. Each cut
// goes where the hand points once the knife is held. The knife leaves after the last cut.
void cutFruit(AutoplayPlayer& p) {
    followHint(p, "take the knife", 10);
    for (int cuts = 0; cuts < 8 && !p.failed(); ++cuts) {
        if (!p.waitUntil([&p] { return unlocked(p) && idle(p, "knifeInHand") && idle(p, "knifeTool"); }, 5)) {
            p.fail("the knife never stopped");
            return;
        }
        engine::Node* inHand = p.find("knifeInHand");
        engine::Node* atRest = p.find("knifeTool");
        if (!inHand || !atRest) {
            p.fail("no knife");
            return;
        }
        const bool held = inKitchen(p, platform::worldCentre(*inHand)).x < 768;
        if (!held && atRest->getOpacity() == 0) return;  // the fruit is cut: the knife has gone
        const Vec2 grip = platform::worldCentre(held ? *inHand : *atRest);

        press(p, grip);
        p.wait(kLookSeconds);
        const Vec2 mark = hand(p) - Vec2{0, kHandAboveMark};
        slide(p, grip, onScreen(p, mark), kDragSeconds);
        release(p, onScreen(p, mark));
        p.wait(kLookSeconds);
    }
    p.fail("the knife never finished the fruit");
}

// ------------------------------------------------------------------ the bowl

void carryPieces(AutoplayPlayer& p, int fruit) {
    followHint(p, "take the pieces", 10);
    engine::Node* piece = p.find(table("fruitPieces", fruit, 1));
    if (!piece) {
        p.fail("no pieces");
        return;
    }
    const Vec2 grip = platform::worldCentre(*piece);
    press(p, grip);
    p.wait(kLookSeconds);
    const Vec2 drop = onScreen(p, hand(p) - Vec2{0, kHandAboveDrop});
    slide(p, grip, drop, kDragSeconds);
    release(p, drop);
}

AutoplayResult playFruitStage(AutoplayPlayer& p) {
    const int fruit = p.fruit();
    chooseFruit(p);
    if (fruit == 4) {
        arrangeWatermelon(p);
    } else {
        if (fruit == 5) peelBanana(p);
        cutFruit(p);
    }
    carryPieces(p, fruit);
    p.finishStage("nextButton", 5);
    return AutoplayResult::Continue;
}

}  // namespace

namespace platform {

void addFruitStageMoves(AutoplayRegistry& registry) { registry.add("Tortivo/1", playFruitStage); }

}  // namespace platform
