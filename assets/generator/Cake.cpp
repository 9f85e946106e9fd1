// Stages 5 to 7: the table cake bare, creamed and coloured, toppings, candles, sprinkles,
// chocolates, fruit for the top, table cloths, the stand and the cream bowl's cream.
#include "Cake.hpp"

#include <algorithm>
#include <cmath>

#include "Art.hpp"
#include "Recipes.hpp"

namespace assetgen {

// Draws the cake pictures with cairo, from plain shape and colour numbers. Everything that belongs
// to a cake hangs on one Face, the ellipse and wall depth worked out from the picture's box:
// drawCake paints walls, then drips, then the top over them, and drawTopping places pieces on the
// same face through TopFace, which keeps them off the edge. The recipe functions read a picture's
// variables and size and call the draw functions; addCakePictures enters them in the book by name.
// Randomness comes from fixed seeds, so the order of the draws is part of each picture.
Face cakeFace(int shape, double x, double y, double w, double h) {
  // Full-size cakes: shape 1 is 148 tall with its top face centred 112 up (half height 34),
  // the others 168 tall with the face 118 up (half height 42); walls reach the bottom.
  const bool flat = shape == 1;
  const double k = h / (flat ? 148.0 : 168.0);
  const double faceUp = (flat ? 112 : 118) * k, ry = (flat ? 34 : 42) * k;
  return {x + w / 2, y + h - faceUp, w / 2 - 5 * k, ry, faceUp - ry - 3 * k};
}

// Colours count from 1 and out-of-range numbers are clamped, so 0 gives the first entry and 12 the
// last. Entry 10 is only the base for the top face, beads and outline, since drawCake replaces its
// walls with rainbow bands.
Color coatColor(int c) {
  static const std::uint32_t cols[] = {0xff8fab, 0x74c0fc, 0xffe066, 0x8ce99a, 0xd0bfff,
                                       0xa9714b, 0xffa94d, 0xff6b6b, 0x63e6be, 0xfcc2d7};
  return Color::hex(cols[(std::clamp(c, 1, 10) - 1)]);
}

namespace {

// Y runs down, so points at or below cy are the near side of the cake. Sorting by x matters: beads
// and the drip loop walk this line from left to right and measure their spacing as the gain in x.
std::vector<Point> frontHalf(const std::vector<Point>& outline, double cy) {
  std::vector<Point> out;
  for (const auto& p : outline)
    if (p.y >= cy) out.push_back(p);
  std::sort(out.begin(), out.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
  return out;
}

void beads(cairo_t* cr, const std::vector<Point>& line, double spacing, double r, double dy, Color c, Color ink) {
  // Starts far to the left so that the first point is not skipped.
  double last = -1e9;
  for (const auto& p : line) {
    // Spacing is measured in x alone, not along the curve. With spacing 16 and points at x 0, 10,
    // 17 and 30, beads land on 0 and 17; where the outline runs steeply they therefore sit further
    // apart along the edge.
    if (p.x - last < spacing) continue;
    last = p.x;
    ellipse(cr, p.x, p.y + dy, r, r * 0.85);
    paintGradient(cr, c.lighter(0.35), c, ink, std::max(1.0, r * 0.25));
  }
}

}  // namespace

void drawCake(cairo_t* cr, int shape, int fruit, Coat coat, int colour, double x, double y, double w, double h) {
  const Face f = cakeFace(shape, x, y, w, h);
  // This unit is the height over 160 and sets line widths and decoration sizes. It differs from
  // the unit inside cakeFace, which divides by 148 or 168, so the two cannot be swapped.
  const double k = h / 160.0;
  const double lw = std::max(1.5, 3.5 * k);
  const auto outline = shapeOutline(shape, f.cx, f.cy, f.rx, f.ry);
  // The seed depends on shape, fruit and colour, so the same cake comes out the same on every run.
  // Shape 2 with fruit 3 and colour 0 adds 230, for example. All random details below share this
  // one generator, so an extra draw early on shifts every later one.
  Rng rng(seedOf("cake") + static_cast<std::uint64_t>(shape * 100 + fruit * 10 + colour));
  if (coat == Coat::Bare) {
    const Color sponge = batterColor(fruit).mix(Color::hex(0xf4c27a), 0.45);
    const Color ink = Color::hex(0x9c6644);
    // The wall is two layers of sponge with filling between them. The fruit stripe, 0.47 to 0.53
    // of the depth, lies within the cream band from 0.42 to 0.58, so it is listed after the cream.
    extrudedWalls(cr, shape, f.cx, f.cy, f.rx, f.ry, f.depth,
                  {{0, f.depth * 0.42, sponge},
                   {f.depth * 0.42, f.depth * 0.58, Color::hex(0xfffaf0)},
                   {f.depth * 0.47, f.depth * 0.53, fruitColor(fruit).lighter(0.15)},
                   {f.depth * 0.58, f.depth, sponge}},
                  ink, lw);
    polygon(cr, outline);
    paintGradient(cr, Color::hex(0xf8d08a), Color::hex(0xe8a95c), ink, lw);
    cairo_save(cr);
    // The clip is a slightly smaller face, so fruit bits near the rim are cut off before they
    // reach the outline. The save and restore around it are needed because a cairo clip can only
    // be narrowed, not widened again.
    shapePath(cr, shape, f.cx, f.cy, f.rx * 0.9, f.ry * 0.85);
    cairo_clip(cr);
    for (int i = 0; i < 14; ++i)
      fruitBit(cr, fruit, f.cx + rng.range(-f.rx, f.rx) * 0.8, f.cy + rng.range(-f.ry, f.ry) * 0.7, 22 * k,
               rng.range(0, M_PI));
    cairo_restore(cr);
    // A bare cake ends here: it has no drips, swirls, gloss or beads.
    return;
  }
  const bool cream = coat == Coat::Cream;
  const Color col = cream ? Color::hex(0xfff4e6) : coatColor(colour);
  const Color ink = cream ? Color::hex(0xb08968) : outlineOf(col);
  // Cream is nearly white: its walls are shaded a little more, or the top face would not read
  // as a top.
  std::vector<Band> bands = {{0, f.depth, col.darker(cream ? 0.09 : 0.03)}};
  // Colour 10 swaps the single wall band for six equal ones. Each runs 1 unit into the next so
  // that no seam shows: at a depth of 72 the first covers 0 to 13 and the second starts at 12.
  if (!cream && colour == 10) {
    const std::uint32_t rb[] = {0xff8787, 0xffc078, 0xffe066, 0x8ce99a, 0x74c0fc, 0xb197fc};
    bands.clear();
    for (int i = 0; i < 6; ++i)
      bands.push_back({f.depth * i / 6.0, f.depth * (i + 1) / 6.0 + 1, Color::hex(rb[i])});
  }
  // The coat is drawn a little wider and deeper than the face, so it reads as a layer lying on the
  // cake and its rim shows around the top painted later.
  extrudedWalls(cr, shape, f.cx, f.cy, f.rx + 1.5 * k, f.ry + 1 * k, f.depth + 1.5 * k, bands, ink, lw);
  // Patterns on the walls for a few colours.
  if (!cream && (colour == 2 || colour == 5 || colour == 9)) {
    cairo_save(cr);
    // The dots are thrown over the full width of the box, beyond the cake's rounded sides, so the
    // clip has to cut them to the cake's form. Dots that stray onto the top are covered when the
    // top face is painted.
    clipToExtrusion(cr, shape, f.cx, f.cy, f.rx, f.ry, f.depth);
    for (int i = 0; i < 40; ++i) {
      ellipse(cr, x + rng.range(0, w), f.cy + rng.range(0, f.depth + f.ry), 4 * k, 4 * k);
      setColor(cr, Color{1, 1, 1, 0.7});
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  // Drips from the top edge.
  const Color drip = cream ? Color::hex(0xffffff) : (colour == 6 ? Color::hex(0x6b3e26) : Color::hex(0xffffff));
  const auto front = frontHalf(outline, f.cy);
  double last = -1e9;
  for (const auto& p : front) {
    // At most one drip per 26 units of x, which leaves gaps of at least 14 between drips 12 wide.
    if (p.x - last < 26 * k) continue;
    last = p.x;
    const double len = rng.range(0.2, 0.5) * f.depth;
    // The drip begins 6 units above the edge and its height is extended by the same 6, so its
    // lower end is exactly len below the edge. The rounded upper end is hidden by the top face,
    // which has to be painted afterwards.
    roundedRect(cr, p.x - 6 * k, p.y - 6 * k, 12 * k, len + 6 * k, 6 * k);
    paintGradient(cr, drip, drip.darker(0.04), ink.withAlpha(0.6), std::max(1.0, lw * 0.6));
  }
  // Top face with soft swirls.
  polygon(cr, outline);
  paintGradient(cr, col.lighter(0.45), col.lighter(0.1), ink, lw);
  cairo_save(cr);
  polygon(cr, outline);
  cairo_clip(cr);
  for (int i = 0; i < 3; ++i) {
    // Without a new sub-path, cairo would join the arc to any current point with a straight line.
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, f.cx + rng.range(-0.4, 0.4) * f.rx, f.cy + rng.range(-0.3, 0.3) * f.ry);
    cairo_scale(cr, f.rx * 0.25, f.ry * 0.25);
    cairo_arc(cr, 0, 0, 1, 0.3, 4.2);
    // Restoring before the stroke drops the stretched scale but keeps the path, which cairo stores
    // already transformed. The swirl is an ellipse, yet its line has the same thickness all round.
    cairo_restore(cr);
    setColor(cr, Color{1, 1, 1, 0.55});
    cairo_set_line_width(cr, 4 * k);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  gloss(cr, f.cx - f.rx * 0.45, f.cy - f.ry * 0.3, f.rx * 0.2, f.ry * 0.22, 0.5);
  // Piped beads along the front edge and round the foot.
  const Color bead = cream ? Color::hex(0xffffff) : col.lighter(0.5);
  // Beads have a radius of 6 and a spacing of 16, so about 4 units stay free between them where
  // the edge runs level. They come after the top face in order to cover its front outline.
  beads(cr, front, 16 * k, 6 * k, 0, bead, ink);
  std::vector<Point> foot;
  // The foot is the front edge moved straight down by the wall depth, still sorted by x as beads
  // needs.
  for (const auto& p : front) foot.push_back({p.x, p.y + f.depth});
  beads(cr, foot, 16 * k, 6 * k, 0, bead, ink);
}

// ------------------------------------------------------------------ toppings
namespace {

// How far p lies inside the outline: the distance to its nearest edge, negative outside.
double depthInside(const std::vector<Point>& outline, Point p) {
  // An odd number of edges crossed on the way to the right means inside. In a square from 0 to 10,
  // the point (5, 3) gives 3 and the point (5, -2) gives -2.
  bool inside = false;
  double nearest = 1e18;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const Point a = outline[j], b = outline[i];
    // The first test holds only when one end is below p and the other is not. It counts a shared
    // corner once and also rules out level edges, so the division by b.y - a.y cannot be by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // The clamp keeps the foot of the perpendicular on the edge itself, so beyond an end the
    // distance is taken to that corner. An edge of zero length, from a repeated point, counts as a
    // single point.
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    nearest = std::min(nearest, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return inside ? nearest : -nearest;
}

// Where pieces stand on a face: its outline as the cake is drawn, and the point deepest inside
// it, towards which a piece that would overhang the edge is drawn in. A heart's face is thin at
// its ends and towards its point, and its box's centre lies close to the notch at the back, so
// pieces placed by the box alone sit on the walls or off the ends.
struct TopFace {
  std::vector<Point> outline;
  Point core;
  double s;  // the full-size cake's unit

  // The divisor 171 is the half width of the shape 1 face at full size: 352 / 2 - 5. Sizes given
  // in s therefore grow and shrink with the face.
  TopFace(int shape, const Face& f) : outline(shapeOutline(shape, f.cx, f.cy, f.rx, f.ry)), s(f.rx / 171.0) {
    // Every shape is the same left and right: the core lies on the middle line.
    double best = -1e18;
    // Tries 81 points from the back edge to the front in steps of ry / 40; j = 40 is the face's
    // centre. On a tie the one further back stays, because only a greater depth replaces it.
    for (int j = 0; j <= 80; ++j) {
      const Point p{f.cx, f.cy + f.ry * (j / 40.0 - 1)};
      const double d = depthInside(outline, p);
      if (d > best) {
        best = d;
        core = p;
      }
    }
  }
  // p, or the first point from p towards the core that lies `margin` inside the edge.
  Point keep(Point p, double margin) const {
    // Walks towards the core in steps of a fortieth of the way and takes the first point that is
    // deep enough. A point that already fits is returned unchanged at i = 0.
    for (int i = 0; i <= 40; ++i) {
      const double t = i / 40.0;
      const Point q{p.x + (core.x - p.x) * t, p.y + (core.y - p.y) * t};
      if (depthInside(outline, q) >= margin) return q;
    }
    // Reached only if even the core is shallower than the margin. The core is the best place there
    // is, but the margin is then not met.
    return core;
  }
};

// Y grows towards the viewer, so pieces at the back come first and nearer ones are painted over
// them. The list is taken by value, which leaves the caller's own order alone.
std::vector<Point> byDepth(std::vector<Point> pts) {
  std::sort(pts.begin(), pts.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
  return pts;
}

// `count` places round the face, on its outline shrunk by `scale` (each kept `margin` inside).
std::vector<Point> ring(int shape, const Face& f, const TopFace& top, int count, double scale, double margin) {
  // The depth is shrunk by a further 0.92, which leaves more room at the front and back edges than
  // at the sides.
  const auto pts = shapeOutline(shape, f.cx, f.cy, f.rx * scale, f.ry * scale * 0.92);
  std::vector<Point> out;
  // Places are spread evenly by point index, not by length along the outline. Multiplying before
  // dividing avoids drift: 7 places on 100 points take indices 0, 14, 28, 42, 57, 71 and 85. The
  // result is sorted by depth, so neighbours in the list need not be neighbours on the ring.
  for (int i = 0; i < count; ++i)
    out.push_back(top.keep(pts[static_cast<size_t>(i) * pts.size() / static_cast<size_t>(count)], margin));
  return byDepth(out);
}

// `count` places strewn over the face, each `margin` inside its edge.
std::vector<Point> scatter(const Face& f, const TopFace& top, int count, std::uint64_t seed, double margin) {
  Rng rng(seed);
  std::vector<Point> out;
  int guard = 0;
  // The guard allows 50 tries per piece, such as 450 for 9, so a margin too wide for the face ends
  // the loop instead of hanging it. The list can then be shorter than count. Pieces are not kept
  // apart and may overlap.
  while (static_cast<int>(out.size()) < count && guard++ < count * 50) {
    const double u = rng.range(-0.78, 0.78), v = rng.range(-0.7, 0.7);
    // Cuts the corners off the box, leaving an ellipse of about 0.77 of the face's radii. The edge
    // test that follows is still needed for shapes such as the heart, which do not fill that
    // ellipse.
    if (u * u + v * v > 0.6) continue;
    const Point p{f.cx + u * f.rx, f.cy + v * f.ry};
    if (depthInside(top.outline, p) >= margin) out.push_back(p);
  }
  return byDepth(out);
}

// The piped swirl is an open arc over an eight-pointed star. Callers give the star's centre, which
// lies above the foot the piece stands on.
void rosette(cairo_t* cr, double x, double y, double r, Color c) {
  star(cr, x, y, r, r * 0.72, 8, 0, 0.9);
  paintGradient(cr, c.lighter(0.3), c.darker(0.05), outlineOf(c).lighter(0.25), std::max(1.0, r * 0.12));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y - r * 0.1, r * 0.45, 0.5, 5.2);
  setColor(cr, c.darker(0.12));
  cairo_set_line_width(cr, std::max(1.0, r * 0.14));
  cairo_stroke(cr);
}

void cherry(cairo_t* cr, double x, double y, double r) {
  // The stalk starts inside the fruit and is drawn first, so the cherry covers the join.
  cairo_move_to(cr, x, y - r * 0.6);
  cairo_curve_to(cr, x + r * 0.2, y - r * 1.4, x + r * 0.6, y - r * 1.7, x + r * 0.9, y - r * 1.9);
  setColor(cr, Color::hex(0x2b8a3e));
  cairo_set_line_width(cr, std::max(1.0, r * 0.18));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  ellipse(cr, x, y, r, r * 0.92);
  paintGlossy(cr, Color::hex(0xe03131), std::max(1.0, r * 0.14));
  gloss(cr, x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.22, 0.8);
}

void flower5(cairo_t* cr, double x, double y, double r, Color petal) {
  for (int i = 0; i < 5; ++i) {
    // Subtracting a quarter turn makes the first petal point up, because y runs down. The yellow
    // middle is painted last to cover the petals' inner ends.
    const double a = i * 2 * M_PI / 5 - M_PI / 2;
    ellipse(cr, x + std::cos(a) * r * 0.55, y + std::sin(a) * r * 0.5, r * 0.48, r * 0.42);
    paintGradient(cr, petal.lighter(0.3), petal, outlineOf(petal).lighter(0.2), std::max(1.0, r * 0.1));
  }
  ellipse(cr, x, y, r * 0.32, r * 0.3);
  paintGlossy(cr, Color::hex(0xffd43b), std::max(1.0, r * 0.1));
}

}  // namespace

// Numbers 1 to 9 pick a topping and every other number gives the flowers. If feet is not null, the
// foot of each piece is appended in drawing order; the list is not cleared first, so the caller
// decides whether it starts empty.
void drawTopping(cairo_t* cr, int shape, int k, const Face& f, std::vector<Point>* feet) {
  const TopFace top(shape, f);
  const double s = top.s;
  // Every piece is drawn standing on its foot, which is kept far enough inside the face's edge
  // (its own size and the piped beads along the front edge) that the piece covers the face,
  // not the walls below it nor the table beside it.
  auto stand = [feet](Point p) {
    if (feet) feet->push_back(p);
    return p;
  };
  switch (k) {
    case 1: {
      for (const auto& p : ring(shape, f, top, 10, 0.8, 16 * s))
        rosette(cr, stand(p).x, p.y - 6 * s, 15 * s, Color::hex(0xfffaf5));
      // The centre piece goes through keep as well, since the middle of the box can be too near
      // the edge, as at a heart's notch. Where the centre is deep enough it stays put.
      const Point c = stand(top.keep({f.cx, f.cy}, 20 * s));
      rosette(cr, c.x, c.y - 8 * s, 20 * s, Color::hex(0xffc9de));
      break;
    }
    case 2:
      for (const auto& p : ring(shape, f, top, 8, 0.78, 18 * s)) fruitIcon(cr, 1, stand(p).x, p.y - 12 * s, 38 * s);
      break;
    case 3: {
      cairo_save(cr);
      // The chocolate line swings between 0.8 of the face's height behind and in front of the
      // centre, and at the ends leaves the rounded outline. The clip, a little inside the rim,
      // keeps it off the walls.
      shapePath(cr, shape, f.cx, f.cy, f.rx * 0.96, f.ry * 0.92);
      cairo_clip(cr);
      cairo_move_to(cr, f.cx - f.rx, f.cy - f.ry);
      for (int i = 0; i <= 14; ++i)
        cairo_line_to(cr, f.cx - f.rx + i * 2 * f.rx / 14, f.cy + (i % 2 ? f.ry : -f.ry) * 0.8);
      setColor(cr, Color::hex(0x6b3e26));
      cairo_set_line_width(cr, 7 * s);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
      cairo_restore(cr);
      // The scatter seed is fixed per topping, so the layout depends on the face alone. The chips
      // come after the restore because they must not be cut by the clip for the chocolate line.
      for (const auto& p : scatter(f, top, 9, 3, 11 * s)) {
        stand(p);
        polygon(cr, {{p.x, p.y - 9 * s}, {p.x + 7 * s, p.y + 4 * s}, {p.x - 7 * s, p.y + 4 * s}});
        paintGlossy(cr, Color::hex(0x8b5a2b), 1.5 * s);
      }
      break;
    }
    case 4: {
      // This generator supplies only turn and colour, while scatter uses its own seed for the
      // places. The margin of 9 exceeds the half length of 7, so a sprinkle stays on the face
      // whichever way it is turned.
      Rng rng(44);
      const Color c[] = {Color::hex(0xff6b6b), Color::hex(0xffd43b), Color::hex(0x4dabf7), Color::hex(0x69db7c),
                         Color::hex(0xda77f2), Color::hex(0xffffff)};
      for (const auto& p : scatter(f, top, 70, 4, 9 * s)) {
        stand(p);
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_rotate(cr, rng.range(0, M_PI));
        roundedRect(cr, -7 * s, -2.2 * s, 14 * s, 4.4 * s, 2.2 * s);
        cairo_restore(cr);
        setColor(cr, c[rng.pick(6)]);
        cairo_fill(cr);
      }
      break;
    }
    case 5:
      for (const auto& p : ring(shape, f, top, 7, 0.75, 16 * s)) cherry(cr, stand(p).x, p.y - 4 * s, 12 * s);
      break;
    case 6:
      for (const auto& p : scatter(f, top, 12, 6, 15 * s)) {
        heart(cr, stand(p).x, p.y - 4 * s, 24 * s, 21 * s);
        paintGlossy(cr, Color::hex(0xff6b9a), 2 * s);
      }
      break;
    case 7:
      for (const auto& p : scatter(f, top, 10, 7, 14 * s)) {
        star(cr, stand(p).x, p.y - 5 * s, 14 * s, 6.5 * s, 5, 0, 0);
        paintGlossy(cr, Color::hex(0xfcc419), 2 * s);
      }
      break;
    case 8: {
      // A heap of blueberries round the face's middle, two leaves on it.
      const Point mid = top.keep({f.cx, f.cy}, 16 * s);
      for (int side = -1; side <= 1; side += 2) {
        // Leaves are painted before the berries, so the berries overlap their lower ends. Each has
        // its own foot, drawn in if the face is narrow there.
        const Point leaf = stand(top.keep({mid.x + side * 22 * s, mid.y - 14 * s}, 10 * s));
        cairo_save(cr);
        cairo_translate(cr, leaf.x, leaf.y);
        cairo_rotate(cr, side * 0.6);
        ellipse(cr, 0, -10 * s, 8 * s, 14 * s);
        cairo_restore(cr);
        paintGlossy(cr, Color::hex(0x51cf66), 2 * s);
      }
      for (int i = 0; i < 13; ++i) {
        // A turn of 2.4 radians per berry, close to the golden angle, with the radius growing as
        // the square root of i packs the berries evenly without visible rows. Berry 0 sits in the
        // middle; berry 12 has r of about 38 units, stretched by 1.6 sideways and flattened by 0.7
        // in depth to suit the slanted view.
        const double a = i * 2.4, r = std::sqrt(i) * 11 * s;
        const Point b = stand(top.keep({mid.x + std::cos(a) * r * 1.6, mid.y + std::sin(a) * r * 0.7}, 12 * s));
        ellipse(cr, b.x, b.y, 10 * s, 9 * s);
        paintGlossy(cr, Color::hex(0x4c6ef5), 2 * s);
        ellipse(cr, b.x, b.y - 3 * s, 2.5 * s, 2 * s);
        setColor(cr, Color::hex(0x364fc7));
        cairo_fill(cr);
      }
      break;
    }
    case 9:
      for (const auto& p : ring(shape, f, top, 26, 0.84, 9 * s)) {
        ellipse(cr, stand(p).x, p.y - 3 * s, 7 * s, 6.5 * s);
        paintGradient(cr, Color{1, 1, 1, 1}, Color::hex(0xced4da), Color::hex(0x868e96), 1.5 * s);
      }
      for (const auto& p : ring(shape, f, top, 14, 0.45, 9 * s)) {
        ellipse(cr, stand(p).x, p.y - 3 * s, 6 * s, 5.5 * s);
        paintGradient(cr, Color::hex(0xfff3bf), Color::hex(0xfcc419), Color::hex(0xe67700), 1.5 * s);
      }
      break;
    default: {
      // The colour alternates in the order ring returns, which is back to front, not round the
      // cake. Of 7 flowers, 4 are pink and 3 white.
      int i = 0;
      for (const auto& p : ring(shape, f, top, 7, 0.74, 17 * s))
        flower5(cr, stand(p).x, p.y - 5 * s, 17 * s, (i++ % 2) ? Color::hex(0xffffff) : Color::hex(0xffa8c5));
      const Point c = stand(top.keep({f.cx, f.cy}, 20 * s));
      flower5(cr, c.x, c.y - 6 * s, 20 * s, Color::hex(0xb197fc));
    }
  }
}

// ------------------------------------------------------------------ candles
void drawCandle(cairo_t* cr, int k, double cx, double baseY, double h) {
  // Height h covers candle and flame together: the body takes 0.7, the wick 0.05 and the flame
  // 0.22, so the tip is 0.97 of h above the base.
  const double w = h * 0.2, top = baseY - h * 0.7;
  const double lw = std::max(1.5, h * 0.022);
  static const std::uint32_t base[] = {0xffffff, 0xffffff, 0xffe066, 0x8ce99a, 0xd0bfff,
                                       0xffffff, 0xffffff, 0xffd43b, 0x63e6be, 0xffa94d};
  static const std::uint32_t mark[] = {0xff6b9a, 0x4dabf7, 0xffffff, 0x2f9e44, 0xffffff,
                                       0xff6b6b, 0xe03131, 0xfff9db, 0xff6b9a, 0xffffff};
  // Requires k of at least 1, because a smaller number would give a negative index. Above 10 the
  // colours start again, while the pattern falls to the glitter default.
  const Color b = Color::hex(base[(k - 1) % 10]), m = Color::hex(mark[(k - 1) % 10]);
  roundedRect(cr, cx - w / 2, top, w, baseY - top, w * 0.25);
  paintGradient(cr, b, b.darker(0.08), outlineOf(b.mix(m, 0.5)), lw);
  cairo_save(cr);
  // The mark is clipped to the body less half a line width on each side, so the inner half of the
  // outline stays visible.
  roundedRect(cr, cx - w / 2 + lw / 2, top + lw / 2, w - lw, baseY - top - lw, w * 0.2);
  cairo_clip(cr);
  const double len = baseY - top;
  switch (k) {
    case 1: case 2: case 7: case 9:  // diagonal stripes
      // Starts one width above the body and ends one below it, so the slanted stripes also fill
      // the corners. Each stripe is 0.45 of a width high at a step of 0.9, which makes stripes and
      // gaps equal.
      for (double y = top - w; y < baseY + w; y += w * 0.9) {
        polygon(cr, {{cx - w, y + w}, {cx + w, y - w * 0.6}, {cx + w, y - w * 0.15}, {cx - w, y + w * 1.45}});
        setColor(cr, m);
        cairo_fill(cr);
      }
      break;
    case 3: case 5:  // dots or stars
      for (double y = top + w * 0.5; y < baseY; y += w * 0.8) {
        if (k == 3) {
          // Dots switch sides from row to row. Row n gives n + 0.625 before truncation, far enough
          // from a whole number that rounding cannot change the row: row 0 goes left, row 1 right.
          ellipse(cr, cx + ((static_cast<int>((y - top) / (w * 0.8)) % 2) ? w * 0.2 : -w * 0.2), y, w * 0.14, w * 0.14);
        } else {
          star(cr, cx, y, w * 0.28, w * 0.12, 5);
        }
        setColor(cr, m);
        cairo_fill(cr);
      }
      break;
    case 4: case 10:  // zigzag bands
      for (double y = top + w * 0.4; y < baseY; y += w * 0.9) {
        cairo_move_to(cr, cx - w, y);
        for (int i = 0; i < 5; ++i) cairo_line_to(cr, cx - w + (i + 0.5) * w * 0.5, y + ((i % 2) ? -w * 0.2 : w * 0.2));
        setColor(cr, m);
        cairo_set_line_width(cr, w * 0.18);
        cairo_stroke(cr);
      }
      break;
    case 6: {  // rainbow rings
      const std::uint32_t rb[] = {0xff6b6b, 0xffa94d, 0xffe066, 0x69db7c, 0x4dabf7, 0xb197fc};
      for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, cx - w, top + len * i / 6.0, 2 * w, len / 6.0 + 1);
        setColor(cr, Color::hex(rb[i]));
        cairo_fill(cr);
      }
      break;
    }
    default:  // 8: glitter
      for (int i = 0; i < 30; ++i) {
        // Each speck has its own seed, so changing the number of specks does not move the
        // remaining ones.
        Rng rng(static_cast<std::uint64_t>(i) + 800);
        ellipse(cr, cx + rng.range(-w / 2, w / 2), rng.range(top, baseY), w * 0.06, w * 0.06);
        setColor(cr, m);
        cairo_fill(cr);
      }
  }
  cairo_restore(cr);
  gloss(cr, cx - w * 0.22, top + len * 0.3, w * 0.12, len * 0.25, 0.6);
  // Wick and flame.
  cairo_move_to(cr, cx, top);
  cairo_line_to(cr, cx, top - h * 0.05);
  setColor(cr, Color::hex(0x343a40));
  cairo_set_line_width(cr, lw * 1.2);
  cairo_stroke(cr);
  const double fy = top - h * 0.05;
  // The glow is painted before the flame so that it lies behind it.
  glow(cr, cx, fy - h * 0.09, h * 0.16, Color::hex(0xffec99, 0.8));
  cairo_move_to(cr, cx, fy - h * 0.22);
  cairo_curve_to(cr, cx + w * 0.55, fy - h * 0.1, cx + w * 0.5, fy, cx, fy);
  cairo_curve_to(cr, cx - w * 0.5, fy, cx - w * 0.55, fy - h * 0.1, cx, fy - h * 0.22);
  cairo_close_path(cr);
  paintGradient(cr, Color::hex(0xfff3bf), Color::hex(0xff922b), Color::hex(0xe8590c), lw * 0.8);
  ellipse(cr, cx, fy - h * 0.05, w * 0.16, h * 0.04);
  setColor(cr, Color::hex(0xffffff, 0.9));
  cairo_fill(cr);
}

// ------------------------------------------------------------------ sprinkles, chocolates, fruit
void drawSprinkles(cairo_t* cr, int k, double cx, double cy, double r) {
  Rng rng(seedOf("sprinkle") + static_cast<std::uint64_t>(k));
  const Color rainbow[] = {Color::hex(0xff6b6b), Color::hex(0xffd43b), Color::hex(0x4dabf7), Color::hex(0x69db7c),
                           Color::hex(0xda77f2), Color::hex(0xff922b)};
  // Kind 5 has the large pearls, with a radius of 10 units, so fewer of them fill the same disc.
  const int count = k == 5 ? 16 : 22;
  for (int i = 0; i < count; ++i) {
    // The square root spreads the pieces evenly over the disc; without it they would crowd the
    // middle. A draw of 0.25 gives half the greatest distance, and that inner half holds a quarter
    // of the area.
    const double a = rng.range(0, 2 * M_PI), d = std::sqrt(rng.uniform()) * r * 0.78;
    const double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
    const double rot = rng.range(0, M_PI), s = r / 70.0;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rot);
    // Every case closes the cairo_save itself and then uses continue, which moves on to the next
    // piece. The restore comes after the path and before the paint, so the shape is turned but the
    // painting is done in unrotated coordinates. A new case has to keep this order and balance.
    switch (k) {
      case 1:
      case 9:
        roundedRect(cr, -12 * s, -4 * s, 24 * s, 8 * s, 4 * s);
        cairo_restore(cr);
        paintGlossy(cr, k == 1 ? rainbow[i % 6] : Color::hex(0x6b3e26), 1.5 * s);
        continue;
      case 2: heart(cr, 0, 0, 22 * s, 19 * s); cairo_restore(cr); paintGlossy(cr, Color::hex(0xff6b9a), 1.5 * s); continue;
      case 3: star(cr, 0, 0, 13 * s, 6 * s, 5); cairo_restore(cr); paintGlossy(cr, Color::hex(0xfcc419), 1.5 * s); continue;
      case 4: ellipse(cr, 0, 0, 8 * s, 8 * s); cairo_restore(cr); paintGlossy(cr, Color::hex(0x339af0), 1.5 * s); continue;
      case 5:
        ellipse(cr, 0, 0, 10 * s, 10 * s);
        cairo_restore(cr);
        paintGradient(cr, Color{1, 1, 1, 1}, Color::hex(0xdee2e6), Color::hex(0x868e96), 1.5 * s);
        continue;
      case 6:
        ellipse(cr, 0, 0, 6 * s, 13 * s);
        cairo_restore(cr);
        paintGlossy(cr, Color::hex(0x51cf66), 1.5 * s);
        continue;
      case 7:
        polygon(cr, {{0, -11 * s}, {10 * s, 7 * s}, {-10 * s, 7 * s}});
        cairo_restore(cr);
        paintGlossy(cr, Color::hex(0xff922b), 1.5 * s);
        continue;
      case 8:
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 11 * s, 0.6, 2 * M_PI - 0.6);
        // The crescent is an outer arc followed by a smaller one run backwards from a centre 5
        // units to the right. Closing the path joins the two into one outline.
        cairo_arc_negative(cr, 5 * s, 0, 8 * s, 2 * M_PI - 1.2, 1.2);
        cairo_close_path(cr);
        cairo_restore(cr);
        paintGlossy(cr, Color::hex(0x9775fa), 1.5 * s);
        continue;
      default:
        ellipse(cr, 0, 0, 9 * s, 9 * s);
        cairo_restore(cr);
        paintFlat(cr, rainbow[i % 6], rainbow[i % 6].darker(0.3), 1.5 * s);
        continue;
    }
  }
}

void drawChocolate(cairo_t* cr, int k, double cx, double cy, double r) {
  const Color milk = Color::hex(0x9c6644), dark = Color::hex(0x5c3a21), white = Color::hex(0xfff3e0);
  const double lw = std::max(2.0, r * 0.06);
  switch (k) {
    case 1:
    case 6: {
      const Color c = k == 1 ? milk : white;
      heart(cr, cx, cy, r * 1.6, r * 1.45);
      paintGradient(cr, c.lighter(0.25), c.darker(0.1), outlineOf(c), lw);
      cairo_move_to(cr, cx - r * 0.5, cy - r * 0.2);
      for (int i = 1; i <= 6; ++i) cairo_line_to(cr, cx - r * 0.5 + i * r / 6, cy - r * 0.2 + ((i % 2) ? r * 0.25 : 0));
      setColor(cr, k == 1 ? white : milk);
      cairo_set_line_width(cr, lw);
      cairo_stroke(cr);
      gloss(cr, cx - r * 0.35, cy - r * 0.35, r * 0.2, r * 0.14, 0.6);
      break;
    }
    case 2:
      ellipse(cr, cx, cy, r * 0.75, r * 0.72);
      paintGradient(cr, dark.lighter(0.25), dark, outlineOf(dark), lw);
      for (int i = 0; i < 30; ++i) {
        Rng rng(static_cast<std::uint64_t>(i) + 20);
        // Specks are drawn without a clip. Their centres lie within half r each way, and even the
        // corner of that square is still inside the 0.75 by 0.72 ellipse.
        ellipse(cr, cx + rng.range(-0.5, 0.5) * r, cy + rng.range(-0.5, 0.5) * r, r * 0.03, r * 0.03);
        setColor(cr, Color::hex(0xc08457));
        cairo_fill(cr);
      }
      gloss(cr, cx - r * 0.25, cy - r * 0.3, r * 0.22, r * 0.15, 0.5);
      break;
    case 3:
      roundedRect(cr, cx - r * 0.7, cy - r * 0.7, r * 1.4, r * 1.4, r * 0.18);
      paintGradient(cr, milk.lighter(0.2), milk.darker(0.1), outlineOf(milk), lw);
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy, r * 0.35, 0.3, 5.6);
      setColor(cr, dark);
      cairo_set_line_width(cr, lw * 1.3);
      cairo_stroke(cr);
      break;
    case 4:
      star(cr, cx, cy, r * 0.85, r * 0.42, 5, 0, 0.6);
      paintGradient(cr, dark.lighter(0.3), dark, outlineOf(dark), lw);
      gloss(cr, cx - r * 0.2, cy - r * 0.25, r * 0.16, r * 0.12, 0.5);
      break;
    case 5:
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          // Squares of 0.66 r at a step of 0.72 r leave a gap of 0.06 r between the four pieces.
          roundedRect(cr, cx - r * 0.7 + i * r * 0.72, cy - r * 0.7 + j * r * 0.72, r * 0.66, r * 0.66, r * 0.1);
          paintGradient(cr, milk.lighter(0.3), milk, outlineOf(milk), lw);
        }
      break;
    case 7:
      // The wrapper's twisted ends reach in to 0.45 r, and the body painted over them reaches out
      // to 0.55 r, so their tips are hidden.
      polygon(cr, {{cx - r * 0.95, cy - r * 0.4}, {cx - r * 0.45, cy}, {cx - r * 0.95, cy + r * 0.4}});
      paintGlossy(cr, Color::hex(0xfcc419), lw);
      polygon(cr, {{cx + r * 0.95, cy - r * 0.4}, {cx + r * 0.45, cy}, {cx + r * 0.95, cy + r * 0.4}});
      paintGlossy(cr, Color::hex(0xfcc419), lw);
      ellipse(cr, cx, cy, r * 0.55, r * 0.5);
      paintGlossy(cr, Color::hex(0xfcc419), lw);
      ellipse(cr, cx, cy, r * 0.3, r * 0.28);
      setColor(cr, Color::hex(0xe67700, 0.5));
      cairo_fill(cr);
      break;
    case 8:
      for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        ellipse(cr, cx + std::cos(a) * r * 0.42, cy + std::sin(a) * r * 0.42, r * 0.38, r * 0.34);
        paintGradient(cr, milk.lighter(0.25), milk, outlineOf(milk), lw);
      }
      ellipse(cr, cx, cy, r * 0.3, r * 0.3);
      paintGlossy(cr, white, lw);
      break;
    case 9:
      cairo_move_to(cr, cx, cy - r * 0.85);
      cairo_curve_to(cr, cx + r * 0.3, cy - r * 0.2, cx + r * 0.8, cy + r * 0.1, cx + r * 0.7, cy + r * 0.55);
      cairo_line_to(cr, cx - r * 0.7, cy + r * 0.55);
      cairo_curve_to(cr, cx - r * 0.8, cy + r * 0.1, cx - r * 0.3, cy - r * 0.2, cx, cy - r * 0.85);
      cairo_close_path(cr);
      paintGradient(cr, milk.lighter(0.3), milk.darker(0.05), outlineOf(milk), lw);
      gloss(cr, cx - r * 0.15, cy - r * 0.1, r * 0.12, r * 0.2, 0.55);
      break;
    default:
      for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        // The three sticks are shifted and turned in steps around the middle one, and each later
        // stick lies over the earlier one. Number 10 and any other unlisted number come here.
        cairo_translate(cr, cx + (i - 1) * r * 0.3, cy + (i - 1) * r * 0.12);
        cairo_rotate(cr, -0.7 + i * 0.25);
        roundedRect(cr, -r * 0.8, -r * 0.12, r * 1.6, r * 0.24, r * 0.12);
        cairo_restore(cr);
        paintGradient(cr, (i % 2 ? dark : milk).lighter(0.3), i % 2 ? dark : milk, outlineOf(dark), lw);
      }
  }
}

