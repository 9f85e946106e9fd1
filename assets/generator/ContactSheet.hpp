// Review sheets: every picture of the manifest with its name and size, grouped by section.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "Manifest.hpp"

namespace assetgen {

// Writes `file` (or file-1.png, file-2.png ... when one sheet would be too tall) and
// returns the paths written; errors are appended to `errors`.
std::vector<std::string> writeContactSheets(const Manifest& manifest, const std::string& file,
                                            unsigned jobs, std::vector<std::string>& errors);

// A review sheet's caption at (x, y), made smaller than `size` where it would run wider than maxW.
void fittedText(cairo_t* cr, const std::string& text, double x, double y, double maxW, double size);

}  // namespace assetgen
