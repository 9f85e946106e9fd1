#pragma once
// What every stage's autoplay moves use: kitchen points on the screen, waiting for the hand and
// for the kitchen to answer, and a finger held down across frames. Internal to
// platform/game/*Moves.cpp; a moves file says `using namespace movekit;`.

#include <algorithm>
#include <string>

#include "engine/nodes/ScrollView.hpp"
#include "engine/scene/Node.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/headless/SceneQuery.hpp"

namespace movekit {

using engine::Vec2;
using platform::AutoplayPlayer;
using platform::AutoplayResult;

// How long a child looks at the hand (or the screen) before doing what it shows.
inline constexpr double kLookSeconds = 0.6;
inline constexpr double kDragSeconds = 1.0;

// "name[a]" and "name[a][b]": the names of the game's tables of nodes.
inline std::string table(const char* name, int a) { return std::string(name) + "[" + std::to_string(a) + "]"; }
inline std::string table(const char* name, int a, int b) { return table(name, a) + "[" + std::to_string(b) + "]"; }

// ------------------------------------------------------------------ where things are
inline engine::Node* kitchen(AutoplayPlayer& p) {
    engine::Node* k = p.find("Tortivo");
    if (!k) p.fail("no kitchen on screen");
    return k;
}

// A kitchen-space point on the screen (the kitchen is squeezed, the scene may be scaled).
inline Vec2 onScreen(AutoplayPlayer& p, Vec2 kitchenPoint) {
    engine::Node* k = kitchen(p);
    return k ? k->convertToWorldSpace(kitchenPoint) : kitchenPoint;
}

inline Vec2 inKitchen(AutoplayPlayer& p, Vec2 world) {
    engine::Node* k = kitchen(p);
    return k ? k->convertToNodeSpace(world) : world;
}

// Where the hand stands, in kitchen space.
inline Vec2 hand(AutoplayPlayer& p) {
    engine::Node* h = p.find("handHint");
    return h ? h->getPosition() : Vec2{};
}

// ------------------------------------------------------------------ waiting
// The node is there and runs no action.
inline bool idle(AutoplayPlayer& p, const std::string& name) {
    engine::Node* n = p.find(name);
    return n && n->getNumberOfRunningActions() == 0;
}

// The kitchen answers nothing while its background runs an action.
inline bool unlocked(AutoplayPlayer& p) { return idle(p, "backgroundSprite"); }

inline bool handShown(AutoplayPlayer& p) {
    engine::Node* h = p.find("handHint");
    return h && h->getOpacity() > 0;
}

// Waits for the hand to show what comes next and for the kitchen to answer, then looks at it
// for a moment.
inline void followHint(AutoplayPlayer& p, const char* what, double timeout) {
    if (!p.waitUntil([&p] { return handShown(p) && unlocked(p); }, timeout)) {
        p.fail(std::string("no hint to ") + what);
        return;
    }
    p.wait(kLookSeconds);
}

// ------------------------------------------------------------------ a finger held down
inline void press(AutoplayPlayer& p, Vec2 world) {
    p.closeAd();
    p.hands().touchDown(world);
    p.wait(p.hands().frameSeconds());
}

// A move every frame along the line, with the finger kept down: the caller decides when to let
// go.
inline void slide(AutoplayPlayer& p, Vec2 from, Vec2 to, double seconds) {
    const int frames = std::max(1, static_cast<int>(seconds / p.hands().frameSeconds() + 0.5));
    for (int f = 1; f <= frames && !p.failed(); ++f) {
        p.hands().touchMove(from + (to - from) * (static_cast<float>(f) / static_cast<float>(frames)));
        p.wait(p.hands().frameSeconds());
    }
}

inline void release(AutoplayPlayer& p, Vec2 world) {
    p.hands().touchUp(world);
    p.wait(p.hands().frameSeconds());
}

// ------------------------------------------------------------------ a panel's scrolling strip
// An item partly outside its strip's window is scrolled into it first, with a drag long enough
// not to count as a tap.
inline void bringIntoView(AutoplayPlayer& p, const std::string& stripName, const std::string& item) {
    auto* strip = dynamic_cast<engine::ScrollView*>(p.find(stripName));
    engine::Node* it = p.find(item);
    if (!strip || !it) {
        p.fail("no " + item + " on " + stripName);
        return;
    }
    // The strip glides on after the finger lifts and may carry the item past the window's other
    // edge: a child scrolls again, until the item is in or the strip is at its end.
    for (int tries = 0; tries < 3 && !p.failed(); ++tries) {
        const Vec2 viewLeft = strip->convertToWorldSpace({0, 0});
        const Vec2 viewRight = strip->convertToWorldSpace({strip->getViewSize().width, strip->getViewSize().height});
        const engine::Rect box = platform::worldBoundingBox(*it);
        float shift = 0;
        if (box.maxX() > viewRight.x) shift = viewRight.x - box.maxX() - 20;
        if (box.minX() < viewLeft.x) shift = viewLeft.x - box.minX() + 20;
        if (shift == 0) return;

        const Vec2 offset = strip->getContentOffset();
        const Vec2 from{(viewLeft.x + viewRight.x) / 2, (viewLeft.y + viewRight.y) / 2};
        p.dragAt(from, {from.x + shift, from.y}, 0.5);
        p.waitUntil([strip] { return !strip->isMoving(); }, 3);
        p.wait(kLookSeconds);
        if (strip->getContentOffset() == offset) return;
    }
}

}  // namespace movekit