void drawTopFruit(cairo_t* cr, int k, double cx, double cy, double r) {
  switch (k) {
    case 1: fruitIcon(cr, 1, cx, cy, r * 1.9); break;
    case 2:
      cherry(cr, cx - r * 0.35, cy + r * 0.3, r * 0.45);
      cherry(cr, cx + r * 0.3, cy + r * 0.4, r * 0.45);
      break;
    case 3:
      for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5;
        ellipse(cr, cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45, r * 0.4, r * 0.38);
        paintGlossy(cr, Color::hex(0x4c6ef5), std::max(1.5, r * 0.06));
      }
      break;
    case 4:
      // The kiwi is built from the outside in: skin, flesh, pale core, then ten seeds a tenth of a
      // turn apart. Each disc covers the middle of the one before, so the order is fixed.
      ellipse(cr, cx, cy, r * 0.9, r * 0.9);
      paintGlossy(cr, Color::hex(0x8d6e3f), std::max(1.5, r * 0.06));
      ellipse(cr, cx, cy, r * 0.78, r * 0.78);
      paintFlat(cr, Color::hex(0x94d82d), Color{}, 0);
      ellipse(cr, cx, cy, r * 0.3, r * 0.3);
      paintFlat(cr, Color::hex(0xf4fce3), Color{}, 0);
      for (int i = 0; i < 10; ++i) {
        const double a = i * M_PI / 5;
        ellipse(cr, cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45, r * 0.05, r * 0.08);
        setColor(cr, Color::hex(0x212529));
        cairo_fill(cr);
      }
      break;
    case 5: fruitBit(cr, 3, cx, cy, r * 2, 0); break;
    case 6: fruitBit(cr, 5, cx, cy, r * 2, 0); break;
    case 7:
      // Rows hold 4, 3, 2 and 1 grapes. Subtracting half the row's last index centres it: the top
      // row runs from -1.5 to 1.5 steps and the lowest grape sits at 0.
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i <= 3 - j; ++i) {
          ellipse(cr, cx + (i - (3 - j) / 2.0) * r * 0.42, cy - r * 0.45 + j * r * 0.38, r * 0.24, r * 0.24);
          paintGlossy(cr, Color::hex(0x9c36b5), std::max(1.2, r * 0.05));
        }
      break;
    default:
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          ellipse(cr, cx + (i - 1) * r * 0.36, cy + (j - 1) * r * 0.36, r * 0.26, r * 0.26);
          paintGlossy(cr, Color::hex(0xe64980), std::max(1.2, r * 0.05));
        }
  }
}

