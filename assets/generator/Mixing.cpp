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
void flourSack(Pic& p) {
  cairo_t* cr = p.cr;
  const Color kraft = Color::hex(0xf0c987);
  const bool front = p.res.param("part") == "front";
  if (!front) {
    // Back panel and the shadowy inside of the opening.
    polygon(cr, {{22, p.Y(150)}, {p.w - 22, p.Y(150)}, {p.w - 14, p.Y(20)}, {14, p.Y(20)}});
    paintGlossy(cr, kraft.darker(0.12), 4);
    ellipse(cr, p.w / 2, p.Y(132), p.w / 2 - 24, 16);
    paintFlat(cr, kraft.darker(0.45), outlineOf(kraft), 3);
    return;
  }
  // Front of the sack with a turned-down cuff and a wheat ear label.
  cairo_move_to(cr, 14, p.Y(126));
  cairo_curve_to(cr, p.w * 0.35, p.Y(118), p.w * 0.65, p.Y(118), p.w - 14, p.Y(126));
  cairo_line_to(cr, p.w - 8, p.Y(14));
  cairo_curve_to(cr, p.w * 0.6, p.Y(4), p.w * 0.4, p.Y(4), 8, p.Y(14));
  cairo_close_path(cr);
  paintGlossy(cr, kraft, 4);
  cairo_move_to(cr, 14, p.Y(126));
  cairo_curve_to(cr, p.w * 0.35, p.Y(118), p.w * 0.65, p.Y(118), p.w - 14, p.Y(126));
  cairo_line_to(cr, p.w - 13, p.Y(106));
  cairo_curve_to(cr, p.w * 0.65, p.Y(98), p.w * 0.35, p.Y(98), 13, p.Y(106));
  cairo_close_path(cr);
  paintGlossy(cr, kraft.lighter(0.2), 3);
  ellipse(cr, p.w / 2, p.Y(58), 40, 34);
  paintFlat(cr, Color::hex(0xfff9db), outlineOf(kraft), 3);
  // A wheat ear.
  cairo_move_to(cr, p.w / 2, p.Y(32));
  cairo_line_to(cr, p.w / 2, p.Y(84));
  setColor(cr, Color::hex(0xc08a2b));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (int i = 0; i < 4; ++i) {
    for (int side = -1; side <= 1; side += 2) {
      cairo_save(cr);
      cairo_translate(cr, p.w / 2 + side * 6, p.Y(50 + i * 9));
      cairo_rotate(cr, side * 0.6);
      ellipse(cr, 0, 0, 4, 7);
      cairo_restore(cr);
      paintGlossy(cr, Color::hex(0xf2c14e), 1.5);
    }
  }
}

void sugarBowl(Pic& p) {
  cairo_t* cr = p.cr;
  const Color pink = Color::hex(0xf783ac);
  bowlBack(cr, p.w, p.h, p.Y(70), pink);
  heap(cr, 22, p.Y(100), p.w - 44, 46, "sugar", seedOf(p.res.name));
  // Two sugar cubes on top.
  for (int i = 0; i < 2; ++i) {
    roundedRect(cr, p.w / 2 - 26 + i * 24, p.Y(104) - i * 6, 22, 20, 4);
    paintGradient(cr, Color{1, 1, 1, 1}, Color::hex(0xe9ecef), Color::hex(0xadb5bd), 2.5);
  }
  bowlFront(cr, p.w, p.h, p.Y(70), pink);
}

void egg(Pic& p) {
  cairo_t* cr = p.cr;
  const double s = p.res.number("size", 1);
  const double cx = p.w / 2, cy = p.h / 2 + 2;
  const double rx = p.w / 2 - 5, ry = p.h / 2 - 5;
  (void)s;
  cairo_move_to(cr, cx, cy - ry);
  cairo_curve_to(cr, cx + rx * 0.75, cy - ry, cx + rx, cy + ry * 0.1, cx + rx, cy + ry * 0.3);
  cairo_curve_to(cr, cx + rx, cy + ry * 0.8, cx + rx * 0.5, cy + ry, cx, cy + ry);
  cairo_curve_to(cr, cx - rx * 0.5, cy + ry, cx - rx, cy + ry * 0.8, cx - rx, cy + ry * 0.3);
  cairo_curve_to(cr, cx - rx, cy + ry * 0.1, cx - rx * 0.75, cy - ry, cx, cy - ry);
  cairo_close_path(cr);
  paintGradient(cr, Color::hex(0xfffaf0), Color::hex(0xf3d9b1), Color::hex(0xb8864b), 3.5);
  gloss(cr, cx - rx * 0.35, cy - ry * 0.35, rx * 0.3, ry * 0.22, 0.85);
}

