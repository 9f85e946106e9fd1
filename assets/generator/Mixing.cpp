// Stage 2: the mixing bowl and what goes into it, the six side tools, the blender, the egg.
#include <cmath>

#include "Art.hpp"
#include "Draw.hpp"
#include "Icons.hpp"
#include "Recipes.hpp"

namespace assetgen {

namespace {

const Color kMixBowl = Color::hex(0x66d9e8);
constexpr double kMixRimUp = 112;  // rim ellipse centre, y up, in the bowl's pixels

void mixBowlBack(Pic& p) { bowlBack(p.cr, p.w, p.h, p.Y(kMixRimUp), kMixBowl); }
void mixBowlFront(Pic& p) { bowlFront(p.cr, p.w, p.h, p.Y(kMixRimUp), kMixBowl); }

void eggYolk(cairo_t* cr, double cx, double cy, double rx, double ry, double yolk) {
  std::vector<Point> white;
  Rng rng(seedOf("white") + static_cast<std::uint64_t>(cx));
  for (int i = 0; i < 10; ++i) {
    const double a = 2 * M_PI * i / 10;
    const double k = rng.range(0.85, 1.05);
    white.push_back({cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k});
  }
  smoothClosed(cr, white);
  paintGradient(cr, Color{1, 1, 1, 1}, Color::hex(0xf1f3f5), Color::hex(0xced4da), 2.5);
  ellipse(cr, cx + rx * 0.05, cy - ry * 0.05, yolk, yolk * 0.85);
  paintGlossy(cr, Color::hex(0xffc107), 2.5);
  gloss(cr, cx - yolk * 0.25, cy - yolk * 0.35, yolk * 0.35, yolk * 0.22, 0.8);
}

void inBowl(Pic& p) {
  cairo_t* cr = p.cr;
  const std::string what = p.res.param("what");
  const double w = p.w, h = p.h;
  if (what == "milk") {
    ellipse(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
    paintGradient(cr, Color{1, 1, 1, 1}, Color::hex(0xe7f5ff), Color::hex(0xa5d8ff), 3);
    gloss(cr, w * 0.35, h * 0.4, w * 0.16, h * 0.12, 0.9);
  } else if (what == "egg") {
    eggYolk(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4, h * 0.26);
  } else if (what == "strawberry") {
    Rng rng(seedOf(p.res.name));
    for (int i = 0; i < 9; ++i) {
      const double x = 20 + (i % 5) * (w - 40) / 4 + rng.range(-4, 4);
      const double y = i < 5 ? h * 0.62 : h * 0.36;
      fruitBit(cr, 1, i < 5 ? x : x + 12, y, 30, rng.range(-0.5, 0.5));
    }
  } else {
    heap(cr, 2, 2, w - 4, h - 4, what == "sugar" ? "sugar" : what == "powder" ? "powder" : "flour", seedOf(p.res.name));
  }
}

void batter(Pic& p) {
  // Batter frames: lumpy at first, a swirl, then smooth and glossy.
  cairo_t* cr = p.cr;
  const int f = p.res.var("f"), m = p.res.var("m");
  const Color c = batterColor(f);
  const double cx = p.w / 2, cy = p.h / 2, rx = p.w / 2 - 3, ry = p.h / 2 - 3;
  ellipse(cr, cx, cy, rx, ry);
  paintGradient(cr, c.lighter(0.25), c.darker(0.06), c.darker(0.35), 3);
  cairo_save(cr);
  ellipse(cr, cx, cy, rx - 2, ry - 2);
  cairo_clip(cr);
  Rng rng(seedOf(p.res.name));
  const int lumps = (4 - m) * 9;
  for (int k = 0; k < lumps; ++k) {
    const double a = rng.range(0, 2 * M_PI), r = std::sqrt(rng.uniform());
    const double x = cx + std::cos(a) * r * rx * 0.9, y = cy + std::sin(a) * r * ry * 0.9;
    const int kind = k % 3;
    if (kind == 0) {
      fruitBit(cr, f, x, y, 16, rng.range(0, M_PI));
    } else {
      ellipse(cr, x, y, rng.range(5, 10), rng.range(3, 6));
      setColor(cr, kind == 1 ? Color{1, 1, 1, 0.85} : Color::hex(0xffd43b, 0.8));
      cairo_fill(cr);
    }
  }
  // The swirl grows smoother with every frame.
  const int turns = 1 + m;
  cairo_new_path(cr);
  for (int i = 0; i <= 240; ++i) {
    const double t = static_cast<double>(i) / 240;
    const double a = t * turns * 2 * M_PI;
    const double r = 0.08 + 0.82 * t;
    const double x = cx + std::cos(a) * r * rx, y = cy + std::sin(a) * r * ry;
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  setColor(cr, c.darker(0.12).withAlpha(0.25 + 0.12 * m));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_restore(cr);
  gloss(cr, cx - rx * 0.35, cy - ry * 0.3, rx * 0.25, ry * 0.25, 0.35 + 0.12 * m);
}

// ------------------------------------------------------------------ side tools
// The flour sack, the sugar bowl and the powder tub pour from their mouths, so each mouth's
// middle is the picture's centre: that is where the stage holds its probe while the tool is
// carried, and the lip nearest the bowl is where the pour streams from once the tool is
// tipped. The fills (children at the centre + (0, 25)) heap up on the mouth; the bodies hang
// below it.
struct Mouth {
  double cx, cy, rx, ry;  // cairo space
};

Mouth mouthAtCentre(const Pic& p, double rx, double ry) { return {p.w / 2, p.h / 2, rx, ry}; }

// The far half of a container's opening: its rim and the dark inside that an emptied
// container shows.
void mouthBack(cairo_t* cr, const Mouth& m, Color c, double rim) {
  ellipse(cr, m.cx, m.cy, m.rx + rim, m.ry + rim * 0.6);
  paintGlossy(cr, c.lighter(0.15), 3);
  ellipse(cr, m.cx, m.cy, m.rx, m.ry);
  paintGradient(cr, c.darker(0.55), c.darker(0.35), outlineOf(c), 2.5);
}

// The near half of the opening's edge, from its left end to its right end through the front
// (a path segment, continuing the current path).
void nearRim(cairo_t* cr, const Mouth& m, double drop = 0) {
  cairo_save(cr);
  cairo_translate(cr, m.cx, m.cy + drop);
  cairo_scale(cr, m.rx, m.ry);
  cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
  cairo_restore(cr);
}

void flourSack(Pic& p) {
  cairo_t* cr = p.cr;
  const Color kraft = Color::hex(0xf0c987);
  const Mouth m = mouthAtCentre(p, 60, 12);
  if (p.res.param("part") != "front") {
    mouthBack(cr, m, kraft, 5);
    return;
  }
  // The body: from the mouth's near edge down to a flat, slightly wider bottom.
  const double bottom = p.Y(6);
  cairo_new_path(cr);
  nearRim(cr, m);
  cairo_curve_to(cr, m.cx + m.rx + 4, m.cy + 30, p.w - 6, bottom - 40, p.w - 8, bottom);
  cairo_line_to(cr, 8, bottom);
  cairo_curve_to(cr, 6, bottom - 40, m.cx - m.rx - 4, m.cy + 30, m.cx - m.rx, m.cy);
  cairo_close_path(cr);
  paintGlossy(cr, kraft, 4);
  // The rolled-down cuff round the mouth.
  cairo_new_path(cr);
  nearRim(cr, m);
  cairo_line_to(cr, m.cx + m.rx + 2, m.cy + 13);
  cairo_save(cr);
  cairo_translate(cr, m.cx, m.cy + 13);
  cairo_scale(cr, m.rx + 2, m.ry);
  cairo_arc(cr, 0, 0, 1, 0, M_PI);
  cairo_restore(cr);
  cairo_close_path(cr);
  paintGlossy(cr, kraft.lighter(0.25), 3);
  // A label with a wheat ear.
  const double lx = p.w / 2, ly = (m.cy + 13 + m.ry + bottom) / 2 + 2;
  ellipse(cr, lx, ly, 36, 24);
  paintFlat(cr, Color::hex(0xfff9db), outlineOf(kraft), 3);
  cairo_move_to(cr, lx, ly + 17);
  cairo_line_to(cr, lx, ly - 17);
  setColor(cr, Color::hex(0xc08a2b));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i) {
    for (int side = -1; side <= 1; side += 2) {
      cairo_save(cr);
      cairo_translate(cr, lx + side * 6, ly + 6 - i * 9);
      cairo_rotate(cr, side * 0.6);
      ellipse(cr, 0, 0, 4, 7);
      cairo_restore(cr);
      paintGlossy(cr, Color::hex(0xf2c14e), 1.5);
    }
  }
  gloss(cr, 26, m.cy + 36, 8, 16, 0.5);
}

// What fills a container's mouth, as the stage places it: 25 above the mouth's middle. The
// surface covers the whole opening (its near half hides behind the container's front), the
// heap rises from it.
void mouthFill(Pic& p) {
  cairo_t* cr = p.cr;
  const std::string what = p.res.param("what");
  const Color c = what == "powder" ? Color::hex(0xfff3bf) : Color::hex(0xfbfbf6);
  const double rx = p.res.number("rx", 50), ry = p.res.number("ry", 10);
  const double cx = p.w / 2, cy = p.Y(p.h / 2 - 25);
  ellipse(cr, cx, cy, rx, ry);
  paintGradient(cr, c, c.darker(0.1), c.darker(0.3), 2);
  const double top = p.Y(p.h - 4);
  heap(cr, cx - rx * 0.82, top, rx * 1.64, cy - top + ry * 0.3, what, seedOf(p.res.name));
}

// A sugar bowl seen at the height of its rim, so it looks the same full and poured; its
// belly says what is in it.
void sugarBowl(Pic& p) {
  cairo_t* cr = p.cr;
  const Color pink = Color::hex(0xf783ac);
  const Mouth m = mouthAtCentre(p, p.w / 2 - 6, 5);
  ellipse(cr, m.cx, m.cy, m.rx, m.ry);
  paintGradient(cr, pink.darker(0.45), pink.darker(0.3), outlineOf(pink), 3);
  // Body and foot.
  const double foot = p.Y(5);
  ellipse(cr, m.cx, foot - 5, m.rx * 0.42, 5);
  paintGlossy(cr, pink.darker(0.1), 3);
  cairo_new_path(cr);
  nearRim(cr, m);
  cairo_curve_to(cr, m.cx + m.rx, m.cy + (foot - m.cy) * 0.6, m.cx + m.rx * 0.6, foot - 8, m.cx + m.rx * 0.42, foot - 8);
  cairo_line_to(cr, m.cx - m.rx * 0.42, foot - 8);
  cairo_curve_to(cr, m.cx - m.rx * 0.6, foot - 8, m.cx - m.rx, m.cy + (foot - m.cy) * 0.6, m.cx - m.rx, m.cy);
  cairo_close_path(cr);
  paintGradient(cr, pink.lighter(0.3), pink.darker(0.12), outlineOf(pink), 3);
  cairo_new_path(cr);
  nearRim(cr, m);
  setColor(cr, pink.lighter(0.55));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // Three sugar cubes on the belly.
  for (int i = -1; i <= 1; ++i) {
    const double x = m.cx + i * 30, y = m.cy + 20 + (i == 0 ? 3 : 0);
    roundedRect(cr, x - 10, y, 20, 18, 4);
    paintGradient(cr, Color{1, 1, 1, 1}, Color::hex(0xe9ecef), Color::hex(0xadb5bd), 2.5);
    for (int k = 0; k < 3; ++k) {
      cairo_rectangle(cr, x - 6 + k * 5, y + 4 + (k % 2) * 6, 2, 2);
      setColor(cr, Color::hex(0xd0ebff));
      cairo_fill(cr);
    }
  }
  gloss(cr, m.cx - m.rx * 0.55, m.cy + 18, 10, 12, 0.5);
}

// An egg standing on its round end, centred on (cx, cy) in cairo space.
void eggPath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_move_to(cr, cx, cy - ry);
  cairo_curve_to(cr, cx + rx * 0.75, cy - ry, cx + rx, cy + ry * 0.1, cx + rx, cy + ry * 0.3);
  cairo_curve_to(cr, cx + rx, cy + ry * 0.8, cx + rx * 0.5, cy + ry, cx, cy + ry);
  cairo_curve_to(cr, cx - rx * 0.5, cy + ry, cx - rx, cy + ry * 0.8, cx - rx, cy + ry * 0.3);
  cairo_curve_to(cr, cx - rx, cy + ry * 0.1, cx - rx * 0.75, cy - ry, cx, cy - ry);
  cairo_close_path(cr);
}

void paintShell(cairo_t* cr) {
  paintGradient(cr, Color::hex(0xfffaf0), Color::hex(0xf3d9b1), Color::hex(0xb8864b), 3.5);
}

void egg(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2, cy = p.h / 2 + 2;
  const double rx = p.w / 2 - 5, ry = p.h / 2 - 5;
  eggPath(cr, cx, cy, rx, ry);
  paintShell(cr);
  gloss(cr, cx - rx * 0.35, cy - ry * 0.35, rx * 0.3, ry * 0.22, 0.85);
}

// The egg in hand and cracking: the side tool's egg, drawn round the stage's probe 65 above the
// picture's centre, the crack just under it, so the egg cracks where it touches the rim. The
// picture reaches far below the egg: the white and the yolk fall through it into the bowl.
constexpr double kCrackAbove = 60;
constexpr double kEggRx = 43, kEggRy = 54;

// The crack's zigzag across the egg: as a line, or as a path closing over (top) or under
// (bottom) it.
constexpr int kTeeth = 8;
void zigzag(cairo_t* cr, double cx, double crackY) {
  const double left = cx - kEggRx - 6, step = (2 * kEggRx + 12) / kTeeth;
  cairo_move_to(cr, left, crackY);
  for (int i = 1; i <= kTeeth; ++i) cairo_line_to(cr, left + i * step, crackY + ((i % 2) ? -5 : 4));
}

void crackSide(cairo_t* cr, double cx, double crackY, bool top) {
  zigzag(cr, cx, crackY);
  const double far = top ? crackY - 200 : crackY + 200;
  cairo_line_to(cr, cx + kEggRx + 60, far);
  cairo_line_to(cr, cx - kEggRx - 60, far);
  cairo_close_path(cr);
}

// One half of the shell, moved by (dx, dy) and turned by `turn` radians about the crack's
// middle, its broken edge outlined and lined with the shell's pale inside.
void shellHalf(cairo_t* cr, double cx, double eggY, double crackY, bool top, double dx, double dy, double turn) {
  cairo_save(cr);
  cairo_translate(cr, cx + dx, crackY + dy);
  cairo_rotate(cr, turn);
  cairo_translate(cr, -cx, -crackY);
  crackSide(cr, cx, crackY, top);
  cairo_clip(cr);
  eggPath(cr, cx, eggY, kEggRx, kEggRy);
  paintShell(cr);
  eggPath(cr, cx, eggY, kEggRx - 1.5, kEggRy - 1.5);
  cairo_clip(cr);
  zigzag(cr, cx, crackY + (top ? -2.5 : 2.5));
  setColor(cr, Color::hex(0xfff3e0));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  zigzag(cr, cx, crackY);
  setColor(cr, Color::hex(0xb8864b));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// White with the yolk in it, hanging or falling, its yolk at (x, y).
void eggDrop(cairo_t* cr, double x, double topY, double y) {
  cairo_move_to(cr, x - 9, topY);
  cairo_curve_to(cr, x - 14, y - 14, x - 24, y + 4, x, y + 18);
  cairo_curve_to(cr, x + 24, y + 4, x + 14, y - 14, x + 9, topY);
  cairo_close_path(cr);
  paintGradient(cr, Color{1, 1, 1, 0.95}, Color::hex(0xf1f3f5), Color::hex(0xced4da), 2.5);
  ellipse(cr, x, y + 2, 13, 12);
  paintGlossy(cr, Color::hex(0xffc107), 2.5);
  gloss(cr, x - 4, y - 2, 5, 4, 0.8);
}

void eggCrack(Pic& p) {
  cairo_t* cr = p.cr;
  const int e = p.res.var("e");
  const double cx = p.w / 2, crackY = p.Y(p.h / 2 + kCrackAbove);
  const double eggY = crackY - 5;  // the egg's middle, a little above its widest
  if (e <= 2) {
    eggPath(cr, cx, eggY, kEggRx, kEggRy);
    paintShell(cr);
    gloss(cr, cx - 14, eggY - 20, 12, 10, 0.85);
    if (e == 2) {
      cairo_move_to(cr, cx - kEggRx + 3, crackY);
      for (int i = 1; i <= 7; ++i) cairo_line_to(cr, cx - kEggRx + 3 + i * (2 * kEggRx - 6) / 7.0, crackY + ((i % 2) ? -5 : 4));
      setColor(cr, Color::hex(0x8a5a2b));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    return;
  }
  // Opening: the halves part, the egg falls out of the lower one and down into the bowl.
  struct Opening {
    double gap, lift, turn;
  };
  const Opening o = e == 3 ? Opening{4, 3, 0.12} : e == 4 ? Opening{20, 8, 0.45} : Opening{28, 12, 0.65};
  if (e == 3) {
    ellipse(cr, cx, crackY, 12, 5);
    paintGlossy(cr, Color::hex(0xffc107), 2);
  }
  shellHalf(cr, cx, eggY, crackY, true, -o.gap, -o.lift, -o.turn);
  shellHalf(cr, cx, eggY, crackY, false, o.gap, o.lift * 0.5, o.turn);
  // Out of the gap, in front of the shells: hanging, then falling into the bowl.
  if (e == 4) eggDrop(cr, cx, crackY, crackY + 36);
  if (e == 5) eggDrop(cr, cx, p.Y(100), p.Y(70));
}

void powderJar(Pic& p) {
  cairo_t* cr = p.cr;
  const Color tub = Color::hex(0xffe066);
  const Mouth m = mouthAtCentre(p, 50, 10);
  if (p.res.param("part") != "front") {
    mouthBack(cr, m, tub, 4);
    return;
  }
  // A tub a little narrower at its foot, with a rim band round the mouth.
  const double bottom = p.Y(6);
  cairo_new_path(cr);
  nearRim(cr, m);
  cairo_line_to(cr, m.cx + m.rx - 6, bottom - 10);
  cairo_curve_to(cr, m.cx + m.rx - 7, bottom, m.cx + m.rx - 14, bottom, m.cx + m.rx - 20, bottom);
  cairo_line_to(cr, m.cx - m.rx + 20, bottom);
  cairo_curve_to(cr, m.cx - m.rx + 14, bottom, m.cx - m.rx + 7, bottom, m.cx - m.rx + 6, bottom - 10);
  cairo_close_path(cr);
  paintGlossy(cr, tub, 4);
  cairo_new_path(cr);
  nearRim(cr, m);
  cairo_line_to(cr, m.cx + m.rx - 1, m.cy + 10);
  cairo_save(cr);
  cairo_translate(cr, m.cx, m.cy + 10);
  cairo_scale(cr, m.rx - 1, m.ry);
  cairo_arc(cr, 0, 0, 1, 0, M_PI);
  cairo_restore(cr);
  cairo_close_path(cr);
  paintGlossy(cr, Color::hex(0xff922b), 3);
  // Label: a puff cloud with a sparkle.
  const double ly = (m.cy + 10 + m.ry + bottom) / 2 + 2;
  roundedRect(cr, m.cx - 36, ly - 22, 72, 44, 10);
  paintFlat(cr, Color::hex(0xfff0f6), outlineOf(tub), 3);
  for (const auto& o : {Point{-12, 4}, Point{0, -5}, Point{12, 4}}) ellipse(cr, m.cx + o.x, ly + o.y, 11, 9);
  paintFlat(cr, Color::hex(0xffffff), Color::hex(0xadb5bd), 2);
  star(cr, m.cx + 24, ly - 12, 7, 3, 4);
  paintFlat(cr, Color::hex(0xfab005), Color::hex(0xe67700), 1.5);
  gloss(cr, m.cx - m.rx + 16, ly, 6, 16, 0.6);
}

void milkCarton(cairo_t* cr, double cx, double cy, double scale) {
  // A milk carton standing upright, centred on (cx, cy).
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, scale, scale);
  const Color blue = Color::hex(0x4dabf7);
  polygon(cr, {{-40, -50}, {0, -82}, {40, -50}});
  paintGlossy(cr, blue.lighter(0.3), 4);
  roundedRect(cr, -8, -92, 16, 14, 4);
  paintGlossy(cr, blue, 3);
  roundedRect(cr, -42, -52, 84, 142, 10);
  paintGradient(cr, Color{1, 1, 1, 1}, Color::hex(0xe7f5ff), Color::hex(0x1c7ed6), 4);
  roundedRect(cr, -42, 30, 84, 60, 10);
  paintGlossy(cr, blue, 0);
  // Cow spots and a drop.
  ellipse(cr, -18, -24, 10, 8);
  ellipse(cr, 20, -10, 8, 10);
  setColor(cr, Color::hex(0x343a40));
  cairo_fill(cr);
  cairo_move_to(cr, 0, 38);
  cairo_curve_to(cr, 14, 56, 14, 72, 0, 72);
  cairo_curve_to(cr, -14, 72, -14, 56, 0, 38);
  cairo_close_path(cr);
  paintFlat(cr, Color{1, 1, 1, 1}, Color::hex(0x1c7ed6), 2.5);
  roundedRect(cr, -42, -52, 84, 142, 10);
  setColor(cr, Color::hex(0x1c7ed6));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void milk(Pic& p) {
  if (p.res.number("pouring", 0) == 0) {
    milkCarton(p.cr, p.w / 2, p.h / 2 + 4, 1.0);
    return;
  }
  // The open carton while pouring: the game turns it 63 degrees clockwise as it is taken,
  // so it is drawn turned 63 degrees the other way and looks upright in the hand.
  cairo_save(p.cr);
  cairo_translate(p.cr, p.w / 2, p.h / 2);
  cairo_rotate(p.cr, -63 * M_PI / 180);
  milkCarton(p.cr, 0, 4, 0.95);
  cairo_restore(p.cr);
}

void blender(Pic& p) {
  // A stick blender leaning up to the right. The stage holds it 60 right of and 120 above its
  // centre and stirs with the head, 80 left of and 90 below it: both lie on its axis, the head
  // at the bottom end and the finger near the top of the handle.
  cairo_t* cr = p.cr;
  const bool spin = p.res.number("spin", 0) != 0;
  const double hx = p.w / 2 - 80, hy = p.Y(p.h / 2 - 90);
  const double gx = p.w / 2 + 60, gy = p.Y(p.h / 2 + 120);
  const double reach = std::hypot(gx - hx, gy - hy);
  const Color body = Color::hex(0xcc5de8);
  cairo_save(cr);
  cairo_translate(cr, hx, hy);
  cairo_rotate(cr, std::atan2(gx - hx, hy - gy));  // local -y runs up the axis
  // Shaft.
  roundedRect(cr, -9, -reach * 0.5, 18, reach * 0.5 - 14, 6);
  paintGradient(cr, Color::hex(0xf1f3f5), Color::hex(0xadb5bd), Color::hex(0x495057), 3);
  // Handle with its button, up to just past the finger.
  roundedRect(cr, -30, -reach - 10, 60, reach * 0.58, 28);
  paintGlossy(cr, body, 4);
  roundedRect(cr, -9, -reach * 0.86, 18, 28, 8);
  paintGlossy(cr, Color::hex(0xffd43b), 3);
  gloss(cr, -14, -reach * 0.72, 8, 26, 0.5);
  // Head: a bell guard with its open end down.
  cairo_move_to(cr, -34, 18);
  cairo_curve_to(cr, -34, -14, -16, -26, 0, -26);
  cairo_curve_to(cr, 16, -26, 34, -14, 34, 18);
  cairo_close_path(cr);
  paintGlossy(cr, Color::hex(0xced4da), 4);
  ellipse(cr, 0, 18, 34, 8);
  paintFlat(cr, Color::hex(0x868e96), Color::hex(0x495057), 3);
  if (spin) {
    for (int k = 0; k < 3; ++k) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 8, 40 + k * 7, 0.2 + k * 0.9, 1.4 + k * 0.9);
    }
    setColor(cr, Color::hex(0x4dabf7, 0.85));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace

void addMixingPictures(RecipeBook& b) {
  b.pictures["mix_bowl_back"] = mixBowlBack;
  b.pictures["mix_bowl_front"] = mixBowlFront;
  b.pictures["in_bowl"] = inBowl;
  b.pictures["batter"] = batter;
  b.pictures["flour_sack"] = flourSack;
  b.pictures["sugar_bowl"] = sugarBowl;
  b.pictures["mouth_fill"] = mouthFill;
  b.pictures["egg"] = egg;
  b.pictures["egg_crack"] = eggCrack;
  b.pictures["powder_jar"] = powderJar;
  b.pictures["milk"] = milk;
  b.pictures["blender"] = blender;
}

}  // namespace assetgen
