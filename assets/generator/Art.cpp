/*
 * Draws picture parts onto a caller's cairo context: mounds, bowls, shape outlines with their
 * walls, fruits, lettering, a cupcake and a window frame. A piece is built by tracing a path and
 * painting it, from back to front, so the order of the calls decides what covers what.
 * shapeOutline is the one source of geometry for shapePath, extrudedWalls and clipToExtrusion, so
 * a face, its walls and their clip line up when they get the same numbers. Scattered detail comes
 * from generators created and seeded inside the call, so it does not depend on what was drawn
 * before.
 */
#include "Art.hpp"

#include <algorithm>
#include <cmath>

#include "Words.hpp"

namespace assetgen {

// ------------------------------------------------------------------ heaps
void heap(cairo_t* cr, double x, double y, double w, double h, const std::string& kind, std::uint64_t seed) {
  // Wheat keeps this first colour, and so does a kind that matches none of the names below; such a
  // kind also gets the pale ink and the dimples.
  Color base = Color::hex(0xf2c14e);
  if (kind == "flour") base = Color::hex(0xfbfbf6);
  if (kind == "powder") base = Color::hex(0xfff3bf);
  if (kind == "sugar") base = Color::hex(0xffffff);
  if (kind == "cream") base = Color::hex(0xfff5fa);
  const Color ink = kind == "wheat" ? Color::hex(0x9c6b10) : Color::hex(0xb9a99a);
  const double lw = std::max(2.0, h * 0.05);
  // A mound: flat bottom, round top, a little lumpy.
  Rng rng(seed);
  // The same points are used twice, to paint the mound and to clip its texture, so the lumps must
  // be drawn from the generator once and kept.
  std::vector<Point> pts;
  const int n = 14;
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;          // left to right over the top
    // The angle runs from pi down to 0, so the points go from the left end over the top to the
    // right end.
    const double a = M_PI * (1 - t);
    // The two end points get no bump and take no number from the generator. Adding a draw here
    // would shift the grains below as well, since they continue the same sequence.
    const double bump = (i == 0 || i == n) ? 0 : rng.range(-0.05, 0.05);
    // Subtracting the sine lifts the point, as y grows downwards. Without a bump the peak is at
    // 0.82 - 0.72 = 0.10 of the height; the largest bump, 0.05, raises it to about 0.064, still
    // inside the box.
    pts.push_back({x + w / 2 + std::cos(a) * (w / 2 - lw), y + h * 0.82 - std::sin(a) * (h * 0.72) * (1 + bump)});
  }
  pts.push_back({x + w * 0.8, y + h - lw});
  pts.push_back({x + w * 0.2, y + h - lw});
  smoothClosed(cr, pts, 0.8);
  paintGradient(cr, base.lighter(0.3), base.darker(kind == "wheat" ? 0.12 : 0.08), ink, lw);
  // Texture: grains for wheat, sparkles for sugar, soft dimples otherwise.
  cairo_save(cr);
  // The texture positions are picked over the whole box, corners included, so the mound is traced
  // again as a clip to cut off what falls outside it. The clip lasts until the matching restore,
  // before the gloss is drawn.
  smoothClosed(cr, pts, 0.8);
  cairo_clip(cr);
  // The number of marks follows the area, so the density stays the same at different sizes: a box
  // of 300 by 150 gets 500 grains of wheat or 281 marks of another kind.
  const int count = static_cast<int>(w * h / (kind == "wheat" ? 90 : 160));
  for (int k = 0; k < count; ++k) {
    const double gx = rng.range(x, x + w), gy = rng.range(y, y + h);
    if (kind == "wheat") {
      // The rotation applies while the grain is traced. A cairo path is not part of the saved
      // state, so it survives the restore and is filled afterwards in page coordinates.
      cairo_save(cr);
      cairo_translate(cr, gx, gy);
      cairo_rotate(cr, rng.range(0, M_PI));
      ellipse(cr, 0, 0, std::max(2.0, w * 0.03), std::max(1.2, w * 0.017));
      cairo_restore(cr);
      setColor(cr, (k % 3 ? Color::hex(0xe0a526) : Color::hex(0xffe08a)));
      cairo_fill(cr);
    } else if (kind == "sugar") {
      cairo_rectangle(cr, gx, gy, 2.5, 2.5);
      setColor(cr, k % 2 ? Color::hex(0xd0ebff) : Color::hex(0xe9ecef));
      cairo_fill(cr);
    } else {
      ellipse(cr, gx, gy, std::max(1.5, w * 0.02), std::max(1.0, w * 0.012));
      setColor(cr, base.darker(0.07).withAlpha(0.6));
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
  gloss(cr, x + w * 0.38, y + h * 0.32, w * 0.18, h * 0.14, 0.7);
}

// ------------------------------------------------------------------ bowls
namespace {
// Measurements shared by both halves of a bowl. The caller must pass the same w, h and rimY to
// bowlBack and bowlFront, or the two rims will not meet.
struct BowlGeom {
  double cx, rimY, rx, ry, footY, footRx;
};
BowlGeom bowlGeom(double w, double h, double rimY) {
  // The 6 pixels leave room for the outline at the sides. With w = 400, rx is 194, ry about 43 and
  // footRx about 81.
  const double rx = w / 2 - 6;
  return {w / 2, rimY, rx, rx * 0.22, h - 8, rx * 0.42};
}
}  // namespace

void bowlBack(cairo_t* cr, double w, double h, double rimY, Color c) {
  const BowlGeom g = bowlGeom(w, h, rimY);
  const double lw = std::max(3.0, w * 0.016);
  // Inside of the bowl: the rim ellipse, darker towards the far wall.
  ellipse(cr, g.cx, g.rimY, g.rx, g.ry);
  paintGradient(cr, c.darker(0.25), c.darker(0.05), outlineOf(c), lw);
  // The shade is moved down by a quarter of ry but is only 0.7 ry high, so its lowest point is at
  // 0.95 ry and it stays inside the rim.
  ellipse(cr, g.cx, g.rimY + g.ry * 0.25, g.rx * 0.86, g.ry * 0.7);
  setColor(cr, c.darker(0.3).withAlpha(0.35));
  cairo_fill(cr);
}

// Must be drawn after the bowl's contents. The top edge of the body is the near half of the rim,
// so the body hides whatever hangs below that curve while the opening above it stays visible.
void bowlFront(cairo_t* cr, double w, double h, double rimY, Color c) {
  const BowlGeom g = bowlGeom(w, h, rimY);
  const double lw = std::max(3.0, w * 0.016);
  const Color ink = outlineOf(c);
  // Foot.
  ellipse(cr, g.cx, g.footY - 4, g.footRx, std::max(4.0, g.ry * 0.35));
  paintGlossy(cr, c.darker(0.1), lw);
  // Body: the near half of the rim, then down to the foot.
  cairo_new_path(cr);
  // The unit circle is scaled into the rim ellipse, then the scale is undone before painting. The
  // path keeps its shape, but the pen is no longer stretched, so the outline has an even width.
  cairo_save(cr);
  cairo_translate(cr, g.cx, g.rimY);
  cairo_scale(cr, g.rx, g.ry);
  // Going from pi down to 0 passes pi / 2, which points down the page, so this is the near half of
  // the rim, traced from left to right. The curves that follow continue from its right end.
  cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
  cairo_restore(cr);
  cairo_curve_to(cr, g.cx + g.rx, g.rimY + (g.footY - g.rimY) * 0.55, g.cx + g.footRx * 1.4, g.footY - 6,
                 g.cx + g.footRx, g.footY - 6);
  cairo_line_to(cr, g.cx - g.footRx, g.footY - 6);
  cairo_curve_to(cr, g.cx - g.footRx * 1.4, g.footY - 6, g.cx - g.rx, g.rimY + (g.footY - g.rimY) * 0.55,
                 g.cx - g.rx, g.rimY);
  cairo_close_path(cr);
  // Bottom of the rim arc is at rimY + ry; the body's path starts at the rim's ends.
  paintGradient(cr, c.lighter(0.3), c.darker(0.12), ink, lw);
  // A band of dots round the belly, and the near lip.
  for (int i = -3; i <= 3; ++i) {
    // t runs from -0.857 to 0.857, which puts the outer dots at about 0.67 rx from the centre.
    // They are also narrowed to 70 per cent of the middle dot's width, as if turning away round
    // the side.
    const double t = i / 3.5;
    const double bx = g.cx + t * g.rx * 0.78;
    const double by = g.rimY + g.ry + (g.footY - g.rimY - g.ry) * 0.38 - (1 - t * t) * g.ry * 0.3;
    ellipse(cr, bx, by, w * 0.022 * (1 - std::abs(t) * 0.35), w * 0.022);
    setColor(cr, Color{1, 1, 1, 0.75});
    cairo_fill(cr);
  }
  // The near rim is traced a second time as an open arc, because stroking the closed body would
  // also draw its sides and base. It comes last to lie over the body's own outline.
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, g.cx, g.rimY);
  cairo_scale(cr, g.rx, g.ry);
  cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
  cairo_restore(cr);
  setColor(cr, c.lighter(0.55));
  cairo_set_line_width(cr, lw * 1.6);
  cairo_stroke(cr);
  gloss(cr, g.cx - g.rx * 0.5, g.rimY + (g.footY - g.rimY) * 0.45, g.rx * 0.18, (g.footY - g.rimY) * 0.22, 0.55);
}

// ------------------------------------------------------------------ shapes
std::vector<Point> shapeOutline(int shape, double cx, double cy, double rx, double ry) {
  std::vector<Point> raw;
  const int n = 240;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n;
    double x = 0, y = 0;
    switch (shape) {
      case 2: {  // heart, lobes at the back (top), point towards the viewer
        x = 16 * std::pow(std::sin(t), 3);
        // The formula has y growing upwards, so it is negated for cairo. At t = pi this gives 17,
        // the lowest point, which is the tip.
        y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
        break;
      }
      case 3:  // five-point star, corners rounded below
        x = std::cos(t);
        y = std::sin(t);
        break;
      case 4: {  // rounded square (superellipse)
        const double c = std::cos(t), s = std::sin(t);
        const double e = 2.0 / 6.0;
        // The sign is put back separately because pow of a negative base with a fractional
        // exponent is not a number. The exponent 1/3 pushes points outwards: at 45 degrees 0.707
        // becomes 0.891, which fills out the corners.
        x = (c >= 0 ? 1 : -1) * std::pow(std::abs(c), e);
        y = (s >= 0 ? 1 : -1) * std::pow(std::abs(s), e);
        break;
      }
      case 5: {  // five round petals
        // The absolute cosine repeats every 2 pi / 5, which gives five petals, with the radius
        // going between 0.62 and 1. The shift by pi / 2 puts the middle of one petal straight up,
        // and the power 0.6 makes the petals broad with narrow notches.
        const double r = 0.62 + 0.38 * std::pow(std::abs(std::cos(2.5 * (t + M_PI / 2))), 0.6);
        x = r * std::cos(t);
        y = r * std::sin(t);
        break;
      }
      case 6: {  // hexagon, flat top and bottom
        const double seg = M_PI / 3;
        const double local = std::fmod(t, seg) - seg / 2;
        const double r = std::cos(seg / 2) / std::cos(local);
        x = r * std::cos(t);
        y = r * std::sin(t);
        break;
      }
      case 7: {  // bear: a round head with two ears at the back
        struct Circle {
          double x, y, r;
        };
        const Circle cs[] = {{0, 0.12, 0.8}, {-0.6, -0.55, 0.32}, {0.6, -0.55, 0.32}};
        const double dx = std::cos(t), dy = std::sin(t);
        // The outline is the farthest point on a ray from the origin that lies on one of the
        // circles. The origin is inside the head, so there is a hit in every direction. Straight
        // up, the ray leaves the head at -0.12 + 0.8 = 0.68; through the centre of an ear it
        // reaches about 0.81 + 0.32 = 1.13.
        double best = 0;
        for (const auto& c : cs) {
          // Farthest intersection of the ray from the origin with the circle.
          const double b = dx * c.x + dy * c.y;
          const double disc = b * b - (c.x * c.x + c.y * c.y - c.r * c.r);
          if (disc >= 0) best = std::max(best, b + std::sqrt(disc));
        }
        x = best * dx;
        y = best * dy;
        break;
      }
      default: {  // 1: round
        x = std::cos(t);
        y = std::sin(t);
      }
    }
    raw.push_back({x, y});
  }
  if (shape == 3 || shape == 6) {
    // Polygons with rounded corners: the vertices, then Chaikin corner cutting.
    raw.clear();
    const int corners = shape == 3 ? 10 : 6;
    for (int i = 0; i < corners; ++i) {
      // The first star corner points straight up, and the odd corners at half radius form the
      // notches. The hexagon is turned by 30 degrees, so its corners start at -60 degrees and its
      // top and bottom are flat.
      const double a = -M_PI / 2 + 2 * M_PI * i / corners + (shape == 6 ? M_PI / 6 : 0);
      const double r = (shape == 3 && i % 2) ? 0.5 : 1.0;
      raw.push_back({r * std::cos(a), r * std::sin(a)});
    }
    // A pass replaces each corner by two points on the edge that follows it, so the count doubles:
    // 10 corners become 160 points and 6 become 96. The modulo joins the last corner to the first.
    // A larger q cuts more off the corners.
    for (int pass = 0; pass < 4; ++pass) {
      std::vector<Point> next;
      for (size_t i = 0; i < raw.size(); ++i) {
        const Point a = raw[i], b = raw[(i + 1) % raw.size()];
        const double q = shape == 3 ? 0.22 : 0.18;
        next.push_back({a.x + (b.x - a.x) * q, a.y + (b.y - a.y) * q});
        next.push_back({a.x + (b.x - a.x) * (1 - q), a.y + (b.y - a.y) * (1 - q)});
      }
      raw = next;
    }
  }
  // Bounds are measured after the rounding, which pulls the corners inwards. Stretching them to
  // the full box makes a shape reach exactly rx and ry whatever its formula's units: the heart's
  // tip, at y = 17 in the formula, lands on cy + ry. This also means (cx, cy) is the middle of the
  // box, not the formula's origin.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const auto& p : raw) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  std::vector<Point> out;
  out.reserve(raw.size());
  for (const auto& p : raw)
    out.push_back({cx + ((p.x - x0) / (x1 - x0) * 2 - 1) * rx, cy + ((p.y - y0) / (y1 - y0) * 2 - 1) * ry});
  return out;
}

