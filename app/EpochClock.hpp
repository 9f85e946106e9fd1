#pragma once
// Epoch seconds as the ad pacing reads them: the engine's epoch clock (in headless runs a set
// start plus the game time elapsed, so waiting 61 game seconds passes 61 epoch seconds).

#include <cstdint>

std::int64_t epochSecondsNow();
