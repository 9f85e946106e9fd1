// Review sheets: every picture of the manifest with its name and size, grouped by section.
#pragma once

#include <string>
#include <vector>

#include "Manifest.hpp"

namespace assetgen {

// Writes `file` (or file-1.png, file-2.png ... when one sheet would be too tall) and
// returns the paths written; errors are appended to `errors`.
std::vector<std::string> writeContactSheets(const Manifest& manifest, const std::string& file,
                                            unsigned jobs, std::vector<std::string>& errors);

}  // namespace assetgen