void shapePath(cairo_t* cr, int shape, double cx, double cy, double rx, double ry) {
  polygon(cr, shapeOutline(shape, cx, cy, rx, ry));
}

namespace {
// Sweeps the outline downwards as a stack of closed copies 1.5 pixels apart, added to the current
// path. The last copy can fall short of the end: from 0 to 4 gives 0, 1.5 and 3. The small
// tolerance keeps a copy that should land exactly on the end. If from is greater than to, nothing
// is added. The outline must not be empty.
void stackedCopies(cairo_t* cr, const std::vector<Point>& outline, double from, double to) {
  const double step = 1.5;
  for (double d = from; d <= to + 1e-9; d += step) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, outline[0].x, outline[0].y + d);
    for (size_t i = 1; i < outline.size(); ++i) cairo_line_to(cr, outline[i].x, outline[i].y + d);
    cairo_close_path(cr);
  }
}
}  // namespace

void extrudedWalls(cairo_t* cr, int shape, double cx, double cy, double rx, double ry, double depth,
                   const std::vector<Band>& bands, Color ink, double lineWidth) {
  const auto outline = shapeOutline(shape, cx, cy, rx, ry);
  cairo_save(cr);
  // The copies overlap and run in the same direction, so the winding rule merges them into one
  // solid area. The even-odd rule would leave stripes where they overlap.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // The outline first, as a thick stroke of every copy; the fills then cover the inner strokes.
  stackedCopies(cr, outline, 0, depth);
  setColor(cr, ink);
  // Half of a stroke lies inside the outline and is hidden by the bands, so the width is doubled
  // to leave lineWidth showing outside. A stretch of wall that no band covers keeps the ink
  // visible.
  cairo_set_line_width(cr, lineWidth * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // Bands from the bottom up, so each higher band covers the one below it.
  for (auto it = bands.rbegin(); it != bands.rend(); ++it) {
    // Limits the band to the wall. One that starts below the depth yields no copies and paints
    // nothing.
    stackedCopies(cr, outline, std::max(0.0, it->from), std::min(depth, it->to));
    cairo_pattern_t* pat = cairo_pattern_create_linear(cx - rx, 0, cx + rx, 0);
    // The gradient runs across the width: a brownish tone at both edges and the lightest point at
    // 0.35, left of the middle, so the wall looks rounded and lit from the left.
    const Color a = it->color.mix(Color::hex(0x8a5a44, it->color.a), 0.16), b = it->color.lighter(0.18);
    cairo_pattern_add_color_stop_rgba(pat, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(pat, 0.35, b.r, b.g, b.b, b.a);
    cairo_pattern_add_color_stop_rgba(pat, 1, a.r, a.g, a.b, a.a);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
  }
  cairo_restore(cr);
}

// Leaves the clip and the fill rule set on the context, because the caller draws under them. The
// caller has to save before this call and restore afterwards.
void clipToExtrusion(cairo_t* cr, int shape, double cx, double cy, double rx, double ry, double depth) {
  const auto outline = shapeOutline(shape, cx, cy, rx, ry);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  stackedCopies(cr, outline, 0, depth);
  cairo_clip(cr);
}

Color shapeColor(int shape) {
  static const std::uint32_t c[] = {0xff6b6b, 0xf06595, 0xfcc419, 0x4dabf7, 0xcc5de8, 0x20c997, 0xff922b};
  // The number is clamped before it becomes an index, so 0 takes the first colour and 9 the last.
  return Color::hex(c[(std::clamp(shape, 1, 7) - 1)]);
}

// ------------------------------------------------------------------ fruits
Color fruitColor(int f) {
  static const std::uint32_t c[] = {0xf03e3e, 0x74c043, 0xff922b, 0x37b24d, 0xffd43b};
  // Clamped like the shapes, and the two tables below work the same way: 0 takes the first entry
  // and 6 the fifth. fruitIcon and fruitBit choose differently, drawing their default case for
  // numbers outside 1 to 4.
  return Color::hex(c[std::clamp(f, 1, 5) - 1]);
}
Color fruitFlesh(int f) {
  static const std::uint32_t c[] = {0xff8787, 0xfff3bf, 0xffa94d, 0xff6b6b, 0xfff9db};
  return Color::hex(c[std::clamp(f, 1, 5) - 1]);
}
Color batterColor(int f) {
  static const std::uint32_t c[] = {0xffc2d9, 0xd8f5a2, 0xffc078, 0xff7070, 0xffe066};
  return Color::hex(c[std::clamp(f, 1, 5) - 1]);
}

namespace {
void leaf(cairo_t* cr, double x, double y, double len, double angle, Color c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, len * 0.3, -len * 0.35, len * 0.8, -len * 0.3, len, 0);
  cairo_curve_to(cr, len * 0.8, len * 0.3, len * 0.3, len * 0.35, 0, 0);
  cairo_close_path(cr);
  // The rotation is undone before painting, so the leaf's path is turned but the paint is applied
  // in the caller's own coordinates.
  cairo_restore(cr);
  paintGlossy(cr, c, std::max(1.5, len * 0.06));
}
}  // namespace

// Coordinates are fractions of s about the centre, so the icon scales as a whole; the line width
// alone has a floor of 2 pixels, which keeps small icons outlined.
void fruitIcon(cairo_t* cr, int f, double cx, double cy, double s) {
  const double lw = std::max(2.0, s * 0.035);
  switch (f) {
    case 1: {  // strawberry
      cairo_move_to(cr, cx, cy + 0.46 * s);
      cairo_curve_to(cr, cx - 0.3 * s, cy + 0.3 * s, cx - 0.44 * s, cy - 0.05 * s, cx - 0.36 * s, cy - 0.24 * s);
      cairo_curve_to(cr, cx - 0.26 * s, cy - 0.42 * s, cx + 0.26 * s, cy - 0.42 * s, cx + 0.36 * s, cy - 0.24 * s);
      cairo_curve_to(cr, cx + 0.44 * s, cy - 0.05 * s, cx + 0.3 * s, cy + 0.3 * s, cx, cy + 0.46 * s);
      cairo_close_path(cr);
      paintGlossy(cr, fruitColor(1), lw);
      for (int j = 0; j < 4; ++j)
        for (int i = -2; i <= 2; ++i) {
          const double yy = cy - 0.18 * s + j * 0.15 * s;
          const double span = 0.3 * s * (1 - j * 0.2);
          const double xx = cx + i * span / 2.4 + (j % 2) * 0.05 * s;
          // Rows get narrower towards the tip and odd rows are shifted sideways, which can push a
          // seed off the fruit. In row 1 the span is 0.24 s and the rightmost seed would be at
          // 0.25 s, so it is skipped.
          if (std::abs(xx - cx) > span) continue;
          ellipse(cr, xx, yy, 0.022 * s, 0.032 * s);
          setColor(cr, Color::hex(0xffe066));
          cairo_fill(cr);
        }
      // Five leaves fan out from one point, 0.55 radians apart, up to 1.1 radians either side of
      // straight up.
      for (int k = -2; k <= 2; ++k) leaf(cr, cx, cy - 0.33 * s, 0.22 * s, -M_PI / 2 + k * 0.55, Color::hex(0x40c057));
      gloss(cr, cx - 0.18 * s, cy - 0.12 * s, 0.08 * s, 0.12 * s, 0.6);
      break;
    }
    case 2: {  // apple
      cairo_move_to(cr, cx, cy - 0.28 * s);
      cairo_curve_to(cr, cx + 0.2 * s, cy - 0.42 * s, cx + 0.46 * s, cy - 0.34 * s, cx + 0.44 * s, cy);
      cairo_curve_to(cr, cx + 0.42 * s, cy + 0.3 * s, cx + 0.2 * s, cy + 0.46 * s, cx, cy + 0.4 * s);
      cairo_curve_to(cr, cx - 0.2 * s, cy + 0.46 * s, cx - 0.42 * s, cy + 0.3 * s, cx - 0.44 * s, cy);
      cairo_curve_to(cr, cx - 0.46 * s, cy - 0.34 * s, cx - 0.2 * s, cy - 0.42 * s, cx, cy - 0.28 * s);
      cairo_close_path(cr);
      paintGlossy(cr, fruitColor(2), lw);
      cairo_move_to(cr, cx, cy - 0.26 * s);
      cairo_curve_to(cr, cx, cy - 0.38 * s, cx + 0.04 * s, cy - 0.44 * s, cx + 0.08 * s, cy - 0.48 * s);
      setColor(cr, Color::hex(0x8b5a2b));
      cairo_set_line_width(cr, 0.05 * s);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      leaf(cr, cx + 0.05 * s, cy - 0.38 * s, 0.24 * s, -0.35, Color::hex(0x2f9e44));
      gloss(cr, cx - 0.2 * s, cy - 0.08 * s, 0.1 * s, 0.14 * s, 0.65);
      break;
    }
    case 3: {  // orange
      ellipse(cr, cx, cy + 0.03 * s, 0.42 * s, 0.42 * s);
      paintGlossy(cr, fruitColor(3), lw);
      // A fixed seed gives the orange the same pores each time it is drawn. They stay within 0.36
      // s of the centre, clear of the edge at 0.42 s.
      Rng rng(seedOf("orange"));
      for (int k = 0; k < 22; ++k) {
        const double a = rng.range(0, 2 * M_PI), r = rng.range(0, 0.36 * s);
        ellipse(cr, cx + std::cos(a) * r, cy + 0.03 * s + std::sin(a) * r, 0.015 * s, 0.015 * s);
        setColor(cr, fruitColor(3).darker(0.15));
        cairo_fill(cr);
      }
      leaf(cr, cx + 0.02 * s, cy - 0.38 * s, 0.22 * s, -0.5, Color::hex(0x37b24d));
      ellipse(cr, cx, cy - 0.38 * s, 0.04 * s, 0.03 * s);
      setColor(cr, Color::hex(0x5c940d));
      cairo_fill(cr);
      gloss(cr, cx - 0.16 * s, cy - 0.12 * s, 0.12 * s, 0.1 * s, 0.6);
      break;
    }
    case 4: {  // watermelon slice
      // Starting a new subpath drops the current point; otherwise cairo would join it to the start
      // of the arc with a line. The arc goes through the bottom, and closing it makes the flat
      // upper edge.
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, cx, cy - 0.2 * s, 0.46 * s, M_PI, 0);
      cairo_close_path(cr);
      paintGlossy(cr, Color::hex(0x2b8a3e), lw);
      cairo_new_sub_path(cr);
      // The inner half discs are centred 0.03 s lower than the rind, so a strip of green also
      // shows along the flat edge.
      cairo_arc_negative(cr, cx, cy - 0.17 * s, 0.38 * s, M_PI, 0);
      cairo_close_path(cr);
      paintFlat(cr, Color::hex(0xf8f9fa), Color{}, 0);
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, cx, cy - 0.17 * s, 0.33 * s, M_PI, 0);
      cairo_close_path(cr);
      paintGradient(cr, Color::hex(0xff6b6b), Color::hex(0xff8787), Color{}, 0);
      for (int i = -2; i <= 2; ++i) {
        const double a = M_PI / 2 + i * 0.4;
        ellipse(cr, cx + std::cos(a) * 0.2 * s, cy - 0.17 * s + std::sin(a) * 0.18 * s - 0.02 * s, 0.025 * s, 0.04 * s);
        setColor(cr, Color::hex(0x212529));
        cairo_fill(cr);
      }
      break;
    }
    default: {  // banana
      cairo_move_to(cr, cx - 0.44 * s, cy - 0.2 * s);
      cairo_curve_to(cr, cx - 0.3 * s, cy + 0.34 * s, cx + 0.3 * s, cy + 0.34 * s, cx + 0.44 * s, cy - 0.22 * s);
      cairo_curve_to(cr, cx + 0.24 * s, cy + 0.08 * s, cx - 0.24 * s, cy + 0.08 * s, cx - 0.44 * s, cy - 0.2 * s);
      cairo_close_path(cr);
      paintGlossy(cr, fruitColor(5), lw);
      ellipse(cr, cx - 0.43 * s, cy - 0.21 * s, 0.04 * s, 0.04 * s);
      ellipse(cr, cx + 0.44 * s, cy - 0.22 * s, 0.035 * s, 0.05 * s);
      setColor(cr, Color::hex(0x6b4226));
      cairo_fill(cr);
      gloss(cr, cx - 0.05 * s, cy + 0.14 * s, 0.2 * s, 0.04 * s, 0.55);
    }
  }
}

