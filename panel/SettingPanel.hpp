#pragma once
// The step panel: the layer every kitchen puts over its stage (child of the kitchen at z 50).
// A menu button unfolds Home and the sound switch; Next appears when the stage is finished;
// rate and camera buttons; the praise voices and the big burst of a finished stage; and the
// rewarded-unlock popup. Next only tells the kitchen it was pressed: the kitchen's stage flow
// moves the cake on.
//
// The panel does not swallow touches: the kitchen underneath gets the same touches through
// its own listener. It ignores touches while panelLock runs an action (1.5 s after creation,
// 0.6 s after every press, and during the Home sequence), while a popup owns
// the play area and while a loading overlay is up; while the unlock popup shows, only its
// buttons answer.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "app/PraiseVoice.hpp"
#include "engine/math/Geometry.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

namespace engine {
class Event;
class ParticleSystem;
class RenderTexture;
class Scene;
class Touch;
enum class KeyCode;
}  // namespace engine

class SettingPanel : public engine::Layer {
public:
    // ============================================================== creation
    // A scene holding one panel (the kitchen creates its panel directly).
    static engine::Scene* createScene();
    static SettingPanel* create();
    ~SettingPanel() override;
    bool init() override;
    const char* typeName() const override { return "SettingPanel"; }

    // ============================================================== what the stages call
    // Shows nextButton (scale layoutScale) and pulses it forever (to 0.9 × and back, 0.5 s each).
    void EnableNextButton();
    // The celebration of a finished stage: finishParticles restarted, "PARTICLE2.mp3".
    void ViewComplete();
    // The panel's praise voice (see PraiseVoice::play).
    void play_vocal();

    // ============================================================== menu
    // Unfolds Home and the sound switch to the right of the menu button (only when closed).
    void OpenSettingPanel();
    // Folds them back under the menu button.
    void CloseSettingPanel();

    // ============================================================== input
    // Press handling (see the top of this file); true on every path.
    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    // Only keep panelTouchPoint.
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    // No effect: the back key is ignored while a kitchen is shown.
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // ============================================================== rewarded-unlock popup
    // (panel/VideoPopup.cpp)
    // An item is locked behind a video while its "video_button.png" badge has exactly this
    // opacity. The stages make their badges; HideItemParent takes them away.
    static constexpr std::uint8_t kLockedBadge = 255;

    // Builds the popup members below, closed (off-screen above).
    void Video_Popup();
    // What a stage calls when a locked item is touched: isVideoPopup is set (every kitchen
    // touch and every other panel button is ignored until the popup has closed again), the
    // popup slides down over 0.5 s with "pop up Window open.mp3", then the backdrop shows.
    void OpenVideoPopup();
    // The popup's Yes and No buttons, for a began touch at popupTouchPoint while isVideoPopup.
    void PopupButtonsTouched();
    // The unlock check, every frame after Yes: once the host reports a network and the stored
    // "IsVideoComplated" is true, it consumes the flag, unlocks the stage's items and closes.
    void CheckVideoComplete(float dt);
    // Unlocks the current stage's badged items: the mould stage's three shapes, or the
    // decoration stage's open category. Each badge at once stops counting as locked and
    // disappears 0.6 s later.
    void HideItemParent();
    // Host "NetworkisConnected": true only when the method is found and answers true.
    bool isInternetConnected();

    // ============================================================== photo (panel/PhotoCapture.cpp)
    // Shows cameraButton (scale layoutScale) just left of the rate button, where the tasting
    // stage offers it; from then on a press takes a photo. Built at scale 0, nothing else shows it.
    void ShowCameraButton();
    // Draws the kitchen, unsqueezed and without the panel's buttons, into
    // "cake_eatingview_Photo.png" in the writable directory (overwriting the last photo), and
    // puts the kitchen and the buttons back exactly as they were. A write that fails leaves one
    // error line naming the file and the reason. The picture is also kept as a cake.
    void CaptureScreenShot();
    // The picture a photo takes: the kitchen drawn unsqueezed without the panel's buttons into
    // a new render texture (autoreleased), the kitchen and the buttons put back exactly as they
    // were. Null when the panel has no kitchen.
    engine::RenderTexture* RenderKitchen();
    // Keeps the kitchen as it looks now (RenderKitchen) as a cake of the game's gallery
    // (app/CakeGallery.hpp): the tasting stage calls it when its entrance ends. A photo keeps
    // its picture too.
    void KeepCake();
    // After a photo that was written: "Successfully!" / "Image Saved", then the host copies it
    // into the gallery. After one that was not: "The photo could not be saved." / "Image Not
    // Saved", and no copy is asked for. Both in the player's language.
    void ShowSaveImage();

    // ============================================================== members
    engine::Vec2 panelTouchPoint;
    engine::Sprite* menuButton = nullptr;    // "SettingItem1.png"; opacity 255 closed, 254 open
    engine::Sprite* homeButton = nullptr;    // "SettingItem2.png"
    engine::Sprite* soundButton = nullptr;   // "SettingItem3.png" sound on, "SettingItem4.png" off
    engine::Sprite* nextButton = nullptr;    // "CommonDoneButton.png"; scale 0 until EnableNextButton
    engine::Sprite* rateButton = nullptr;    // "HS_rate_us_diff.png"; shown by the tasting stage
    engine::Sprite* cameraButton = nullptr;  // "btn_camera.png"; scale 0 until ShowCameraButton
    engine::Sprite* panelLock = nullptr;     // an empty sprite whose running action locks the panel
    engine::ParticleSystem* finishParticles = nullptr;  // "NewFullScreen.plist"
    PraiseVoice praise;

    engine::Layer* popupLayer = nullptr;
    engine::Vec2 popupTouchPoint;
    engine::Sprite* popupBackdrop = nullptr;
    engine::Sprite* popupWindow = nullptr;
    engine::Sprite* popupYesButton = nullptr;
    engine::Sprite* popupNoButton = nullptr;

protected:
    SettingPanel() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    void pressMenu();
    void pressHome();
    void pressSound();
    void pressNext();
    void pressRate();
    void pressCamera();
    // Stops sounds and the kitchen's timers and actions and empties the texture cache: what
    // leaving the kitchen by Home begins with (Next leaves it to the kitchen's stage flow).
    void leaveKitchen();
    void listenToInput();
    // The popup's button call-backs and its slide back up (panel/VideoPopup.cpp).
    void popupYes();
    void popupNo();
    void closeVideoPopup();

    // Whether the last CaptureScreenShot wrote its file.
    bool photoWritten_ = false;
};
