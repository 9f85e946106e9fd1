#include "Synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace assetgen;

namespace {
float peakOf(const std::vector<float>& s, size_t from, size_t to) {
  float m = 0;
  for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(s[i]));
  return m;
}
}  // namespace

TEST(Track, LoopCarriesWhatRingsPastItsEndIntoItsStart) {
  // A note struck 10 ms before the end of a 100 ms loop goes on sounding from its start.
  Track loop(0.1, true);
  loop.tone(0.09, 0.03, constant(1000), constant(0.5));
  const auto s = loop.finish();
  const size_t ms = kSampleRate / 1000;
  EXPECT_GT(peakOf(s, 2 * ms, 18 * ms), 0.5f);  // the wrapped part of the note
  EXPECT_EQ(peakOf(s, 25 * ms, 85 * ms), 0.0f);  // silence in between
  EXPECT_GT(std::abs(s.back()), 0.0f);           // no fade at the seam
}

TEST(Track, OneShotDropsWhatRingsPastItsEndAndFadesToSilence) {
  Track shot(0.1);
  shot.tone(0.0, 0.2, constant(1000), constant(0.5));
  const auto s = shot.finish();
  ASSERT_EQ(s.size(), static_cast<size_t>(kSampleRate / 10));
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_LT(std::abs(s.back()), 1e-3f);
  EXPECT_GT(peakOf(s, s.size() / 4, s.size() / 2), 0.8f);  // normalised to its peak
}
