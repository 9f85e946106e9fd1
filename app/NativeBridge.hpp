#pragma once
// The game's bridge to the host activity and to the stored-settings store, and the owner of
// the view scale that makes room for a banner ad.
//
// View scale: stored "AdScale", the vertical scale of every scene (1.0 = unscaled; below 1.0
// the scene shrinks towards the top of the screen, so that it ends just above a banner of
// the rest of the height and the banner covers none of it). Every scene switch keeps it
// (installViewScaleHooks); a banner change animates the running scene to it.
//
// Main thread only (host natives post their work here first, see HostNative).

#include <string>

#include "engine/scene/Layer.hpp"

namespace engine {
class Director;
}  // namespace engine

// A layer only so that it shares the engine's object model; it is never added to a scene.
class NativeBridge : public engine::Layer {
public:
    // Created on first use (its init is not run) and never destroyed.
    static NativeBridge* getInstance();

    // ====================================================== stored-settings wrappers
    // Each setter writes the value and flushes the store; each getter returns the stored value
    // or the default (0, false, 0.0, empty) when the key is missing.
    static void SetUserDefaultInt(std::string key, int value);
    static void SetUserDefaultBool(std::string key, bool value);
    static void SetUserDefaultFloat(std::string key, float value);
    static void SetUserDefaultString(std::string key, std::string value);
    static int GetUserDefaultInt(std::string key);
    static bool GetUserDefaultBool(std::string key);
    static float GetUserDefaultFloat(std::string key);
    static std::string GetUserDefaultString(std::string key);

    // ================================================================= host calls
    // A host method that cannot be found is skipped (and counts as "no" where it answers).

    // Host "NetworkisConnected": true only when found and true.
    bool isInternetConnected();
    // Host "QuitGame" with 0.
    void QuitGame();
    // Host "callShare" with the text.
    void ShareMenuOpen(const char* text);
    // Host "ShareGameLink" with the text.
    void openShareGameLink(const char* text);
    // Host "SaveImageToGallery" with the name as given ("/cake_eatingview_Photo.png").
    static void SaveToImage(std::string name);

    // ====================================================================== sound
    // Music and effects silent.
    void SoundOff();
    // Music 0.5 and effects 1.0 when isBG_Sound is set; otherwise nothing.
    void SoundOn();

    // ================================================================= view scale

    // Source of a banner measurement.
    static constexpr int kScaleFromAdKit = 1;  // the plug-in layer's AdMob banner
    static constexpr int kScaleFromHost = 2;   // the host activity's banner

    // Logs "Cur View Scale %f"; when the scale differs from the stored one, stores it, logs
    // "set View Scale %f = %d" and animates the running scene to it.
    void GameAdsScaleSet(float scale, int source);
    // Runs on the running scene a 1 s scale to (1.0, stored "AdScale"); nothing without one.
    void resetGameAdsScale();

    // Hooks the director's scene switches so that every scene shows the stored view scale:
    // the outgoing scene goes back to vertical scale 1.0, the incoming one takes "AdScale"
    // at once (no animation) when it is below 1.0. Launch installs them; installing twice
    // is harmless.
    static void installViewScaleHooks(engine::Director& director);

    // The point under a finger at `glPoint` (a touch's location, GL / world coordinates) in the
    // running scene's own design space: the banner's shrink undone, during its animation too.
    // The same point without a running scene or at full height. What paints under a finger
    // uses it, since what it draws into is not shrunk.
    static engine::Vec2 sceneSpacePoint(engine::Vec2 glPoint);

protected:
    NativeBridge() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
