/*
 * Implements the recording backend and the facade that callers use. A facade method forwards to
 * backend_ first and then reports an AudioCall to the observer, so the observer hears of a request
 * once the backend has handled it. The recording backend logs its own AudioCall for the same
 * request and keeps just enough state to answer what is looping and whether music is on. Both
 * build their records with named(), and playback state and volumes live in the backend, so
 * replacing it starts them afresh.
 */
#include "engine/services/AudioEngine.hpp"

#include <algorithm>
#include <cmath>

#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"

namespace engine {

float clampVolume(float volume) {
    // NaN fails both comparisons inside std::clamp and would come out unchanged, so it is caught
    // first.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

const char* audioOpName(AudioCall::Op op) {
    switch (op) {
        case AudioCall::Op::PlayEffect: return "play_effect";
        case AudioCall::Op::StopEffect: return "stop_effect";
        case AudioCall::Op::StopAllEffects: return "stop_all_effects";
        case AudioCall::Op::PauseAllEffects: return "pause_all_effects";
        case AudioCall::Op::ResumeAllEffects: return "resume_all_effects";
        case AudioCall::Op::PreloadEffect: return "preload_effect";
        case AudioCall::Op::PlayMusic: return "play_music";
        case AudioCall::Op::StopMusic: return "stop_music";
        case AudioCall::Op::PauseMusic: return "pause_music";
        case AudioCall::Op::ResumeMusic: return "resume_music";
        case AudioCall::Op::PreloadMusic: return "preload_music";
        case AudioCall::Op::SetMusicVolume: return "set_music_volume";
        case AudioCall::Op::SetEffectsVolume: return "set_effects_volume";
    }
    // Reached only by a value outside the enumerators; with no default case above, compilers can
    // warn when a new operation lacks a name.
    return "unknown";
}

namespace {
// Fields not set here keep the defaults of AudioCall, so callers fill in only what their operation
// uses.
AudioCall named(AudioCall::Op op, const std::string& name = {}) {
    AudioCall call;
    call.op = op;
    call.name = name;
    return call;
}
}  // namespace

// ---- RecordingAudio ------------------------------------------------------------------------

// The oldest half goes at once: forgetting costs one move per call kept, not one per call made.
void RecordingAudio::record(AudioCall call) {
    // At 8192 calls the first 4096 go, leaving 4097 after the push. References into calls() do not
    // survive this.
    if (calls_.size() >= kKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + kKeptCalls / 2);
    calls_.push_back(std::move(call));
}

bool RecordingAudio::soundExists(const std::string& name) {
    // With requireFiles_ off the lookup is skipped altogether and nothing is ever reported
    // missing.
    if (!requireFiles_ || FileUtils::instance().isResourceExist(name)) return true;
    // Once per name: a sound played every frame would otherwise flood the log.
    if (reportedMissing_.insert(name).second) logError("audio", "cannot play sound \"" + name + "\": not found");
    return false;
}

unsigned RecordingAudio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    AudioCall call = named(AudioCall::Op::PlayEffect, name);
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    // A missing sound is still recorded below, with id left at 0, and uses up no id.
    if (soundExists(name)) {
        call.id = nextId_++;
        if (nextId_ == 0) nextId_ = 1;  // 0 means "failed"
        // One-shots are not tracked, so isEffectPlaying() is false for their ids from the start.
        if (loop) looping_.push_back({call.id, name});
    }
    record(call);
    return call.id;
}

void RecordingAudio::stopEffect(unsigned id) {
    AudioCall call = named(AudioCall::Op::StopEffect);
    call.id = id;
    // Recorded even when the id is unknown; the erase then simply matches nothing.
    record(call);
    std::erase_if(looping_, [id](const Playing& p) { return p.id == id; });
}

void RecordingAudio::stopAllEffects() {
    record(named(AudioCall::Op::StopAllEffects));
    looping_.clear();
}

void RecordingAudio::pauseAllEffects() {
    record(named(AudioCall::Op::PauseAllEffects));
    // Only the flag changes: looping effects stay listed, so isEffectPlaying() remains true for
    // them while paused.
    effectsPaused_ = true;
}

void RecordingAudio::resumeAllEffects() {
    record(named(AudioCall::Op::ResumeAllEffects));
    effectsPaused_ = false;
}

void RecordingAudio::preloadEffect(const std::string& name) {
    record(named(AudioCall::Op::PreloadEffect, name));
    // Called for its error line alone; the result does not matter for a preload.
    soundExists(name);
}

void RecordingAudio::playBackgroundMusic(const std::string& name, bool loop) {
    AudioCall call = named(AudioCall::Op::PlayMusic, name);
    call.loop = loop;
    record(call);
    // The name is kept even when the file is missing, so backgroundMusic() tells what was asked
    // while musicOn_ tells whether it started.
    music_ = name;
    musicOn_ = soundExists(name);
    musicPaused_ = false;
}

void RecordingAudio::stopBackgroundMusic() {
    record(named(AudioCall::Op::StopMusic));
    musicOn_ = false;
    musicPaused_ = false;
}

void RecordingAudio::pauseBackgroundMusic() {
    record(named(AudioCall::Op::PauseMusic));
    // Pausing with no music on leaves the flag false, so musicPaused_ is true only while musicOn_
    // is.
    musicPaused_ = musicOn_;
}

void RecordingAudio::resumeBackgroundMusic() {
    record(named(AudioCall::Op::ResumeMusic));
    musicPaused_ = false;
}

bool RecordingAudio::isBackgroundMusicPlaying() const { return musicOn_ && !musicPaused_; }

void RecordingAudio::preloadBackgroundMusic(const std::string& name) {
    record(named(AudioCall::Op::PreloadMusic, name));
    soundExists(name);
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    AudioCall call = named(AudioCall::Op::SetMusicVolume);
    // Clamped here too, because a caller can reach this backend without passing through the
    // facade.
    call.volume = musicVolume_ = clampVolume(volume);
    record(call);
}

void RecordingAudio::setEffectsVolume(float volume) {
    AudioCall call = named(AudioCall::Op::SetEffectsVolume);
    call.volume = effectsVolume_ = clampVolume(volume);
    record(call);
}

bool RecordingAudio::isEffectPlaying(unsigned id) const {
    return std::any_of(looping_.begin(), looping_.end(), [id](const Playing& p) { return p.id == id; });
}

std::vector<std::string> RecordingAudio::playingEffects() const {
    std::vector<std::string> names;
    // Ids are handed out upwards and entries appended, so list order is id order until the counter
    // wraps.
    for (const Playing& p : looping_) names.push_back(p.name);
    return names;
}

// ---- Audio facade --------------------------------------------------------------------------

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

// backend_ is set from construction on and each replacement is non-null, which is why the
// forwarding methods do not check it.
Audio::Audio() : backend_(std::make_unique<RecordingAudio>()) {}

void Audio::setBackend(std::unique_ptr<AudioEngine> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
}

// The reference is taken before ownership moves, and stays valid until the backend is next
// replaced. The previous backend is destroyed here, along with its recorded calls.
RecordingAudio& Audio::installRecording() {
    auto fresh = std::make_unique<RecordingAudio>();
    RecordingAudio& ref = *fresh;
    backend_ = std::move(fresh);
    return ref;
}

RecordingAudio* Audio::recording() { return dynamic_cast<RecordingAudio*>(backend_.get()); }

void Audio::report(const AudioCall& call) {
    // A copy, so that an observer may replace itself while it runs.
    if (Observer observer = observer_) observer(call);
}

unsigned Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    AudioCall call = named(AudioCall::Op::PlayEffect, name);
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    // The backend goes first because its id belongs in the report; a failed play is reported too,
    // with id 0.
    call.id = backend_->playEffect(name, loop, pitch, pan, gain);
    report(call);
    return call.id;
}