// ------------------------------------------------------------------ table cloths
Color clothColor(int k) {
  static const std::uint32_t c[] = {0xff6b6b, 0x4dabf7, 0xff8fab, 0x69db7c, 0xffd43b,
                                    0x9775fa, 0x63e6be, 0xff922b, 0xfff3e0, 0xffc9c9};
  return Color::hex(c[(std::clamp(k, 1, 10) - 1)]);
}

// There is no clip here, and the last stripe, dot or motif may run past the right and lower sides
// of the rectangle. The caller has to clip, as tableCover does.
void drawClothPattern(cairo_t* cr, int k, double x, double y, double w, double h) {
  const Color c = clothColor(k);
  cairo_rectangle(cr, x, y, w, h);
  setColor(cr, k <= 2 || k == 8 ? Color{1, 1, 1, 1} : c.lighter(0.55));
  cairo_fill(cr);
  // The lower limit of 10 keeps the pattern legible on small pictures, and since the loops advance
  // by multiples of cell it also makes sure that they end. A width of 700 gives 50.
  const double cell = std::max(10.0, w / 14);
  switch (k) {
    case 1: case 2: case 8:  // gingham
      // Bands in both directions at half opacity make the check. Where they cross, the cover is 1
      // - 0.5 * 0.5 = 0.75, which gives the darker squares without drawing them separately.
      for (double yy = y; yy < y + h; yy += cell * 2) {
        cairo_rectangle(cr, x, yy, w, cell);
        setColor(cr, c.withAlpha(0.5));
        cairo_fill(cr);
      }
      for (double xx = x; xx < x + w; xx += cell * 2) {
        cairo_rectangle(cr, xx, y, cell, h);
        setColor(cr, c.withAlpha(0.5));
        cairo_fill(cr);
      }
      break;
    case 3: case 9:  // polka dots
      // Every other row is shifted by 0.6 of a cell, half the spacing, so the dots are staggered.
      // Truncating the distance from the top gives the row number, as each row sits well between
      // two whole steps.
      for (double yy = y + cell * 0.5; yy < y + h; yy += cell * 1.2)
        for (double xx = x + cell * 0.5 + (static_cast<int>((yy - y) / (cell * 1.2)) % 2) * cell * 0.6; xx < x + w;
             xx += cell * 1.2) {
          ellipse(cr, xx, yy, cell * 0.3, cell * 0.3);
          setColor(cr, k == 3 ? Color{1, 1, 1, 1} : Color::hex(0xffc9c9));
          cairo_fill(cr);
        }
      break;
    case 4:  // stripes
      for (double xx = x; xx < x + w; xx += cell * 1.4) {
        cairo_rectangle(cr, xx, y, cell * 0.7, h);
        setColor(cr, c);
        cairo_fill(cr);
      }
      break;
    case 10: {  // rainbow stripes
      const std::uint32_t rb[] = {0xff8787, 0xffc078, 0xffe066, 0x8ce99a, 0x74c0fc, 0xb197fc};
      int i = 0;
      for (double yy = y; yy < y + h; yy += cell * 0.9) {
        cairo_rectangle(cr, x, yy, w, cell * 0.9 + 1);
        setColor(cr, Color::hex(rb[i++ % 6]));
        cairo_fill(cr);
      }
      break;
    }
    default:  // little motifs
      // Staggered as the polka dots are, with a step of 1.5 cells and a shift of 0.75. Number 5
      // gets flowers and 6 stars; 7 and unlisted numbers get hearts.
      for (double yy = y + cell * 0.7; yy < y + h; yy += cell * 1.5)
        for (double xx = x + cell * 0.7 + (static_cast<int>((yy - y) / (cell * 1.5)) % 2) * cell * 0.75; xx < x + w;
             xx += cell * 1.5) {
          if (k == 5) {
            flower5(cr, xx, yy, cell * 0.38, Color::hex(0xffffff));
          } else if (k == 6) {
            star(cr, xx, yy, cell * 0.4, cell * 0.18, 5);
            setColor(cr, Color::hex(0xfff3bf));
            cairo_fill(cr);
          } else {
            heart(cr, xx, yy, cell * 0.6, cell * 0.52);
            setColor(cr, Color::hex(0xffffff));
            cairo_fill(cr);
          }
        }
  }
}

