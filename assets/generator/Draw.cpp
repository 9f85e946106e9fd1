/*
 * Wraps cairo in a small set of drawing steps. The shape functions only add closed outlines to the
 * current path, and the paint functions then fill that path, optionally stroke it, and leave it
 * empty, so shapes come first and several of them can share one paint call. The light and shadow
 * functions paint at once and expect no pending path, since their fill would take it in as well.
 * Text is measured, shrunk if needed and drawn as a path, and the random generator repeats its
 * sequence for the same seed.
 */
#include "Draw.hpp"

#include <algorithm>
#include <cmath>

#include "Words.hpp"

namespace assetgen {

Color Color::hex(std::uint32_t rgb, double alpha) {
  // Takes 0xRRGGBB and ignores higher bits: 0xff922b gives 255/255 = 1, 146/255 = 0.573 and 43/255
  // = 0.169.
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Alpha is blended too, which is why lighter and darker pass their own alpha in the target colour
// to keep it unchanged. `t` is not clamped.
Color Color::mix(Color o, double t) const {
  return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Color Color::lighter(double t) const { return mix({1, 1, 1, a}, t); }
Color Color::darker(double t) const { return mix({0, 0, 0, a}, t); }
Color Color::withAlpha(double alpha) const { return {r, g, b, alpha}; }

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

Color outlineOf(Color fill) {
  // Darken and saturate a little so outlines read as coloured ink, never grey.
  Color d = fill.darker(0.55);
  // Forced opaque, so a translucent fill still gets a solid outline.
  return d.withAlpha(1.0);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Caps the radius at half the shorter side so the corner arcs cannot overlap: a 300 x 60 box
  // with r = 40 uses 30 and becomes a pill.
  r = std::min({r, w / 2, h / 2});
  // Without a new subpath, cairo_arc would draw a line from the previous current point to the
  // first corner.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero scale would make the matrix singular and put the whole cairo context into an error
  // state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  // Restores the matrix but keeps the path, so a later stroke has an even width rather than one
  // stretched by rx and ry.
  cairo_restore(cr);
}

void polygon(cairo_t* cr, const std::vector<Point>& pts) {
  if (pts.empty()) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  cairo_close_path(cr);
}

void smoothClosed(cairo_t* cr, const std::vector<Point>& p, double tension) {
  const size_t n = p.size();
  if (n < 3) {
    polygon(cr, p);
    return;
  }
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p[0].x, p[0].y);
  // Catmull-Rom curve written as Béziers: each handle runs parallel to the line between a point's
  // two neighbours. Tension 1 is the standard curve, and larger values bulge more.
  const double k = tension / 6.0;
  for (size_t i = 0; i < n; ++i) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0.
    const Point& p0 = p[(i + n - 1) % n];
    const Point& p1 = p[i];
    const Point& p2 = p[(i + 1) % n];
    const Point& p3 = p[(i + 2) % n];
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) * k, p1.y + (p2.y - p0.y) * k,
                   p2.x - (p3.x - p1.x) * k, p2.y - (p3.y - p1.y) * k, p2.x, p2.y);
  }
  cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
          double rotationDeg, double roundness) {
  std::vector<Point> pts;
  // Minus a quarter turn puts the first outer point at the top. Five points make ten corners 36
  // degrees apart, outer and inner in turn.
  const double rot = rotationDeg * M_PI / 180.0 - M_PI / 2;
  for (int i = 0; i < points * 2; ++i) {
    const double r = (i % 2 == 0) ? rOuter : rInner;
    const double a = rot + i * M_PI / points;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  if (roundness <= 0) {
    polygon(cr, pts);
  } else {
    smoothClosed(cr, pts, roundness);
  }
}

void heart(cairo_t* cr, double cx, double cy, double w, double h) {
  // The classic parametric heart, sampled densely; its bounding box is w x h centred on (cx, cy).
  std::vector<Point> pts;
  const int n = 120;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n;
    const double x = 16 * std::pow(std::sin(t), 3);
    // At t = pi y is -17, which puts the tip at cy + h/2; at t = 0 it is 5, the notch between the
    // lobes.
    const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    // x in [-16, 16], y in [-17, 12]: centre and normalise.
    pts.push_back({cx + x / 32.0 * w, cy - (y + 2.5) / 29.0 * h});
  }
  polygon(cr, pts);
}

