// Drawing pieces that several families share: heaps, bowls, the seven shapes, the five
// fruits, the title lettering.
#pragma once

#include <string>
#include <vector>

#include "Draw.hpp"

namespace assetgen {

// ------------------------------------------------------------------ heaps
// A soft mound filling the box (cairo space); kind: wheat, flour, powder, sugar, cream.
void heap(cairo_t* cr, double x, double y, double w, double h, const std::string& kind, std::uint64_t seed);

// ------------------------------------------------------------------ bowls
// A bowl seen from the front and a little above, drawn in two parts so contents can sit
// between them: the back (inside and far rim) and the front (near rim and body).
// rimY is the rim ellipse's centre in cairo space.
void bowlBack(cairo_t* cr, double w, double h, double rimY, Color c);
void bowlFront(cairo_t* cr, double w, double h, double rimY, Color c);

// ------------------------------------------------------------------ shapes 1..7
// 1 round, 2 heart, 3 star, 4 square, 5 flower, 6 hexagon, 7 bear. Outline points of the
// shape as seen from above, scaled to half-sizes rx, ry about (cx, cy).
std::vector<Point> shapeOutline(int shape, double cx, double cy, double rx, double ry);
void shapePath(cairo_t* cr, int shape, double cx, double cy, double rx, double ry);
Color shapeColor(int shape);

// A shape extruded downwards, seen from the front and a little above: the walls below the
// top face (top face centred on (cx, cy), half sizes rx, ry) are `depth` pixels tall.
// Bands colour the walls from `from` to `to` pixels below the top face, later bands on top;
// the silhouette is outlined in `ink`. The top face itself is left to the caller.
struct Band {
  double from, to;
  Color color;
};
void extrudedWalls(cairo_t* cr, int shape, double cx, double cy, double rx, double ry, double depth,
                   const std::vector<Band>& bands, Color ink, double lineWidth);
// Clips to the silhouette of the walls and top face (for patterns on the walls).
void clipToExtrusion(cairo_t* cr, int shape, double cx, double cy, double rx, double ry, double depth);

// ------------------------------------------------------------------ fruits 1..5
// 1 strawberry, 2 apple, 3 orange, 4 watermelon, 5 banana.
Color fruitColor(int fruit);        // skin / main colour
Color fruitFlesh(int fruit);        // inside colour
Color batterColor(int fruit);       // the batter and sponge tint
// A whole fruit icon centred on (cx, cy) fitting a box of side s.
void fruitIcon(cairo_t* cr, int fruit, double cx, double cy, double s);
// A small cut piece of a fruit (for bowls, particles, toppings), rotation in radians.
void fruitBit(cairo_t* cr, int fruit, double cx, double cy, double s, double rotation);

// ------------------------------------------------------------------ lettering
// "Tortivo" in rainbow letters centred on (cx, cy).
void titleLettering(cairo_t* cr, double cx, double cy, double size);
// A big frosted cupcake (splash, loading and home pictures).
void cupcake(cairo_t* cr, double cx, double cy, double s, Color frosting);
// A rounded popup window with an optional title ribbon.
void popupWindow(cairo_t* cr, double w, double h, Color rim, const std::string& title);

}  // namespace assetgen
