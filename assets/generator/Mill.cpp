// Stage 0: the flour mill, the wheat and flour bowls, the spoon. Also the generic bowl,
// heap, shadow and spoon recipes that later stages reuse.
#include <cmath>

#include "Art.hpp"
#include "Draw.hpp"
#include "Icons.hpp"
#include "Recipes.hpp"

namespace assetgen {

namespace {

Color hexParam(const Pic& p, const char* key, std::uint32_t fallback) {
  const std::string v = p.res.param(key);
  return v.empty() ? Color::hex(fallback) : Color::hex(static_cast<std::uint32_t>(std::stoul(v, nullptr, 16)));
}

// Mill geometry in its own pixel space (y up), matching the child positions.
constexpr double kMouthX = 190, kMouthY = 250, kMouthRx = 72, kMouthRy = 16;
constexpr double kFunnelBottomY = 196, kFunnelBottomHalf = 40;
const Color kMillRed = Color::hex(0xff6b6b);
const Color kFunnel = Color::hex(0xffd43b);

void funnelBody(Pic& p) {
  cairo_t* cr = p.cr;
  polygon(cr, {{kMouthX - kMouthRx - 2, p.Y(kMouthY)},
               {kMouthX + kMouthRx + 2, p.Y(kMouthY)},
               {kMouthX + kFunnelBottomHalf, p.Y(kFunnelBottomY)},
               {kMouthX - kFunnelBottomHalf, p.Y(kFunnelBottomY)}});
  paintGlossy(cr, kFunnel, 4);
}

void millBack(Pic& p) {
  cairo_t* cr = p.cr;
  const Color ink = outlineOf(kMillRed);
  // Feet.
  for (double x : {52.0, 272.0}) {
    roundedRect(cr, x, p.Y(16), 46, 16, 7);
    paintGlossy(cr, Color::hex(0x495057), 3);
  }
  // Body: an arched top rising to the hopper, a crank wheel on the right side.
  cairo_new_path(cr);
  cairo_move_to(cr, 20, p.Y(40));
  cairo_line_to(cr, 20, p.Y(176));
  cairo_curve_to(cr, 20, p.Y(200), 60, p.Y(212), 120, p.Y(214));
  cairo_line_to(cr, 262, p.Y(214));
  cairo_curve_to(cr, 318, p.Y(212), 350, p.Y(200), 350, p.Y(176));
  cairo_line_to(cr, 350, p.Y(40));
  cairo_curve_to(cr, 350, p.Y(18), 336, p.Y(12), 316, p.Y(12));
  cairo_line_to(cr, 54, p.Y(12));
  cairo_curve_to(cr, 34, p.Y(12), 20, p.Y(18), 20, p.Y(40));
  cairo_close_path(cr);
  paintGlossy(cr, kMillRed, 5);
  // A white band with dots round the base.
  roundedRect(cr, 26, p.Y(52), 318, 24, 12);
  paintFlat(cr, Color{1, 1, 1, 0.9}, ink, 3);
  for (int k = 0; k < 10; ++k) {
    ellipse(cr, 44 + k * 31.5, p.Y(40), 5, 5);
    setColor(cr, kMillRed.lighter(0.2));
    cairo_fill(cr);
  }
  gloss(cr, 90, p.Y(196), 50, 10, 0.55);
  // Crank wheel with a handle, on the right side.
  ellipse(cr, 350, p.Y(112), 18, 30);
  paintGlossy(cr, Color::hex(0xffd43b), 4);
  ellipse(cr, 350, p.Y(112), 6, 10);
  paintFlat(cr, Color::hex(0x8a6a00), Color{}, 0);
  roundedRect(cr, 344, p.Y(150), 12, 40, 6);
  paintGlossy(cr, Color::hex(0xe8a263), 3);
  // Millstone window on the left.
  ellipse(cr, 62, p.Y(112), 34, 34);
  paintGlossy(cr, Color::hex(0xdee2e6), 4);
  for (int k = 0; k < 8; ++k) {
    const double a = k * M_PI / 4;
    cairo_move_to(cr, 62, p.Y(112));
    cairo_line_to(cr, 62 + std::cos(a) * 26, p.Y(112) + std::sin(a) * 26);
  }
  setColor(cr, Color::hex(0x868e96));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  ellipse(cr, 62, p.Y(112), 8, 8);
  paintGlossy(cr, Color::hex(0x868e96), 2);
  // Control panel: a slot for the progress fill and a plate for the switch.
  roundedRect(cr, 94, p.Y(198), 232, 72, 18);
  paintGradient(cr, Color::hex(0xfff9db), Color::hex(0xffec99), ink, 4);
  roundedRect(cr, 176 - 80, p.Y(164 + 16), 160, 32, 16);
  paintFlat(cr, Color::hex(0x5c3d2e), ink, 3);
  // Wheat-to-flour picture under the slot: a grain, an arrow, a flour heap.
  drawIcon(cr, "next", 176, p.Y(110), 30, Color{1, 1, 1, 1}, ink);
  cairo_save(cr);
  cairo_translate(cr, 140, p.Y(110));
  cairo_rotate(cr, 0.5);
  ellipse(cr, 0, 0, 7, 12);
  cairo_restore(cr);
  paintGlossy(cr, Color::hex(0xf2c14e), 2);
  heap(cr, 196, p.Y(122), 34, 22, "flour", 3);
  // Funnel and its dark mouth.
  funnelBody(p);
  ellipse(cr, kMouthX, p.Y(kMouthY), kMouthRx, kMouthRy);
  paintGradient(cr, Color::hex(0x5c3d2e), Color::hex(0x7a5240), outlineOf(kFunnel), 4);
}

void millFront(Pic& p) {
  // Only the funnel's near face: it hides the lower part of the wheat heap in the mouth.
  cairo_t* cr = p.cr;
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, kMouthX, p.Y(kMouthY));
  cairo_scale(cr, kMouthRx + 2, kMouthRy);
  cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
  cairo_restore(cr);
  cairo_line_to(cr, kMouthX + kFunnelBottomHalf, p.Y(kFunnelBottomY));
  cairo_line_to(cr, kMouthX - kFunnelBottomHalf, p.Y(kFunnelBottomY));
  cairo_close_path(cr);
  paintGlossy(cr, kFunnel, 4);
  gloss(cr, kMouthX - 36, p.Y(kMouthY - 28), 14, 8, 0.6);
  // Rivets.
  for (int i = -2; i <= 2; ++i) {
    ellipse(cr, kMouthX + i * 16, p.Y(214), 3, 3);
    setColor(cr, outlineOf(kFunnel));
    cairo_fill(cr);
  }
}

void millHeap(Pic& p) {
  // heap() leaves the top tenth of its box empty; lift the box so the mound's peak reaches the
  // picture's top: only what rises above the funnel's near rim is ever seen.
  const double h = p.h - 4;
  heap(p.cr, 2, 2 - h * 0.1, p.w - 4, h, p.res.param("grain", "wheat"), seedOf(p.res.name));
}

void grainHeap(Pic& p) { heap(p.cr, 2, 2, p.w - 4, p.h - 4, p.res.param("grain", "wheat"), seedOf(p.res.name)); }

void millLid(Pic& p) {
  cairo_t* cr = p.cr;
  const Color lid = Color::hex(0x74c0fc);
  if (p.res.number("open", 0) == 0) {
    // Closed: a flat round lid with a knob, seen from the front.
    ellipse(cr, p.w / 2, p.h - 18, p.w / 2 - 3, 15);
    paintGlossy(cr, lid, 4);
    ellipse(cr, p.w / 2, p.h - 24, p.w / 2 - 14, 8);
    setColor(cr, Color{1, 1, 1, 0.35});
    cairo_fill(cr);
    ellipse(cr, p.w / 2, 12, 10, 9);
    paintGlossy(cr, Color::hex(0xff922b), 3);
  } else {
    // Open: the lid swung up on its hinge and tipped back, standing on the funnel's rim.
    roundedRect(cr, p.w / 2 - 8, p.h - 34, 16, 32, 5);
    paintGlossy(cr, Color::hex(0x868e96), 3);
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2 - 4);
    cairo_rotate(cr, -0.18);
    // Its edge (thickness) first, then its underside facing us.
    ellipse(cr, 4, 4, p.w / 2 - 8, p.h / 2 - 24);
    cairo_restore(cr);
    paintGlossy(cr, lid.darker(0.25), 4);
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2 - 4);
    cairo_rotate(cr, -0.18);
    ellipse(cr, 0, 0, p.w / 2 - 10, p.h / 2 - 28);
    cairo_restore(cr);
    paintGradient(cr, lid.lighter(0.35), lid, outlineOf(lid), 4);
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2 - 4);
    cairo_rotate(cr, -0.18);
    ellipse(cr, 0, 0, p.w / 2 - 26, p.h / 2 - 44);
    cairo_restore(cr);
    setColor(cr, Color{1, 1, 1, 0.35});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
}

