#pragma once
// Sound: fire-and-forget effects with ids, one background music track, two volumes.
//
// The game talks to the facade, Audio::instance(), which forwards every call to the installed
// backend (SDL2_mixer in the desktop front end; RecordingAudio in tests and headless runs,
// installed by default) and tells its observer what was asked, whatever the backend.
// Sounds are resource names resolved through FileUtils. Main thread only.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

// ---- Backend interface ---------------------------------------------------------------------

// What a sound backend implements. Volumes arrive already clamped to 0..1.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // Starts an effect and returns its id (never reused while it plays), or 0 when it cannot be
    // played (missing or unreadable file: the backend reports it in one error line).
    virtual unsigned playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) = 0;
    // Stops one effect; unknown or finished ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Loads an effect ahead of its first play, so that play starts at once.
    virtual void preloadEffect(const std::string& name) = 0;

    // Starts the music track, replacing the one playing.
    virtual void playBackgroundMusic(const std::string& name, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while music plays (false when stopped, paused, or never started).
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void preloadBackgroundMusic(const std::string& name) = 0;

    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

// ---- What was asked ------------------------------------------------------------------------

// One call on the sound engine, as the facade reports it and RecordingAudio keeps it.
struct AudioCall {
    enum class Op {
        PlayEffect,        // name, loop, pitch, pan, gain, id (0 = failed)
        StopEffect,        // id
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        PreloadEffect,     // name
        PlayMusic,         // name, loop
        StopMusic,
        PauseMusic,
        ResumeMusic,
        PreloadMusic,      // name
        SetMusicVolume,    // volume (clamped)
        SetEffectsVolume,  // volume (clamped)
    };
    Op op = Op::PlayEffect;
    std::string name;
    unsigned id = 0;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 0.0f;
};

// A short name of the operation ("play_effect", "stop_all_effects", "set_music_volume", ...).
const char* audioOpName(AudioCall::Op op);

// ---- Recording backend ---------------------------------------------------------------------

// The backend of tests and headless runs: plays nothing, remembers what it was asked (the latest
// calls: a run of hundreds of cakes must not grow with every sound). An effect counts as playing
// only when it loops (a one-shot has no length here), until it is stopped.
// A sound whose file FileUtils cannot find gets id 0 and one error line the first time.
class RecordingAudio : public AudioEngine {
public:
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

    // The calls received, oldest first: all of them until there are kKeptCalls, after which the
    // oldest half is forgotten each time that many are held again.
    static constexpr std::size_t kKeptCalls = 8192;
    const std::vector<AudioCall>& calls() const { return calls_; }
    // Forgets the calls (not the playing state).
    void clearCalls() { calls_.clear(); }
    // Whether a looping effect with this id is still playing.
    bool isEffectPlaying(unsigned id) const;
    // Names of the looping effects still playing, by id order.
    std::vector<std::string> playingEffects() const;
    bool effectsPaused() const { return effectsPaused_; }
    // The music track last started (empty before any), whether playing or not.
    const std::string& backgroundMusic() const { return music_; }
    // When false, every name counts as present (no file lookup). True by default.
    void setRequireFiles(bool require) { requireFiles_ = require; }

private:
    bool soundExists(const std::string& name);
    void record(AudioCall call);

    std::vector<AudioCall> calls_;
    struct Playing {
        unsigned id;
        std::string name;
    };
    std::vector<Playing> looping_;
    std::set<std::string> reportedMissing_;
    unsigned nextId_ = 1;
    bool effectsPaused_ = false;
    std::string music_;
    bool musicOn_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool requireFiles_ = true;
};

// ---- Facade --------------------------------------------------------------------------------

class Audio {
public:
    using Observer = std::function<void(const AudioCall&)>;

    // The game's sound engine.
    static Audio& instance();

    // Installs a backend; nullptr installs a fresh RecordingAudio.
    void setBackend(std::unique_ptr<AudioEngine> backend);
    // Installs a fresh RecordingAudio and returns it (owned by the facade).
    RecordingAudio& installRecording();
    AudioEngine& backend() { return *backend_; }
    // The installed backend when it is a RecordingAudio, else nullptr.
    RecordingAudio* recording();

    // Plays an effect once or looping, at pitch 1.0, pan 0.0 (centre) and gain 1.0 unless told
    // otherwise. Returns its id for stopEffect, or 0 when it cannot play.
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& name);

    // Starts the music track (looping unless told otherwise), replacing the one playing.
    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return backend_->isBackgroundMusicPlaying(); }
    void preloadBackgroundMusic(const std::string& name);

    // Volumes are clamped to 0..1 (NaN counts as 0) before they reach the backend.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return backend_->getBackgroundMusicVolume(); }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return backend_->getEffectsVolume(); }

    // Called after every call above except the getters (the headless event log writes `sound`,
    // `sound_stop` and `volume` from it). Replaces the previous one; empty removes it.
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // A fresh RecordingAudio and no observer (tests start from here).
    void reset();

private:
    Audio();
    void report(const AudioCall& call);

    std::unique_ptr<AudioEngine> backend_;
    Observer observer_;
};

// A volume clamped to 0..1; NaN gives 0.
float clampVolume(float volume);

}  // namespace engine