// ------------------------------------------------------------------ recipes
namespace {

// Both the cake and the topping recipe read the shape here, so the two follow the same rule for
// which shape they mean.
int shapeOf(const Pic& p) { return p.res.var("s", static_cast<int>(p.res.number("s", 1))); }

void cakeRecipe(Pic& p) {
  // A missing coat means bare, and any text other than bare or cream is treated as coloured.
  // Coated cakes pass fruit 1 because the filling is not visible; there it only feeds the seed.
  const std::string coat = p.res.param("coat", "bare");
  const int s = shapeOf(p);
  if (coat == "bare") {
    drawCake(p.cr, s, p.res.var("f"), Coat::Bare, 0, 0, 0, p.w, p.h);
  } else if (coat == "cream") {
    drawCake(p.cr, s, 1, Coat::Cream, 0, 0, 0, p.w, p.h);
  } else {
    drawCake(p.cr, s, 1, Coat::Colour, p.res.var("k"), 0, 0, p.w, p.h);
  }
}

// Where each shape's topping picture sits relative to its cake's top face (kitchen units):
// the topping's position minus the face's centre.
Point toppingOffset(int s) {
  // These offsets count y upwards. Shape 2 with -21 has its topping's centre 21 units below the
  // centre of the face.
  switch (s) {
    case 1: return {0, 0};
    case 2: return {-5, -21};
    case 3: return {-4, -21};
    case 5: return {-4, -4};
    default: return {3, -6};
  }
}

void toppingRecipe(Pic& p) { drawToppingPicture(p.cr, shapeOf(p), p.res.var("k"), p.w, p.h); }

}  // namespace