void Audio::stopEffect(unsigned id) {
    backend_->stopEffect(id);
    AudioCall call = named(AudioCall::Op::StopEffect);
    call.id = id;
    report(call);
}

void Audio::stopAllEffects() {
    backend_->stopAllEffects();
    report(named(AudioCall::Op::StopAllEffects));
}

void Audio::pauseAllEffects() {
    backend_->pauseAllEffects();
    report(named(AudioCall::Op::PauseAllEffects));
}

void Audio::resumeAllEffects() {
    backend_->resumeAllEffects();
    report(named(AudioCall::Op::ResumeAllEffects));
}

void Audio::preloadEffect(const std::string& name) {
    backend_->preloadEffect(name);
    report(named(AudioCall::Op::PreloadEffect, name));
}

void Audio::playBackgroundMusic(const std::string& name, bool loop) {
    backend_->playBackgroundMusic(name, loop);
    AudioCall call = named(AudioCall::Op::PlayMusic, name);
    call.loop = loop;
    // Reported whether or not the track could start, since the backend call returns nothing;
    // isBackgroundMusicPlaying() gives the outcome.
    report(call);
}

void Audio::stopBackgroundMusic() {
    backend_->stopBackgroundMusic();
    report(named(AudioCall::Op::StopMusic));
}

void Audio::pauseBackgroundMusic() {
    backend_->pauseBackgroundMusic();
    // The observer hears of the request even if no music was playing, and the same holds for stop
    // and resume.
    report(named(AudioCall::Op::PauseMusic));
}

void Audio::resumeBackgroundMusic() {
    backend_->resumeBackgroundMusic();
    report(named(AudioCall::Op::ResumeMusic));
}

void Audio::preloadBackgroundMusic(const std::string& name) {
    backend_->preloadBackgroundMusic(name);
    report(named(AudioCall::Op::PreloadMusic, name));
}

void Audio::setBackgroundMusicVolume(float volume) {
    AudioCall call = named(AudioCall::Op::SetMusicVolume);
    // Clamped once so that backend and observer get the same number: a request for 1.7 reaches
    // both as 1.0.
    call.volume = clampVolume(volume);
    backend_->setBackgroundMusicVolume(call.volume);
    report(call);
}

void Audio::setEffectsVolume(float volume) {
    AudioCall call = named(AudioCall::Op::SetEffectsVolume);
    call.volume = clampVolume(volume);
    backend_->setEffectsVolume(call.volume);
    report(call);
}

void Audio::reset() {
    // The fresh backend also brings both volumes back to 1.0 and effect ids back to 1, without
    // telling the observer.
    installRecording();
    observer_ = nullptr;
}

}  // namespace engine
