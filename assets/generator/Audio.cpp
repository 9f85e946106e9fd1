/*
 * Turns text into speech samples and samples into MP3 bytes. speak runs espeak-ng under a lock,
 * collects its 16-bit output through a callback, converts it to floats and passes it to resample
 * to reach the requested rate. encodeMp3 is a separate step that takes mono floats. Both report
 * failure by returning an empty vector.
 */
#include "Audio.hpp"

#include <espeak-ng/speak_lib.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace assetgen {

std::vector<unsigned char> encodeMp3(const std::vector<float>& samples, int sampleRate) {
  lame_t lame = lame_init();
  if (!lame) return {};
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, sampleRate);
  lame_set_out_samplerate(lame, sampleRate);
  lame_set_mode(lame, MONO);
  lame_set_VBR(lame, vbr_off);
  lame_set_brate(lame, 96);
  lame_set_quality(lame, 2);
  lame_set_bWriteVbrTag(lame, 1);
  // No ID3 tag may be written at the front, because the Info frame is later copied over the very
  // start of the output.
  lame_set_write_id3tag_automatic(lame, 0);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return {};
  }
  std::vector<unsigned char> out;
  const int chunk = 8192;
  // LAME's stated worst case for one call: 1.25 times the samples plus 7200 bytes.
  std::vector<unsigned char> buf(static_cast<size_t>(1.25 * chunk + 7200));
  std::vector<float> block(chunk);
  for (size_t pos = 0; pos < samples.size(); pos += chunk) {
    const int n = static_cast<int>(std::min<size_t>(chunk, samples.size() - pos));
    for (int i = 0; i < n; ++i) block[static_cast<size_t>(i)] = std::clamp(samples[pos + static_cast<size_t>(i)], -1.0f, 1.0f);
    const int got = lame_encode_buffer_ieee_float(lame, block.data(), block.data(), n, buf.data(),
                                                  static_cast<int>(buf.size()));
    if (got < 0) {
      lame_close(lame);
      return {};
    }
    out.insert(out.end(), buf.begin(), buf.begin() + got);
  }
  const int tail = lame_encode_flush(lame, buf.data(), static_cast<int>(buf.size()));
  if (tail < 0) {
    lame_close(lame);
    return {};
  }
  out.insert(out.end(), buf.begin(), buf.begin() + tail);
  // The first frame was reserved for the Info tag; fill it in now that the length is known.
  std::vector<unsigned char> tag(2880);
  // Has to come after the flush, when the totals are final, and before the close. The bytes
  // overwrite the reserved frame, so the length does not change.
  const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
  if (tagSize > 0 && tagSize <= out.size()) std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), out.begin());
  lame_close(lame);
  return out;
}

std::vector<float> resample(const std::vector<float>& in, int fromRate, int toRate) {
  if (fromRate == toRate || in.empty()) return in;
  const double ratio = static_cast<double>(toRate) / fromRate;
  const size_t outLen = static_cast<size_t>(std::floor(in.size() * ratio));
  std::vector<float> out(outLen);
  // When the rate goes down, the cutoff drops with it: 44100 to 22050 gives 0.475, which removes
  // tones the new rate cannot hold.
  const double cutoff = std::min(1.0, ratio) * 0.95;  // of the lower Nyquist
  const int half = 24;
  for (size_t n = 0; n < outLen; ++n) {
    const double t = n / ratio;
    const long centre = static_cast<long>(std::floor(t));
    double acc = 0;
    for (long k = centre - half + 1; k <= centre + half; ++k) {
      // Neighbours beyond either end count as silence.
      if (k < 0 || k >= static_cast<long>(in.size())) continue;
      const double x = t - static_cast<double>(k);
      const double arg = M_PI * x * cutoff;
      const double sinc = std::abs(x) < 1e-9 ? 1.0 : std::sin(arg) / arg;
      const double win = 0.5 + 0.5 * std::cos(M_PI * x / half);  // Hann
      acc += in[static_cast<size_t>(k)] * sinc * win * cutoff;
    }
    out[n] = static_cast<float>(acc);
  }
  return out;
}

namespace {

std::mutex& espeakMutex() {
  static std::mutex m;
  return m;
}

// Set only while espeak_Synth runs, since the callback is given no pointer of ours.
std::vector<short>* g_capture = nullptr;  // guarded by espeakMutex()

int collect(short* wav, int count, espeak_EVENT*) {
  if (wav && count > 0 && g_capture) g_capture->insert(g_capture->end(), wav, wav + count);
  return 0;
}

}  // namespace

std::vector<float> speak(const std::string& text, const VoiceStyle& style, int sampleRate) {
  std::lock_guard<std::mutex> lock(espeakMutex());
  static int rate = 0;
  // The engine starts once per process. A failed start leaves a negative rate, so later calls
  // return empty without trying again.
  if (rate == 0) {
    rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate > 0) espeak_SetSynthCallback(collect);
  }
  if (rate <= 0) return {};
  // espeak-ng draws from the C library's rand(); seed it from the text so that nothing else
  // in the process can change a voice.
  unsigned seed = 2166136261u;
  for (unsigned char c : text) seed = (seed ^ c) * 16777619u;
  std::srand(seed);
  // An unknown voice falls back to "en", unless the style insists on the exact one.
  if (espeak_SetVoiceByName(style.voice.c_str()) != EE_OK && (style.exactVoice || espeak_SetVoiceByName("en") != EE_OK))
    return {};
  espeak_SetParameter(espeakRATE, style.rate, 0);
  espeak_SetParameter(espeakPITCH, style.pitch, 0);
  espeak_SetParameter(espeakRANGE, style.range, 0);
  std::vector<short> pcm;
  g_capture = &pcm;
  const espeak_ERROR err =
      espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  g_capture = nullptr;
  if (err != EE_OK || pcm.empty()) return {};
  std::vector<float> f(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) f[i] = pcm[i] / 32768.0f;
  return resample(f, rate, sampleRate);
}

}  // namespace assetgen