void millProgress(Pic& p) {
  cairo_t* cr = p.cr;
  roundedRect(cr, 2, 2, p.w - 4, p.h - 4, (p.h - 4) / 2);
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, p.w, 0);
  cairo_pattern_add_color_stop_rgb(pat, 0, 1.0, 0.83, 0.23);
  cairo_pattern_add_color_stop_rgb(pat, 1, 0.32, 0.81, 0.4);
  cairo_set_source(cr, pat);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pat);
  setColor(cr, Color::hex(0x2b8a3e));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_save(cr);
  roundedRect(cr, 3, 3, p.w - 6, p.h - 6, (p.h - 6) / 2);
  cairo_clip(cr);
  for (double x = -p.h; x < p.w; x += 18) {
    polygon(cr, {{x, p.h}, {x + 8, p.h}, {x + 8 + p.h, 0}, {x + p.h, 0}});
    setColor(cr, Color{1, 1, 1, 0.28});
    cairo_fill(cr);
  }
  cairo_restore(cr);
  roundedRect(cr, 8, 5, p.w - 16, p.h * 0.28, p.h * 0.14);
  setColor(cr, Color{1, 1, 1, 0.45});
  cairo_fill(cr);
}

void millSwitch(Pic& p) {
  cairo_t* cr = p.cr;
  const bool on = p.res.number("on", 0) != 0;
  const double cx = p.w / 2, cy = p.h / 2, r = p.w / 2 - 3;
  ellipse(cr, cx, cy, r, r);
  paintGlossy(cr, Color::hex(0xdee2e6), 3);
  ellipse(cr, cx, cy, r * 0.72, r * 0.72);
  paintGlossy(cr, on ? Color::hex(0x51cf66) : Color::hex(0xfa5252), 3);
  // The lever points up when on, down when off.
  const double dir = on ? -1 : 1;
  roundedRect(cr, cx - 5, on ? cy - r * 0.78 : cy, 10, r * 0.78, 5);
  paintGlossy(cr, Color::hex(0x495057), 2);
  ellipse(cr, cx, cy + dir * r * 0.78, 8, 8);
  paintGlossy(cr, Color::hex(0xffffff), 2);
  gloss(cr, cx - r * 0.3, cy - r * 0.35, r * 0.3, r * 0.18, 0.5);
}

