// Review sheets of the words: for each language, every picture with words as that language
// draws it, large enough to read, for a person to look at them all at once.
#pragma once

#include <string>
#include <vector>

#include "Manifest.hpp"

namespace assetgen {

// Writes dir/words-<code>.png for every language (English too) and returns the paths written;
// errors are appended to `errors`.
std::vector<std::string> writeWordSheets(const Manifest& manifest, const std::string& dir, unsigned jobs,
                                         std::vector<std::string>& errors);

}  // namespace assetgen