void drawToppingPicture(cairo_t* cr, int shape, int k, double w, double h, std::vector<Point>* feet) {
  // The full-size face, placed so the picture's centre lands on the topping's position.
  const Face full = cakeFace(shape, 0, 0, shape == 1 ? 352 : 354, shape == 1 ? 148 : 168);
  const Point off = toppingOffset(shape);
  Face f = full;
  // Undoes the offset, so the picture's centre falls on the topping's position. For shape 2 in a
  // picture of 300 by 200, the face's centre lands at x = 155 and y = 79.
  f.cx = w / 2 - off.x;
  f.cy = h / 2 + off.y;  // y down: a topping below the face's centre has the face above it
  drawTopping(cr, shape, k, f, feet);
}

namespace {

// Leaves 4 units free below the candle and above its height.
void candleRecipe(Pic& p) { drawCandle(p.cr, p.res.var("k"), p.w / 2, p.h - 4, p.h - 8); }

// The radius comes from the width alone, here and in the next two recipes, so these pictures are
// expected to be at least as tall as they are wide.
void sprinkleRecipe(Pic& p) { drawSprinkles(p.cr, p.res.var("k"), p.w / 2, p.h / 2, p.w / 2 - 6); }
void chocolateRecipe(Pic& p) { drawChocolate(p.cr, p.res.var("k"), p.w / 2, p.h / 2, p.w / 2 - 14); }
void topFruitRecipe(Pic& p) { drawTopFruit(p.cr, p.res.var("k"), p.w / 2, p.h / 2, p.w / 2 - 6); }

void tableCover(Pic& p) {
  // A cloth over the counter seen in perspective, with a scalloped hem.
  cairo_t* cr = p.cr;
  const int k = p.res.var("k");
  // The hem lies at 0.9 of the height and the scallops hang 24 units below it, so a picture needs
  // a height of at least 240 to show them whole.
  const double top = p.h * 0.2, hem = p.h * 0.9;
  std::vector<Point> shape = {{70, top}, {p.w - 70, top}, {p.w - 2, hem}, {2, hem}};
  cairo_save(cr);
  polygon(cr, shape);
  // Scallops are 48 wide, starting at x = 2. They come out even when the width less 4 is a
  // multiple of 48, such as 20 of them at 964; otherwise the last one runs past the corner.
  for (double x = 2; x < p.w - 2; x += 48) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + 24, hem, 24, 0, M_PI);
  }
  // The winding rule makes the cloth and its scallops one joined area. It has to be set before the
  // clip, which uses it, and the restore puts the old rule back.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr);
  drawClothPattern(cr, k, 0, 0, p.w, p.h);
  // Darkens the far edge, fades out at 0.3 of the way and darkens again towards the hem. Being
  // painted under the same clip, the shade stays on the cloth.
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, top, 0, p.h);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.12);
  cairo_pattern_add_color_stop_rgba(shade, 0.3, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.1);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  cairo_restore(cr);
  // Clipping used up the path, so it is built again for the outline. This one is stroked after the
  // restore, since the clip would cut away the outer half of the line.
  polygon(cr, shape);
  for (double x = 2; x < p.w - 2; x += 48) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + 24, hem, 24, 0, M_PI);
  }
  setColor(cr, outlineOf(clothColor(k)).withAlpha(0.6));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void cakeStand(Pic& p) {
  cairo_t* cr = p.cr;
  const Color porcelain = Color::hex(0xfff0f6), rim = Color::hex(0xf783ac);
  const double cx = p.w / 2, plateY = 28;
  // Painted from the bottom up: foot, stem, rim, plate. The rim covers the top of the stem, and
  // the plate, 8 units higher and 4 narrower each side, leaves the rim showing below it.
  ellipse(cr, cx, p.h - 10, 90, 9);
  paintGlossy(cr, porcelain.darker(0.05), 3);
  polygon(cr, {{cx - 22, plateY + 18}, {cx + 22, plateY + 18}, {cx + 40, p.h - 12}, {cx - 40, p.h - 12}});
  paintGlossy(cr, porcelain, 3);
  ellipse(cr, cx, plateY + 8, p.w / 2 - 6, 22);
  paintGradient(cr, rim.lighter(0.3), rim, outlineOf(rim), 4);
  ellipse(cr, cx, plateY, p.w / 2 - 10, 20);
  paintGradient(cr, Color{1, 1, 1, 1}, porcelain, outlineOf(rim).lighter(0.3), 3);
}

