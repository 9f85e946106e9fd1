#pragma once
// The natives the host activity calls. The host calls them on its own UI thread, so each one
// only posts its work to the engine's main thread, where the work may touch the game's
// variables and the store; none of them blocks or touches shared state itself. The JNI glue
// and the simulated host both call these functions. The calls the other way, into the host,
// are app/HostActivity.hpp.

#include <string>

// ============================================================ natives the host calls
// Safe from any thread; each posts its work to the main thread and returns at once.
namespace HostNative {
// As NativeBridge::SoundOn (the bridge is created first if needed).
void soundOn();
// Music and effects silent, whatever isBG_Sound says.
void soundOff();
// The host shows a banner this many pixels high: view scale := 1 − height ÷ launch window
// height (source 2).
void bannerAdScaleGet(float heightPixels);
// The host's banner failed: view scale back to 1.0 unless already there.
void bannerAdScaleFaild();
// No effect.
void bannerAdNotShow();
// The AppLovin SDK key (a secret setting; empty when unset). Answers at once on the calling
// thread: it reads only a value fixed on first use.
std::string applovinIdSet();
// A host rewarded video finished: stored "IsVideoComplated" := true.
void rewardAdShowDone();
// No effect.
void rewardAdShowFailed();
// A host full-screen ad closed: sound back on, ad clock reset.
void fulladCloseAnroid();
}  // namespace HostNative
