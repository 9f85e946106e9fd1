// Stage 3: the shape strip, the seven moulds with their batter fills, the pouring stream.
#include <cmath>

#include "Art.hpp"
#include "Draw.hpp"
#include "Recipes.hpp"

namespace assetgen {

namespace {

// Mould geometry in its 380 x 210 picture (cairo space): rim face and wall depth.
struct MouldGeom {
  double cx, cy, rx, ry, depth;
};
MouldGeom mouldGeom(const Pic& p) { return {p.w / 2, 72, p.w / 2 - 12, 62, 62}; }

void shapeTile(Pic& p) {
  cairo_t* cr = p.cr;
  const int s = p.res.var("s");
  const Color c = shapeColor(s);
  roundedRect(cr, 5, 5, p.w - 10, p.h - 10, 30);
  paintGradient(cr, Color{1, 1, 1, 1}, c.lighter(0.7), c.darker(0.3), 4);
  // The mould seen from above, with its batter.
  shapePath(cr, s, p.w / 2, p.h / 2 + 2, p.w * 0.36, p.h * 0.36);
  paintGlossy(cr, c, 5);
  shapePath(cr, s, p.w / 2, p.h / 2 + 2, p.w * 0.27, p.h * 0.27);
  paintGradient(cr, Color::hex(0xfff3bf), Color::hex(0xffd8a8), c.darker(0.2), 2.5);
  gloss(cr, p.w * 0.42, p.h * 0.4, p.w * 0.1, p.h * 0.06, 0.7);
}

void mould(Pic& p) {
  cairo_t* cr = p.cr;
  const int s = p.res.var("s");
  const std::string part = p.res.param("part");
  const MouldGeom g = mouldGeom(p);
  const Color tin = shapeColor(s);
  const Color ink = outlineOf(tin);
  if (part == "back") {
    softShadow(cr, g.cx, g.cy + g.depth + g.ry * 0.6, g.rx * 1.02, g.ry * 0.55, 0.3);
    extrudedWalls(cr, s, g.cx, g.cy, g.rx, g.ry, g.depth, {{0, g.depth, tin}}, ink, 4);
    // Fluted walls.
    cairo_save(cr);
    clipToExtrusion(cr, s, g.cx, g.cy, g.rx, g.ry, g.depth);
    for (double x = g.cx - g.rx; x < g.cx + g.rx; x += 22) {
      cairo_move_to(cr, x, 0);
      cairo_line_to(cr, x, p.h);
      setColor(cr, Color{1, 1, 1, 0.18});
      cairo_set_line_width(cr, 7);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The inside seen from above: the far inner wall, then the floor below the rim.
    shapePath(cr, s, g.cx, g.cy, g.rx, g.ry);
    paintGradient(cr, tin.darker(0.1), tin.lighter(0.2), ink, 4);
    cairo_save(cr);
    shapePath(cr, s, g.cx, g.cy, g.rx - 3, g.ry - 3);
    cairo_clip(cr);
    shapePath(cr, s, g.cx, g.cy + g.depth * 0.45, g.rx * 0.94, g.ry * 0.9);
    paintGradient(cr, tin.darker(0.38), tin.darker(0.22), ink, 0);
    cairo_restore(cr);
    shapePath(cr, s, g.cx, g.cy, g.rx, g.ry);
    setColor(cr, tin.lighter(0.4));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  } else if (part == "fill") {
    const int f = p.res.var("f");
    const Color b = batterColor(f);
    shapePath(cr, s, g.cx, g.cy + 6, g.rx * 0.88, g.ry * 0.78);
    paintGradient(cr, b.lighter(0.3), b.darker(0.05), b.darker(0.35), 3);
    Rng rng(seedOf(p.res.name));
    cairo_save(cr);
    shapePath(cr, s, g.cx, g.cy + 6, g.rx * 0.8, g.ry * 0.66);
    cairo_clip(cr);
    for (int k = 0; k < 10; ++k)
      fruitBit(cr, f, g.cx + rng.range(-g.rx, g.rx) * 0.7, g.cy + 6 + rng.range(-g.ry, g.ry) * 0.55, 16,
               rng.range(0, M_PI));
    cairo_restore(cr);
    gloss(cr, g.cx - g.rx * 0.35, g.cy - g.ry * 0.15, g.rx * 0.25, g.ry * 0.2, 0.6);
  } else {
    // Front: the near half of the rim, drawn over the batter.
    cairo_save(cr);
    cairo_rectangle(cr, 0, g.cy, p.w, p.h);
    cairo_clip(cr);
    shapePath(cr, s, g.cx, g.cy, g.rx, g.ry);
    setColor(cr, ink);
    cairo_set_line_width(cr, 12);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    shapePath(cr, s, g.cx, g.cy, g.rx, g.ry);
    setColor(cr, tin.lighter(0.35));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

void batterStream(Pic& p) {
  // Drawn unflipped; the game flips it. Flipped at (332, 417), the stream leaves the lip of the
  // tipped bowl (at about (320, 470)) sideways, bends down and lands in the mould at (384, 300).
  // Frames 1 and 2 are the first third and two thirds of the fall.
  cairo_t* cr = p.cr;
  const int f = p.res.var("f"), k = p.res.var("k");
  const Color b = batterColor(f);
  const double topX = 94, topY = 70, botX = 28, botY = 247;
  const double endY = topY + (botY - topY) * (k == 1 ? 0.35 : k == 2 ? 0.7 : 1.0);
  auto xAt = [&](double y) {
    const double t = (y - topY) / (botY - topY);
    return topX + (botX - topX) * (1 - (1 - t) * (1 - t));
  };
  std::vector<Point> left, right;
  for (double y = topY; y <= endY; y += 6) {
    const double t = (y - topY) / (botY - topY);
    const double half = 15 - 7 * t + 2 * std::sin(y * 0.08 + k);
    left.push_back({xAt(y) - half, y});
    right.push_back({xAt(y) + half, y});
  }
  // Rounded where it pours over the lip, and at its falling end.
  std::vector<Point> pts{{xAt(topY) + 4, topY - 12}};
  pts.insert(pts.end(), left.begin(), left.end());
  pts.push_back({xAt(endY), endY + 10});
  for (auto it = right.rbegin(); it != right.rend(); ++it) pts.push_back(*it);
  smoothClosed(cr, pts, 0.6);
  paintGradient(cr, b.lighter(0.25), b, b.darker(0.35), 3);
  if (k == 3) {
    ellipse(cr, botX, botY, 30, 9);
    paintGradient(cr, b.lighter(0.2), b.darker(0.05), b.darker(0.35), 3);
  }
  cairo_move_to(cr, xAt(topY + 6) - 5, topY + 6);
  for (double y = topY + 6; y < endY - 10; y += 8) cairo_line_to(cr, xAt(y) - 5, y);
  setColor(cr, Color{1, 1, 1, 0.5});
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

}  // namespace

void addMouldPictures(RecipeBook& b) {
  b.pictures["shape_tile"] = shapeTile;
  b.pictures["mould"] = mould;
  b.pictures["batter_stream"] = batterStream;
}

}  // namespace assetgen
