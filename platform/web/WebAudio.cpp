/*
 * Plays sounds by name through functions written in JavaScript, keeping on this side the table of
 * slots, the next effect id and the two volumes. A play or preload goes through slot(), which
 * reads the file on first use, gives it a number and starts its decode; a play then passes that
 * number on, decoded or not. The outcome comes back later through webaudio_decoded, which finds
 * the engine by gOpen and marks the slot Ready or Failed. Once a slot is Failed, plays of that
 * name stop before they reach the browser.
 */
#include "platform/web/WebAudio.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"

// The JavaScript half, platform/web/WebAudio.js.
extern "C" {
int webaudio_open(float effectsVolume, float musicVolume);
void webaudio_close();
void webaudio_unlock();
void webaudio_decode(int slot, const void* bytes, int size);
void webaudio_decode_error(int slot, char* out, int size);
void webaudio_play(unsigned id, int slot, int loop, float rate, float pan, float gain);
void webaudio_stop(unsigned id);
void webaudio_stop_all();
void webaudio_pause_all();
void webaudio_resume_all();
void webaudio_music_play(int slot, int loop);
void webaudio_music_stop();
void webaudio_music_pause();
void webaudio_music_resume();
int webaudio_music_playing();
void webaudio_set_volumes(float effectsVolume, float musicVolume);
}

namespace platform::web {

namespace {
// The one open engine, for the browser's callbacks (the JavaScript side holds one context).
WebAudio* gOpen = nullptr;

// The Web Audio API accepts rates of about 1/16 to 16; outside, or not a number, it would throw.
float playbackRate(float pitch) { return std::isfinite(pitch) && pitch > 0 ? std::clamp(pitch, 0.0625f, 16.0f) : 1.0f; }
float panning(float pan) { return std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f; }
// Negative gains become 0 and there is no upper limit, so 2.5 stays 2.5; infinity or not a number
// counts as 1, the neutral gain.
float effectGain(float gain) { return std::isfinite(gain) ? std::max(0.0f, gain) : 1.0f; }
}  // namespace

std::unique_ptr<WebAudio> WebAudio::open() {
    if (gOpen) {
        engine::logWarning("audio", "no second sound engine: one is open already");
        return nullptr;
    }
    std::unique_ptr<WebAudio> a(new WebAudio());
    if (!webaudio_open(a->effectsVolume_, a->musicVolume_)) {
        engine::logWarning("audio", "no sound: this browser has no Web Audio");
        return nullptr;
    }
    // Set only once the context is open. When opening fails, the destructor finds that gOpen is
    // not this object and leaves webaudio_close alone.
    gOpen = a.get();
    return a;
}

WebAudio::~WebAudio() {
    if (gOpen != this) return;
    webaudio_close();
    gOpen = nullptr;
}

void WebAudio::unlock() { webaudio_unlock(); }

int WebAudio::slot(const std::string& name, const char* what) {
    if (auto it = slotByName_.find(name); it != slotByName_.end())
        return slots_[static_cast<std::size_t>(it->second)].state == SlotState::Failed ? -1 : it->second;
    // A missing or unreadable file is not remembered: a user's folder may gain it later. It is
    // said once all the same, as a sound asked every frame would flood the log.
    const std::string path = engine::FileUtils::instance().fullPathForFilename(name);
    std::string error = "no such file";
    if (!path.empty()) {
        engine::FileReadResult r = engine::FileUtils::instance().readFile(path);
        // An empty file takes the failure path here, so it gets no slot and is read again at the
        // next request.
        if (r.ok && r.data.empty()) r = {false, {}, "empty file"};
        if (r.ok) {
            // The slot number is the index in slots_. Entries are never removed or moved, so the
            // number stays right for the later callback and for repeated plays.
            const int s = static_cast<int>(slots_.size());
            slots_.push_back({name, SlotState::Decoding});
            slotByName_[name] = s;
            // The entry and its name are stored before this call, so decoded() finds them however
            // soon the answer comes.
            webaudio_decode(s, r.data.data(), static_cast<int>(r.data.size()));
            return s;
        }
        error = r.error;
    }
    if (reported_.insert(name).second)
        engine::logError("audio", std::string("cannot play ") + what + " \"" + name + "\": " + error);
    return -1;
}

void WebAudio::decoded(int s, bool ok) {
    if (s < 0 || static_cast<std::size_t>(s) >= slots_.size()) return;
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    slot.state = ok ? SlotState::Ready : SlotState::Failed;
    // reported_ is shared with slot(), so a name gets one error line in all, whether reading or
    // decoding failed.
    if (ok || !reported_.insert(slot.name).second) return;
    char reason[256] = {};
    webaudio_decode_error(s, reason, sizeof reason);
    engine::logError("audio", "cannot play sound \"" + slot.name + "\": the browser cannot decode it (" +
                                  (reason[0] ? reason : "no reason given") + ")");
}

unsigned WebAudio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    const int s = slot(name, "sound");
    if (s < 0) return 0;
    const unsigned id = nextId_++;
    // After id 4294967295 the unsigned counter wraps to 0, which callers would take for a failure,
    // so it goes on from 1.
    if (nextId_ == 0) nextId_ = 1;  // 0 means "failed"
    webaudio_play(id, s, loop ? 1 : 0, playbackRate(pitch), panning(pan), effectGain(gain));
    return id;
}

void WebAudio::stopEffect(unsigned id) {
    // Takes the 0 of a failed playEffect without reaching the browser, so callers need not check
    // the id first.
    if (id != 0) webaudio_stop(id);
}

void WebAudio::stopAllEffects() { webaudio_stop_all(); }
void WebAudio::pauseAllEffects() { webaudio_pause_all(); }
void WebAudio::resumeAllEffects() { webaudio_resume_all(); }
void WebAudio::preloadEffect(const std::string& name) { slot(name, "sound"); }

void WebAudio::playBackgroundMusic(const std::string& name, bool loop) {
    const int s = slot(name, "music");
    if (s < 0) return;  // the track playing, if any, goes on
    webaudio_music_play(s, loop ? 1 : 0);
}

void WebAudio::stopBackgroundMusic() { webaudio_music_stop(); }
void WebAudio::pauseBackgroundMusic() { webaudio_music_pause(); }
void WebAudio::resumeBackgroundMusic() { webaudio_music_resume(); }
bool WebAudio::isBackgroundMusicPlaying() const { return webaudio_music_playing() != 0; }
void WebAudio::preloadBackgroundMusic(const std::string& name) { slot(name, "music"); }

void WebAudio::setBackgroundMusicVolume(float v) {
    musicVolume_ = v;
    // The browser takes both volumes in one call, so the unchanged one is sent again from its
    // field.
    webaudio_set_volumes(effectsVolume_, musicVolume_);
}

void WebAudio::setEffectsVolume(float v) {
    effectsVolume_ = v;
    webaudio_set_volumes(effectsVolume_, musicVolume_);
}

}  // namespace platform::web

// Called by WebAudio.js when a decode ends, from the browser's event loop.
extern "C" EMSCRIPTEN_KEEPALIVE void webaudio_decoded(int slot, int ok) {
    // A decode may end when no engine is open; gOpen is null then and the result is dropped.
    if (platform::web::gOpen) platform::web::gOpen->decoded(slot, ok != 0);
}
