#pragma once
// The game's cross-screen state: process-wide variables and the names of the stored keys.
//
// Screens are rebuilt on every scene change, so whatever must outlive one of them (the overlay
// and popup flags, the ad clocks) lives here; the cake being made is its own value (Cake).
// Every variable belongs to the engine's main thread: code running elsewhere (host natives, ad
// events) posts its work to the main thread before it reads or writes any of them.
//
// The variables keep the names every screen uses for them; there are no accessors.

#include "app/StoredKeys.hpp"
#include <cstdint>

#include "app/Cake.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Geometry.hpp"

namespace engine {
class Texture2D;
}

// ============================================================== the cake
// The stage reached and the choices live in one value, the Cake (app/Cake.hpp).

// ============================================================== sound

// Sound switched on (music and effects). Initially true.
extern bool isBG_Sound;

// ============================================================== screen (written once by launch)

// Visible window size at launch, before the design resolution was set.
extern float Win_SizeX;
extern float Win_SizeY;
extern engine::Size CurscreenSize;
// Tall-layout flag; launch always sets it.
extern bool isIphone5;
// 44 in portrait (window not wider than tall), otherwise 0.
extern int I5_Height;

// ============================================================== screen, overlay and popup flags

// The player came from the home screen and no kitchen loading overlay has finished since.
extern bool IsHomeScreen;
// A loading overlay covers the screen; kitchen and step-panel touches are ignored.
extern bool isLoading;
// A popup or a running clock owns the play area.
extern bool isPlayAreaPopupOpen;
// The rewarded-unlock popup is showing.
extern bool isVideoPopup;
// Stage 7 has been opened; the next trip home goes through the loading screen.
extern bool IsLastViewOpn;
// The home-screen music has been started once in this process.
extern bool isFirstTime;

// ============================================================== advertising clocks and counters

// Epoch seconds sampled when a loading overlay or the loading screen is built.
extern std::int64_t AdDisplayTime;
// Time of the last full-screen ad close, copied (sign-extended) from stored "AdCounter".
extern std::int64_t AdCounter;
// Minimum spacing of full-screen ads in seconds; mirrors stored "SECOND_AFTER_AD".
extern int SECOND_AFTER_AD;
// Full-screen rotation: 0 AdMob, 1 AppLovin, 2 Unity Ads.
extern int CountAdd;
// Rewarded-video rotation: 0 AdMob, 1 AppLovin, 2 Unity Ads.
extern int RDCount;
// AdMob reported a reward whose dismissal has not been handled yet.
extern bool Reward_Success;

// ============================================================== rate prompt

// Above 0: the player painted on the cake, so the home screen may ask for a rating.
extern int LevelRateCount;

// ============================================================== parental gate

// The run was started with --no-parental-gate: outward actions leave at once, whatever the
// stored "ParentalGate" says (tests, kiosks). Initially false; never stored.
extern bool parentalGateOff;

// ============================================================== the cake's pictures

// The latest cake snapshot and final snapshot of this process (also written as
// "cakemaitain.png" and "cakemaitain_final.png"): what the next stage shows when its file
// cannot be read. Null until taken.
extern engine::Ptr<engine::Texture2D> lastCakeSnapshot;
extern engine::Ptr<engine::Texture2D> lastFinalSnapshot;
// The latest snapshot of that kind could not be written: what stands under its name on disk is
// an older cake (a read-only folder keeps it there), so the copy is shown, never the file.
// False until a write fails.
extern bool lastCakeSnapshotUnwritten;
extern bool lastFinalSnapshotUnwritten;


// Spacing of full-screen ads when the store holds none (or a value below 1).
inline constexpr int kDefaultSecondsAfterAd = 60;

// ============================================================== shared logic

// The stored form of an ad-clock time: epoch seconds truncated to a signed 32-bit int
// (wrapping, never undefined). Files written by earlier versions and by the host hold this
// form. It stops being a real time on 2038-01-19: from then on the truncated value is
// negative, so every comparison against the 64-bit clock says "long ago" and ads come at
// every due point until the stored form is widened.
std::int32_t storedAdClock(std::int64_t epochSeconds);

// Whether a full-screen ad is due, asked when a loading overlay or the loading screen is
// built. It first samples the clocks: AdDisplayTime := now (epoch seconds), AdCounter :=
// stored "AdCounter" sign-extended to 64 bits. Then the ad is due when IsHomeScreen is
// false, the host reports a network and AdDisplayTime − AdCounter > SECOND_AFTER_AD — checked
// in that order and stopping at the first that fails, so the host is not asked while
// IsHomeScreen is set.
bool isFullScreenAdDue();

// The spacing condition alone, on the clocks the last isFullScreenAdDue sampled.
bool adSpacingElapsed();

// Puts every variable above, and the cake, back to its value at process start (tests).
void resetGameState();
