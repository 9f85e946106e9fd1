#include "platform/game/StageMoves.hpp"

#include <string>

#include "engine/scene/Node.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/MoveKit.hpp"
#include "platform/headless/SceneQuery.hpp"

using namespace movekit;

namespace {

constexpr int kTable = 1, kColour = 2, kTopping = 3, kSprinkles = 4, kChocolates = 5, kFruit = 6, kCandle = 7;

// A tap that is not answered is tried again after this long, a few times.
constexpr double kRetrySeconds = 0.5;
constexpr int kTries = 4;
// Each sweep across the cake is a second of moves, one a frame; 100 strokes paint a colour in,
// so two sweeps there and one back are plenty.
constexpr int kSweeps = 3;

bool categoryOpen(AutoplayPlayer& p) {
    engine::Node* done = p.find("itemDoneButton");
    return done && done->getScale() > 0 && idle(p, "itemDoneButton") && unlocked(p);
}

bool stripShown(AutoplayPlayer& p) {
    engine::Node* first = p.find(table("categoryButtons", 1));
    return first && first->getScale() > 0 && idle(p, table("categoryButtons", 1)) && unlocked(p);
}

// The side panel and the pieces have stopped moving.
bool settled(AutoplayPlayer& p) { return unlocked(p) && idle(p, "sidePanelLayer"); }

void open(AutoplayPlayer& p, int category) {
    const std::string button = table("categoryButtons", category);
    bringIntoView(p, "itemScroll", button);
    for (int i = 0; i < kTries && !p.failed(); ++i) {
        p.tap(button);
        if (p.waitUntil([&p] { return categoryOpen(p); }, 2.0)) {
            p.wait(kLookSeconds);
            return;
        }
    }
    p.fail("tapping " + button + " opened nothing");
}

void choose(AutoplayPlayer& p, int category, int item) {
    const std::string button = table("itemButtons", category, item);
    bringIntoView(p, "itemScroll", button);
    p.tap(button);
    p.wait(kLookSeconds);
}

void close(AutoplayPlayer& p) {
    p.tap("itemDoneButton");
    if (!p.waitUntil([&p] { return stripShown(p); }, 3)) p.fail("Done never brought the categories back");
    p.wait(kLookSeconds);
}

// A point of the colour cake's box, in shares of its width and height from its lower-left corner.
Vec2 onCake(AutoplayPlayer& p, float across, float up) {
    engine::Node* cake = p.find("colourCake");
    if (!cake) {
        p.fail("no cake on the table");
        return {};
    }
    const engine::Rect box = platform::worldBoundingBox(*cake);
    return {box.minX() + box.size.width * across, box.minY() + box.size.height * up};
}

// Rubs to and fro across the cake's middle until the colour is in.
void paint(AutoplayPlayer& p) {
    const Vec2 left = onCake(p, 0.2f, 0.5f), right = onCake(p, 0.7f, 0.5f);
    press(p, left);
    for (int s = 0; s < kSweeps && !p.failed(); ++s) slide(p, s % 2 == 0 ? left : right, s % 2 == 0 ? right : left, 1.0);
    release(p, kSweeps % 2 == 0 ? left : right);
    p.wait(kLookSeconds);
}

// Two or three pieces of the kind, each put somewhere on the cake's top and turned a little.
void placePieces(AutoplayPlayer& p, int category, const char* name) {
    const int pieces = p.pick(2, 3);
    for (int n = 1; n <= pieces && !p.failed(); ++n) {
        choose(p, category, p.pick(1, 10));
        if (!p.waitUntil([&p] { return settled(p); }, 3)) {
            p.fail("the side panel never settled");
            return;
        }
        const std::string piece = table(name, n);
        engine::Node* it = p.find(piece);
        if (!it) {
            p.fail("no " + piece + " after choosing it");
            return;
        }
        const Vec2 from = platform::worldCentre(*it);
        const Vec2 to = onCake(p, 0.3f + 0.2f * static_cast<float>(n - 1), 0.55f + 0.05f * static_cast<float>(n % 2));
        press(p, from);
        slide(p, from, to, kDragSeconds / 2);
        release(p, to);
        p.wait(kLookSeconds / 2);
        const std::string turn = table("sidePanelButtons", n % 2 == 0 ? 2 : 3);
        for (int t = p.pick(1, 3); t > 0 && !p.failed(); --t) {
            p.waitUntil([&p, &turn] { return idle(p, turn); }, 1);
            p.tap(turn);
        }
        p.wait(kLookSeconds / 2);
    }
}

void placeFruit(AutoplayPlayer& p) {
    followHint(p, "tap the cake", 3);
    for (int f = 0; f < 3 && !p.failed(); ++f) {
        p.tapAt(onCake(p, 0.25f + 0.25f * static_cast<float>(f), 0.65f));
        p.wait(kLookSeconds / 2);
    }
}

AutoplayResult playDecorationStage(AutoplayPlayer& p) {
    if (!p.waitUntil([&p] { return p.has("itemPanelLayer") && idle(p, "itemPanelLayer") && stripShown(p); }, 10)) {
        p.fail("the item panel never came");
        return AutoplayResult::Continue;
    }
    p.wait(kLookSeconds);
    for (int category = kTable; category <= kCandle && !p.failed(); ++category) {
        open(p, category);
        switch (category) {
            case kTable: choose(p, category, p.table()); break;
            case kColour:
                choose(p, category, p.pick(1, 10));
                paint(p);
                break;
            case kTopping: choose(p, category, p.pick(1, 10)); break;
            case kSprinkles: placePieces(p, category, "sprinklePieces"); break;
            case kChocolates: placePieces(p, category, "chocolatePieces"); break;
            case kFruit:
                choose(p, category, p.pick(1, 8));
                placeFruit(p);
                break;
            case kCandle: choose(p, category, p.candle()); break;
            default: break;
        }
        close(p);
    }
    p.finishStage("nextButton", 3);
    return AutoplayResult::Continue;
}

// How many items each category has (index 0 unused).
constexpr int kItems[] = {0, 10, 10, 10, 10, 10, 8, 10};

}  // namespace

namespace platform {

void addDecorationStageMoves(AutoplayRegistry& registry) { registry.add("Tortivo/6", playDecorationStage); }

void tapEveryDecorationItem(AutoplayPlayer& p) {
    if (!p.waitUntil([&p] { return p.has("itemPanelLayer") && idle(p, "itemPanelLayer") && stripShown(p); }, 10)) {
        p.fail("the item panel never came");
        return;
    }
    for (int category = kTable; category <= kCandle && !p.failed(); ++category) {
        open(p, category);
        for (int item = 1; item <= kItems[category] && !p.failed(); ++item) {
            choose(p, category, item);
            // A fruit is put on the cake by a tap (the hand shows where only the first time).
            if (category == kFruit) {
                p.waitUntil([&p] { return unlocked(p); }, 3);
                p.tapAt(onCake(p, 0.5f, 0.65f));
                p.wait(kLookSeconds / 2);
            }
            // The side panel's lock, once it has come in with the first piece.
            if ((category == kSprinkles || category == kChocolates) && item == 1) {
                p.waitUntil([&p] { return settled(p); }, 3);
                p.tap(table("sidePanelButtons", 1));
                p.wait(kLookSeconds);
            }
        }
        close(p);
    }
}

}  // namespace platform
