/*
 * Checks the sound front end by what reaches its two listeners: the recording backend, which keeps
 * calls and playing state, and an observer, which the fixture uses to collect calls in a list.
 * Sounds are looked up by name in a temporary folder, so a test can play both files that exist and
 * files that do not. The front end is a single shared instance, so it is reset around each test.
 */
#include "engine/services/AudioEngine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"
#include "tests/engine/TempFolder.hpp"

using namespace engine;
using tortivo_test::TempFolder;
using Op = AudioCall::Op;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These are stubs, not playable sounds: the tests need the names to be found and nothing
        // to be heard.
        for (const char* name : {"general_button3.mp3", "machine_stir.mp3", "switch on.mp3", "music.mp3"})
            dir.write(name, "ID3");
        FileUtils::instance().setSearchPaths({dir.path()});
        // The reset comes before the observer is set and the backend fetched, so both belong to
        // the fresh state and not to an earlier test's.
        audio.reset();
        audio.setObserver([this](const AudioCall& call) { reported.push_back(call); });
        recording = audio.recording();
        ASSERT_NE(recording, nullptr);
    }
    void TearDown() override {
        audio.reset();
        FileUtils::instance().reset();
    }

    TempFolder dir;
    Audio& audio = Audio::instance();
    // Fetched again for each test after the reset, and not deleted here.
    RecordingAudio* recording = nullptr;
    std::vector<AudioCall> reported;
};

}  // namespace