void paintGradient(cairo_t* cr, Color top, Color bottom, Color outline, double lineWidth) {
  double x1, y1, x2, y2;
  // The gradient spans the height of the whole pending path, so shapes painted together share one
  // run from top to bottom.
  cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, y1, 0, y2);
  cairo_pattern_add_color_stop_rgba(pat, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(pat, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, pat);
  cairo_fill_preserve(cr);
  // Drops only this function's reference; the context holds its own while the pattern is its
  // source.
  cairo_pattern_destroy(pat);
  if (lineWidth > 0) {
    setColor(cr, outline);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else {
    // The fill kept the path for a possible stroke, so it must be cleared here or it would join
    // the next shape.
    cairo_new_path(cr);
  }
}

void paintGlossy(cairo_t* cr, Color base, double lineWidth) {
  paintGradient(cr, base.lighter(0.28), base.darker(0.08), outlineOf(base), lineWidth);
}

void paintFlat(cairo_t* cr, Color fill, Color outline, double lineWidth) {
  setColor(cr, fill);
  if (lineWidth > 0) {
    cairo_fill_preserve(cr);
    setColor(cr, outline);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // The inner circle is set off towards the upper left, so the highlight is brightest there and
  // fades to nothing at the rim. Scaling the unit circle makes rx and ry its half sizes, so
  // neither may be zero.
  cairo_pattern_t* pat = cairo_pattern_create_radial(-0.2, -0.2, 0.1, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
  cairo_set_source(cr, pat);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  cairo_restore(cr);
}

void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* pat = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(pat, 0, 0.15, 0.1, 0.05, alpha);
  // Still 70 percent of full strength at 0.6 of the radius, which gives a dense core and a soft
  // edge.
  cairo_pattern_add_color_stop_rgba(pat, 0.6, 0.15, 0.1, 0.05, alpha * 0.7);
  cairo_pattern_add_color_stop_rgba(pat, 1, 0.15, 0.1, 0.05, 0);
  cairo_set_source(cr, pat);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  cairo_restore(cr);
}

void glow(cairo_t* cr, double cx, double cy, double radius, Color c) {
  cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, c.a);
  // Keeps the same colour at zero alpha, so the glow fades out without shifting hue.
  cairo_pattern_add_color_stop_rgba(pat, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, pat);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
}

void useFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  // With hinting off, glyphs and their metrics scale evenly with the size; fittedText and label
  // rely on that when they shrink text by a ratio.
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(opts, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_set_font_options(cr, opts);
  cairo_font_options_destroy(opts);
}

void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color fill,
           Color outline, double outlineWidth, double maxWidth) {
  cairo_save(cr);
  useFont(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  if (maxWidth > 0 && ext.width > maxWidth) {
    // Ink 300 wide with maxWidth 240 scales by 0.8, so size 50 becomes 40 and outline 5 becomes 4.
    // Both lines need the old extents, so measuring again comes after them. The outline itself is
    // not counted in the width.
    size *= maxWidth / ext.width;
    outlineWidth *= maxWidth / ext.width;
    useFont(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
  }
  // Centres the ink, not the advance box. With width 80, x_bearing 4 and cx 200 the text starts at
  // 156, and its ink covers 160 to 240.
  cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
  cairo_text_path(cr, text.c_str());
  noteText(cr, text, size, outlineWidth);
  if (outlineWidth > 0) {
    setColor(cr, outline);
    // Doubled because the stroke is centred on the glyph edge and the fill, drawn afterwards,
    // covers the inner half.
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A zero state would stay zero through every xorshift step, so a zero seed is replaced by a fixed
// constant.
Rng::Rng(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

std::uint32_t Rng::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return static_cast<std::uint32_t>(state_ >> 16);
}

// Divides by 2^32, so the result is at least 0 and always below 1.
double Rng::uniform() { return next() / 4294967296.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
// `n` must be positive, as zero would divide by zero; the result lies in 0..n-1.
int Rng::pick(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

std::uint64_t seedOf(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  // Reading bytes as unsigned gives the same seed whether or not plain char is signed on the
  // platform.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace assetgen
