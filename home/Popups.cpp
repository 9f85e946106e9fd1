/*
 * Shows two modal popups, a rating prompt and a quit question, on a host screen, and carries out
 * the actions that lead out of the game. Each popup is a dark shade plus a layer that grows from
 * scale 0; opening builds both and raises a shown flag, which routes touches to that popup. A hit
 * button locks the screen, bounces, and only then acts. Closing lowers the flag at once, shrinks
 * the layer and drops the shade afterwards, while the shrunken layer stays a child until the next
 * opening replaces it.
 */
#include "home/Popups.hpp"

#include "app/BuildSettings.hpp"
#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "app/NativeBridge.hpp"
#include "app/ParentalGate.hpp"
#include "app/SoundNames.hpp"
#include "app/WebAddress.hpp"
#include "engine/actions/EaseActions.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/Log.hpp"
#include "home/ButtonHit.hpp"

namespace {

// A popup's shade and layer share one z, so the shade has to be added first to lie beneath the
// layer.
constexpr int kRatePopupZ = 90;
constexpr int kQuitPopupZ = 5;  // under the rate popup when both are open
constexpr engine::Color4B kShade{10, 10, 10, 210};
constexpr float kShadeScale = 1.5f;  // × layoutScale: the shade covers the squeezed screen's edges
constexpr float kElasticPeriod = 0.3f;

constexpr float kRateSoundAfterOpening = 0.3f;
constexpr float kRateOpenSeconds = 0.5f;
// With designRatioY at 1.25 the layer settles at a vertical scale of 0.8 × 1.25 = 1.0.
constexpr float kRateSettledScaleY = 0.8f;  // × designRatioY
constexpr float kRatePressHalfSeconds = 0.15f;
constexpr float kLockAfterRateNow = 1.0f;
// Counted from the press, so it has to outlast the bounce (2 × 0.15 s) and the closing (0.3 s):
// 0.6 s in all.
constexpr float kLockAfterRateLater = 1.3f;

constexpr float kQuitBeforeOpening = 0.2f;
constexpr float kQuitOpenSeconds = 0.2f;
constexpr float kQuitPressHalfSeconds = 0.1f;
// Covers the 0.2 s bounce and the 0.3 s closing, with 0.3 s to spare.
constexpr float kLockAfterQuitButton = 0.8f;
// Compared with quitChoice, which counts from 1; the button itself sits at quitButtons[0].
constexpr int kQuitButton = 1;

// Times both the layer's shrinking and the wait before its shade goes, so the two end together.
constexpr float kCloseSeconds = 0.3f;
constexpr float kPressedScale = 0.9f;

engine::ColorLayer* addShade(engine::Node* home, const char* name, int z) {
    engine::ColorLayer* shade = engine::ColorLayer::create(kShade);
    shade->setName(name);
    shade->setScale(kShadeScale * layoutScale());
    home->addChild(shade, z);
    return shade;
}

// The layer starts at scale 0 and stays invisible until the caller runs a scale action on it.
engine::Layer* addPopupLayer(engine::Node* home, const char* name, int z) {
    engine::Layer* layer = engine::Layer::create();
    layer->setName(name);
    layer->setScale(0.0f);
    home->addChild(layer, z);
    return layer;
}

engine::Sprite* addPopupSprite(engine::Node* layer, const std::string& picture, const std::string& name,
                               engine::Vec2 at) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(layoutScale());
    layer->addChild(sprite);
    return sprite;
}

// The callback runs after both halves, so 0.15 gives a 0.3 s wait. The bounce ends at layoutScale,
// the resting size set by addPopupSprite, so repeated presses don't change a button's size.
engine::FiniteTimeAction* pressBounce(float halfSeconds, std::function<void()> then) {
    const float scale = layoutScale();
    return engine::Sequence::create({
        engine::ScaleTo::create(halfSeconds, kPressedScale * scale),
        engine::ScaleTo::create(halfSeconds, scale),
        engine::CallFunc::create(std::move(then)),
    });
}

// The shade goes 0.3 s after its popup starts closing. The member forgets it first, so that it
// never points at a freed node.
void removeShadeLater(engine::ColorLayer*& member) {
    engine::ColorLayer* shade = member;
    if (!shade) return;
    // The member is captured by reference, so it must be a field that outlives the shade, not a
    // local variable. Forgetting comes before RemoveSelf because the shade is gone after it.
    shade->runAction(engine::Sequence::create({
        engine::DelayTime::create(kCloseSeconds),
        engine::CallFunc::create([&member, shade] {
            // If the popup was opened again within the 0.3 s, the member already names the new
            // shade and must keep it; the old one is still removed.
            if (member == shade) member = nullptr;
        }),
        engine::RemoveSelf::create(),
    }));
}

