/*
 * Asks the ad networks for ads and turns their callbacks into game state. A request leaves through
 * a show method, and the AdMob and Unity answers come back later through the listener methods,
 * which switch the sound, stamp the ad clock, record a reward or show an awaited banner.
 * bannerPending ties a banner request to its answer, and Reward_Success ties reward() to the
 * dismissal after it. loadAdKit registers the listener, so it has to run before those callbacks
 * can do anything. Banner heights from the host and from the plug-in layer pass the same check.
 */
#include "ads/AdNetwork.hpp"

#include <cmath>

#include "app/EpochClock.hpp"
#include "app/GameState.hpp"
#include "app/HostActivity.hpp"
#include "app/NativeBridge.hpp"
#include "engine/services/Log.hpp"

namespace {

constexpr const char* kTag = "AdNetwork";

engine::AdMob& admob() { return engine::adKit().admob(); }
engine::UnityAds& unityAds() { return engine::adKit().unityAds(); }

// View scale that leaves room for a banner of this height, or nothing (with one error line)
// when the height cannot be one: before launch measured the screen, or taller than it.
bool viewScaleForBanner(float heightPixels, int source, float& scale) {
    const float screenHeight = CurscreenSize.height;
    // The first test is negated so that a NaN screen height is refused as well as zero or less. A
    // banner exactly as high as the screen is refused too, because it would give scale 0.
    if (!(screenHeight > 0.0f) || !std::isfinite(heightPixels) || heightPixels < 0.0f ||
        heightPixels >= screenHeight) {
        engine::logError(kTag, engine::formatString(
                                   "banner height %g px (source %d) does not fit a screen %g px high; "
                                   "view scale unchanged",
                                   static_cast<double>(heightPixels), source, static_cast<double>(screenHeight)));
        return false;
    }
    // A banner of 100 px on a screen 2000 px high gives 1 - 100/2000 = 0.95, and a height of 0
    // gives 1, the full view.
    scale = 1.0f - heightPixels / screenHeight;
    return true;
}

}  // namespace

AdNetwork* AdNetwork::getInstance() {
    // The networks are handed this raw pointer as their listener, so the object has to stay alive
    // for as long as they may call back.
    static AdNetwork* const instance = new AdNetwork();
    return instance;
}

AdNetwork::~AdNetwork() = default;

bool AdNetwork::init() { return true; }

// ------------------------------------------------------------------------ requests

void AdNetwork::initAdKit() {
    admob().init();
    unityAds().init();
    engine::adKit().init();
}

void AdNetwork::loadAdKit() {
    // Both listeners are set before the first cache() call, so that no load result can arrive with
    // nobody listening.
    admob().setListener(this);
    unityAds().setListener(this);
    admob().cache(AdPlacement::FullScreen);
    admob().cache(AdPlacement::Banner);
    admob().cache(AdPlacement::Rewarded);
    showAdMobBannerAd();
}

void AdNetwork::showAdMobBannerAd() {
    if (admob().isAvailable(AdPlacement::Banner)) {
        admob().show(AdPlacement::Banner);
        bannerPending = false;  // an earlier request is answered by this one
        return;
    }
    // Set before cache(), so the request is already on record whenever the banner arrives, even if
    // that were during the call.
    bannerPending = true;
    admob().cache(AdPlacement::Banner);
}

void AdNetwork::showAdMobFullAd() {
    if (admob().isAvailable(AdPlacement::FullScreen)) admob().show(AdPlacement::FullScreen);
}

void AdNetwork::showAdMobRewardAd() {
    if (admob().isAvailable(AdPlacement::Rewarded))
        admob().show(AdPlacement::Rewarded);
    else
        admob().cache(AdPlacement::Rewarded);
}

void AdNetwork::showUnityFullAd() {
    if (unityAds().isReady(AdPlacement::UnityFullScreen)) unityAds().show(AdPlacement::UnityFullScreen);
}

void AdNetwork::showUnityRewardAd() {
    if (unityAds().isReady(AdPlacement::UnityRewarded)) unityAds().show(AdPlacement::UnityRewarded);
}

void AdNetwork::DisplayAppLovinFullAd() { HostActivity::callBool(HostMethod::displayAppLovinFullAd); }

void AdNetwork::DisplayAppLovinRewardAd() {
    // Cleared before the video starts, so that a true left by an earlier video cannot pass for a
    // reward from this one.
    NativeBridge::SetUserDefaultBool(StoredKey::IsVideoComplated, false);
    HostActivity::callBool(HostMethod::displayAppLovinRewardAd);
}

void AdNetwork::AndroidAllAdLoad() { HostActivity::callVoid(HostMethod::allLoadAd); }

void AdNetwork::FullAdComplateTapCloseBtn() {
    NativeBridge::getInstance()->SoundOn();
    // The clock is read once, so both stored values are equal. isFullScreenAdDue later measures
    // the spacing from this AdCounter, which means from the close of the ad and not from its
    // start.
    const std::int32_t now = storedAdClock(epochSecondsNow());
    NativeBridge::SetUserDefaultInt(StoredKey::AdDisplayTime, now);
    NativeBridge::SetUserDefaultInt(StoredKey::AdCounter, now);
}

// ----------------------------------------------------------------------- rotations

