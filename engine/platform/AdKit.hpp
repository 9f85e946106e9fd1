#pragma once
// The ad plug-in layer as the game sees it: an AdMob module, a Unity Ads module and the
// combined module that starts them, each behind an interface so that the desktop and headless
// builds run a simulation and the Android build the real SDKs.
//
// Events come back through listener interfaces. A real SDK raises them on its own thread; the
// plug-in layer hands every event to the engine's main thread before calling a listener, so
// listeners may touch game state directly.
//
// Until a kit is installed, adKit() answers with a kit that has nothing to show: nothing is
// ever available or ready, the banner is 0 pixels high and no event is raised.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// ======================================================================== AdMob
class AdMobListener {
public:
    virtual ~AdMobListener() = default;
    // A placement finished loading and is available.
    virtual void adViewDidReceiveAd(const std::string& name) = 0;
    // A placement could not be loaded; `error` is the network's message.
    virtual void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) = 0;
    // A full-screen or rewarded ad is about to cover the game.
    virtual void adViewWillPresentScreen(const std::string& name) = 0;
    // A full-screen or rewarded ad has closed (after adViewWillDismissScreen).
    virtual void adViewDidDismissScreen(const std::string& name) = 0;
    // A full-screen or rewarded ad is about to close.
    virtual void adViewWillDismissScreen(const std::string& name) = 0;
    // The player tapped the ad and leaves the game for the advertiser.
    virtual void adViewWillLeaveApplication(const std::string& name) = 0;
    // A rewarded video played to its end; raised before its dismissal.
    virtual void reward(const std::string& name, const std::string& currency, double amount) = 0;
};

class AdMob {
public:
    virtual ~AdMob() = default;
    virtual void init() = 0;
    // One listener at a time; null detaches.
    virtual void setListener(AdMobListener* listener) = 0;
    // Starts loading a placement (no effect while it is loading or already available).
    virtual void cache(const std::string& name) = 0;
    virtual bool isAvailable(const std::string& name) = 0;
    // Full-screen and rewarded placements: shows the ad when available (the ad is used up).
    // Banners: puts the banner on screen and keeps it there until hide().
    virtual void show(const std::string& name) = 0;
    virtual void hide(const std::string& name) = 0;
    // Height in window pixels of the banner on screen (0 when none); the name may be empty,
    // meaning the banner that is showing.
    virtual int getCurrentHeight(const std::string& name) = 0;
};

// ===================================================================== Unity Ads
enum class UnityAdsPlacementState { Ready, NotAvailable, Disabled, Waiting, NoFill };
enum class UnityAdsFinishState { Error, Skipped, Completed };
enum class UnityAdsError {
    NotInitialized, InitializeFailed, InvalidArgument, VideoPlayerError, InitSanityCheckFail,
    AdBlockerDetected, FileIoError, DeviceIdError, ShowError, InternalError,
};

class UnityAdsListener {
public:
    virtual ~UnityAdsListener() = default;
    virtual void unityAdsDidClick(const std::string& placementId) = 0;
    virtual void unityAdsPlacementStateChanged(const std::string& placementId,
                                               UnityAdsPlacementState oldState,
                                               UnityAdsPlacementState newState) = 0;
    virtual void unityAdsReady(const std::string& placementId) = 0;
    virtual void unityAdsDidError(UnityAdsError error, const std::string& message) = 0;
    virtual void unityAdsDidStart(const std::string& placementId) = 0;
    virtual void unityAdsDidFinish(const std::string& placementId, UnityAdsFinishState state) = 0;
};

class UnityAds {
public:
    virtual ~UnityAds() = default;
    // Starts the SDK; its placements begin loading by themselves.
    virtual void init() = 0;
    virtual void setListener(UnityAdsListener* listener) = 0;
    virtual bool isReady(const std::string& placementId) = 0;
    // Plays the placement's video when ready (otherwise raises unityAdsDidError).
    virtual void show(const std::string& placementId) = 0;
};

// ======================================================================== the kit
class AdKit {
public:
    virtual ~AdKit() = default;
    // The combined module: starts the plug-in layer itself.
    virtual void init() = 0;
    virtual AdMob& admob() = 0;
    virtual UnityAds& unityAds() = 0;
};

// The installed kit (the kit with nothing to show when none is installed).
AdKit& adKit();
// Installs a kit, owned by the caller, which keeps it alive while installed; null restores
// the kit with nothing to show.
void installAdKit(AdKit* kit);

// ============================================================ names of the values
// The upper-case names the Unity SDK uses ("READY", "NO_FILL", "COMPLETED", "SHOW_ERROR", ...),
// for logs and scripts.
const char* unityAdsName(UnityAdsPlacementState s);
const char* unityAdsName(UnityAdsFinishState s);
const char* unityAdsName(UnityAdsError e);
std::optional<UnityAdsPlacementState> unityAdsPlacementStateFromName(std::string_view name);
std::optional<UnityAdsFinishState> unityAdsFinishStateFromName(std::string_view name);
std::optional<UnityAdsError> unityAdsErrorFromName(std::string_view name);

}  // namespace engine
