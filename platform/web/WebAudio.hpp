#pragma once
// The sound engine of the browser build, on the Web Audio API (the JavaScript half is
// platform/web/WebAudio.js, linked with --js-library).
//
// Sounds are resource names resolved through FileUtils in emscripten's in-memory file system;
// each is read once, handed to the browser and decoded there once. Decoding takes a moment, so
// a play asked before it ends gets its id at once and sounds when the buffer is ready (unless
// stopped first). Browsers keep audio locked until the page gets a gesture: a tap, a key or a
// click unlocks it (listeners are installed while it is locked), and unlock() does the same
// from the game's own gesture handler. What was asked meanwhile plays then; a one-shot effect
// more than a second late is dropped, a loop or the music starts however late.
//
// Effects and music pause separately: a paused sound remembers where it was and goes on from
// there. pauseAllEffects holds the effects there are (a one-shot that had not begun by then is
// dropped on resume if it is more than a second old); an effect played after it sounds, as on
// the desktop. Pitch is the playback rate (it changes the speed too), pan a stereo panner, gain
// a per-effect gain in front of the effects volume. Music is decoded whole like an effect.
//
// Linking needs only `--js-library platform/web/WebAudio.js`; no runtime method has to be
// exported (the decode callback in WebAudio.cpp is kept by EMSCRIPTEN_KEEPALIVE).

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/services/AudioEngine.hpp"

namespace platform::web {

class WebAudio final : public engine::AudioEngine {
public:
    // Opens the page's AudioContext; null (after one warning line) when the browser has none,
    // and the game then runs silent on the recording backend. One at a time.
    static std::unique_ptr<WebAudio> open();
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    unsigned playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& name) override;
    void playBackgroundMusic(const std::string& name, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // True from playBackgroundMusic until it is stopped, paused or a non-looping track ends,
    // including while the track is still decoding or audio is locked; false once it failed.
    bool isBackgroundMusicPlaying() const override;
    void preloadBackgroundMusic(const std::string& name) override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    // Asks the browser to let sound out; call it from a user gesture (a tap handler). Harmless
    // when audio already runs.
    void unlock();

    // The browser has finished decoding a sound: ok, or it could not (one error line).
    void decoded(int slot, bool ok);

private:
    WebAudio() = default;
    // The browser's slot for a sound, read and sent for decoding on first use; -1 when it is
    // missing, unreadable or failed to decode (`what` is "sound" or "music" for the error line).
    int slot(const std::string& name, const char* what);

    enum class SlotState { Decoding, Ready, Failed };
    struct Slot {
        std::string name;
        SlotState state = SlotState::Decoding;
    };
    std::map<std::string, int> slotByName_;
    std::vector<Slot> slots_;
    std::set<std::string> reported_;  // names whose failure was said already
    unsigned nextId_ = 1;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace platform::web