void AdNetwork::showFullScreenAdByRotation() {
    // The slot is the value before the increment. Starting from 0, successive calls take slots 0,
    // 1, 2 and then 0 again, because slot 2 sets the counter back. A value outside 0 to 2 shows
    // nothing in that call and only restarts the round.
    const int slot = CountAdd++;
    switch (slot) {
        case 0: showAdMobFullAd(); break;
        case 1: DisplayAppLovinFullAd(); break;
        case 2: CountAdd = 0; showUnityFullAd(); break;
        default: CountAdd = 0; break;  // never written elsewhere; start the round again
    }
}

void AdNetwork::showRewardedAdByRotation() {
    // This counter is separate from CountAdd, so full-screen ads and rewarded videos do not
    // advance each other's turn.
    const int slot = RDCount++;
    switch (slot) {
        case 0: showAdMobRewardAd(); break;
        case 1: DisplayAppLovinRewardAd(); break;
        case 2: RDCount = 0; showUnityRewardAd(); break;
        default: RDCount = 0; break;
    }
}

// ------------------------------------------------------------------ AdMob listener

void AdNetwork::adViewDidReceiveAd(const std::string& name) {
    // A banner that was merely preloaded is not shown here; only one that showAdMobBannerAd found
    // missing is. Clearing the flag below keeps a later load of the same placement from showing it
    // again.
    if (name != AdPlacement::Banner || !bannerPending) return;
    admob().show(AdPlacement::Banner);
    bannerPending = false;
    applyBannerViewScale();
}

void AdNetwork::adViewDidFailToReceiveAdWithError(const std::string& name, const std::string&) {
    // A failed load drops the request. A banner that loads afterwards stays hidden until
    // showAdMobBannerAd is called again.
    if (name == AdPlacement::Banner && bannerPending) bannerPending = false;
}

void AdNetwork::adViewWillPresentScreen(const std::string& name) {
    // The sound comes back when the same placement is dismissed, through
    // FullAdComplateTapCloseBtn.
    if (name == AdPlacement::FullScreen) NativeBridge::getInstance()->SoundOff();
}

void AdNetwork::adViewDidDismissScreen(const std::string& name) {
    if (name == AdPlacement::Rewarded) {
        // The flag is copied and cleared before use, so one reward() counts for one dismissal. The
        // stored flag is raised here, when the video closes, and not when the reward is announced.
        const bool rewarded = Reward_Success;
        Reward_Success = false;
        if (rewarded) {
            NativeBridge::SetUserDefaultBool(StoredKey::IsVideoComplated, true);
        } else {
            NativeBridge::SetUserDefaultBool(StoredKey::IsVideoComplated, false);
            admob().cache(AdPlacement::Rewarded);
        }
    } else if (name == AdPlacement::FullScreen) {
        FullAdComplateTapCloseBtn();
    }
}

void AdNetwork::adViewWillDismissScreen(const std::string& name) {
    if (name == AdPlacement::Rewarded) admob().cache(AdPlacement::Rewarded);
}

void AdNetwork::adViewWillLeaveApplication(const std::string&) {}

void AdNetwork::reward(const std::string&, const std::string&, double) {
    // Only the fact of a reward is kept until adViewDidDismissScreen reads it; the currency and
    // the amount play no part.
    Reward_Success = true;
    admob().cache(AdPlacement::Rewarded);
}

// -------------------------------------------------------------- Unity Ads listener

void AdNetwork::unityAdsDidClick(const std::string&) {}

void AdNetwork::unityAdsPlacementStateChanged(const std::string&, engine::UnityAdsPlacementState,
                                              engine::UnityAdsPlacementState) {}

void AdNetwork::unityAdsReady(const std::string&) {}

void AdNetwork::unityAdsDidError(engine::UnityAdsError, const std::string&) {}

void AdNetwork::unityAdsDidStart(const std::string&) { NativeBridge::getInstance()->SoundOff(); }

void AdNetwork::unityAdsDidFinish(const std::string& placementId, engine::UnityAdsFinishState) {
    if (placementId == AdPlacement::UnityRewarded)
        NativeBridge::SetUserDefaultBool(StoredKey::IsVideoComplated, true);
    else if (placementId == AdPlacement::UnityFullScreen)
        FullAdComplateTapCloseBtn();
}

// -------------------------------------------------------------- host natives' work

void AdNetwork::bannerAdScaleGet(float heightPixels) {
    float scale = 1.0f;
    if (viewScaleForBanner(heightPixels, NativeBridge::kScaleFromHost, scale))
        NativeBridge::getInstance()->GameAdsScaleSet(scale, NativeBridge::kScaleFromHost);
}

void AdNetwork::bannerAdScaleFaild() {
    // 1.0f is represented exactly, so this equality test reliably recognises the value written
    // below.
    if (NativeBridge::GetUserDefaultFloat(StoredKey::AdScale) == 1.0f) return;
    NativeBridge::SetUserDefaultFloat(StoredKey::AdScale, 1.0f);
    NativeBridge::getInstance()->resetGameAdsScale();
}

void AdNetwork::applyBannerViewScale() {
    const float height = static_cast<float>(admob().getCurrentHeight(""));
    float scale = 1.0f;
    // A height that does not fit leaves the current view scale as it is, after the error line from
    // viewScaleForBanner.
    if (viewScaleForBanner(height, NativeBridge::kScaleFromAdKit, scale))
        NativeBridge::getInstance()->GameAdsScaleSet(scale, NativeBridge::kScaleFromAdKit);
}
