// Pictograms for buttons and popups: children read pictures before words.
#pragma once

#include <string>

#include "Draw.hpp"

namespace assetgen {

// Draws icon `name` centred on (cx, cy) fitting a box of side `size`, filled with `fill` and
// outlined with `outline`. Throws std::runtime_error for an unknown name.
void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double size, Color fill,
              Color outline);

// A round glossy button of colour `base` filling the w x h canvas, with an icon on it.
void roundButton(cairo_t* cr, double w, double h, Color base, const std::string& icon);
// A rounded pill button with an icon and an optional short word beside it.
void pillButton(cairo_t* cr, double w, double h, Color base, const std::string& icon, const std::string& word);

}  // namespace assetgen
