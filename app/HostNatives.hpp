#pragma once
// Everything that passes between the game and its host activity.
//
// Outward: static methods of the host activity (class hostActivityClassPath), looked up by
// name and JNI signature through the engine's host facade. A lookup that fails does nothing;
// a method that answers then counts as answering "no".
//
// Inward: the natives the host activity calls. The host calls them on its own UI thread, so
// each one only posts its work to the engine's main thread, where the work may touch the
// game's variables and the store; none of them blocks or touches shared state itself. The
// JNI glue and the simulated host both call these functions.

#include <string>

// Host static method names and JNI signatures.
namespace HostMethod {
inline constexpr const char* NetworkisConnected = "NetworkisConnected";
inline constexpr const char* QuitGame = "QuitGame";
inline constexpr const char* callShare = "callShare";
inline constexpr const char* ShareGameLink = "ShareGameLink";
inline constexpr const char* SaveImageToGallery = "SaveImageToGallery";
inline constexpr const char* displayAppLovinRewardAd = "displayAppLovinRewardAd";
inline constexpr const char* displayAppLovinFullAd = "displayAppLovinFullAd";
inline constexpr const char* allLoadAd = "allLoadAd";

inline constexpr const char* kSigBool = "()Z";
inline constexpr const char* kSigInt = "(I)V";
inline constexpr const char* kSigString = "(Ljava/lang/String;)V";
inline constexpr const char* kSigVoid = "()V";
}  // namespace HostMethod

// ================================================================ calls into the host
namespace HostActivity {
// Host "NetworkisConnected" "()Z": true only when the method is found and answers true.
bool isNetworkConnected();
// A "()V" method; false when it was not found.
bool callVoid(const char* method);
// A "()Z" method; false when not found or when it answered false.
bool callBool(const char* method);
// A "(I)V" method.
bool callInt(const char* method, int value);
// A "(Ljava/lang/String;)V" method.
bool callString(const char* method, const std::string& text);
}  // namespace HostActivity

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
