// Stage 4: the oven with its door, switch, knobs and light, and the alarm clock.
// Oven pictures share one 440 x 330 frame, in cairo space: the door's tap rectangle
// (x 52..205, y 130..222) lies in its window, the closing rectangle (x 40..230, y 295..325) on
// the dropped door. The mould bakes at half size in x 60..250, y 177..283: the cavity holds it
// whole, standing on the rack, and the closed door covers it with the window showing its top.
#include <cmath>

#include "Draw.hpp"
#include "Icons.hpp"
#include "Recipes.hpp"

namespace assetgen {

namespace {

const Color kOven = Color::hex(0x5cc8e8);
const Color kDoor = Color::hex(0xa5e3f5);

void ovenBody(cairo_t* cr) {
  const Color ink = outlineOf(kOven);
  for (double x : {46.0, 360.0}) {
    roundedRect(cr, x, 306, 40, 22, 8);
    paintGlossy(cr, Color::hex(0x495057), 3);
  }
  roundedRect(cr, 6, 8, 430, 306, 30);
  paintGlossy(cr, kOven, 5);
  // A cream top strip with little hearts.
  roundedRect(cr, 18, 18, 406, 34, 16);
  paintFlat(cr, Color::hex(0xfff3d6), ink, 3);
  for (int i = 0; i < 7; ++i) {
    heart(cr, 48 + i * 58, 35, 16, 14);
    setColor(cr, Color::hex(0xff8fab));
    cairo_fill(cr);
  }
  // The cavity, dark and warm, with the rack the mould stands on.
  roundedRect(cr, 30, 94, 246, 196, 18);
  paintGradient(cr, Color::hex(0x5a3320), Color::hex(0x2b1a10), ink, 4);
  glow(cr, 153, 190, 100, Color::hex(0xff922b, 0.35));
  cairo_move_to(cr, 40, 278);
  cairo_line_to(cr, 266, 278);
  setColor(cr, Color::hex(0xadb5bd));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // Control column.
  roundedRect(cr, 352, 64, 76, 244, 24);
  paintGradient(cr, Color::hex(0xe7f5ff), Color::hex(0xc5e6f5), ink, 3);
  // Little marks beside the knobs: cold and hot.
  for (double y : {198.0, 273.0}) {
    ellipse(cr, 360, y - 26, 4, 4);
    setColor(cr, Color::hex(0x4dabf7));
    cairo_fill(cr);
    ellipse(cr, 424, y - 26, 4, 4);
    setColor(cr, Color::hex(0xfa5252));
    cairo_fill(cr);
  }
  gloss(cr, 90, 30, 60, 10, 0.4);
}

void ovenDoorClosed(cairo_t* cr) {
  const Color ink = outlineOf(kOven);
  roundedRect(cr, 20, 88, 264, 208, 22);
  paintGradient(cr, kDoor.lighter(0.3), kDoor.darker(0.05), ink, 4);
  // The window is cut out of the door and tinted, so the mould and the blinking light show
  // through it while the oven bakes.
  roundedRect(cr, 42, 116, 220, 140, 14);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill_preserve(cr);
  cairo_restore(cr);
  setColor(cr, Color::hex(0x1c3d5a, 0.3));
  cairo_fill_preserve(cr);
  setColor(cr, ink);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  polygon(cr, {{66, 256}, {110, 116}, {134, 116}, {90, 256}});
  setColor(cr, Color{1, 1, 1, 0.22});
  cairo_fill(cr);
  // Handle along the top: the door drops open towards the player.
  roundedRect(cr, 62, 96, 180, 13, 6);
  paintGlossy(cr, Color::hex(0xffd43b), 3);
  roundedRect(cr, 60, 264, 184, 22, 10);
  paintFlat(cr, kDoor.darker(0.08), ink.withAlpha(0.5), 2);
}

void ovenDoorOpen(cairo_t* cr) {
  const Color ink = outlineOf(kOven);
  // Dropped down in front, its inside facing up.
  polygon(cr, {{20, 288}, {284, 288}, {298, 326}, {6, 326}});
  paintGradient(cr, kDoor.lighter(0.2), kDoor.darker(0.1), ink, 4);
  polygon(cr, {{46, 294}, {258, 294}, {268, 318}, {36, 318}});
  setColor(cr, Color::hex(0x1c3d5a, 0.35));
  cairo_fill(cr);
  roundedRect(cr, 62, 320, 180, 8, 4);
  paintGlossy(cr, Color::hex(0xffd43b), 2);
}

void oven(Pic& p) {
  const std::string part = p.res.param("part");
  if (part == "body") {
    ovenBody(p.cr);
  } else if (part == "closed") {
    ovenDoorClosed(p.cr);
  } else {
    ovenDoorOpen(p.cr);
  }
}

void ovenSwitch(Pic& p) {
  cairo_t* cr = p.cr;
  const bool on = p.res.number("on", 0) != 0;
  const Color c = on ? Color::hex(0x51cf66) : Color::hex(0xff6b6b);
  if (on) glow(cr, p.w / 2, p.h / 2, p.w / 2, Color::hex(0xb2f2bb, 0.9));
  roundedRect(cr, 8, 8, p.w - 16, p.h - 16, 16);
  paintGlossy(cr, Color::hex(0xf1f3f5), 3);
  roundedRect(cr, 16, on ? 14 : 24, p.w - 32, p.h - 38, 12);
  paintGlossy(cr, c, 3);
  // Power symbol.
  cairo_new_sub_path(cr);
  cairo_arc(cr, p.w / 2, p.h / 2 + (on ? -3 : 5), 11, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
  cairo_move_to(cr, p.w / 2, p.h / 2 + (on ? -3 : 5) - 15);
  cairo_line_to(cr, p.w / 2, p.h / 2 + (on ? -3 : 5) - 3);
  setColor(cr, Color{1, 1, 1, 1});
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void ovenKnob(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2, cy = p.h / 2, r = p.w / 2 - 4;
  // Grip ridges round the edge.
  std::vector<Point> pts;
  for (int i = 0; i < 24; ++i) {
    const double a = i * M_PI / 12;
    const double rr = i % 2 ? r : r - 4;
    pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
  }
  smoothClosed(cr, pts, 0.8);
  paintGlossy(cr, Color::hex(0xff922b), 3);
  ellipse(cr, cx, cy, r * 0.62, r * 0.62);
  paintGlossy(cr, Color::hex(0xfff3bf), 3);
  // The pointer, straight up at rest.
  roundedRect(cr, cx - 4, cy - r + 5, 8, r * 0.7, 4);
  paintFlat(cr, Color::hex(0xd9480f), Color::hex(0xd9480f), 0);
}

void ovenLight(Pic& p) {
  cairo_t* cr = p.cr;
  cairo_save(cr);
  cairo_translate(cr, p.w / 2, p.h / 2);
  cairo_scale(cr, p.w / 2, p.h / 2);
  cairo_pattern_t* pat = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(pat, 0, 1, 0.95, 0.6, 0.75);
  cairo_pattern_add_color_stop_rgba(pat, 0.5, 1, 0.7, 0.25, 0.4);
  cairo_pattern_add_color_stop_rgba(pat, 1, 1, 0.55, 0.1, 0);
  cairo_set_source(cr, pat);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  cairo_restore(cr);
}

// ------------------------------------------------------------------ clock
void clockFace(Pic& p) {
  // An alarm clock: the dial's centre is 62 below the picture's centre, bells above.
  cairo_t* cr = p.cr;
  const double cx = p.w / 2, cy = p.h / 2 + 62, r = 138;
  const Color rim = Color::hex(0xff6b6b);
  // Legs.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, cx + side * r * 0.55, cy + r * 0.75);
    cairo_line_to(cr, cx + side * r * 0.8, cy + r + 4);
    setColor(cr, outlineOf(rim));
    cairo_set_line_width(cr, 14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  // Bells and hammer.
  cairo_move_to(cr, cx, cy - r);
  cairo_line_to(cr, cx, cy - r - 40);
  setColor(cr, Color::hex(0x868e96));
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * r * 0.62, cy - r * 0.86);
    cairo_rotate(cr, side * 0.55);
    cairo_move_to(cr, -48, 18);
    cairo_curve_to(cr, -48, -30, -24, -46, 0, -46);
    cairo_curve_to(cr, 24, -46, 48, -30, 48, 18);
    cairo_close_path(cr);
    cairo_restore(cr);
    paintGlossy(cr, Color::hex(0xffd43b), 5);
  }
  ellipse(cr, cx, cy - r - 44, 14, 12);
  paintGlossy(cr, Color::hex(0xffd43b), 4);
  // Body and dial.
  ellipse(cr, cx, cy, r, r);
  paintGlossy(cr, rim, 6);
  ellipse(cr, cx, cy, r * 0.84, r * 0.84);
  paintGradient(cr, Color{1, 1, 1, 1}, Color::hex(0xfff9db), outlineOf(rim), 4);
  for (int i = 0; i < 60; ++i) {
    const double a = i * M_PI / 30;
    const double r0 = i % 5 ? r * 0.76 : r * 0.7;
    cairo_move_to(cr, cx + std::sin(a) * r0, cy - std::cos(a) * r0);
    cairo_line_to(cr, cx + std::sin(a) * r * 0.8, cy - std::cos(a) * r * 0.8);
    setColor(cr, i % 5 ? Color::hex(0xadb5bd) : Color::hex(0x495057));
    cairo_set_line_width(cr, i % 5 ? 2 : 4);
    cairo_stroke(cr);
  }
  const char* nums[] = {"12", "3", "6", "9"};
  for (int i = 0; i < 4; ++i) {
    const double a = i * M_PI / 2;
    label(cr, nums[i], cx + std::sin(a) * r * 0.56, cy - std::cos(a) * r * 0.56, 30, Color::hex(0x5f3dc4),
          Color{1, 1, 1, 1}, 2);
  }
  gloss(cr, cx - r * 0.4, cy - r * 0.5, r * 0.3, r * 0.16, 0.5);
}

void clockHand(Pic& p) {
  cairo_t* cr = p.cr;
  const bool hour = p.res.param("which") == "hour";
  if (hour) {
    // Pivot 40 above the picture's centre; the hand hangs down from it.
    const double px = p.w / 2, py = p.Y(90);
    cairo_move_to(cr, px - 9, py);
    cairo_line_to(cr, px - 5, p.h - 14);
    cairo_line_to(cr, px, p.h - 4);
    cairo_line_to(cr, px + 5, p.h - 14);
    cairo_line_to(cr, px + 9, py);
    cairo_close_path(cr);
    paintGlossy(cr, Color::hex(0x364fc7), 3);
    ellipse(cr, px, py, 12, 12);
    paintGlossy(cr, Color::hex(0x364fc7), 3);
  } else {
    // Pivot at (0.6, 0.05) of the picture; the hand points up from it.
    const double px = p.w * 0.6, py = p.Y(p.h * 0.05);
    cairo_move_to(cr, px - 6, py);
    cairo_line_to(cr, px - 3, 14);
    cairo_line_to(cr, px, 4);
    cairo_line_to(cr, px + 3, 14);
    cairo_line_to(cr, px + 6, py);
    cairo_close_path(cr);
    paintGlossy(cr, Color::hex(0xf03e3e), 2.5);
    ellipse(cr, px, py, 6, 6);
    paintGlossy(cr, Color::hex(0xf03e3e), 2);
  }
}

}  // namespace

void addOvenPictures(RecipeBook& b) {
  b.pictures["oven"] = oven;
  b.pictures["oven_switch"] = ovenSwitch;
  b.pictures["oven_knob"] = ovenKnob;
  b.pictures["oven_light"] = ovenLight;
  b.pictures["clock_face"] = clockFace;
  b.pictures["clock_hand"] = clockHand;
}

}  // namespace assetgen
