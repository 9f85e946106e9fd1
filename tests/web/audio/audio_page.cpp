// A page that puts the browser sound engine behind the game's facade and lets the browser test
// drive it from JavaScript (Module.ccall), reading the log lines it wrote.

#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/services/AudioEngine.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"
#include "platform/web/WebAudio.hpp"

namespace {
// Exports C functions through which JavaScript plays, pauses and stops sounds on the engine's
// audio facade, then reads back the outcome as counters and log text. main must run first: it
// installs the log sink, sets the sound folder, opens the browser backend and hands it to the
// facade. The facade then owns the backend, and gWeb is only a borrowed pointer, null when opening
// failed or after t_close.
platform::web::WebAudio* gWeb = nullptr;
int gErrors = 0;
int gWarnings = 0;
std::string gLog;
engine::Audio& audio() { return engine::Audio::instance(); }
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE int t_open() { return gWeb ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int t_errors() { return gErrors; }
EMSCRIPTEN_KEEPALIVE int t_warnings() { return gWarnings; }
// The pointer leads into gLog's own buffer, which the next logged line may move, so the caller
// must copy the text at once.
EMSCRIPTEN_KEEPALIVE const char* t_log() { return gLog.c_str(); }
EMSCRIPTEN_KEEPALIVE unsigned t_play(const char* name, int loop, float pitch, float pan, float gain) {
    return audio().playEffect(name, loop != 0, pitch, pan, gain);
}
EMSCRIPTEN_KEEPALIVE void t_stop(unsigned id) { audio().stopEffect(id); }
EMSCRIPTEN_KEEPALIVE void t_stop_all() { audio().stopAllEffects(); }
EMSCRIPTEN_KEEPALIVE void t_pause_all() { audio().pauseAllEffects(); }
EMSCRIPTEN_KEEPALIVE void t_resume_all() { audio().resumeAllEffects(); }
EMSCRIPTEN_KEEPALIVE void t_preload(const char* name) { audio().preloadEffect(name); }
EMSCRIPTEN_KEEPALIVE void t_music(const char* name, int loop) { audio().playBackgroundMusic(name, loop != 0); }
EMSCRIPTEN_KEEPALIVE void t_music_stop() { audio().stopBackgroundMusic(); }
EMSCRIPTEN_KEEPALIVE void t_music_pause() { audio().pauseBackgroundMusic(); }
EMSCRIPTEN_KEEPALIVE void t_music_resume() { audio().resumeBackgroundMusic(); }
EMSCRIPTEN_KEEPALIVE int t_music_playing() { return audio().isBackgroundMusicPlaying() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void t_effects_volume(float v) { audio().setEffectsVolume(v); }
EMSCRIPTEN_KEEPALIVE void t_music_volume(float v) { audio().setBackgroundMusicVolume(v); }
EMSCRIPTEN_KEEPALIVE void t_unlock() {
    if (gWeb) gWeb->unlock();
}
// Puts the silent recording backend in place of the browser's, which closes it.
EMSCRIPTEN_KEEPALIVE void t_close() {
    audio().setBackend(nullptr);
    // The facade has let go of the object by now; clearing the pointer makes t_open report 0 and
    // t_unlock do nothing.
    gWeb = nullptr;
}
}

int main() {
    // Installed before the backend opens, so that messages logged while opening are counted and
    // kept too.
    engine::setLogSink([](engine::LogLevel level, const std::string& tag, const std::string& text) {
        if (level == engine::LogLevel::Error) ++gErrors;
        if (level == engine::LogLevel::Warning) ++gWarnings;
        gLog += std::string(engine::logLevelName(level)) + " [" + tag + "] " + text + "\n";
    });
    engine::FileUtils::instance().setSearchPaths({"/sounds"});
    auto web = platform::web::WebAudio::open();
    // Taken before the move below, which leaves web empty.
    gWeb = web.get();
    if (web) audio().setBackend(std::move(web));
    return 0;
}
