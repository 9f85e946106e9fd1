#pragma once
// What every stage file uses: design points, touch locks, sounds, named sprites and layers, and
// the numbered names of the art. Internal to kitchen/*Stage*.cpp; a stage file says
// `using namespace stagekit;` and reads as the stage.

#include <cstdio>
#include <string>

#include "app/Layout.hpp"
#include "app/SoundNames.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/services/AudioEngine.hpp"
#include "kitchen/StageServices.hpp"

namespace stagekit {

// ================================================================== sounds
inline constexpr const char* kTapSound = kTapButtonSound;
// A tool or a bowl coming in or going out.
inline constexpr const char* kEntrySound = "Tool Entry & Exit 1.mp3";

// ================================================================== layout
// Tools, bowls and panels wait one screen width (or height) off to the side and travel by it.
inline constexpr float kScreenWidth = 768.0f;
inline constexpr float kScreenHeight = 1024.0f;
// The hand hint's turn in the stages where it points down at the work.
inline constexpr float kStageHandRotation = -170.0f;

inline float X() { return designRatioX(); }
inline float Y() { return designRatioY(); }

// A point of the design layout on the kitchen: (x · X, y · Y).
inline engine::Vec2 D(float x, float y) { return {x * X(), y * Y()}; }
// Where the hand hint goes to point at D(x, y): its fingertip is up and left of its centre.
inline engine::Vec2 H(float x, float y) { return {x * X() + 10, y * Y() - 30}; }

// Where a pointing hand stands, turned and scaled as it is now, for its fingertip to be on
// `point` (both in the hand's parent's space). The fingertip is where the hand is drawn: 10 left
// of and 30 above the middle of its 100-wide picture.
inline engine::Vec2 handPointingAt(const engine::Node& hand, engine::Vec2 point) {
    const engine::Size s = hand.getContentSize();
    const float unit = s.width / 100.0f;
    const engine::Vec2 tip{s.width * 0.5f - 10 * unit, s.height * 0.5f + 30 * unit};
    return point - (hand.getNodeToParentTransform().apply(tip) - hand.getPosition());
}

// A point given as design coordinates plus fixed offsets: (x · X + dx, y · Y + dy), for the
// tables of positions that mix both. D(x, y) is the case without offsets.
struct LayoutPoint {
    float x, dx, y, dy;
    engine::Vec2 at() const { return {x * X() + dx, y * Y() + dy}; }
};
inline constexpr LayoutPoint L(float x, float y) { return {x, 0, y, 0}; }
// The park position as a table entry.
inline constexpr LayoutPoint kParked{0, kParkPosition.x, 0, kParkPosition.y};

// The centre of a node's content, in its own space: where its front and fill pictures go.
inline engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return {s.width * 0.5f, s.height * 0.5f};
}

// ================================================================== hints
// A hint that blinks in place: the hand stands over the point.
inline void blinkHint(StageServices& kitchen, float delay, engine::Vec2 at) { kitchen.HandIndication_Action(delay, at, at); }
// The hand stands `by` above what it points at.
inline engine::Vec2 above(engine::Vec2 p, float by = 60.0f) { return {p.x, p.y + by}; }

// ================================================================== time and sound
// While it runs, every kitchen touch handler ignores touches.
inline void lock(StageServices& kitchen, float seconds) {
    kitchen.lockWhile(engine::DelayTime::create(seconds));
}

// Once, at pitch 1, pan 0, gain 1.
inline void play(const char* sound) { engine::Audio::instance().playEffect(sound); }
// The same, as a step of an action sequence.
inline engine::CallFunc* playing(const char* sound) {
    return engine::CallFunc::create([sound] { play(sound); });
}

// ================================================================== building
// A file or node name with one or two numbers: numbered("cake_p2_sidetool%d.png", 3).
inline std::string numbered(const char* format, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// A named sprite added to `parent` at z with its position and uniform scale.
inline engine::Sprite* addSprite(engine::Node* parent, const std::string& art, const std::string& name, int z,
                                 engine::Vec2 position, float scale) {
    engine::Sprite* sprite = engine::Sprite::create(art);
    sprite->setName(name);
    sprite->setPosition(position);
    sprite->setScale(scale);
    parent->addChild(sprite, z);
    return sprite;
}

// A named, empty layer added to `parent` at z with its lower-left corner at `position`.
inline engine::Layer* addLayer(engine::Node* parent, const std::string& name, int z, engine::Vec2 position) {
    engine::Layer* layer = engine::Layer::create();
    layer->setName(name);
    layer->setPosition(position);
    parent->addChild(layer, z);
    return layer;
}

// The same two on the kitchen itself.
inline engine::Sprite* addSprite(StageServices& kitchen, const std::string& art, const std::string& name, int z,
                                 engine::Vec2 position, float scale) {
    return addSprite(&kitchen.node(), art, name, z, position, scale);
}
inline engine::Layer* addLayer(StageServices& kitchen, const std::string& name, int z, engine::Vec2 position) {
    return addLayer(&kitchen.node(), name, z, position);
}

}  // namespace stagekit
