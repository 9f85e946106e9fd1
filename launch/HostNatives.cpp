/*
 * Hands calls that arrive on the host's UI thread over to the game. A handler that changes
 * something wraps the work in a lambda and posts it to the primary scene tree, so sound, banner
 * scale and stored flags change when that task runs, which may be after the native has returned.
 * applovinIdSet must return a value, so it reads the key directly.
 */
#include "launch/HostNatives.hpp"

#include <functional>
#include <utility>

#include "ads/AdNetwork.hpp"
#include "app/GameState.hpp"
#include "app/NativeBridge.hpp"
#include "app/Secrets.hpp"
#include "engine/scene/SceneTree.hpp"

// ------------------------------------------------------------ natives the host calls

namespace {

// The host's UI thread must not touch the game's variables or the store: hand the work over.
void onMainThread(std::function<void()> work) { engine::SceneTree::primary().postTask(std::move(work)); }

}  // namespace

namespace HostNative {

void soundOn() {
    onMainThread([] { NativeBridge::getInstance()->SoundOn(); });
}

void soundOff() {
    onMainThread([] { NativeBridge::getInstance()->SoundOff(); });
}

void bannerAdScaleGet(float heightPixels) {
    // Captured by value, because the task can outlive this call.
    onMainThread([heightPixels] { AdNetwork::getInstance()->bannerAdScaleGet(heightPixels); });
}

void bannerAdScaleFaild() {
    onMainThread([] { AdNetwork::getInstance()->bannerAdScaleFaild(); });
}

void bannerAdNotShow() {}

std::string applovinIdSet() { return appLovinSdkKey(); }

void rewardAdShowDone() {
    onMainThread([] { NativeBridge::SetUserDefaultBool(StoredKey::IsVideoComplated, true); });
}

void rewardAdShowFailed() {}

void fulladCloseAnroid() {
    onMainThread([] { AdNetwork::getInstance()->FullAdComplateTapCloseBtn(); });
}

}  // namespace HostNative
