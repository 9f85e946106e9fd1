#pragma once
// The title screen: the only place where a game starts. A background, a title that drops in
// and says the game's name, play and four secondary buttons (share, rate us, more apps,
// privacy policy), each with its own entrance and an endless idle wobble, and the gallery
// button that opens the cakes the child has made (home/GalleryScreen.hpp); the background
// music, started once per process; the rate popup after a decorated cake and the quit popup
// behind the back key (home/Popups.hpp, whose state the screen carries).
//
// Touch locks are state, not swallowed touches: while homeBackground runs any action (3 s
// after creation, and a short while after most presses) touches and the back key are ignored;
// while a popup is shown only its buttons answer; after play the event dispatcher stays off
// until the kitchen turns it on again.
//
// One instance per visit; main thread only, like every screen.

#include <array>
#include <functional>

#include "engine/math/Geometry.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "home/Popups.hpp"

namespace engine {
class Event;
class ParticleSystem;
class Scene;
class Touch;
enum class KeyCode;
}  // namespace engine

class MainScreen : public engine::Layer, public HomePopups {
public:
    // ============================================================== creation
    // An empty scene holding one new home screen (left out when it cannot be built). The
    // splash, the loading screen and the step panel's Home open it through createHomeScene.
    static engine::Scene* createScene();
    // Allocates without throwing and runs init; null (and nothing left over) on failure.
    static MainScreen* create();
    ~MainScreen() override;
    // Builds the screen, starts every entrance, schedules the music and opens the rate popup
    // when one is pending. Resets the stage index to 0 and marks the way into the kitchen as
    // coming from home; the player's earlier choices are kept. False only when the base
    // layer fails.
    bool init() override;
    const char* typeName() const override { return "MainScreen"; }

    // ============================================================== input
    // The back key opens the quit popup, unless the home lock runs, the popup is open or a
    // parental gate is shown (the key closes the gate).
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // Popup buttons when a popup is shown, else the home buttons in the order play, more
    // apps, rate us, share, privacy, gallery (the first hit wins). True on every path.
    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    // Only keep homeTouchPoint.
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);

    // ============================================================== music
    // "main screen.mp3", looped, the first time in the process; then music 0.5 and effects
    // 1.0 when sound is on (left alone when it is off). Runs once, 1 s after init.
    void LoadBgMusic();

    // ============================================================== members
    // Last touch in the home layer's space (began, moved or ended).
    engine::Vec2 homeTouchPoint;
    // The last began touch in world space.
    engine::Vec2 homeTouchWorldPoint;
    engine::Sprite* homeBackground = nullptr;  // "mainscreen_Bg.png"; a running action is the home lock
    engine::Sprite* homeTitle = nullptr;       // "mainscreen_title.png"
    engine::Sprite* playButton = nullptr;      // "HS_Play-Button.png"
    engine::Sprite* shareButton = nullptr;     // "HS_share.png"
    engine::Sprite* rateUsButton = nullptr;    // "HS_rate_us.png"
    engine::Sprite* moreAppsButton = nullptr;  // "mainscreen_moreapp.png"
    engine::Sprite* moreAppsPicture = nullptr; // "Hs_moreimg1.png" … 6, inside moreAppsButton
    engine::Sprite* privacyButton = nullptr;   // "Privacy_Policy.png"
    engine::Sprite* galleryButton = nullptr;   // "HS_gallery.png"; opens the gallery over the home screen
    engine::ParticleSystem* playBurst = nullptr;  // "explosion_0.plist", fired by play

protected:
    MainScreen() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    void addBackground();
    void addTitle();
    void addPlayButton();
    void addShareButton();
    void addRateUsButton();
    void addMoreAppsButton();
    void addPrivacyButton();
    void addGalleryButton();
    void addPlayBurst();
    void addBottomStrip();
    void listenToInput();

    // The home lock: homeBackground waits `seconds`.
    void lockHome(float seconds);
    // The home buttons for a began touch at homeTouchPoint, in their order.
    void homeButtonsTouched();
    bool playTouched() const;
    void pressPlay();
    // "general_button3.mp3", the home lock (none for 0 s), then the press bounce to
    // (pressedX, pressedY) and back to (X, Y), then the button's action: past the parental gate
    // when it leaves the game.
    void pressButton(engine::Sprite* button, float lockSeconds, float pressedX, float pressedY,
                     std::function<void()> action, bool leavesTheGame = true);
    // The gallery, over the home screen: its back returns here as it was left.
    void openGallery();
};