void closePopupLayer(engine::Layer* layer) {
    layer->runAction(engine::EaseElasticInOut::create(engine::ScaleTo::create(kCloseSeconds, 0.0f), kElasticPeriod));
}

}  // namespace

// ================================================================== touches

void HomePopups::popupsTouched(engine::Vec2 worldPoint) {
    // A raised flag means the popup's layer and buttons have been built, which the handlers rely
    // on without checking.
    if (ratePopupShown) ratePopupTouched(worldPoint);
    if (quitPopupShown) quitPopupTouched(worldPoint);
}

// The delay does nothing but keep an action running on lock_. It doesn't cancel an earlier one, so
// when locks overlap the longest decides.
void HomePopups::lockScreen(float seconds) { lock_->runAction(engine::DelayTime::create(seconds)); }

// ================================================================== rate popup

void HomePopups::RatePopupOpen() {
    isPlayAreaPopupOpen = true;
    ratePopupShown = true;
    // The layer left by an earlier opening is still a child at scale 0; without this, each opening
    // would add another.
    if (ratePopupLayer) screen_->removeChild(ratePopupLayer, true);

    screen_->runAction(engine::Sequence::create({
        engine::DelayTime::create(kRateSoundAfterOpening),
        engine::CallFunc::create([] { engine::Audio::instance().playEffect(kPopupOpenSound); }),
    }));

    const float x = designRatioX();
    const float y = designRatioY();
    ratePopupShade = addShade(screen_, "ratePopupShade", kRatePopupZ);
    ratePopupLayer = addPopupLayer(screen_, "ratePopupLayer", kRatePopupZ);
    ratePopupPanel = addPopupSprite(ratePopupLayer, "RatePopup.png", "ratePopupPanel", {375 * x, 477 * y});
    rateNowButton = addPopupSprite(ratePopupLayer, "RatePopupBtn.png", "rateNowButton", {375 * x, 270 * y});
    rateLaterButton = addPopupSprite(ratePopupLayer, "RatePopupBtn1.png", "rateLaterButton", {375 * x, 170 * y});
    // It settles at (X, 0.8·Y), squeezed like the screen beneath it, not at layoutScale.
    ratePopupLayer->runAction(engine::EaseElasticInOut::create(
        engine::ScaleTo::create(kRateOpenSeconds, x, kRateSettledScaleY * y), kElasticPeriod));
}

// The touch is converted into the layer's space so that it can be compared with the buttons
// whatever the layer's scale. A miss changes nothing and sets no lock.
void HomePopups::ratePopupTouched(engine::Vec2 worldPoint) {
    const engine::Vec2 p = ratePopupLayer->convertToNodeSpace(worldPoint);
    engine::Sprite* pressed = nullptr;
    float lock = 0.0f;
    void (HomePopups::*then)() = nullptr;
    if (buttonTouched(rateNowButton, p)) {
        pressed = rateNowButton;
        lock = kLockAfterRateNow;
        then = &HomePopups::rateNow;
    } else if (buttonTouched(rateLaterButton, p)) {
        pressed = rateLaterButton;
        lock = kLockAfterRateLater;
        then = &HomePopups::rateLater;
    } else {
        return;
    }
    // Earlier delays are dropped, so the lock lasts exactly 1.0 or 1.3 s from this press.
    lock_->stopAllActions();
    lockScreen(lock);
    engine::Audio::instance().playEffect(kTapButtonSound);
    pressed->runAction(pressBounce(kRatePressHalfSeconds, [this, then] { (this->*then)(); }));
}

// The store page is outside the game: past the parental gate only. Refused there, the rate
// popup stays open and its buttons answer again.
void HomePopups::rateNow() {
    ParentalGate::guard(screen_, [this] {
        openWebPage(BuildSettings::appStorePage, "the game's store page");
        engine::Audio::instance().playEffect(kPopupCloseSound);
        // For good: the prompt never comes back.
        NativeBridge::SetUserDefaultBool(StoredKey::IsRivewDone, true);
        closeRatePopup();
    });
}

