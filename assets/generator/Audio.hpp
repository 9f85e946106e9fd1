// Sound output: MP3 encoding with fixed settings, speech through espeak-ng, resampling.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Mono float samples in [-1, 1] to a complete MP3 file: CBR 96 kbit/s, with a LAME "Info"
// frame first so gapless decoders drop the encoder delay (clean loops). Empty on failure.
std::vector<unsigned char> encodeMp3(const std::vector<float>& samples, int sampleRate);

struct VoiceStyle {
  std::string voice = "en-us+f3";
  int rate = 150;    // words per minute
  int pitch = 70;    // 0..100
  int range = 90;    // 0..100
  bool exactVoice = false;  // a voice espeak-ng lacks fails rather than falling back to "en"
};

// Speaks the text synchronously; samples at `sampleRate` (resampled from espeak's own rate).
// espeak-ng is not thread-safe, so calls are serialised internally. Its wave generator keeps
// state from one utterance to the next (and it cannot be shut down and restarted), so the
// bytes of a voice depend on what the process spoke before: callers that need the same
// bytes every run speak their texts in a fixed order. Empty on failure.
std::vector<float> speak(const std::string& text, const VoiceStyle& style, int sampleRate);

// Band-limited resampling (windowed sinc).
std::vector<float> resample(const std::vector<float>& in, int fromRate, int toRate);

}  // namespace assetgen
