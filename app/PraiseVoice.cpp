#include "app/PraiseVoice.hpp"

#include <cstdlib>

#include "engine/services/AudioEngine.hpp"

void PraiseVoice::play() {
    engine::Audio& audio = engine::Audio::instance();
    audio.stopEffect(lastId_);
    // Each number is drawn only when the one before it did not decide.
    const char* voice = "Well_Done.mp3";
    if (std::rand() % 2 == 0) {
        voice = "amzing.mp3";
    } else if (std::rand() % 3 == 0) {
        voice = "GOOD_JOB.mp3";
    } else if (std::rand() % 4 == 0) {
        voice = "owsome.mp3";
    } else if (std::rand() % 5 == 0) {
        voice = "perfect.mp3";
    }
    lastId_ = audio.playEffect(voice);
}