// The prompt returns after the next decorated cake: opening already consumed LevelRateCount.
void HomePopups::rateLater() {
    engine::Audio::instance().playEffect(kPopupCloseSound);
    closeRatePopup();
}

void HomePopups::closeRatePopup() {
    closePopupLayer(ratePopupLayer);
    removeShadeLater(ratePopupShade);
    // The flags fall as the shrinking starts, not when it ends; from here only the lock set by the
    // press holds touches back.
    isPlayAreaPopupOpen = false;
    ratePopupShown = false;
}

// ================================================================== quit popup

void HomePopups::QuitPoupCreate() {
    quitPopupShown = true;
    if (quitPopupLayer) screen_->removeChild(quitPopupLayer, true);

    const float x = designRatioX();
    const float y = designRatioY();
    quitPopupShade = addShade(screen_, "quitPopupShade", kQuitPopupZ);
    quitPopupLayer = addPopupLayer(screen_, "quitPopupLayer", kQuitPopupZ);
    quitPopupPanel = addPopupSprite(quitPopupLayer, "QuitPopup.png", "quitPopupPanel", {384 * x, 512 * y});
    // Button 1, on the left, quits; button 2, on the right, closes the popup.
    const engine::Vec2 places[] = {{265 * x, 425 * y}, {500 * x, 425 * y}};
    for (int n = 1; n <= 2; ++n) {
        const std::string number = std::to_string(n);
        quitButtons[n - 1] = addPopupSprite(quitPopupLayer, "QuitPopupBtn_" + number + ".png",
                                            "quitButtons[" + number + "]", places[n - 1]);
    }
    // Settled 0.4 s after the call: 0.2 s of waiting, then 0.2 s of growth. Unlike the rate popup,
    // it keeps one scale for both axes.
    quitPopupLayer->runAction(engine::Sequence::create({
        engine::DelayTime::create(kQuitBeforeOpening),
        engine::EaseElasticInOut::create(engine::ScaleTo::create(kQuitOpenSeconds, layoutScale()), kElasticPeriod),
    }));
}

void HomePopups::quitPopupTouched(engine::Vec2 worldPoint) {
    const engine::Vec2 p = quitPopupLayer->convertToNodeSpace(worldPoint);
    // Both buttons are tested: a hit does not end the test.
    for (int n = 1; n <= 2; ++n) {
        engine::Sprite* button = quitButtons[n - 1];
        if (!buttonTouched(button, p)) continue;
        // Kept in a member because quitChosen reads it only after the bounce, 0.2 s later.
        quitChoice = n;
        lockScreen(kLockAfterQuitButton);
        engine::Audio::instance().playEffect("click_btn.mp3");
        button->runAction(pressBounce(kQuitPressHalfSeconds, [this] { quitChosen(); }));
    }
}

// Quitting is up to the host activity: the popup stays open meanwhile (and for good when the
// host cannot quit), so a later back key does nothing.
void HomePopups::quitChosen() {
    if (quitChoice == kQuitButton) {
        NativeBridge::getInstance()->QuitGame();
        return;
    }
    closeQuitPopup();
}

// Leaves isPlayAreaPopupOpen alone: only the rate popup sets and clears it.
void HomePopups::closeQuitPopup() {
    closePopupLayer(quitPopupLayer);
    removeShadeLater(quitPopupShade);
    quitPopupShown = false;
}

// ================================================================== outward actions

void HomePopups::OpenMoreApp() { openWebPage(BuildSettings::developerStorePage, "the developer's store page"); }

// Nothing is stored: only the rate popup's rate now ends the prompts.
void HomePopups::rateUs() { openWebPage(BuildSettings::appStorePage, "the game's store page"); }

// The address alone, as plain text: the host's share sheet words the message.
void HomePopups::shareGame() {
    // The address goes straight to the host, so it is checked here first; a refused one is logged
    // and no share sheet opens.
    if (!isSafeWebAddress(BuildSettings::appStorePage)) {
        engine::logError("home", std::string("not sharing the game's store page \"") +
                                     printableAddress(BuildSettings::appStorePage) + "\": not an https address");
        return;
    }
    NativeBridge::getInstance()->openShareGameLink(BuildSettings::appStorePage);
}

// Like the three actions above, it doesn't ask for the parental gate itself, so the caller must
// pass it first, as rateNow does.
void HomePopups::openPrivacyPolicy() { openWebPage(BuildSettings::privacyPolicyPage, "the privacy-policy page"); }
