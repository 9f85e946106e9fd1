// The rewarded-unlock popup: watch a video to unlock the items behind a lock badge. It lives in
// the step panel, closed a screen and more above; a stage's locked item brings it down. Yes asks
// the next ad network in the rewarded rotation for a video and watches the stored completion
// flag every frame; the flag unlocks the stage's badged items and sends the popup away. No
// sends it away.
//
// An unlock is kept nowhere: the next kitchen builds its badges locked again.

#include <functional>

#include "ads/AdNetwork.hpp"
#include "app/GameState.hpp"
#include "app/HostActivity.hpp"
#include "app/Language.hpp"
#include "app/Layout.hpp"
#include "app/NativeBridge.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/Platform.hpp"
#include "panel/PanelKitchen.hpp"
#include "panel/SettingPanel.hpp"

namespace {

constexpr int kPopupLayerZ = 100;
// Closed, the popup waits this high: above the screen however the kitchen is squeezed.
constexpr float kClosedY = 2048.0f;
constexpr float kSlideSeconds = 0.5f;

constexpr const char* kButtonSound = "general_button3.mp3";
constexpr const char* kOpenSound = "pop up Window open.mp3";
constexpr const char* kCloseSound = "pop up Window close.mp3";

// A press squeezes the button to 0.8 and back, 0.2 s each way; then both buttons stay blocked
// a while longer (1.7 s in all after Yes, 0.91 s after No).
constexpr double kPressedScale = 0.8;
constexpr float kPressHalfSeconds = 0.2f;
constexpr float kBlockAfterYes = 1.3f;
constexpr float kBlockAfterNo = 0.51f;

constexpr const char* kCheckKey = "CheckVideoComplete";

// An unlocked badge still shows for this long, then goes at once.
constexpr float kBadgeStaysSeconds = 0.6f;
// Looks the same as a locked badge, but no longer counts as one.
constexpr std::uint8_t kUnlockedBadge = 254;

void play(const char* sound) { engine::Audio::instance().playEffect(sound); }

engine::Sprite* addPopupSprite(engine::Node* layer, const char* picture, const char* name, engine::Vec2 at) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(layoutScale());
    layer->addChild(sprite);
    return sprite;
}

// Unlocked at once, so that a quick touch during the wait already finds the item open; the
// badge itself leaves 0.6 s later.
void unlockBadge(engine::Sprite* badge) {
    if (!badge) return;
    if (badge->getOpacity() == SettingPanel::kLockedBadge) badge->setOpacity(kUnlockedBadge);
    badge->runAction(engine::Sequence::create(engine::DelayTime::create(kBadgeStaysSeconds),
                                              engine::FadeTo::create(0.0f, 0)));
}

}  // namespace

// ================================================================== building and opening

void SettingPanel::Video_Popup() {
    const float x = designRatioX();
    const float y = designRatioY();

    popupLayer = engine::Layer::create();
    popupLayer->setName("popupLayer");
    popupLayer->setPosition(0, kClosedY);
    addChild(popupLayer, kPopupLayerZ);

    popupBackdrop = addPopupSprite(popupLayer, "transparentblack.png", "popupBackdrop", {384 * x, 512 * y});
    popupBackdrop->setVisible(false);
    popupWindow = addPopupSprite(popupLayer, "video_popup.png", "popupWindow", {384 * x, 512 * y});
    popupYesButton = addPopupSprite(popupLayer, "video_popupyes.png", "popupYesButton", {280 * x, 410 * y});
    popupNoButton = addPopupSprite(popupLayer, "video_popupno.png", "popupNoButton", {490 * x, 410 * y});
}

void SettingPanel::OpenVideoPopup() {
    if (!popupLayer) return;
    isVideoPopup = true;
    popupLayer->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kSlideSeconds, {popupLayer->getPositionX(), 0}),
                              engine::CallFunc::create([] { play(kOpenSound); })),
        engine::CallFunc::create([this] { popupBackdrop->setVisible(true); })));
}

void SettingPanel::closeVideoPopup() {
    popupBackdrop->setVisible(false);
    // Kitchen touches stay away until the popup is out of sight.
    popupLayer->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kSlideSeconds, {popupLayer->getPositionX(), kClosedY}),
                              engine::CallFunc::create([] { play(kCloseSound); })),
        engine::CallFunc::create([] { isVideoPopup = false; })));
}

// ================================================================== the buttons

void SettingPanel::PopupButtonsTouched() {
    if (!popupLayer) return;
    // The buttons answer once the popup has come to rest: not while it slides in, and not
    // while it slides away (a Yes then would bring a video after the popup has gone).
    if (popupLayer->getNumberOfRunningActions() > 0) return;
    if (popupYesButton->getNumberOfRunningActions() > 0 || popupNoButton->getNumberOfRunningActions() > 0) return;

    engine::Sprite* pressed = nullptr;
    float blockAfter = 0.0f;
    std::function<void()> then;
    if (popupYesButton->getBoundingBox().containsPoint(popupTouchPoint)) {
        pressed = popupYesButton;
        blockAfter = kBlockAfterYes;
        then = [this] { popupYes(); };
    } else if (popupNoButton->getBoundingBox().containsPoint(popupTouchPoint)) {
        pressed = popupNoButton;
        blockAfter = kBlockAfterNo;
        then = [this] { popupNo(); };
    } else {
        return;
    }

    play(kButtonSound);
    const float scale = layoutScale();
    pressed->runAction(engine::Sequence::create({
        engine::ScaleTo::create(kPressHalfSeconds, static_cast<float>(scale * kPressedScale)),
        engine::ScaleTo::create(kPressHalfSeconds, scale),
        engine::CallFunc::create(std::move(then)),
        engine::DelayTime::create(blockAfter),
    }));
}

void SettingPanel::popupYes() {
    if (!HostActivity::isNetworkConnected()) {
        engine::Platform::instance().messageBox("", gameText("host.no_network"));
        return;
    }
    AdNetwork::getInstance()->showRewardedAdByRotation();
    // Whether or not a video showed: a later Yes asks the next network, and the check keeps
    // running (scheduling it again only keeps it).
    schedule([this](float dt) { CheckVideoComplete(dt); }, kCheckKey, 0.0f);
}

void SettingPanel::popupNo() {
    unschedule(kCheckKey);
    closeVideoPopup();
}

// ================================================================== the unlock

void SettingPanel::CheckVideoComplete(float) {
    if (!HostActivity::isNetworkConnected()) return;
    if (!NativeBridge::GetUserDefaultBool(StoredKey::IsVideoComplated)) return;
    NativeBridge::SetUserDefaultBool(StoredKey::IsVideoComplated, false);
    unschedule(kCheckKey);
    HideItemParent();
    closeVideoPopup();
}

void SettingPanel::HideItemParent() {
    auto* kitchen = dynamic_cast<PanelKitchen*>(getParent());
    if (!kitchen) return;
    for (engine::Sprite* badge : kitchen->videoLockBadges()) unlockBadge(badge);
}

bool SettingPanel::isInternetConnected() { return HostActivity::isNetworkConnected(); }
