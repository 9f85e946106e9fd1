#pragma once
// The one gateway to the three ad networks: AdMob and Unity Ads through the ad plug-in layer
// (engine/platform/AdKit.hpp), AppLovin through the host activity.
//
// Besides showing ads it keeps three pieces of shared state in step with the networks'
// events: the sound (off while a full-screen ad plays), the ad clock (stored "AdCounter" and
// "AdDisplayTime", reset at every full-screen close) and the rewarded flag (stored
// "IsVideoComplated", consumed by the unlock popup).
//
// Main thread only. The plug-in layer delivers its events on the main thread; the host's
// natives reach it through HostNative, which posts them there first.

#include <string>

#include "engine/platform/AdKit.hpp"
#include "engine/scene/Layer.hpp"

// Placement names as the plug-in layer knows them.
namespace AdPlacement {
inline constexpr const char* Banner = "home";             // AdMob banner
inline constexpr const char* FullScreen = "gameover";     // AdMob full-screen
inline constexpr const char* Rewarded = "rewarded";       // AdMob rewarded video
inline constexpr const char* UnityFullScreen = "video";   // Unity Ads full-screen
inline constexpr const char* UnityRewarded = "rewardedVideo";  // Unity Ads rewarded video
}  // namespace AdPlacement

// A layer only so that it shares the engine's object model; it is never added to a scene.
class AdNetwork : public engine::Layer,
                  public engine::AdMobListener,
                  public engine::UnityAdsListener {
public:
    // Created on first use (its init is not run) and never destroyed; the first host native
    // or plug-in event may be the one that creates it.
    static AdNetwork* getInstance();

    ~AdNetwork() override;
    bool init() override;

    // ================================================================== requests

    // Starts the plug-in layer: the AdMob module, the Unity Ads module, the combined module.
    void initAdKit();
    // Listens to both networks, preloads "gameover", "home", "rewarded", shows the banner.
    void loadAdKit();
    // Shows the banner when it has loaded; otherwise shows it as soon as it arrives.
    void showAdMobBannerAd();
    // Show when available, else nothing (no preload).
    void showAdMobFullAd();
    // Show when available, else preload for a later request.
    void showAdMobRewardAd();
    void showUnityFullAd();
    void showUnityRewardAd();
    // Host "displayAppLovinFullAd"; the answer is ignored.
    void DisplayAppLovinFullAd();
    // Clears the rewarded flag, then host "displayAppLovinRewardAd".
    void DisplayAppLovinRewardAd();
    // Host "allLoadAd": the host loads its AppLovin ads.
    void AndroidAllAdLoad();
    // A full-screen ad closed: sound back on, ad clock := now.
    void FullAdComplateTapCloseBtn();

    // ================================================================= rotations

    // One due full-screen ad: AdMob, AppLovin, Unity Ads, then around again (CountAdd). The
    // rotation moves on even when the chosen network has nothing to show.
    void showFullScreenAdByRotation();
    // One rewarded video, the same shape on RDCount.
    void showRewardedAdByRotation();

    // ============================================================ AdMob listener
    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) override;
    void adViewWillPresentScreen(const std::string& name) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;
    void reward(const std::string& name, const std::string& currency, double amount) override;

    // ======================================================== Unity Ads listener
    void unityAdsDidClick(const std::string& placementId) override;
    void unityAdsPlacementStateChanged(const std::string& placementId,
                                       engine::UnityAdsPlacementState oldState,
                                       engine::UnityAdsPlacementState newState) override;
    void unityAdsReady(const std::string& placementId) override;
    void unityAdsDidError(engine::UnityAdsError error, const std::string& message) override;
    void unityAdsDidStart(const std::string& placementId) override;
    void unityAdsDidFinish(const std::string& placementId, engine::UnityAdsFinishState state) override;

    // ========================================================== host natives' work
    // (HostNative posts these to the main thread.)

    // The host shows a banner of this height in window pixels.
    void bannerAdScaleGet(float heightPixels);
    // The host's banner failed: back to full height unless already there.
    void bannerAdScaleFaild();

    // The banner was asked for before it had loaded.
    bool isBannerPending() const { return bannerPending; }

protected:
    AdNetwork() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    // Banner height → view scale, source 1 (the plug-in layer's AdMob banner).
    void applyBannerViewScale();

    bool bannerPending = false;
};
