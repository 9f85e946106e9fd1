// The looping sounds join end to start without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Manifest.hpp"
#include "Recipes.hpp"

using namespace assetgen;

TEST(LoopingSounds, JoinTheirEndToTheirStartWithoutAJump) {
  // The game loops these; a click is a jump at the seam larger than any inside the sound.
  const auto m = loadManifest(TORTIVO_ASSET_MANIFEST);
  ASSERT_TRUE(m.errors.empty());
  for (const char* name : {"machine_stir.mp3", "Time clock.mp3", "main screen.mp3"}) {
    const auto it = std::find_if(m.resources.begin(), m.resources.end(), [&](const Resource& r) { return r.name == name; });
    ASSERT_NE(it, m.resources.end()) << name;
    const std::vector<float> s = recipes().sounds.at(it->recipe)(*it);
    ASSERT_GT(s.size(), 1000u) << name;
    // The seam's step against the steps just before and after it (10 ms each side).
    const size_t n = s.size(), near = 441;
    float local = 0;
    for (size_t i = 1; i < near; ++i) {
      local = std::max(local, std::abs(s[i] - s[i - 1]));
      local = std::max(local, std::abs(s[n - i] - s[n - i - 1]));
    }
    const float seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, 2 * local + 1e-3f) << name << ": seam " << seam << ", nearby steps up to " << local;
  }
}
