#pragma once
// The home screen's two popups and the actions that leave the game.
//
// The rate popup opens by itself after a decorated cake and stops coming once the player has
// chosen to rate; the quit popup opens on the back key. Both are modal: while one is shown,
// only the buttons of the open popups answer. A closed popup layer stays in the scene at
// scale 0 until the next opening replaces it; its shade removes itself 0.3 s after closing.
//
// The popups know nothing of the screen that shows them: it hands them the node they open over
// and the node whose running action is its touch lock (attachPopups), and asks them whether a
// touch was theirs.
//
// Main thread only, like every screen.

#include <array>

#include "engine/math/Geometry.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

class HomePopups {
public:
    // ============================================================== opening
    // Opens the rate popup (it owns the play area until it closes).
    void RatePopupOpen();
    // Opens the quit popup.
    void QuitPoupCreate();
    // A popup is open: only its buttons answer.
    bool isPopupShown() const { return ratePopupShown || quitPopupShown; }
    // The popups' buttons for a began touch at the world point (both popups when both are open).
    void popupsTouched(engine::Vec2 worldPoint);

    // ============================================================== outward actions
    // The developer's page in the store, through the open-URL service.
    static void OpenMoreApp();
    // The game's page in the store (nothing stored: only the rate popup's rate now ends the prompts).
    static void rateUs();
    // The store address handed to the host's share sheet.
    static void shareGame();
    static void openPrivacyPolicy();

    // ============================================================== members
    bool quitPopupShown = false;
    engine::Layer* quitPopupLayer = nullptr;       // carries the panel and the buttons; stays at scale 0 when closed
    engine::ColorLayer* quitPopupShade = nullptr;  // removes itself 0.3 s after closing
    engine::Sprite* quitPopupPanel = nullptr;      // "QuitPopup.png"
    // Buttons 1 (quit) and 2 (stay) in slots 0 and 1: "QuitPopupBtn_1.png", "QuitPopupBtn_2.png".
    std::array<engine::Sprite*, 2> quitButtons{};
    // Number of the quit button pressed last.
    int quitChoice = 0;
    engine::Layer* ratePopupLayer = nullptr;       // stays at scale 0 when closed
    engine::ColorLayer* ratePopupShade = nullptr;  // removes itself 0.3 s after closing
    bool ratePopupShown = false;
    engine::Sprite* ratePopupPanel = nullptr;   // "RatePopup.png"
    engine::Sprite* rateNowButton = nullptr;    // "RatePopupBtn.png"
    engine::Sprite* rateLaterButton = nullptr;  // "RatePopupBtn1.png"

protected:
    HomePopups() = default;
    ~HomePopups() = default;
    HomePopups(const HomePopups&) = delete;
    HomePopups& operator=(const HomePopups&) = delete;

    // The popups open over `screen` (their parent) and lock its touches by running a wait on
    // `lock`. Both outlive the popups' nodes; call once the screen has built them.
    void attachPopups(engine::Node* screen, engine::Node* lock) {
        screen_ = screen;
        lock_ = lock;
    }

private:
    void ratePopupTouched(engine::Vec2 worldPoint);
    void quitPopupTouched(engine::Vec2 worldPoint);
    void rateNow();
    void rateLater();
    void closeRatePopup();
    void quitChosen();
    void closeQuitPopup();
    void lockScreen(float seconds);

    engine::Node* screen_ = nullptr;
    engine::Node* lock_ = nullptr;
};
