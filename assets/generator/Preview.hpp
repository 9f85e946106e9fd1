// Review scenes: pack pictures composed at the positions and scales the game gives them,
// to check by eye that parts meet (door on hopper, cake under its cover, hands on knobs).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// Reads pictures from packDir and writes one PNG per scene group (file-<group>.png).
std::vector<std::string> writePreviews(const std::filesystem::path& packDir, const std::string& file,
                                       std::vector<std::string>& errors);

}  // namespace assetgen
