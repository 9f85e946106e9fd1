#pragma once
// The sound backend of the device build for now: the game's sound calls are answered as a
// player would expect (effect ids, the music's playing state, the two volumes) and nothing is
// heard. Unlike the recording backend of tests it keeps no history, so a long session does not
// grow. install() puts it behind the engine's sound facade and says once per process, in the
// log, that the device is silent.

#include <string>

#include "engine/services/AudioEngine.hpp"

namespace platform::android {

class SilentAudio final : public engine::AudioEngine {
public:
    // Installs a fresh one as the engine's sound backend.
    static void install();

    unsigned playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void preloadEffect(const std::string&) override {}

    void playBackgroundMusic(const std::string& name, bool loop) override;
    void stopBackgroundMusic() override { musicOn_ = musicPaused_ = false; }
    void pauseBackgroundMusic() override { musicPaused_ = musicOn_; }
    void resumeBackgroundMusic() override { musicPaused_ = false; }
    bool isBackgroundMusicPlaying() const override { return musicOn_ && !musicPaused_; }
    void preloadBackgroundMusic(const std::string&) override {}

    void setBackgroundMusicVolume(float volume) override { musicVolume_ = volume; }
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
    float getEffectsVolume() const override { return effectsVolume_; }

private:
    unsigned nextId_ = 1;
    bool musicOn_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace platform::android
