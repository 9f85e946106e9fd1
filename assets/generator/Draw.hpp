// Drawing toolkit shared by every picture recipe: colours, paths and the house style
// (gradient fill, darker outline of the same hue, a soft white gloss).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// ---------------------------------------------------------------- colours
struct Color {
  double r = 0, g = 0, b = 0, a = 1;

  static Color hex(std::uint32_t rgb, double alpha = 1.0);
  Color mix(Color other, double t) const;   // t = 0 keeps this, 1 gives other
  Color lighter(double t) const;            // towards white
  Color darker(double t) const;             // towards black
  Color withAlpha(double alpha) const;
};

void setColor(cairo_t* cr, Color c);
// The outline colour used everywhere: the fill's hue, much darker.
Color outlineOf(Color fill);

struct Point {
  double x = 0, y = 0;
};

// ---------------------------------------------------------------- paths (cairo space, y down)
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void polygon(cairo_t* cr, const std::vector<Point>& pts);
// Closed smooth curve through the points (Catmull-Rom turned into Béziers).
void smoothClosed(cairo_t* cr, const std::vector<Point>& pts, double tension = 1.0);
void star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
          double rotationDeg = 0, double roundness = 0.0);
void heart(cairo_t* cr, double cx, double cy, double w, double h);

// ---------------------------------------------------------------- painting the current path
// Fills the current path with a top-light vertical gradient of `base`, then outlines it.
// The path is consumed.
void paintGlossy(cairo_t* cr, Color base, double lineWidth);
// Same, with explicit top and bottom colours and outline.
void paintGradient(cairo_t* cr, Color top, Color bottom, Color outline, double lineWidth);
// Flat fill plus outline (outline skipped when lineWidth <= 0). The path is consumed.
void paintFlat(cairo_t* cr, Color fill, Color outline, double lineWidth);
// A soft white highlight ellipse, the "shine" on every round object.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.45);
// A soft shadow ellipse under an object.
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.25);
// Radial soft glow (centre colour fading to transparent).
void glow(cairo_t* cr, double cx, double cy, double radius, Color c);

// ---------------------------------------------------------------- text (DejaVu Sans Bold)
// Sets fixed font options so the output never depends on the machine's fontconfig.
void useFont(cairo_t* cr, double size);
// Draws text centred on (cx, cy), shrunk to fit maxWidth when given, with an outline.
void label(cairo_t* cr, const std::string& text, double cx, double cy, double size,
           Color fill, Color outline, double outlineWidth, double maxWidth = 0);

// ---------------------------------------------------------------- deterministic randomness
// Small xorshift generator: every picture seeds its own, so output never depends on order.
class Rng {
 public:
  explicit Rng(std::uint64_t seed);
  std::uint32_t next();
  double uniform();                       // [0, 1)
  double range(double lo, double hi);     // [lo, hi)
  int pick(int n);                        // [0, n)

 private:
  std::uint64_t state_;
};
std::uint64_t seedOf(const std::string& text);

}  // namespace assetgen