TEST_F(AudioTest, GivesEachEffectAnIdAndKeepsLoopsPlayingUntilStopped) {
    const unsigned tap = audio.playEffect("general_button3.mp3");
    const unsigned stir = audio.playEffect("machine_stir.mp3", true);
    // Pitch, pan and gain all differ from each other and from the defaults, so swapped or dropped
    // arguments would show in calls[2] below.
    const unsigned second = audio.playEffect("machine_stir.mp3", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(tap, 0u);
    EXPECT_NE(stir, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(tap, stir);
    EXPECT_NE(stir, second);

    // A one-shot has no length here; only loops count as playing.
    EXPECT_FALSE(recording->isEffectPlaying(tap));
    // The list has one entry per playing loop, not per name, so two loops of one file appear
    // twice. Stopping goes by id and leaves the other loop running.
    EXPECT_EQ(recording->playingEffects(), (std::vector<std::string>{"machine_stir.mp3", "machine_stir.mp3"}));
    audio.stopEffect(stir);
    EXPECT_FALSE(recording->isEffectPlaying(stir));
    EXPECT_TRUE(recording->isEffectPlaying(second));
    audio.stopEffect(stir);  // twice, or an unknown id: ignored
    audio.stopEffect(9999);
    // With this loop two are playing again, so stopping all has more than one to end.
    audio.playEffect("machine_stir.mp3", true);
    audio.stopAllEffects();
    EXPECT_TRUE(recording->playingEffects().empty());

    // The backend got what was asked, and the observer heard of it with the ids handed out.
    const auto& calls = recording->calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "general_button3.mp3");
    EXPECT_FALSE(calls[0].loop);
    EXPECT_EQ(calls[0].pitch, 1.0f);
    EXPECT_EQ(calls[0].pan, 0.0f);
    EXPECT_EQ(calls[0].gain, 1.0f);
    EXPECT_EQ(calls[2].pitch, 1.5f);
    EXPECT_EQ(calls[2].pan, -0.5f);
    EXPECT_EQ(calls[2].gain, 0.25f);
    std::vector<Op> ops;
    for (const AudioCall& c : reported) ops.push_back(c.op);
    // The ignored stops are in this list too: the observer hears of the request, whether or not it
    // changed anything. The three stops are for stir, stir again and 9999.
    EXPECT_EQ(ops, (std::vector<Op>{Op::PlayEffect, Op::PlayEffect, Op::PlayEffect, Op::StopEffect, Op::StopEffect,
                                    Op::StopEffect, Op::PlayEffect, Op::StopAllEffects}));
    EXPECT_EQ(reported[1].id, stir);
    EXPECT_EQ(reported[3].id, stir);
}

TEST_F(AudioTest, PausesAndResumesEffectsAndMusic) {
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("music.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(recording->calls().back().loop);  // music loops unless told otherwise
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // nothing to resume once stopped
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // Nothing is playing here, so this checks the backend's paused state alone, apart from any
    // effect.
    audio.pauseAllEffects();
    EXPECT_TRUE(recording->effectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(recording->effectsPaused());
}

// Infinity goes to the upper end and NaN to 0. NaN needs its own care, since its comparisons with
// the limits are false and a plain range check can let it through.
TEST_F(AudioTest, ClampsVolumesToTheUnitRange) {
    struct Case {
        float given;
        float kept;
    };
    const Case cases[] = {{0.5f, 0.5f},
                          {0.0f, 0.0f},
                          {1.0f, 1.0f},
                          {-0.25f, 0.0f},
                          {1.75f, 1.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        audio.setBackgroundMusicVolume(c.given);
        audio.setEffectsVolume(c.given);
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.kept);
        EXPECT_EQ(audio.getEffectsVolume(), c.kept);
        // Guards the indexing below: with fewer than two entries, size() - 2 would wrap round to a
        // huge index.
        ASSERT_GE(reported.size(), 2u);
        EXPECT_EQ(reported[reported.size() - 2].op, Op::SetMusicVolume);
        // The observer is told the clamped volume, not the one given: 1.75 is reported as 1.
        EXPECT_EQ(reported[reported.size() - 2].volume, c.kept);
        EXPECT_EQ(reported.back().op, Op::SetEffectsVolume);
        EXPECT_EQ(reported.back().volume, c.kept);
    }
    // A backend called directly clamps as well.
    RecordingAudio direct;
    direct.setEffectsVolume(3.0f);
    EXPECT_EQ(direct.getEffectsVolume(), 1.0f);
}

// Id 0 means that nothing was started, for a loop as for a one-shot. Two plays of one missing
// effect and one of missing music make two error lines, not three.
TEST_F(AudioTest, AMissingSoundGetsIdZeroAndOneErrorLine) {
    ScopedLogCapture capture;
    EXPECT_EQ(audio.playEffect("no such sound.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("no such sound.mp3", true), 0u);
    EXPECT_TRUE(recording->playingEffects().empty());
    audio.playBackgroundMusic("no such music.mp3");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    const auto errors = capture.linesAt(LogLevel::Error);
    // An assertion rather than an expectation, because the lines after it index both entries.
    ASSERT_EQ(errors.size(), 2u);  // one per missing file, however often it is played
    EXPECT_NE(errors[0].text.find("\"no such sound.mp3\""), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[1].text.find("\"no such music.mp3\""), std::string::npos) << errors[1].text;
    // The next good sound still gets a real id.
    EXPECT_NE(audio.playEffect("switch on.mp3"), 0u);
}

TEST_F(AudioTest, ALongRunRemembersOnlyItsLatestCallsAndStillKnowsWhatPlays) {
    // The loop is started first, so its call is the oldest and among the first to be forgotten.
    const unsigned loop = audio.playEffect("machine_stir.mp3", true);
    // Enough calls to pass the limit three times over, with a few more so that the run does not
    // end on a multiple of it.
    const std::size_t made = 3 * RecordingAudio::kKeptCalls + 7;
    unsigned last = 0;
    for (std::size_t i = 0; i < made; ++i) last = audio.playEffect("general_button3.mp3");
    EXPECT_LE(recording->calls().size(), RecordingAudio::kKeptCalls);
    // The lower bound leaves room to drop old calls in batches, but not to forget more than half
    // of the limit.
    EXPECT_GE(recording->calls().size(), RecordingAudio::kKeptCalls / 2);
    EXPECT_EQ(recording->calls().back().id, last) << "the latest call is kept";
    EXPECT_TRUE(recording->isEffectPlaying(loop)) << "forgetting calls forgets no state";
    // The one extra is the loop's own call. The observer's list is the fixture's, so the backend's
    // limit does not shorten it.
    EXPECT_EQ(reported.size(), made + 1) << "every call is still reported as it comes";
}