void creamHeap(Pic& p) {
  cairo_t* cr = p.cr;
  // Seeded by the picture's name, so a given cream heap keeps its form from run to run.
  heap(cr, 2, 6, p.w - 4, p.h - 8, "cream", seedOf(p.res.name));
  for (int i = 0; i < 3; ++i) {
    cairo_new_sub_path(cr);
    // With y running down, the angles from 3.6 to 6.0 trace the upper part of each circle, giving
    // three arched folds.
    cairo_arc(cr, p.w * (0.3 + i * 0.2), p.h * 0.5, p.h * 0.16, 3.6, 6.0);
    setColor(cr, Color::hex(0xf3c4d6));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
}

}  // namespace

// The keys are the names by which pictures are looked up, so renaming one also means changing
// whatever asks for it. Entering a name that is already in the book replaces its function.
void addCakePictures(RecipeBook& b) {
  b.pictures["cake"] = cakeRecipe;
  b.pictures["topping"] = toppingRecipe;
  b.pictures["candle"] = candleRecipe;
  b.pictures["sprinkle"] = sprinkleRecipe;
  b.pictures["chocolate"] = chocolateRecipe;
  b.pictures["topping_fruit"] = topFruitRecipe;
  b.pictures["table_cover"] = tableCover;
  b.pictures["cake_stand"] = cakeStand;
  b.pictures["cream_heap"] = creamHeap;
}

}  // namespace assetgen
