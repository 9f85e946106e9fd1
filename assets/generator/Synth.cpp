/*
 * Renders tones, bells, clicks and filtered noise into one buffer of mono float samples. Tone and
 * noise evaluate their curves at local time, counted from the layer's own start, and pass samples
 * to add, which sums them at the right place; bell and click are shaped calls of tone. Sums are
 * not limited while layers pile up, so a recipe calls finish last to get a copy scaled to its
 * peak.
 */
#include "Synth.hpp"

#include <algorithm>

namespace assetgen {

// Equal temperament around A4, MIDI note 69 at 440 Hz: 12 semitones double the pitch, so note 81
// gives 880 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Track::Track(double seconds, bool loop)
    : s_(static_cast<size_t>(std::llround(seconds * kSampleRate)), 0.0f), loop_(loop) {}

void Track::add(long index, double v) {
  const long n = static_cast<long>(s_.size());
  if (n == 0) return;
  // A loop folds positions back into the buffer, and C++ keeps the sign of a negative remainder,
  // hence the extra n. A one-shot drops what falls outside, so tails may overrun it.
  if (loop_) {
    index %= n;
    if (index < 0) index += n;
  } else if (index < 0 || index >= n) {
    return;
  }
  s_[static_cast<size_t>(index)] += static_cast<float>(v);
}

namespace {
double waveAt(Wave w, double phase) {  // phase in cycles
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(2 * M_PI * p);
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square: {
      // A softened square (sum of three odd harmonics) keeps it friendly, not buzzy.
      const double x = 2 * M_PI * p;
      return (std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5) * 0.9;
    }
    case Wave::Saw: {
      const double x = 2 * M_PI * p;
      return (std::sin(x) - std::sin(2 * x) / 2 + std::sin(3 * x) / 3 - std::sin(4 * x) / 4) * 0.6;
    }
  }
  return 0;
}
}  // namespace

void Track::tone(double start, double dur, const Curve& freq, const Curve& amp, Wave wave) {
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(dur * kSampleRate);
  double phase = 0;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    add(first + i, waveAt(wave, phase) * amp(t));
    // Summing the phase step by step keeps the wave continuous while the frequency glides;
    // computing freq(t) * t would bend the pitch.
    phase += freq(t) / kSampleRate;
  }
}

void Track::bell(double start, double freq, double amp, double decay) {
  static const double ratios[] = {1.0, 2.0, 2.76, 5.4, 8.93};
  static const double gains[] = {1.0, 0.5, 0.35, 0.18, 0.08};
  for (int k = 0; k < 5; ++k) {
    // Higher partials die sooner: the fifth decays 4.2 times as fast as the first. Five time
    // constants leave under 1% of the level when the tone stops.
    const double d = decay / (1 + k * 0.8);
    const double g = amp * gains[k];
    const Curve env = hit(0.002, d);
    tone(start, d * 5, constant(freq * ratios[k]), [=](double t) { return g * env(t); }, Wave::Sine);
  }
}

void Track::noise(double start, double dur, const Curve& amp, const Curve& centre, double q, Rng& rng) {
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(dur * kSampleRate);
  // Chamberlin state-variable filter.
  double low = 0, band = 0;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double x = rng.uniform() * 2 - 1;
    const double fc = centre(t);
    double y = x;
    if (fc > 0) {
      // The cap of kSampleRate / 6, or 7350 Hz, holds f at 1 or below, which keeps the filter
      // stable; a centre of 8000 runs at 7350.
      const double f = 2 * std::sin(M_PI * std::min(fc, kSampleRate / 6.0) / kSampleRate);
      const double damp = q > 0 ? 1.0 / q : 1.4;
      low += f * band;
      const double high = x - low - damp * band;
      band += f * high;
      y = q > 0 ? band : low;
    }
    add(first + i, y * amp(t));
  }
}

void Track::click(double start, double amp, double toneHz, double decay) {
  const Curve env = hit(0.0005, decay);
  tone(start, decay * 6, constant(toneHz), [=](double t) { return amp * env(t); }, Wave::Sine);
}

void Track::mix(const Track& other, double start, double gain) {
  const long first = std::lround(start * kSampleRate);
  for (size_t i = 0; i < other.s_.size(); ++i) add(first + static_cast<long>(i), other.s_[i] * gain);
}

std::vector<float> Track::finish(double peak) const {
  std::vector<float> out = s_;
  float m = 0;
  for (float v : out) m = std::max(m, std::abs(v));
  if (m > 0) {
    // Skipped for a silent buffer, which would divide by zero.
    const float g = static_cast<float>(peak / m);
    for (float& v : out) v *= g;
  }
  if (!loop_) {
    // Ramps of 132 samples in and 529 out, each at most a quarter of the sound so they can't
    // overlap. Loops skip them, since a fade would leave a dip at the seam.
    const size_t in = std::min<size_t>(out.size() / 4, kSampleRate * 3 / 1000);
    const size_t fade = std::min<size_t>(out.size() / 4, kSampleRate * 12 / 1000);
    for (size_t i = 0; i < in; ++i) out[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  return out;
}

}  // namespace assetgen