void fruitBit(cairo_t* cr, int f, double cx, double cy, double s, double rotation) {
  // The piece is drawn about the origin, and the translation and rotation place it. There is no
  // scaling, so sizes and line widths stay in pixels.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rotation);
  const double lw = std::max(1.5, s * 0.05);
  switch (f) {
    case 1:  // strawberry half: red heart with a pale centre
      heart(cr, 0, 0, s * 0.9, s * 0.85);
      paintGlossy(cr, fruitColor(1), lw);
      heart(cr, 0, s * 0.02, s * 0.5, s * 0.45);
      paintFlat(cr, Color::hex(0xffc9c9), Color{}, 0);
      break;
    case 2:  // apple chunk: pale wedge with green skin
      roundedRect(cr, -s * 0.42, -s * 0.3, s * 0.84, s * 0.6, s * 0.14);
      paintGlossy(cr, fruitFlesh(2), lw);
      // The skin goes over the flesh and starts 0.04 s above it, so no flesh shows along the top
      // edge.
      roundedRect(cr, -s * 0.42, -s * 0.34, s * 0.84, s * 0.14, s * 0.07);
      paintGlossy(cr, fruitColor(2), lw);
      break;
    case 3:  // orange wheel
      ellipse(cr, 0, 0, s * 0.45, s * 0.45);
      paintGlossy(cr, fruitColor(3), lw);
      ellipse(cr, 0, 0, s * 0.36, s * 0.36);
      paintFlat(cr, Color::hex(0xffd8a8), Color{}, 0);
      for (int k = 0; k < 8; ++k) {
        // Segments are 45 degrees wide less 0.08 radians at either side, which leaves a pale gap
        // of 0.16 radians between neighbours. The arc is joined to the centre point by a line,
        // which makes the wedge.
        const double a0 = k * M_PI / 4 + 0.08, a1 = (k + 1) * M_PI / 4 - 0.08;
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, s * 0.31, a0, a1);
        cairo_close_path(cr);
        setColor(cr, fruitColor(3).lighter(0.1));
        cairo_fill(cr);
      }
      break;
    case 4:  // watermelon cube
      roundedRect(cr, -s * 0.4, -s * 0.4, s * 0.8, s * 0.8, s * 0.12);
      paintGlossy(cr, Color::hex(0xff6b6b), lw);
      roundedRect(cr, -s * 0.4, s * 0.22, s * 0.8, s * 0.18, s * 0.06);
      paintGlossy(cr, Color::hex(0x2f9e44), lw);
      ellipse(cr, -s * 0.1, -s * 0.08, s * 0.04, s * 0.06);
      ellipse(cr, s * 0.14, -s * 0.16, s * 0.04, s * 0.06);
      setColor(cr, Color::hex(0x212529));
      cairo_fill(cr);
      break;
    default:  // banana slice
      ellipse(cr, 0, 0, s * 0.45, s * 0.42);
      paintGlossy(cr, fruitFlesh(5), lw);
      for (int k = 0; k < 3; ++k) {
        const double a = k * 2 * M_PI / 3;
        ellipse(cr, std::cos(a) * s * 0.1, std::sin(a) * s * 0.1, s * 0.03, s * 0.03);
        setColor(cr, Color::hex(0xc9a227));
        cairo_fill(cr);
      }
  }
  cairo_restore(cr);
}

