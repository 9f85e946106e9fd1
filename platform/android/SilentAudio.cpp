/*
 * Answers the sound calls by updating plain state, without playing, and puts such a backend behind
 * the engine's audio facade.
 */
#include "platform/android/SilentAudio.hpp"

#include <atomic>
#include <memory>

#include "engine/services/Log.hpp"

namespace platform::android {

void SilentAudio::install() {
    static std::atomic<bool> told{false};
    // exchange returns the old value, so one caller logs even if several threads install at once.
    if (!told.exchange(true))
        engine::logInfo("audio", "no sound on the device yet: music and effects are played silently");
    engine::Audio::instance().setBackend(std::make_unique<SilentAudio>());
}

unsigned SilentAudio::playEffect(const std::string&, bool, float, float, float) {
    const unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 means "could not play"
    return id;
}

void SilentAudio::playBackgroundMusic(const std::string&, bool) {
    musicOn_ = true;
    musicPaused_ = false;
}

}  // namespace platform::android
