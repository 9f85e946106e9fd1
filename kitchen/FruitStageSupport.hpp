#pragma once
// What the fruit stage's three sources share: its toolSteps, sounds, layout helpers and the
// touch lock. Internal to kitchen/Fruit*.cpp.

#include <cstdint>

#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "app/SoundNames.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/services/AudioEngine.hpp"
#include "kitchen/Tortivo.hpp"

namespace fruitstage {

// ---------------------------------------------------------------- toolSteps
// 0 is both "waiting for the choice" and "waiting for the knife": the knife waits off-screen
// until the choice, so only the strip can answer then.
inline constexpr int kKnifeWaiting = 0;
inline constexpr int kKnifeHeld = 1;
inline constexpr int kPiecesWaiting = 2;
inline constexpr int kPiecesHeld = 3;
inline constexpr int kPeelWaiting = 10;
inline constexpr int kPeelSwiping = 11;
inline constexpr int kWedgesWaiting = 20;

// ---------------------------------------------------------------- sounds
inline constexpr const char* kTapSound = kTapButtonSound;
inline constexpr const char* kEntrySound = "Tool Entry & Exit 1.mp3";

// ---------------------------------------------------------------- state kept in opacities
inline constexpr std::uint8_t kNextCut = 250;      // the cut mark the knife must pass next
inline constexpr std::uint8_t kNotNextCut = 255;
inline constexpr std::uint8_t kWedgeInPile = 255;
inline constexpr std::uint8_t kWedgePlaced = 254;
inline constexpr std::uint8_t kWedgesAllPlaced = 253;  // on wedge 1, once the last is in place
inline constexpr std::uint8_t kBananaWhole = 255;
inline constexpr std::uint8_t kBananaHalfPeeled = 254;
inline constexpr std::uint8_t kBananaPeeled = 253;

// The strip's items carry this plus their fruit number as tag.
inline constexpr int kItemTagBase = 1000;

// Tools, the bowl and the peel travel one screen width.
inline constexpr float kScreenWidth = 768.0f;

// ---------------------------------------------------------------- layout
inline float X() { return designRatioX(); }
inline float Y() { return designRatioY(); }

// A point of the design layout on the kitchen.
inline engine::Vec2 D(float x, float y) { return {x * X(), y * Y()}; }

// A point given as design coordinates plus fixed offsets: (x · X + dx, y · Y + dy). D(x, y) is
// the case without offsets.
struct LayoutPoint {
    float x, dx, y, dy;
    engine::Vec2 at() const { return {x * X() + dx, y * Y() + dy}; }
};
inline constexpr LayoutPoint L(float x, float y) { return {x, 0, y, 0}; }

// A hint that blinks in place: the hand stands over the point.
inline void blinkHint(Tortivo& kitchen, float delay, engine::Vec2 at) { kitchen.HandIndication_Action(delay, at, at); }
// The hand stands 60 above what it points at.
inline engine::Vec2 above(engine::Vec2 p, float by = 60.0f) { return {p.x, p.y + by}; }

// ---------------------------------------------------------------- time and sound
// While it runs, every kitchen touch handler ignores touches.
inline void lock(Tortivo& kitchen, float seconds) {
    kitchen.backgroundSprite->runAction(engine::DelayTime::create(seconds));
}

inline void play(const char* sound) { engine::Audio::instance().playEffect(sound); }

inline engine::CallFunc* playing(const char* sound) {
    return engine::CallFunc::create([sound] { play(sound); });
}

}  // namespace fruitstage