// ------------------------------------------------------------------ lettering and pieces
namespace {

// An "i" whose dot keeps clear of its stem: the font's dot sits so close that two thick
// outlines run together, so the stem is drawn dotless and the dot lifted and outlined alone.
// Placed as label() would place the whole letter (centred on its ink).
void dottedI(cairo_t* cr, double cx, double cy, double size, Color fill, Color outline, double outlineWidth) {
  cairo_save(cr);
  useFont(cr, size);
  cairo_text_extents_t whole, stem;
  cairo_text_extents(cr, "i", &whole);
  const char* dotless = "\xc4\xb1";
  cairo_text_extents(cr, dotless, &stem);
  // Centring uses the ink box of the full letter, dot included, so the stem sits where it would in
  // the normal letter.
  const double ox = cx - whole.width / 2 - whole.x_bearing, oy = cy - whole.height / 2 - whole.y_bearing;
  const double stemTop = oy + stem.y_bearing, stemMid = ox + stem.x_bearing + stem.width / 2;
  // A stroke of twice outlineWidth sticks out by outlineWidth, once from the stem and once from
  // the dot. With size 100 and outlineWidth 7 the gap is 20, of which the outlines take 14 and 6
  // stay clear.
  const double r = stem.width * 0.58, gap = outlineWidth * 2 + size * 0.06;
  cairo_move_to(cr, ox, oy);
  cairo_text_path(cr, dotless);
  cairo_new_sub_path(cr);
  cairo_arc(cr, stemMid, stemTop - gap - r, r, 0, 2 * M_PI);
  setColor(cr, outline);
  cairo_set_line_width(cr, outlineWidth * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The outline goes first and keeps the path, so the fill then covers the half of the stroke that
  // lies inside the letter.
  cairo_stroke_preserve(cr);
  setColor(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

void titleLettering(cairo_t* cr, double cx, double cy, double size) {
  const std::string word = "Tortivo";
  const Color cols[] = {Color::hex(0xff6b6b), Color::hex(0xff922b), Color::hex(0xfcc419), Color::hex(0x51cf66),
                        Color::hex(0x339af0), Color::hex(0x845ef7), Color::hex(0xf06595)};
  cairo_save(cr);
  useFont(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, word.c_str(), &ext);
  // The word is centred by its total advance, then x moves on by the advance of single letters. A
  // letter is placed by the middle of its advance, so spacing follows the font although the
  // letters are drawn one by one.
  double x = cx - ext.x_advance / 2;
  for (size_t i = 0; i < word.size(); ++i) {
    // One byte is taken as one letter, which holds for plain ASCII text; an accented letter in
    // UTF-8 would be split.
    const std::string ch(1, word[i]);
    cairo_text_extents_t ce;
    cairo_text_extents(cr, ch.c_str(), &ce);
    // Letters alternate down and up by a twentieth of the size: with size 100, 5 pixels down, then
    // 5 up.
    const double bob = (i % 2 ? -1 : 1) * size * 0.05;
    if (ch == "i") {
      dottedI(cr, x + ce.x_advance / 2, cy + bob, size, cols[i % 7].lighter(0.05), Color::hex(0x5a2a82), size * 0.07);
    } else {
      label(cr, ch, x + ce.x_advance / 2, cy + bob, size, cols[i % 7].lighter(0.05), Color::hex(0x5a2a82),
            size * 0.07);
    }
    x += ce.x_advance;
  }
  cairo_restore(cr);
}

// cy is the top edge of the paper case, not the middle of the picture: the case reaches down to cy
// + 0.56 s and the cherry's stem up to cy - 0.74 s, about 1.3 s in height.
void cupcake(cairo_t* cr, double cx, double cy, double s, Color frosting) {
  polygon(cr, {{cx - 0.5 * s, cy}, {cx + 0.5 * s, cy}, {cx + 0.36 * s, cy + 0.56 * s}, {cx - 0.36 * s, cy + 0.56 * s}});
  paintGlossy(cr, Color::hex(0x4dabf7), s * 0.03);
  for (int i = -3; i <= 3; ++i) {
    // The pleats are closer together at the bottom (0.1 s) than at the top (0.13 s), following the
    // taper of the case.
    cairo_move_to(cr, cx + i * 0.13 * s, cy + 0.04 * s);
    cairo_line_to(cr, cx + i * 0.1 * s, cy + 0.52 * s);
  }
  setColor(cr, Color{1, 1, 1, 0.5});
  cairo_set_line_width(cr, s * 0.025);
  cairo_stroke(cr);
  // Frosting tiers go from the widest to the narrowest, so an upper one overlaps the one below.
  // The stem comes before the cherry, which hides its lower end.
  ellipse(cr, cx, cy - 0.06 * s, 0.56 * s, 0.16 * s);
  paintGlossy(cr, frosting, s * 0.03);
  ellipse(cr, cx, cy - 0.24 * s, 0.42 * s, 0.14 * s);
  paintGlossy(cr, frosting, s * 0.03);
  ellipse(cr, cx, cy - 0.4 * s, 0.26 * s, 0.12 * s);
  paintGlossy(cr, frosting, s * 0.03);
  cairo_move_to(cr, cx, cy - 0.56 * s);
  cairo_curve_to(cr, cx + 0.04 * s, cy - 0.68 * s, cx + 0.12 * s, cy - 0.72 * s, cx + 0.16 * s, cy - 0.74 * s);
  setColor(cr, Color::hex(0x2b8a3e));
  cairo_set_line_width(cr, s * 0.025);
  cairo_stroke(cr);
  ellipse(cr, cx, cy - 0.54 * s, 0.1 * s, 0.1 * s);
  paintGlossy(cr, Color::hex(0xf03e3e), s * 0.025);
  gloss(cr, cx - 0.2 * s, cy - 0.3 * s, 0.1 * s, 0.05 * s, 0.6);
  Rng rng(seedOf("sprinkles"));
  const Color sp[] = {Color::hex(0xffd43b), Color::hex(0x69db7c), Color::hex(0x4dabf7), Color::hex(0xffffff)};
  for (int k = 0; k < 26; ++k) {
    // The radius is drawn evenly from 0 to 1, so sprinkles gather towards the middle of the
    // frosting. The fixed seed keeps their layout the same for each cupcake.
    const double a = rng.range(0, 2 * M_PI), rr = rng.range(0, 1);
    const double x = cx + std::cos(a) * rr * 0.45 * s, y = cy - 0.2 * s + std::sin(a) * rr * 0.16 * s;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rng.range(0, M_PI));
    roundedRect(cr, -0.025 * s, -0.008 * s, 0.05 * s, 0.016 * s, 0.008 * s);
    cairo_restore(cr);
    setColor(cr, sp[k % 4]);
    cairo_fill(cr);
  }
}

void popupWindow(cairo_t* cr, double w, double h, Color rim, const std::string& title) {
  softShadow(cr, w / 2, h / 2 + 10, w * 0.52, h * 0.52, 0.35);
  // Margins are fixed in pixels: the frame starts at 30 to leave room for the ribbon, which spans
  // 6 to 68 and straddles the top edge. The inner panel is 18 pixels further in on each side, so w
  // must exceed 52 and h 74.
  roundedRect(cr, 8, 30, w - 16, h - 38, 40);
  paintGradient(cr, rim.lighter(0.3), rim.darker(0.1), outlineOf(rim), 6);
  roundedRect(cr, 26, 48, w - 52, h - 74, 28);
  paintGradient(cr, Color::hex(0xfffdf5), Color::hex(0xfff3d6), outlineOf(rim).lighter(0.3), 3);
  if (!title.empty()) {
    roundedRect(cr, w * 0.22, 6, w * 0.56, 62, 31);
    paintGlossy(cr, rim.darker(0.05), 5);
    fitLabel(cr, title, {w / 2, 38, w * 0.5, 44}, 34, Color{1, 1, 1, 1}, outlineOf(rim), 3);
  }
}

}  // namespace assetgen
