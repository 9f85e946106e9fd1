// PNG encoding that always writes 8-bit RGBA (cairo drops the alpha channel of pictures that
// happen to be opaque), with fixed settings so the bytes never vary.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

// An ARGB32 cairo surface to PNG bytes; empty and an error on failure.
std::vector<unsigned char> encodePng(cairo_surface_t* surface, std::string& error);

}  // namespace assetgen
