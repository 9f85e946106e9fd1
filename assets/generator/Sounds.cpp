// Sound effects: short, soft and distinct, built from tones, noise and clicks.
// Loops are whole numbers of their own cycles and render into a wrapping track, so the end
// runs straight into the start.
#include <cmath>

#include "Synth.hpp"

namespace assetgen {

namespace {

Rng rngFor(const Resource& r) { return Rng(seedOf(r.name)); }

std::vector<float> tap(const Resource&) {
  // A bubbly pop: a quick upward chirp with a soft body.
  Track t(0.14);
  t.tone(0, 0.12, glide(620, 1250, 0.05), hit(0.002, 0.035), Wave::Sine);
  t.tone(0, 0.1, glide(310, 620, 0.05), [](double x) { return 0.35 * hit(0.002, 0.03)(x); }, Wave::Triangle);
  return t.finish(0.8);
}

std::vector<float> button(const Resource&) {
  // Two friendly notes, up a fifth.
  Track t(0.2);
  t.tone(0, 0.1, constant(noteHz(76)), hit(0.002, 0.04), Wave::Square);
  t.tone(0.06, 0.14, constant(noteHz(83)), hit(0.002, 0.05), Wave::Square);
  return t.finish(0.7);
}

std::vector<float> click(const Resource& r) {
  Rng rng = rngFor(r);
  Track t(0.09);
  t.noise(0, 0.012, hit(0.0005, 0.003), constant(3500), 2.5, rng);
  t.tone(0, 0.06, constant(1900), hit(0.001, 0.012), Wave::Sine);
  return t.finish(0.75);
}

std::vector<float> whoosh(const Resource& r) {
  // Air rushing past: band-passed noise sweeping up then down.
  Rng rng = rngFor(r);
  const double len = 0.5;
  Track t(len);
  t.noise(0, len, [=](double x) { return std::sin(M_PI * x / len) * std::sin(M_PI * x / len); },
          [=](double x) { return 500 + 2600 * std::sin(M_PI * x / len); }, 1.6, rng);
  return t.finish(0.75);
}

std::vector<float> panelIn(const Resource& r) {
  // Slides down and lands: a falling whoosh, then a soft bump.
  Rng rng = rngFor(r);
  Track t(0.75);
  t.noise(0, 0.6, swell(0.1, 0.25, 0.6), glide(3000, 500, 0.6), 1.4, rng);
  t.tone(0.55, 0.2, glide(180, 90, 0.15), hit(0.003, 0.05), Wave::Sine);
  return t.finish(0.75);
}

std::vector<float> panelOut(const Resource& r) {
  Rng rng = rngFor(r);
  Track t(0.6);
  t.noise(0, 0.55, swell(0.05, 0.3, 0.55), glide(500, 3200, 0.55), 1.4, rng);
  t.tone(0, 0.3, glide(300, 700, 0.3), [](double x) { return 0.3 * swell(0.02, 0.2, 0.3)(x); }, Wave::Triangle);
  return t.finish(0.7);
}

std::vector<float> popupOpen(const Resource&) {
  Track t(0.35);
  t.tone(0, 0.3, glide(300, 900, 0.22), swell(0.01, 0.12, 0.3), Wave::Triangle);
  t.tone(0.18, 0.15, constant(noteHz(84)), hit(0.002, 0.05), Wave::Sine);
  return t.finish(0.7);
}

std::vector<float> popupClose(const Resource&) {
  Track t(0.32);
  t.tone(0, 0.28, glide(900, 260, 0.24), swell(0.01, 0.12, 0.28), Wave::Triangle);
  return t.finish(0.7);
}

std::vector<float> softNo(const Resource&) {
  // "Uh-uh": two low, round notes stepping down, quiet enough not to scold.
  Track t(0.5);
  t.tone(0, 0.18, constant(noteHz(67)), swell(0.02, 0.06, 0.18), Wave::Sine);
  t.tone(0.2, 0.26, glide(noteHz(63), noteHz(61), 0.26), swell(0.02, 0.08, 0.26), Wave::Sine);
  return t.finish(0.55);
}

std::vector<float> sparkle(const Resource& r) {
  // A bright arpeggio of bells with a shimmer on top.
  Rng rng = rngFor(r);
  Track t(1.0);
  const int notes[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) t.bell(i * 0.07, noteHz(notes[i]), 0.4, 0.25);
  t.noise(0, 0.8, hit(0.01, 0.25), constant(7000), 3, rng);
  return t.finish(0.75);
}

std::vector<float> fanfare(const Resource& r) {
  // The big "you did it": a rising run into a major chord, with confetti sparkle.
  Rng rng = rngFor(r);
  Track t(1.8);
  const int run[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    t.tone(i * 0.1, 0.16, constant(noteHz(run[i])), hit(0.005, 0.08), Wave::Square);
  for (int n : {72, 76, 79, 84})
    t.tone(0.42, 1.3, constant(noteHz(n)), [](double x) { return 0.45 * swell(0.02, 0.9, 1.3)(x); }, Wave::Square);
  for (int k = 0; k < 12; ++k) t.bell(0.45 + k * 0.09, noteHz(96 + (k % 3) * 4), 0.12, 0.12);
  t.noise(0.42, 1.2, hit(0.01, 0.4), constant(8000), 3, rng);
  return t.finish(0.8);
}

std::vector<float> switchClick(const Resource& r) {
  Rng rng = rngFor(r);
  Track t(0.18);
  t.noise(0, 0.01, hit(0.0005, 0.002), constant(2500), 1.5, rng);
  t.tone(0, 0.05, glide(160, 80, 0.05), hit(0.001, 0.015), Wave::Sine);
  t.noise(0.05, 0.01, hit(0.0005, 0.002), constant(4000), 1.5, rng);
  return t.finish(0.75);
}

std::vector<float> millLoop(const Resource& r) {
  // A humming motor with a grinding rumble; 2 s holds 220 motor cycles and 16 grinds.
  Rng rng = rngFor(r);
  Track t(2.0, true);
  t.tone(0, 2.0, constant(110), constant(0.35), Wave::Saw);
  t.tone(0, 2.0, constant(220), constant(0.12), Wave::Triangle);
  // The rumble is noise: render 50 ms past the end so it wraps onto the start and cross-fades.
  t.noise(0, 2.05,
          [](double x) {
            const double fade = x < 0.05 ? x / 0.05 : x > 2.0 ? (2.05 - x) / 0.05 : 1.0;
            return fade * (0.25 + 0.2 * std::sin(2 * M_PI * 8 * x));
          },
          constant(900), 0.8, rng);
  return t.finish(0.6);
}

std::vector<float> grainPour(const Resource& r) {
  // Grains pattering into the hopper.
  Rng rng = rngFor(r);
  Rng ticks(seedOf(r.name) + 1);
  Track t(1.95);
  t.noise(0, 1.9, swell(0.1, 0.4, 1.9), constant(2500), 1.2, rng);
  for (int k = 0; k < 140; ++k) t.click(ticks.range(0, 1.8), 0.25 * ticks.range(0.3, 1), ticks.range(1500, 4000), 0.003);
  return t.finish(0.7);
}

std::vector<float> chop(const Resource& r) {
  // A swish, then the knife landing on the wooden board.
  Rng rng = rngFor(r);
  Track t(0.32);
  t.noise(0, 0.12, swell(0.05, 0.05, 0.12), glide(2000, 5000, 0.12), 1.5, rng);
  t.tone(0.12, 0.18, glide(220, 120, 0.08), hit(0.001, 0.04), Wave::Sine);
  t.noise(0.12, 0.05, hit(0.0005, 0.01), constant(1200), 1.2, rng);
  return t.finish(0.8);
}

std::vector<float> plop(const Resource&) {
  // A soft, short landing; plays seven times 0.29 s apart, so it is shorter than that.
  Track t(0.22);
  t.tone(0, 0.2, glide(420, 160, 0.12), hit(0.002, 0.045), Wave::Sine);
  return t.finish(0.7);
}

std::vector<float> puffPour(const Resource& r) {
  // A powdery "pfff"; plays three times 0.7 s apart.
  Rng rng = rngFor(r);
  Track t(0.65);
  t.noise(0, 0.62, swell(0.08, 0.35, 0.62), glide(1800, 700, 0.6), 0, rng);
  return t.finish(0.65);
}

std::vector<float> sugarPour(const Resource& r) {
  // Fine sparkly crystals trickling.
  Rng rng = rngFor(r);
  Rng ticks(seedOf(r.name) + 7);
  Track t(1.85);
  t.noise(0, 1.8, swell(0.1, 0.4, 1.8), constant(6500), 2.0, rng);
  for (int k = 0; k < 220; ++k) t.click(ticks.range(0, 1.75), 0.15, ticks.range(4000, 8000), 0.002);
  return t.finish(0.6);
}

std::vector<float> powderPour(const Resource& r) {
  Rng rng = rngFor(r);
  Track t(1.05);
  t.noise(0, 1.0, swell(0.05, 0.5, 1.0), glide(1200, 2600, 1.0), 0, rng);
  t.tone(0, 0.5, glide(600, 900, 0.5), [](double x) { return 0.15 * swell(0.02, 0.3, 0.5)(x); }, Wave::Sine);
  return t.finish(0.65);
}

std::vector<float> liquidPour(const Resource& r) {
  // A pour that glugs: resonant noise with a wobbling pitch and bubbles.
  Rng rng = rngFor(r);
  Rng bubbles(seedOf(r.name) + 3);
  const double len = r.number("length", 2.0);
  Track t(len);
  t.noise(0, len, swell(0.1, 0.4, len), [](double x) { return 700 + 250 * std::sin(2 * M_PI * 5 * x); }, 4, rng);
  for (int k = 0; k < static_cast<int>(len * 7); ++k) {
    const double at = bubbles.range(0.05, len - 0.2), f0 = bubbles.range(300, 700);
    t.tone(at, 0.08, glide(f0, f0 * 2.2, 0.06), [](double x) { return 0.3 * hit(0.004, 0.02)(x); }, Wave::Sine);
  }
  return t.finish(0.7);
}

std::vector<float> eggCrack(const Resource& r) {
  Rng rng = rngFor(r);
  Track t(0.3);
  const double at[] = {0, 0.035, 0.06, 0.11};
  for (double a : at) {
    t.noise(a, 0.02, hit(0.0005, 0.005), constant(3000), 1.2, rng);
    t.click(a, 0.4, 1400, 0.004);
  }
  return t.finish(0.75);
}

std::vector<float> eggPlop(const Resource& r) {
  Rng rng = rngFor(r);
  Track t(0.35);
  t.tone(0, 0.3, glide(260, 520, 0.12), hit(0.005, 0.07), Wave::Sine);
  t.noise(0, 0.1, hit(0.002, 0.03), constant(900), 1.5, rng);
  return t.finish(0.7);
}

std::vector<float> stir(const Resource& r) {
  // Thick batter being stirred: slow squelchy waves; replays every 2.21 s.
  Rng rng = rngFor(r);
  Track t(2.15);
  t.noise(0, 2.1, [](double x) { return swell(0.1, 0.3, 2.1)(x) * (0.5 + 0.5 * std::sin(2 * M_PI * 2.4 * x)); },
          [](double x) { return 450 + 200 * std::sin(2 * M_PI * 2.4 * x); }, 2.5, rng);
  return t.finish(0.6);
}

std::vector<float> doorOpen(const Resource& r) {
  // A little creak and the door dropping open.
  Rng rng = rngFor(r);
  Track t(0.6);
  t.tone(0, 0.35, [](double x) { return 500 + 180 * std::sin(2 * M_PI * 9 * x) + 300 * x; },
         [](double x) { return 0.35 * swell(0.03, 0.1, 0.35)(x); }, Wave::Saw);
  t.tone(0.35, 0.2, glide(140, 70, 0.12), hit(0.002, 0.05), Wave::Sine);
  t.noise(0.35, 0.06, hit(0.001, 0.02), constant(800), 1, rng);
  return t.finish(0.7);
}

std::vector<float> doorClose(const Resource& r) {
  Rng rng = rngFor(r);
  Track t(0.35);
  t.tone(0, 0.25, glide(160, 60, 0.15), hit(0.002, 0.05), Wave::Sine);
  t.noise(0, 0.05, hit(0.001, 0.015), constant(700), 1, rng);
  t.noise(0.12, 0.02, hit(0.0005, 0.004), constant(3500), 2, rng);
  return t.finish(0.8);
}

std::vector<float> ovenOn(const Resource& r) {
  // Click, then the warm "fwoomp" of the heat coming on.
  Rng rng = rngFor(r);
  Track t(0.9);
  t.noise(0, 0.01, hit(0.0005, 0.002), constant(3000), 1.5, rng);
  t.noise(0.08, 0.8, swell(0.15, 0.4, 0.8), glide(300, 900, 0.4), 0, rng);
  t.tone(0.08, 0.7, glide(70, 110, 0.4), [](double x) { return 0.4 * swell(0.15, 0.4, 0.7)(x); }, Wave::Sine);
  return t.finish(0.7);
}

std::vector<float> tickLoop(const Resource&) {
  // Tick at 0 s, tock at 0.5 s; loops every second.
  Track t(1.0, true);
  t.click(0.0, 0.8, 2600, 0.004);
  t.click(0.0, 0.5, 5200, 0.002);
  t.click(0.5, 0.8, 1900, 0.005);
  t.click(0.5, 0.4, 3800, 0.002);
  return t.finish(0.6);
}

std::vector<float> timerBell(const Resource&) {
  Track t(1.6);
  for (int k = 0; k < 2; ++k) t.bell(k * 0.3, noteHz(88), 0.5, 0.45);
  return t.finish(0.8);
}

std::vector<float> rub(const Resource& r) {
  // Soft creamy rubbing strokes, about four a second, for 3.9 s.
  Rng rng = rngFor(r);
  Track t(3.9);
  t.noise(0, 3.85, [](double x) { return swell(0.1, 0.3, 3.85)(x) * (0.35 + 0.65 * std::pow(std::sin(M_PI * 4 * x), 2)); },
          [](double x) { return 1100 + 500 * std::sin(2 * M_PI * 2 * x); }, 1.1, rng);
  return t.finish(0.55);
}

std::vector<float> munch(const Resource& r) {
  // Crunchy bites: bursts of crackle.
  Rng rng = rngFor(r);
  Rng ticks(seedOf(r.name) + 5);
  Track t(0.55);
  for (double at : {0.0, 0.2}) {
    t.noise(at, 0.16, hit(0.003, 0.05), constant(1800), 0.9, rng);
    for (int k = 0; k < 25; ++k) t.click(at + ticks.range(0, 0.14), 0.3, ticks.range(800, 3000), 0.003);
  }
  return t.finish(0.75);
}

}  // namespace

void addSoundEffects(RecipeBook& b) {
  b.sounds["tap"] = tap;
  b.sounds["button"] = button;
  b.sounds["click"] = click;
  b.sounds["whoosh"] = whoosh;
  b.sounds["panel_in"] = panelIn;
  b.sounds["panel_out"] = panelOut;
  b.sounds["popup_open"] = popupOpen;
  b.sounds["popup_close"] = popupClose;
  b.sounds["soft_no"] = softNo;
  b.sounds["sparkle"] = sparkle;
  b.sounds["fanfare"] = fanfare;
  b.sounds["switch"] = switchClick;
  b.sounds["mill_loop"] = millLoop;
  b.sounds["grain_pour"] = grainPour;
  b.sounds["chop"] = chop;
  b.sounds["plop"] = plop;
  b.sounds["puff_pour"] = puffPour;
  b.sounds["sugar_pour"] = sugarPour;
  b.sounds["powder_pour"] = powderPour;
  b.sounds["liquid_pour"] = liquidPour;
  b.sounds["egg_crack"] = eggCrack;
  b.sounds["egg_plop"] = eggPlop;
  b.sounds["stir"] = stir;
  b.sounds["door_open"] = doorOpen;
  b.sounds["door_close"] = doorClose;
  b.sounds["oven_on"] = ovenOn;
  b.sounds["tick_loop"] = tickLoop;
  b.sounds["timer_bell"] = timerBell;
  b.sounds["rub"] = rub;
  b.sounds["munch"] = munch;
}

}  // namespace assetgen
