// Spoken praise and the title, by espeak-ng in a bright, friendly voice.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Audio.hpp"
#include "Recipes.hpp"
#include "Words.hpp"

namespace assetgen {

namespace {

std::vector<float> voice(const Resource& r) {
  if (!r.has("line")) throw std::runtime_error(r.name + ": a voice needs line= (a key of the strings table)");
  VoiceStyle style;
  // Each language in its own voice; one that espeak-ng lacks is an error, not English sounds
  // reading foreign words.
  style.voice = word("language.voice");
  style.exactVoice = true;
  style.rate = static_cast<int>(r.number("rate", 150));
  style.pitch = static_cast<int>(r.number("pitch", 72));
  const std::string& text = word(r.param("line"));
  std::vector<float> s = speak(text, style, kSampleRate);
  if (s.empty())
    throw std::runtime_error(r.name + ": espeak-ng produced no speech in its voice \"" + style.voice +
                             "\" (is espeak-ng-data installed?)");
  // Trim the silence around the words, keep a breath either side, and fade the ends.
  const float gate = 0.01f;
  size_t a = 0, b = s.size();
  while (a < b && std::abs(s[a]) < gate) ++a;
  while (b > a && std::abs(s[b - 1]) < gate) --b;
  const size_t pad = kSampleRate / 40;
  a = a > pad ? a - pad : 0;
  b = std::min(s.size(), b + pad);
  std::vector<float> out(s.begin() + static_cast<long>(a), s.begin() + static_cast<long>(b));
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  if (peak > 0)
    for (float& v : out) v *= 0.89f / peak;
  const size_t fade = std::min<size_t>(out.size() / 4, kSampleRate / 100);
  for (size_t i = 0; i < fade; ++i) {
    out[i] *= static_cast<float>(i) / fade;
    out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  return out;
}

}  // namespace

void addVoices(RecipeBook& b) { b.sounds["voice"] = voice; }

}  // namespace assetgen
