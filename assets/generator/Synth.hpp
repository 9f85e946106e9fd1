// A tiny synthesizer for the effects and the tune: oscillators, noise, filters, envelopes,
// mixed into a buffer that can wrap around (for loops that join without a click).
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "Draw.hpp"  // Rng
#include "Recipes.hpp"

namespace assetgen {

using Curve = std::function<double(double)>;  // a value over local time in seconds

enum class Wave { Sine, Triangle, Square, Saw };

class Track {
 public:
  // `loop`: writes past the end wrap to the start, so the last note rings into the first.
  explicit Track(double seconds, bool loop = false);

  size_t size() const { return s_.size(); }
  double seconds() const { return static_cast<double>(s_.size()) / kSampleRate; }

  // An oscillator from `start` for `dur` seconds with frequency and amplitude curves over
  // local time; `bright` (0..1) blends towards a softened square/saw for Sine/Triangle.
  void tone(double start, double dur, const Curve& freq, const Curve& amp, Wave wave = Wave::Sine);
  // Inharmonic bell (a few partials with their own decays).
  void bell(double start, double freq, double amp, double decay);
  // Filtered noise: band-pass around `centre` Hz with quality q (centre <= 0: unfiltered,
  // centre > 0 and q <= 0: low-pass at centre).
  void noise(double start, double dur, const Curve& amp, const Curve& centre, double q, Rng& rng);
  // A short click (a few samples of a decaying impulse).
  void click(double start, double amp, double toneHz, double decay);
  // Adds another track scaled by gain at `start`.
  void mix(const Track& other, double start, double gain);

  // Peak-normalises to `peak` and (one-shots) fades the ends to silence.
  std::vector<float> finish(double peak = 0.89) const;

  std::vector<float>& samples() { return s_; }

 private:
  void add(long index, double v);
  std::vector<float> s_;
  bool loop_;
};

// ------------------------------------------------------------------ envelopes
// Attack (linear) then exponential decay with time constant tau.
inline Curve hit(double attack, double tau) {
  return [=](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); };
}
// Linear attack, hold, linear release over a total length.
inline Curve swell(double attack, double release, double total) {
  return [=](double t) {
    if (t < attack) return t / attack;
    if (t > total - release) return std::max(0.0, (total - t) / release);
    return 1.0;
  };
}
inline Curve constant(double v) {
  return [=](double) { return v; };
}
// Exponential glide from a to b over `dur` seconds.
inline Curve glide(double a, double b, double dur) {
  return [=](double t) { return a * std::pow(b / a, std::min(1.0, t / dur)); };
}
inline Curve lineTo(double a, double b, double dur) {
  return [=](double t) { return a + (b - a) * std::min(1.0, t / dur); };
}

double noteHz(int midi);

}  // namespace assetgen
