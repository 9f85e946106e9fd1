#pragma once
// The sound engine of the window build, on SDL2_mixer: effects on mixer channels with ids
// (stop one, stop all), one music track that may loop, music and effect volumes.
//
// SDL2_mixer has no pitch control, so effects always play at their own pitch; pan and gain are
// applied per channel. Sounds are resource names resolved through FileUtils and loaded once.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/services/AudioEngine.hpp"

struct Mix_Chunk;
struct _Mix_Music;

namespace platform::desktop {

class SdlAudio final : public engine::AudioEngine {
public:
    // Opens the audio device; null (after one warning line) when there is none, and the game
    // then runs silent on the recording backend.
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;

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
    bool isBackgroundMusicPlaying() const override;
    void preloadBackgroundMusic(const std::string& name) override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

private:
    SdlAudio() = default;
    Mix_Chunk* chunk(const std::string& name);
    _Mix_Music* music(const std::string& name);
    void applyChannelVolume(int channel);

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, _Mix_Music*> musics_;
    std::set<std::string> reported_;
    struct Channel {
        unsigned id = 0;
        float gain = 1.0f;
    };
    std::vector<Channel> channels_;
    unsigned nextId_ = 1;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace platform::desktop
