/*
 * Forwards settings, host calls and sound levels, and keeps scenes at the stored view scale. A
 * banner measurement enters through GameAdsScaleSet, which stores it and then animates the running
 * scene; scene switches apply the same stored value through the director's hooks. Both paths read
 * the scale from the store, so it has to be written before either one applies it.
 */
#include "app/NativeBridge.hpp"

#include "app/GameState.hpp"
#include "app/HostActivity.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/base/Director.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/UserDefault.hpp"

namespace {

constexpr const char* kTag = "NativeBridge";
constexpr float kMusicVolumeOn = 0.5f;
constexpr float kEffectsVolumeOn = 1.0f;
constexpr float kViewScaleSeconds = 1.0f;

engine::UserDefault& store() { return engine::UserDefault::instance(); }

float storedViewScale() { return store().getFloat(StoredKey::AdScale); }

// A scene shrinks towards its top edge, so that its bottom rises off the banner.
void pinToTheTop(engine::Scene* scene) { scene->setAnchorPoint({0.5f, 1.0f}); }

}  // namespace

NativeBridge* NativeBridge::getInstance() {
    static NativeBridge* const instance = new NativeBridge();
    return instance;
}

// ------------------------------------------------------------------ stored settings

void NativeBridge::SetUserDefaultInt(std::string key, int value) {
    store().setInt(key, value);
    store().flush();
}

void NativeBridge::SetUserDefaultBool(std::string key, bool value) {
    store().setBool(key, value);
    store().flush();
}

void NativeBridge::SetUserDefaultFloat(std::string key, float value) {
    store().setFloat(key, value);
    store().flush();
}

void NativeBridge::SetUserDefaultString(std::string key, std::string value) {
    store().setString(key, value);
    store().flush();
}

int NativeBridge::GetUserDefaultInt(std::string key) { return store().getInt(key); }
bool NativeBridge::GetUserDefaultBool(std::string key) { return store().getBool(key); }
float NativeBridge::GetUserDefaultFloat(std::string key) { return store().getFloat(key); }
std::string NativeBridge::GetUserDefaultString(std::string key) { return store().getString(key); }

// ------------------------------------------------------------------------ host calls

bool NativeBridge::isInternetConnected() { return HostActivity::isNetworkConnected(); }

void NativeBridge::QuitGame() { HostActivity::callInt(HostMethod::QuitGame, 0); }

void NativeBridge::ShareMenuOpen(const char* text) {
    // A null text is sent as an empty one, because building a std::string from a null pointer is
    // undefined.
    HostActivity::callString(HostMethod::callShare, text ? text : "");
}

void NativeBridge::openShareGameLink(const char* text) {
    HostActivity::callString(HostMethod::ShareGameLink, text ? text : "");
}

void NativeBridge::SaveToImage(std::string name) {
    HostActivity::callString(HostMethod::SaveImageToGallery, name);
}

// ----------------------------------------------------------------------------- sound

void NativeBridge::SoundOff() {
    engine::Audio::instance().setBackgroundMusicVolume(0.0f);
    engine::Audio::instance().setEffectsVolume(0.0f);
}

void NativeBridge::SoundOn() {
    // The player's own setting wins: a host event that asks for sound again, such as a closed ad,
    // must not unmute a game that was muted by choice.
    if (!isBG_Sound) return;
    engine::Audio::instance().setBackgroundMusicVolume(kMusicVolumeOn);
    engine::Audio::instance().setEffectsVolume(kEffectsVolumeOn);
}

// ------------------------------------------------------------------------ view scale

void NativeBridge::GameAdsScaleSet(float scale, int source) {
    engine::logInfo(kTag, engine::formatString("Cur View Scale %f", static_cast<double>(storedViewScale())));
    // The same banner reported again ends here, with no write and no restarted animation.
    if (storedViewScale() == scale) return;
    // Stored before the animation starts, because resetGameAdsScale takes its target from the
    // store and not from a parameter.
    store().setFloat(StoredKey::AdScale, scale);
    store().flush();
    engine::logInfo(kTag, engine::formatString("set View Scale %f = %d", static_cast<double>(scale), source));
    resetGameAdsScale();
}

void NativeBridge::resetGameAdsScale() {
    engine::Scene* scene = engine::SceneTree::primary().runningScene();
    if (!scene) return;
    pinToTheTop(scene);
    // Only the height changes; the width's target stays 1.0.
    scene->runAction(engine::ScaleTo::create(kViewScaleSeconds, 1.0f, storedViewScale()));
}

engine::Vec2 NativeBridge::sceneSpacePoint(engine::Vec2 glPoint) {
    const engine::Scene* scene = engine::SceneTree::primary().runningScene();
    // The conversion uses the scene's present transform. At scale 0.9 in a window 1024 high,
    // pinned to the top, the scene's bottom edge sits at 102.4, so a finger there maps to y = 0.
    return scene ? scene->convertToNodeSpace(glPoint) : glPoint;
}

void NativeBridge::installViewScaleHooks(engine::Director& director) {
    using engine::SceneSwitch;
    director.setBeforeSceneSwitchHook([](SceneSwitch kind, engine::Scene* outgoing, engine::Scene*) {
        // A scene that leaves for good, or is popped, goes back to full height; one covered by
        // a push keeps its scale for its return.
        if (outgoing && kind != SceneSwitch::Push) outgoing->setScaleY(1.0f);
    });
    director.setAfterSceneSwitchHook([](SceneSwitch kind, engine::Scene*, engine::Scene* incoming) {
        if (!incoming) return;
        pinToTheTop(incoming);
        // The store must hold "AdScale" before the first switch: a missing key reads as 0.0, which
        // counts as below 1.0 and would flatten the scene.
        const float scale = storedViewScale();
        // A covered scene kept the scale it had when it was pushed over. If the banner went away
        // meanwhile, the Pop branch is what brings it back to full height.
        if (scale < 1.0f)
            incoming->setScaleY(scale);
        else if (kind == SceneSwitch::Pop)
            incoming->setScaleY(1.0f);
    });
}
