// Stage 1: the fruit strip, the board, the five fruits whole, cut and peeled, the knife and
// the fruit bowl.
//
// Fruits on the board are drawn in "fruit space": kitchen units with y down, origin at the
// kitchen point (384, 305) where the pieces lie. Cut lines are where the knife's tip comes
// down for each cut (the start points of the cut table plus the edge offset (45, 100)).
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Art.hpp"
#include "Draw.hpp"
#include "Recipes.hpp"

namespace assetgen {

namespace {

struct Outline {
  double left, right;
  std::function<double(double)> top, bottom;  // y (down) of the edges at x
};

Outline fruitOutline(int f) {
  switch (f) {
    case 1:  // strawberry on its side: leafy end left, tip right
      return {-93, 83,
              [](double x) {
                const double round = std::sqrt(std::max(0.0, 1 - std::pow((x + 5) / 88, 2)));
                const double taper = x > 10 ? 1 - 0.55 * (x - 10) / 73 : 1;
                return -2 - 56 * round * taper;
              },
              [](double x) {
                const double round = std::sqrt(std::max(0.0, 1 - std::pow((x + 5) / 88, 2)));
                const double taper = x > 10 ? 1 - 0.55 * (x - 10) / 73 : 1;
                return -2 + 52 * round * taper;
              }};
    case 2:  // apple
      return {-58, 58, [](double x) { return -std::sqrt(std::max(0.0, 58 * 58 - x * x)) + 8 * std::exp(-x * x / 196); },
              [](double x) { return std::sqrt(std::max(0.0, 58 * 58 - x * x)) * 0.96; }};
    case 3:  // orange, a little wider than tall
      return {-80, 80, [](double x) { return -60 * std::sqrt(std::max(0.0, 1 - x * x / 6400)); },
              [](double x) { return 58 * std::sqrt(std::max(0.0, 1 - x * x / 6400)); }};
    default:  // banana: a smile whose top edge meets the cut marks
      return {-104, 104,
              [](double x) {
                const double t = 19 * std::sqrt(std::max(0.0, 1 - std::pow(x / 104, 4)));
                return 16 - 0.0045 * x * x - t;
              },
              [](double x) {
                const double t = 19 * std::sqrt(std::max(0.0, 1 - std::pow(x / 104, 4)));
                return 16 - 0.0045 * x * x + t;
              }};
  }
}

std::vector<double> cutsOf(int f) {
  switch (f) {
    case 1: return {31, 13, -7, -33};
    case 2: return {20, -22};
    case 3: return {48, 13, -22, -58};
    case 5: return {76, 44, -3, -45};
    default: return {};
  }
}

void bodyPath(cairo_t* cr, const Outline& o) {
  const int n = 90;
  std::vector<Point> pts;
  for (int i = 0; i <= n; ++i) {
    const double x = o.left + (o.right - o.left) * i / n;
    pts.push_back({x, o.top(x)});
  }
  for (int i = n; i >= 0; --i) {
    const double x = o.left + (o.right - o.left) * i / n;
    pts.push_back({x, o.bottom(x)});
  }
  polygon(cr, pts);
}

// The whole fruit as it lies on the board; `peeled` for the banana without its skin.
void wholeFruit(cairo_t* cr, int f, bool peeled) {
  const Outline o = fruitOutline(f);
  const Color skin = peeled ? fruitFlesh(f) : fruitColor(f);
  bodyPath(cr, o);
  paintGlossy(cr, skin, 4);
  cairo_save(cr);
  bodyPath(cr, o);
  cairo_clip(cr);
  Rng rng(seedOf("fruit") + static_cast<std::uint64_t>(f));
  if (f == 1) {
    for (double x = o.left + 12; x < o.right - 6; x += 13)
      for (int j = 0; j < 5; ++j) {
        const double t = (j + 0.5 + ((static_cast<int>(x) / 13) % 2) * 0.5) / 5.5;
        const double y = o.top(x) + (o.bottom(x) - o.top(x)) * t;
        ellipse(cr, x, y, 2.2, 3.2);
        setColor(cr, Color::hex(0xffe066));
        cairo_fill(cr);
      }
  } else if (f == 3) {
    for (int k = 0; k < 70; ++k) {
      ellipse(cr, rng.range(-80, 80), rng.range(-60, 60), 1.6, 1.6);
      setColor(cr, fruitColor(3).darker(0.14));
      cairo_fill(cr);
    }
  } else if (f == 5) {
    for (double x : {-60.0, -20.0, 20.0, 60.0}) {
      cairo_move_to(cr, x, o.top(x) + 4);
      cairo_curve_to(cr, x + 4, (o.top(x) + o.bottom(x)) / 2, x + 2, o.bottom(x) - 6, x, o.bottom(x) - 2);
      setColor(cr, (peeled ? Color::hex(0xe9d8a6) : Color::hex(0xe8b923)).withAlpha(0.8));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
  // Shine along the top.
  const double gx = (o.left + o.right) / 2 - 20;
  gloss(cr, gx, o.top(gx) + 16, 28, 9, 0.55);
  // Stems, leaves and tips.
  if (f == 1) {
    for (int k = -2; k <= 2; ++k) {
      cairo_save(cr);
      cairo_translate(cr, o.left + 6, -2);
      cairo_rotate(cr, M_PI + k * 0.5);
      cairo_move_to(cr, 0, 0);
      cairo_curve_to(cr, 8, -9, 20, -8, 26, 0);
      cairo_curve_to(cr, 20, 8, 8, 9, 0, 0);
      cairo_close_path(cr);
      cairo_restore(cr);
      paintGlossy(cr, Color::hex(0x40c057), 2.5);
    }
  } else if (f == 2) {
    cairo_move_to(cr, 0, o.top(0) + 4);
    cairo_curve_to(cr, 0, o.top(0) - 8, 4, o.top(0) - 14, 8, o.top(0) - 18);
    setColor(cr, Color::hex(0x8b5a2b));
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 6, o.top(0) - 12);
    cairo_rotate(cr, -0.4);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 8, -9, 20, -8, 26, 0);
    cairo_curve_to(cr, 20, 8, 8, 9, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
    paintGlossy(cr, Color::hex(0x2f9e44), 2.5);
  } else if (f == 3) {
    ellipse(cr, 0, o.top(0) + 5, 5, 3.5);
    setColor(cr, Color::hex(0x5c940d));
    cairo_fill(cr);
  } else if (f == 5 && !peeled) {
    for (double x : {o.left + 3, o.right - 3}) {
      ellipse(cr, x, (o.top(x) + o.bottom(x)) / 2, 5, 6);
      setColor(cr, Color::hex(0x6b4226));
      cairo_fill(cr);
    }
  }
}

// The cut face of a fruit at x: an oval of its flesh.
void cutFace(cairo_t* cr, int f, double x, double width) {
  const Outline o = fruitOutline(f);
  const double top = o.top(x), bottom = o.bottom(x);
  const double cy = (top + bottom) / 2, ry = (bottom - top) / 2;
  if (ry < 2) return;
  const Color flesh = fruitFlesh(f);
  ellipse(cr, x, cy, width, ry);
  paintFlat(cr, flesh, fruitColor(f).darker(0.45), 2.5);
  if (f == 1 || f == 3) {
    ellipse(cr, x, cy, width * 0.45, ry * 0.55);
    setColor(cr, f == 1 ? Color::hex(0xfff0f0) : Color::hex(0xffd8a8));
    cairo_fill(cr);
  }
  if (f == 2) {
    ellipse(cr, x, cy, width * 0.3, 4);
    setColor(cr, Color::hex(0x6b4226));
    cairo_fill(cr);
  }
}

// Draws the part of the fruit between x0 and x1 (fruit space), moved right by `shift`,
// with its cut faces.
void fruitPart(cairo_t* cr, int f, bool peeled, double x0, double x1, double shift, bool faceLeft, bool faceRight,
               double faceWidth) {
  cairo_save(cr);
  cairo_translate(cr, shift, 0);
  cairo_save(cr);
  cairo_rectangle(cr, x0, -200, x1 - x0, 400);
  cairo_clip(cr);
  wholeFruit(cr, f, peeled);
  cairo_restore(cr);
  if (faceLeft) cutFace(cr, f, x0, faceWidth);
  if (faceRight) cutFace(cr, f, x1, faceWidth);
  cairo_restore(cr);
}

// Picture pixel of the fruit-space origin: pieces are centred on it, banana board
// pictures 15 above it.
void enterFruitSpace(Pic& p, double centreAbove) {
  cairo_translate(p.cr, p.w / 2, p.h / 2 + centreAbove);
}

// The watermelon: a half melon lying cut face up, in four pieces that the player taps to their
// places. The places carry no turn and each picture is centred on its piece's place, so a
// piece is drawn where it lies in the whole and the four join along their cuts. The pictures
// must stay 170 x 93 at most (their boxes pick the piece under a finger in the pile), which
// shapes both the oval and the cuts: three straight cuts, the first taking off piece 1 along
// the top, the second piece 4 at the right end, the third parting pieces 2 and 3, so that every
// piece lies within 85 x 46 of its place.
constexpr Point kWedgePlaces[] = {{-4, -42}, {-48, -8}, {-61, 27}, {88, 7}};  // fruit space
constexpr Point kMelonCentre = {-15, -5};
constexpr double kMelonRx = 114, kMelonRy = 56;
struct Cut {
  Point a, b;  // the kept side is to the left of a -> b (y down)
};
constexpr Cut kMelonCuts[] = {{{54.0, -36.4}, {-165.4, -54.6}}, {{9.8, 58.3}, {39.5, -98.9}}, {{37.4, 14.7}, {-169.9, -7.3}}};

using Poly = std::vector<Point>;

// Keeps the side of the line a x + b y <= c (Sutherland-Hodgman against one half-plane).
Poly clipHalf(const Poly& in, double a, double b, double c) {
  Poly out;
  for (size_t i = 0; i < in.size(); ++i) {
    const Point& p = in[i];
    const Point& q = in[(i + 1) % in.size()];
    const double dp = a * p.x + b * p.y - c, dq = a * q.x + b * q.y - c;
    if (dp <= 0) out.push_back(p);
    if ((dp < 0) != (dq < 0) && dp != dq) {
      const double t = dp / (dp - dq);
      out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  return out;
}

// One side of a cut, moved in by the seam so neighbours leave a thin gap between them.
Poly keepSide(const Poly& in, const Cut& cut, bool kept, double seam) {
  double a = cut.b.y - cut.a.y, b = -(cut.b.x - cut.a.x), c = a * cut.a.x + b * cut.a.y;
  if (!kept) a = -a, b = -b, c = -c;
  return clipHalf(in, a, b, c - seam * std::hypot(a, b));
}

Poly wedgeCell(int k, double seam) {
  Poly cell = {{-400, -400}, {400, -400}, {400, 400}, {-400, 400}};
  cell = keepSide(cell, kMelonCuts[0], k == 0, seam);
  if (k == 0) return cell;
  cell = keepSide(cell, kMelonCuts[1], k == 3, seam);
  if (k == 3) return cell;
  return keepSide(cell, kMelonCuts[2], k == 1, seam);
}

void melonSlice(cairo_t* cr) {
  const double rx = kMelonRx, ry = kMelonRy;
  cairo_save(cr);
  cairo_translate(cr, kMelonCentre.x, kMelonCentre.y);
  ellipse(cr, 0, 0, rx, ry);
  paintGradient(cr, Color::hex(0x51cf66), Color::hex(0x2b8a3e), Color{}, 0);
  // Dark stripes on the rind.
  cairo_save(cr);
  ellipse(cr, 0, 0, rx, ry);
  cairo_clip(cr);
  for (int i = 0; i < 18; ++i) {
    const double a = 2 * M_PI * i / 18;
    ellipse(cr, std::cos(a) * (rx - 5), std::sin(a) * (ry - 5), 9, 6);
    setColor(cr, Color::hex(0x1f6f33, 0.8));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  ellipse(cr, 0, 0, rx - 9, ry - 9);
  paintFlat(cr, Color::hex(0xf4fce3), Color{}, 0);
  ellipse(cr, 0, 0, rx - 14, ry - 14);
  paintGradient(cr, Color::hex(0xff8787), Color::hex(0xf03e3e), Color{}, 0);
  // Seeds on two rings, pointing out from the middle.
  Rng rng(seedOf("melon slice"));
  for (int ring = 0; ring < 2; ++ring) {
    const int n = ring ? 14 : 8;
    const double f = ring ? 0.66 : 0.36;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * (i + 0.5 * ring) / n + rng.range(-0.12, 0.12);
      const double x = std::cos(a) * (rx - 14) * f, y = std::sin(a) * (ry - 14) * f;
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, std::atan2(y * rx, x * ry) + M_PI / 2);
      ellipse(cr, 0, 0, 3, 5);
      cairo_restore(cr);
      setColor(cr, Color::hex(0x212529));
      cairo_fill(cr);
    }
  }
  ellipse(cr, 0, 0, rx - 1.5, ry - 1.5);
  setColor(cr, Color::hex(0x1b4d2b));
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void melonWedge(Pic& p, int k) {
  cairo_t* cr = p.cr;
  const int i = (k - 1) % 4;
  const Point t = kWedgePlaces[i];
  cairo_translate(cr, p.w / 2 - t.x, p.h / 2 - t.y);
  const Poly cell = wedgeCell(i, 1.5);
  auto cellPath = [&] {
    cairo_new_path(cr);
    for (size_t j = 0; j < cell.size(); ++j) {
      if (j == 0) cairo_move_to(cr, cell[j].x, cell[j].y);
      else cairo_line_to(cr, cell[j].x, cell[j].y);
    }
    cairo_close_path(cr);
  };
  cairo_save(cr);
  cellPath();
  cairo_clip(cr);
  melonSlice(cr);
  // The cut faces: a darker edge just inside the cut lines, on the flesh only.
  ellipse(cr, kMelonCentre.x, kMelonCentre.y, kMelonRx - 14, kMelonRy - 14);
  cairo_clip(cr);
  cellPath();
  setColor(cr, Color::hex(0xc92a2a, 0.8));
  cairo_set_line_width(cr, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  gloss(cr, t.x - 12, t.y - 10, 14, 6, 0.45);
  cairo_restore(cr);
}

// ------------------------------------------------------------------ recipes
void fruitBoard(Pic& p) {
  // Board picture c: the fruit after c - 1 cuts (what is left of it on the board).
  const int f = p.res.var("f", static_cast<int>(p.res.number("f", 3)));
  const int c = p.res.var("c");
  enterFruitSpace(p, f == 5 ? 15 : 0);
  if (c == 1) {
    wholeFruit(p.cr, f, false);
    return;
  }
  const auto cuts = cutsOf(f);
  const double right = cuts[static_cast<size_t>(c - 2)];
  fruitPart(p.cr, f, f == 5, -200, right, 0, false, true, 7);
}

void fruitPiece(Pic& p) {
  const int f = static_cast<int>(p.res.number("f", 1));
  const int k = p.res.var("p");
  cairo_t* cr = p.cr;
  if (f == 4) {
    melonWedge(p, k);
    return;
  }
  // A slice of the fruit where it lies in the whole: piece 1 is the rightmost.
  enterFruitSpace(p, 0);
  const auto cuts = cutsOf(f);
  const int n = static_cast<int>(cuts.size()) + 1;
  const double x1 = k == 1 ? 200 : cuts[static_cast<size_t>(k - 2)];
  const double x0 = k == n ? -200 : cuts[static_cast<size_t>(k - 1)];
  if (f == 1 || f == 2) {
    // Lying pre-cut from the start: each cut only slides a slice away.
    fruitPart(cr, f, false, x0, x1, 0, k != n, false, 3);
  } else {
    // Cut off one by one: the slice is shown moved off the rest.
    const double shift = k == n ? 0 : 8.0 * (n - k);
    fruitPart(cr, f, f == 5, x0, x1, shift, k != n, k != 1, 6);
  }
}

void bananaPeeling(Pic& p) {
  cairo_t* cr = p.cr;
  const int stage = static_cast<int>(p.res.number("stage", 1));
  enterFruitSpace(p, 15);
  const Outline o = fruitOutline(5);
  auto peelFlap = [&](double x, double len, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, o.bottom(x) - 6);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -9, 0);
    cairo_curve_to(cr, -10, len * 0.5, -4, len, 0, len);
    cairo_curve_to(cr, 4, len, 10, len * 0.5, 9, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
    paintGlossy(cr, fruitColor(5), 3);
  };
  if (stage == 4) {
    // The loose peel: three flaps joined at the stalk.
    for (int k = -1; k <= 1; ++k) {
      cairo_save(cr);
      cairo_translate(cr, 0, 20);
      cairo_rotate(cr, k * 0.9);
      cairo_move_to(cr, -14, 0);
      cairo_curve_to(cr, -20, -40, -10, -70, 0, -78);
      cairo_curve_to(cr, 10, -70, 20, -40, 14, 0);
      cairo_close_path(cr);
      cairo_restore(cr);
      paintGlossy(cr, fruitColor(5), 3.5);
    }
    ellipse(cr, 0, 22, 8, 6);
    setColor(cr, Color::hex(0x6b4226));
    cairo_fill(cr);
    return;
  }
  if (stage == 1) {
    // Half peeled: the skin is off the right half and hangs down from the middle.
    fruitPart(cr, 5, false, -200, 10, 0, false, false, 0);
    fruitPart(cr, 5, true, 10, 200, 0, false, false, 0);
    peelFlap(14, 46, 0.4);
    peelFlap(26, 40, -0.2);
  } else if (stage == 2) {
    fruitPart(cr, 5, false, -200, -70, 0, false, false, 0);
    fruitPart(cr, 5, true, -70, 200, 0, false, false, 0);
    peelFlap(-66, 50, 0.5);
    peelFlap(-56, 44, -0.1);
    peelFlap(-46, 40, -0.6);
  } else {
    wholeFruit(cr, 5, true);
  }
}

void fruitTile(Pic& p) {
  const int f = p.res.var("f");
  cairo_t* cr = p.cr;
  const Color bg = fruitColor(f).lighter(0.7);
  roundedRect(cr, 5, 5, p.w - 10, p.h - 10, 26);
  paintGradient(cr, Color{1, 1, 1, 1}, bg, fruitColor(f).darker(0.3), 4);
  softShadow(cr, p.w / 2, p.h * 0.78, p.w * 0.3, p.h * 0.08, 0.25);
  fruitIcon(cr, f, p.w / 2, p.h / 2 + 2, p.w * 0.74);
}

void panel(Pic& p) {
  cairo_t* cr = p.cr;
  const Color rim = Color::hex(0xff8fab);
  roundedRect(cr, 4, 4, p.w - 8, p.h - 8, 36);
  paintGradient(cr, rim.lighter(0.25), rim.darker(0.08), outlineOf(rim), 5);
  roundedRect(cr, 16, 14, p.w - 32, p.h - 28, 26);
  paintGradient(cr, Color::hex(0xfff9fb), Color::hex(0xffe3ec), outlineOf(rim).lighter(0.35), 3);
  // Scalloped trim along the top.
  for (double x = 40; x < p.w - 30; x += 40) {
    ellipse(cr, x, 9, 7, 5);
    setColor(cr, Color{1, 1, 1, 0.8});
    cairo_fill(cr);
  }
}

void board(Pic& p) {
  cairo_t* cr = p.cr;
  const Color wood = Color::hex(0xe9a96b);
  softShadow(cr, p.w / 2, p.h * 0.58, p.w * 0.5, p.h * 0.5, 0.3);
  roundedRect(cr, 6, 10, p.w - 12, p.h - 22, 44);
  paintGradient(cr, wood.lighter(0.25), wood.darker(0.08), outlineOf(wood), 5);
  roundedRect(cr, 6, p.h - 30, p.w - 12, 18, 9);
  paintGlossy(cr, wood.darker(0.2), 4);
  Rng rng(seedOf("board"));
  for (int k = 0; k < 9; ++k) {
    const double y = 30 + k * 21 + rng.range(-4, 4);
    cairo_move_to(cr, 70, y);
    cairo_curve_to(cr, p.w * 0.4, y + rng.range(-8, 8), p.w * 0.7, y + rng.range(-8, 8), p.w - 30, y);
    setColor(cr, wood.darker(0.18).withAlpha(0.45));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  // Hanging hole by the handle end.
  ellipse(cr, 34, p.h / 2 - 6, 11, 11);
  paintFlat(cr, wood.darker(0.35), outlineOf(wood), 3);
  gloss(cr, p.w * 0.3, 40, 80, 12, 0.4);
}

const Color kSteel = Color::hex(0xdee2e6);
const Color kKnifeHandle = Color::hex(0xfa5252);

// The handle with its two rivets, from (x, y) (cairo, y down) `len` long along +x or -y.
void knifeHandle(cairo_t* cr, double x, double y, double len, double thick, bool upright) {
  if (upright)
    roundedRect(cr, x - thick / 2, y - len, thick, len, thick / 2);
  else
    roundedRect(cr, x, y - thick / 2, len, thick, thick / 2);
  paintGlossy(cr, kKnifeHandle, 3.5);
  for (int i = 1; i <= 2; ++i) {
    const double t = len * i / 3.0;
    ellipse(cr, upright ? x : x + t, upright ? y - t : y, 3.5, 3.5);
    setColor(cr, Color{1, 1, 1, 0.9});
    cairo_fill(cr);
  }
}

// The knife in hand, a chopping knife standing on its edge: a broad, short blade whose round
// edge bellies down to its lowest point (ex, ey) (cairo, y down), the bolster and the handle
// straight above. Short and round, so that wherever the blade touches the fruit, the edge's
// lowest point is near.
void uprightKnife(cairo_t* cr, double ex, double ey) {
  const double w = 50, h = 46, side = 22;  // width, height, straight part of the sides
  const double left = ex - w / 2, right = ex + w / 2, spine = ey - h;
  cairo_move_to(cr, left, spine);
  cairo_line_to(cr, right, spine);
  cairo_line_to(cr, right, spine + side);
  cairo_curve_to(cr, right, ey - 6, ex + 12, ey, ex, ey);
  cairo_curve_to(cr, ex - 12, ey, left, ey - 6, left, spine + side);
  cairo_close_path(cr);
  paintGradient(cr, Color{1, 1, 1, 1}, kSteel.darker(0.05), Color::hex(0x495057), 3.5);
  // The sharpened bevel along the round edge, a shine on the flat and a hole near the spine.
  cairo_move_to(cr, left + 5, spine + side + 2);
  cairo_curve_to(cr, left + 5, ey - 10, ex - 10, ey - 5, ex, ey - 5);
  cairo_curve_to(cr, ex + 10, ey - 5, right - 5, ey - 10, right - 5, spine + side + 2);
  setColor(cr, Color::hex(0x868e96, 0.8));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, left + 10, spine + 8);
  cairo_line_to(cr, left + 14, ey - 14);
  setColor(cr, Color{1, 1, 1, 0.9});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  ellipse(cr, right - 10, spine + 9, 4, 4);
  paintFlat(cr, Color::hex(0xadb5bd), Color::hex(0x495057), 1.5);
  roundedRect(cr, ex - 12, spine - 12, 24, 14, 5);
  paintGlossy(cr, Color::hex(0xadb5bd), 3);
  knifeHandle(cr, ex, spine - 10, 84, 20, true);
}

// The same knife put down on its side, the blade to the left and the handle to the right, the
// whole knife resting on the line y (cairo, y down) from x rightwards.
void lyingKnife(cairo_t* cr, double x, double y) {
  softShadow(cr, x + 76, y + 3, 76, 6, 0.3);
  cairo_save(cr);
  // Upright, the edge's lowest point is 25 from either side of the blade; turned a quarter to
  // the right, the blade's side rests on the line.
  cairo_translate(cr, x, y - 25);
  cairo_rotate(cr, M_PI / 2);
  uprightKnife(cr, 0, 0);
  cairo_restore(cr);
}

void knifeHand(Pic& p) {
  // edge_x, edge_y: the edge's lowest point, where the stage's probe tests the cut (y up).
  uprightKnife(p.cr, p.res.number("edge_x", p.w / 2 + 45), p.Y(p.res.number("edge_y", p.h / 2 + 100)));
}

void knifeRest(Pic& p) {
  // Low in its picture, so that it lies on the counter (and on the board's corner) with the
  // picture's centre above the counter's back edge; edge_y: the edge line (y up).
  lyingKnife(p.cr, 40, p.Y(p.res.number("edge_y", 24)));
}

void fruitBowlPile(Pic& p) {
  const int f = p.res.var("f");
  cairo_t* cr = p.cr;
  Rng rng(seedOf(p.res.name));
  // Back row first, front row last, so the pile mounds up in the middle.
  const double s = p.res.number("size", 34);  // of one bit of fruit
  for (int row = 0; row < 3; ++row) {
    const int count = 5 - row;
    for (int i = 0; i < count; ++i) {
      const double x = p.w / 2 + (i - (count - 1) / 2.0) * s * 0.92 + rng.range(-3, 3);
      const double y = p.h - 22 - row * 20 + rng.range(-3, 3);
      fruitBit(cr, f, x, y, s, rng.range(-0.6, 0.6));
    }
  }
}

}  // namespace

void addFruitPictures(RecipeBook& b) {
  b.pictures["fruit_board"] = fruitBoard;
  b.pictures["fruit_piece"] = fruitPiece;
  b.pictures["banana_peeling"] = bananaPeeling;
  b.pictures["fruit_tile"] = fruitTile;
  b.pictures["panel"] = panel;
  b.pictures["board"] = board;
  b.pictures["knife_hand"] = knifeHand;
  b.pictures["knife_rest"] = knifeRest;
  b.pictures["fruit_bowl_pile"] = fruitBowlPile;
}

}  // namespace assetgen