void eggShellHalf(cairo_t* cr, double cx, double cy, double rx, double ry, bool top) {
  // Half an egg shell with a zigzag edge.
  cairo_new_path(cr);
  const int teeth = 7;
  if (top) {
    cairo_move_to(cr, cx - rx, cy);
    cairo_curve_to(cr, cx - rx, cy - ry * 0.9, cx - rx * 0.6, cy - ry * 1.3, cx, cy - ry * 1.3);
    cairo_curve_to(cr, cx + rx * 0.6, cy - ry * 1.3, cx + rx, cy - ry * 0.9, cx + rx, cy);
  } else {
    cairo_move_to(cr, cx + rx, cy);
    cairo_curve_to(cr, cx + rx, cy + ry * 0.8, cx + rx * 0.5, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - rx * 0.5, cy + ry, cx - rx, cy + ry * 0.8, cx - rx, cy);
  }
  const double dir = top ? -1 : 1;
  for (int i = 1; i <= teeth; ++i) {
    const double t = static_cast<double>(i) / teeth;
    const double x = top ? cx + rx - 2 * rx * t : cx - rx + 2 * rx * t;
    cairo_line_to(cr, x - (top ? -1 : 1) * rx / teeth, cy + dir * ((i % 2) ? 8 : 0));
    cairo_line_to(cr, x, cy);
  }
  cairo_close_path(cr);
  paintGradient(cr, Color::hex(0xfffaf0), Color::hex(0xf3d9b1), Color::hex(0xb8864b), 3.5);
}

void eggCrack(Pic& p) {
  cairo_t* cr = p.cr;
  const int e = p.res.var("e");
  const double cx = p.w / 2, cy = p.h * 0.42, rx = 40, ry = 50;
  if (e == 1 || e == 2) {
    cairo_save(cr);
    cairo_translate(cr, 0, 0);
    cairo_move_to(cr, cx, cy - ry);
    cairo_curve_to(cr, cx + rx * 0.75, cy - ry, cx + rx, cy + ry * 0.1, cx + rx, cy + ry * 0.3);
    cairo_curve_to(cr, cx + rx, cy + ry * 0.8, cx + rx * 0.5, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - rx * 0.5, cy + ry, cx - rx, cy + ry * 0.8, cx - rx, cy + ry * 0.3);
    cairo_curve_to(cr, cx - rx, cy + ry * 0.1, cx - rx * 0.75, cy - ry, cx, cy - ry);
    cairo_close_path(cr);
    paintGradient(cr, Color::hex(0xfffaf0), Color::hex(0xf3d9b1), Color::hex(0xb8864b), 3.5);
    gloss(cr, cx - 14, cy - 20, 12, 10, 0.85);
    if (e == 2) {
      cairo_move_to(cr, cx - rx + 4, cy + 6);
      for (int i = 1; i <= 7; ++i) cairo_line_to(cr, cx - rx + 4 + i * (2 * rx - 8) / 7.0, cy + 6 + ((i % 2) ? -9 : 2));
      setColor(cr, Color::hex(0x8a5a2b));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
    return;
  }
  // Opening: the two halves part and the egg falls out.
  const double gap = e == 3 ? 10 : e == 4 ? 24 : 30;
  const double tilt = e == 3 ? 0.15 : e == 4 ? 0.45 : 0.6;
  if (e >= 4) {
    // White and yolk dropping from between the halves.
    const double dropY = e == 4 ? cy + 30 : e == 5 ? cy + 62 : cy + 200;
    if (e < 6) {
      cairo_move_to(cr, cx - 10, cy);
      cairo_curve_to(cr, cx - 14, dropY - 20, cx - 22, dropY, cx, dropY + 18);
      cairo_curve_to(cr, cx + 22, dropY, cx + 14, dropY - 20, cx + 10, cy);
      cairo_close_path(cr);
      paintGradient(cr, Color{1, 1, 1, 0.95}, Color::hex(0xf1f3f5), Color::hex(0xced4da), 2.5);
      ellipse(cr, cx, dropY, 14, 13);
      paintGlossy(cr, Color::hex(0xffc107), 2.5);
    }
  }
  cairo_save(cr);
  cairo_translate(cr, cx - gap, cy);
  cairo_rotate(cr, -tilt);
  eggShellHalf(cr, 0, 0, rx * 0.9, ry * 0.55, true);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, cx + gap, cy + 4);
  cairo_rotate(cr, tilt);
  eggShellHalf(cr, 0, 0, rx * 0.9, ry * 0.7, false);
  cairo_restore(cr);
  if (e == 3) {
    ellipse(cr, cx, cy + 2, 10, 6);
    paintGlossy(cr, Color::hex(0xffc107), 2);
  }
}