double rimOf(const Pic& p) {
  // rim: the rim ellipse's centre height (y up) in the bowl's own pixels.
  return p.Y(p.res.number("rim", p.h * 0.6));
}

// bowl_w: the bowl drawn narrower than its picture, in its middle (to keep clear of a
// neighbour without changing the sprite's place or size).
template <class Draw>
void insetBowl(Pic& p, Draw draw) {
  const double w = p.res.number("bowl_w", p.w);
  cairo_save(p.cr);
  cairo_translate(p.cr, (p.w - w) / 2, 0);
  draw(p.cr, w, p.h, rimOf(p), hexParam(p, "color", 0xffa94d));
  cairo_restore(p.cr);
}

void bowlBackRecipe(Pic& p) { insetBowl(p, bowlBack); }
void bowlFrontRecipe(Pic& p) { insetBowl(p, bowlFront); }

void shadow(Pic& p) { softShadow(p.cr, p.w / 2, p.h / 2, p.w / 2, p.h / 2, 0.35); }

void spoon(Pic& p) {
  // A long spoon from its scoop (scoop_x, scoop_y, y up) to the top-right corner.
  cairo_t* cr = p.cr;
  const Color c = hexParam(p, "color", 0xe8a263);
  const double sx = p.res.number("scoop_x", 40), sy = p.Y(p.res.number("scoop_y", 45));
  const double ex = p.w - 22, ey = 22;
  const double angle = std::atan2(ey - sy, ex - sx);
  const double len = std::hypot(ex - sx, ey - sy);
  cairo_save(cr);
  cairo_translate(cr, sx, sy);
  cairo_rotate(cr, angle);
  // Handle: tapering, with a round end.
  cairo_move_to(cr, 20, -7);
  cairo_line_to(cr, len - 12, -13);
  cairo_arc(cr, len - 12, 0, 13, -M_PI / 2, M_PI / 2);
  cairo_line_to(cr, 20, 7);
  cairo_close_path(cr);
  cairo_restore(cr);
  paintGlossy(cr, c, 4);
  cairo_save(cr);
  cairo_translate(cr, sx, sy);
  cairo_rotate(cr, angle);
  ellipse(cr, 0, 0, 40, 30);
  cairo_restore(cr);
  paintGlossy(cr, c, 4);
  cairo_save(cr);
  cairo_translate(cr, sx, sy);
  cairo_rotate(cr, angle);
  ellipse(cr, 2, 0, 30, 21);
  cairo_restore(cr);
  setColor(cr, c.darker(0.18));
  cairo_fill(cr);
  // A heart on the handle's end.
  cairo_save(cr);
  cairo_translate(cr, sx + std::cos(angle) * (len - 14), sy + std::sin(angle) * (len - 14));
  heart(cr, 0, 0, 14, 13);
  cairo_restore(cr);
  setColor(cr, Color::hex(0xff6b9a));
  cairo_fill(cr);
}

void spoonLoad(Pic& p) {
  const std::string kind = p.res.param("grain", "flour");
  heap(p.cr, 3, 3, p.w - 6, p.h - 6, kind, seedOf(p.res.name));
}

}  // namespace

void addMillPictures(RecipeBook& b) {
  b.pictures["mill_back"] = millBack;
  b.pictures["mill_front"] = millFront;
  b.pictures["mill_heap"] = millHeap;
  b.pictures["mill_lid"] = millLid;
  b.pictures["mill_progress"] = millProgress;
  b.pictures["mill_switch"] = millSwitch;
  b.pictures["bowl_back"] = bowlBackRecipe;
  b.pictures["bowl_front"] = bowlFrontRecipe;
  b.pictures["grain_heap"] = grainHeap;
  b.pictures["shadow"] = shadow;
  b.pictures["spoon"] = spoon;
  b.pictures["spoon_load"] = spoonLoad;
}

}  // namespace assetgen
