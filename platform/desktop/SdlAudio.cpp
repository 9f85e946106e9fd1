/*
 * Plays effects and music through SDL2_mixer, which open() brings up and the destructor takes
 * down. Play and preload calls go through chunk() or music(), which load a name on first use and
 * keep the result until destruction. A playing effect is tied to its mixer channel by the slot of
 * the same index in channels_, whose id and gain serve later stops and volume changes.
 */
#include "platform/desktop/SdlAudio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"

namespace platform::desktop {

namespace {
constexpr int kChannels = 32;
// Clamps before scaling to the mixer's range of 0 to 128: 0.75 gives 96, and 1.5 gives 128.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::logWarning("audio", std::string("no sound: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // No object exists yet whose destructor could clean up, so the earlier steps are undone
        // here.
        engine::logWarning("audio", std::string("no sound device: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    Mix_AllocateChannels(kChannels);
    a->channels_.resize(kChannels);
    return a;
}

SdlAudio::~SdlAudio() {
    // Playback stops before the data it reads is freed, and the data goes while the mixer is still
    // open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [n, c] : chunks_) Mix_FreeChunk(c);
    for (auto& [n, m] : musics_) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(const std::string& name) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    const std::string path = engine::FileUtils::instance().fullPathForFilename(name);
    Mix_Chunk* c = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!c) {
        // A failed name is not cached, so later requests try the load again, but reported_ lets
        // only the first failure into the log.
        if (reported_.insert(name).second)
            engine::logError("audio", "cannot play sound \"" + name + "\": " +
                                          (path.empty() ? std::string("no such file") : Mix_GetError()));
        return nullptr;
    }
    chunks_[name] = c;
    return c;
}

_Mix_Music* SdlAudio::music(const std::string& name) {
    if (auto it = musics_.find(name); it != musics_.end()) return it->second;
    const std::string path = engine::FileUtils::instance().fullPathForFilename(name);
    Mix_Music* m = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
    if (!m) {
        if (reported_.insert(name).second)
            engine::logError("audio", "cannot play music \"" + name + "\": " +
                                          (path.empty() ? std::string("no such file") : Mix_GetError()));
        return nullptr;
    }
    musics_[name] = m;
    return m;
}

void SdlAudio::applyChannelVolume(int ch) {
    // The product is clamped, not its factors, so a gain above 1 can offset a low effects volume:
    // 2 at 0.25 gives 64.
    Mix_Volume(ch, mixVolume(effectsVolume_ * channels_[static_cast<std::size_t>(ch)].gain));
}

unsigned SdlAudio::playEffect(const std::string& name, bool loop, float, float pan, float gain) {
    Mix_Chunk* c = chunk(name);
    if (!c) return 0;
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;  // every channel busy: the effect is dropped
    auto& slot = channels_[static_cast<std::size_t>(ch)];
    slot.id = nextId_++;
    slot.gain = std::isfinite(gain) ? std::max(0.0f, gain) : 1.0f;
    applyChannelVolume(ch);
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Left and right levels: pan -1 gives 254 and 0, 0 gives 127 each, 1 gives 0 and 254.
    Mix_SetPanning(ch, static_cast<Uint8>(std::lround(127 * (1 - p))), static_cast<Uint8>(std::lround(127 * (1 + p))));
    return slot.id;
}

void SdlAudio::stopEffect(unsigned id) {
    // A slot keeps its id after its effect ends, so only a channel still playing is halted.
    for (std::size_t ch = 0; ch < channels_.size(); ++ch)
        if (channels_[ch].id == id && Mix_Playing(static_cast<int>(ch))) Mix_HaltChannel(static_cast<int>(ch));
}

void SdlAudio::stopAllEffects() { Mix_HaltChannel(-1); }
void SdlAudio::pauseAllEffects() { Mix_Pause(-1); }
void SdlAudio::resumeAllEffects() { Mix_Resume(-1); }
void SdlAudio::preloadEffect(const std::string& name) { chunk(name); }

void SdlAudio::playBackgroundMusic(const std::string& name, bool loop) {
    Mix_Music* m = music(name);
    if (!m) return;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    // Mix_PlayMusic counts plays where Mix_PlayChannel counts repeats, so once is 1 here and 0
    // there.
    Mix_PlayMusic(m, loop ? -1 : 1);
}

void SdlAudio::stopBackgroundMusic() { Mix_HaltMusic(); }
void SdlAudio::pauseBackgroundMusic() { Mix_PauseMusic(); }
void SdlAudio::resumeBackgroundMusic() { Mix_ResumeMusic(); }
bool SdlAudio::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }
void SdlAudio::preloadBackgroundMusic(const std::string& name) { music(name); }

void SdlAudio::setBackgroundMusicVolume(float v) {
    musicVolume_ = v;
    Mix_VolumeMusic(mixVolume(v));
}

void SdlAudio::setEffectsVolume(float v) {
    effectsVolume_ = v;
    // Running effects change at once, each still scaled by its own gain.
    for (int ch = 0; ch < kChannels; ++ch) applyChannelVolume(ch);
}

}  // namespace platform::desktop
