// The home screen's tune: 12 bars at 144 beats a minute (exactly 20 s), in C major, that
// loops seamlessly: every note is rendered into a wrapping track, so the last bar's tails
// ring into the first bar.
#include <cmath>

#include "Synth.hpp"

namespace assetgen {

namespace {

struct Note {
  double beat, length;
  int midi;
};

// Melody, bar by bar (beat 0 is the start of the bar).
const std::vector<std::vector<Note>> kMelody = {
    {{0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 84}, {2, 0.5, 79}, {2.5, 0.5, 76}, {3, 1, 79}},
    {{0, 0.5, 81}, {0.5, 0.5, 84}, {1, 1, 88}, {2, 1, 84}, {3, 1, 81}},
    {{0, 0.5, 77}, {0.5, 0.5, 81}, {1, 0.5, 84}, {1.5, 0.5, 81}, {2, 1, 77}, {3, 1, 81}},
    {{0, 1, 79}, {1, 0.5, 83}, {1.5, 0.5, 86}, {2, 1, 83}, {3, 1, 79}},
    {{0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 84}, {2, 0.5, 79}, {2.5, 0.5, 76}, {3, 1, 79}},
    {{0, 0.5, 81}, {0.5, 0.5, 79}, {1, 0.5, 81}, {1.5, 0.5, 84}, {2, 2, 88}},
    {{0, 0.5, 89}, {0.5, 0.5, 88}, {1, 1, 86}, {2, 0.5, 79}, {2.5, 0.5, 81}, {3, 1, 83}},
    {{0, 2, 84}, {2, 1, 79}, {3, 1, 76}},
    {{0, 1, 81}, {1, 1, 84}, {2, 1.5, 89}, {3.5, 0.5, 88}},
    {{0, 1, 86}, {1, 1, 83}, {2, 1, 79}, {3, 1, 83}},
    {{0, 0.5, 79}, {0.5, 0.5, 83}, {1, 1, 88}, {2, 0.5, 88}, {2.5, 0.5, 84}, {3, 1, 81}},
    {{0, 0.5, 77}, {0.5, 0.5, 81}, {1, 1, 86}, {2, 1, 83}, {3, 0.5, 79}, {3.5, 0.5, 74}},
};

// Chords: (beat within bar, root midi in the bass octave, minor?).
struct Chord {
  double beat, length;
  int root;
  bool minor;
};
const std::vector<std::vector<Chord>> kChords = {
    {{0, 4, 48, false}}, {{0, 4, 45, true}}, {{0, 4, 41, false}}, {{0, 4, 43, false}},
    {{0, 4, 48, false}}, {{0, 4, 45, true}}, {{0, 2, 41, false}, {2, 2, 43, false}}, {{0, 4, 48, false}},
    {{0, 4, 41, false}}, {{0, 4, 43, false}}, {{0, 2, 40, true}, {2, 2, 45, true}}, {{0, 2, 38, true}, {2, 2, 43, false}},
};

std::vector<float> music(const Resource& r) {
  const double beat = 60.0 / 144;
  const double bars = static_cast<double>(kMelody.size());
  Track t(bars * 4 * beat, true);
  Rng rng(seedOf(r.name));
  for (size_t b = 0; b < kMelody.size(); ++b) {
    const double bar = static_cast<double>(b) * 4 * beat;
    // Lead: a plucky soft square, with a quiet octave-up sparkle.
    for (const Note& n : kMelody[b]) {
      const double at = bar + n.beat * beat, len = n.length * beat;
      const Curve env = hit(0.006, 0.09 + 0.12 * n.length);
      t.tone(at, len + 0.25, constant(noteHz(n.midi)), [=](double x) { return 0.32 * env(x); }, Wave::Square);
      t.tone(at, len * 0.6, constant(noteHz(n.midi + 12)), [=](double x) { return 0.05 * env(x); }, Wave::Sine);
    }
    // Bass on beats 1 and 3, soft chords on every beat.
    for (const Chord& c : kChords[b]) {
      for (double k = 0; k < c.length; k += 2) {
        const double at = bar + (c.beat + k) * beat;
        t.tone(at, beat * 1.9, constant(noteHz(c.root)), [](double x) { return 0.4 * hit(0.005, 0.35)(x); },
               Wave::Triangle);
      }
      const int third = c.minor ? 3 : 4;
      for (double k = 0; k < c.length; k += 1) {
        const double at = bar + (c.beat + k) * beat + beat * 0.5;  // off-beat "chunk"
        for (int iv : {12, 12 + third, 19}) {
          t.tone(at, beat * 0.45, constant(noteHz(c.root + iv)), [](double x) { return 0.07 * hit(0.004, 0.08)(x); },
                 Wave::Triangle);
        }
      }
    }
    // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
    for (int q = 0; q < 4; ++q) {
      const double at = bar + q * beat;
      if (q % 2 == 0) {
        t.tone(at, 0.16, glide(150, 48, 0.09), [](double x) { return 0.55 * hit(0.001, 0.07)(x); }, Wave::Sine);
      } else {
        t.noise(at, 0.14, [](double x) { return 0.2 * hit(0.001, 0.045)(x); }, constant(2200), 0.9, rng);
        t.tone(at, 0.08, glide(220, 160, 0.05), [](double x) { return 0.12 * hit(0.001, 0.03)(x); }, Wave::Sine);
      }
      for (int e = 0; e < 2; ++e)
        t.noise(at + e * beat / 2, 0.05, [](double x) { return 0.06 * hit(0.0005, 0.012)(x); }, constant(9000), 1.5, rng);
    }
  }
  return t.finish(0.8);
}

}  // namespace

void addMusic(RecipeBook& b) { b.sounds["music"] = music; }

}  // namespace assetgen
