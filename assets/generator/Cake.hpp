// Cakes and everything that goes on them, drawn at any size so the decoration buttons can
// show the same things small.
#pragma once

#include <vector>

#include "Draw.hpp"

namespace assetgen {

enum class Coat { Bare, Cream, Colour };

// The top face of a cake drawn in the box (x, y, w, h): centre and half sizes.
struct Face {
  double cx, cy, rx, ry, depth;
};
Face cakeFace(int shape, double x, double y, double w, double h);

// A cake of `shape` in the box: bare (sponge of `fruit`), creamed white, or creamed in
// colour `colour` (1..10).
void drawCake(cairo_t* cr, int shape, int fruit, Coat coat, int colour, double x, double y, double w, double h);
Color coatColor(int colour);

// Topping k (1..10) on a face. `feet`, when given, receives where each of its pieces stands.
void drawTopping(cairo_t* cr, int shape, int k, const Face& face, std::vector<Point>* feet = nullptr);
// The picture "cake_p6_caketopping_<shape>_<k>.png" of w × h, whose centre the game puts at
// the topping's place over the cake.
void drawToppingPicture(cairo_t* cr, int shape, int k, double w, double h, std::vector<Point>* feet = nullptr);
// Candle k standing with its base's centre at (cx, baseY), h tall.
void drawCandle(cairo_t* cr, int k, double cx, double baseY, double h);
// A sprinkle cluster, a chocolate, a fruit piece for the top, each in a circle of radius r.
void drawSprinkles(cairo_t* cr, int k, double cx, double cy, double r);
void drawChocolate(cairo_t* cr, int k, double cx, double cy, double r);
void drawTopFruit(cairo_t* cr, int k, double cx, double cy, double r);
// Table cloth pattern k filling the current clip.
void drawClothPattern(cairo_t* cr, int k, double x, double y, double w, double h);
Color clothColor(int k);

}  // namespace assetgen