void powderJar(Pic& p) {
  cairo_t* cr = p.cr;
  const Color glass = Color::hex(0xffe066);
  const bool front = p.res.param("part") == "front";
  if (!front) {
    roundedRect(cr, 12, p.Y(128), p.w - 24, 118, 20);
    paintGlossy(cr, glass.darker(0.15), 4);
    ellipse(cr, p.w / 2, p.Y(120), p.w / 2 - 14, 13);
    paintFlat(cr, glass.darker(0.5), outlineOf(glass), 3);
    return;
  }
  cairo_move_to(cr, 12, p.Y(118));
  cairo_curve_to(cr, p.w * 0.35, p.Y(108), p.w * 0.65, p.Y(108), p.w - 12, p.Y(118));
  cairo_line_to(cr, p.w - 12, p.Y(24));
  cairo_curve_to(cr, p.w - 12, p.Y(8), p.w - 20, p.Y(6), p.w - 30, p.Y(6));
  cairo_line_to(cr, 30, p.Y(6));
  cairo_curve_to(cr, 20, p.Y(6), 12, p.Y(8), 12, p.Y(24));
  cairo_close_path(cr);
  paintGlossy(cr, glass, 4);
  // Label: a puff cloud with sparkles.
  roundedRect(cr, 22, p.Y(92), p.w - 44, 60, 12);
  paintFlat(cr, Color::hex(0xfff0f6), outlineOf(glass), 3);
  for (const auto& o : {Point{-14, 4}, Point{0, -6}, Point{14, 4}}) ellipse(cr, p.w / 2 + o.x, p.Y(62) + o.y, 12, 10);
  paintFlat(cr, Color::hex(0xffffff), Color::hex(0xadb5bd), 2);
  star(cr, p.w / 2 + 24, p.Y(80), 7, 3, 4);
  paintFlat(cr, Color::hex(0xfab005), Color::hex(0xe67700), 1.5);
  gloss(cr, 28, p.Y(100), 8, 16, 0.6);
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
  // Held up right; the mixing head down left at (30, 40) (y up).
  cairo_t* cr = p.cr;
  const bool spin = p.res.number("spin", 0) != 0;
  const double hx = 30, hy = p.Y(40);
  const Color body = Color::hex(0xcc5de8);
  // Shaft.
  cairo_move_to(cr, hx + 14, hy - 16);
  cairo_line_to(cr, 124, p.Y(150));
  setColor(cr, Color::hex(0x868e96));
  cairo_set_line_width(cr, 22);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_move_to(cr, hx + 14, hy - 16);
  cairo_line_to(cr, 124, p.Y(150));
  setColor(cr, Color::hex(0xe9ecef));
  cairo_set_line_width(cr, 14);
  cairo_stroke(cr);
  // Motor body (the handle) with a button.
  cairo_save(cr);
  cairo_translate(cr, 156, p.Y(194));
  cairo_rotate(cr, -0.85);
  roundedRect(cr, -36, -68, 72, 136, 34);
  cairo_restore(cr);
  paintGlossy(cr, body, 4);
  cairo_save(cr);
  cairo_translate(cr, 156, p.Y(194));
  cairo_rotate(cr, -0.85);
  roundedRect(cr, -11, -34, 22, 30, 10);
  cairo_restore(cr);
  paintGlossy(cr, Color::hex(0xffd43b), 3);
  gloss(cr, 140, p.Y(222), 14, 24, 0.5);
  // Head: a bell guard with blades peeking out.
  cairo_save(cr);
  cairo_translate(cr, hx, hy);
  cairo_rotate(cr, -0.85);
  cairo_move_to(cr, -34, 16);
  cairo_curve_to(cr, -34, -16, -16, -28, 0, -28);
  cairo_curve_to(cr, 16, -28, 34, -16, 34, 16);
  cairo_close_path(cr);
  cairo_restore(cr);
  paintGlossy(cr, Color::hex(0xced4da), 4);
  cairo_save(cr);
  cairo_translate(cr, hx, hy);
  cairo_rotate(cr, -0.85);
  ellipse(cr, 0, 16, 34, 8);
  cairo_restore(cr);
  paintFlat(cr, Color::hex(0x868e96), Color::hex(0x495057), 3);
  if (spin) {
    for (int k = 0; k < 3; ++k) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, hx, hy, 30 + k * 7, -0.4 + k * 0.9, 0.8 + k * 0.9);
    }
    setColor(cr, Color::hex(0x4dabf7, 0.85));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
}

}  // namespace

void addMixingPictures(RecipeBook& b) {
  b.pictures["mix_bowl_back"] = mixBowlBack;
  b.pictures["mix_bowl_front"] = mixBowlFront;
  b.pictures["in_bowl"] = inBowl;
  b.pictures["batter"] = batter;
  b.pictures["flour_sack"] = flourSack;
  b.pictures["sugar_bowl"] = sugarBowl;
  b.pictures["egg"] = egg;
  b.pictures["egg_crack"] = eggCrack;
  b.pictures["powder_jar"] = powderJar;
  b.pictures["milk"] = milk;
  b.pictures["blender"] = blender;
}

}  // namespace assetgen
