// The game's own icon, for the desktop's menus and the window: a pink cake with a lit candle on
// a rounded tile, drawn as paths so every size is sharp.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// The window's icon: one size, built into the program.
constexpr int kWindowIconSize = 64;

// Draws the icon filling a size x size canvas (transparent outside the tile).
void drawAppIcon(cairo_t* cr, double size);
// The icon as an ARGB32 surface (caller destroys it).
cairo_surface_t* renderAppIcon(int size);

// Writes dir/hicolor/NxN/apps/<name>.png for every size N; false and an error on the first that
// cannot be written.
bool writeAppIcons(const std::filesystem::path& dir, const std::string& name, const std::vector<int>& sizes,
                   std::string& error);
// Writes the window icon as a C++ initializer of kWindowIconSize² RGBA pixels, straight (not
// premultiplied) alpha, top row first.
bool writeWindowIcon(const std::filesystem::path& file, std::string& error);

}  // namespace assetgen
