/*
 * Draws vector icons and two kinds of button onto a cairo context. The icon function picks a
 * branch by name and paints shapes back to front around a centre, with coordinates written as
 * fractions of one size, so later shapes hide the edges of earlier ones. Both button functions lay
 * down a shadow, a body and highlights, then call the icon function for a white icon outlined in
 * an ink derived from the base colour. The shared state is the context's current path: a shape is
 * built there and then used up by the paint or stroke that follows, so that order matters.
 */
#include "Icons.hpp"

#include <cmath>
#include <stdexcept>

#include "Words.hpp"

namespace assetgen {

namespace {

// Uses up the current path, because cairo_stroke clears it. The round caps and joins make open
// lines end in half discs that reach w / 2 past their end points.
void stroke(cairo_t* cr, Color c, double w) {
  setColor(cr, c);
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Strokes the current path twice: a wide outline pass, then the fill colour on top.
void inkLine(cairo_t* cr, Color fill, Color outline, double w, double lw) {
  // The first stroke clears the path, so a copy is kept for the second pass and must be destroyed
  // afterwards. Adding 2 * lw leaves lw of outline on each side: w = 7 and lw = 4.5 give a 16-wide
  // pass under a 7-wide one.
  cairo_path_t* p = cairo_copy_path(cr);
  stroke(cr, outline, w + 2 * lw);
  cairo_append_path(cr, p);
  stroke(cr, fill, w);
  cairo_path_destroy(p);
}

// The shape reaches from 0.42 s left of x to just 0.02 s right of it, which leaves the right half
// free for the sound waves or the cross.
void speaker(cairo_t* cr, double x, double y, double s, Color f, Color o, double lw) {
  cairo_move_to(cr, x - 0.42 * s, y - 0.14 * s);
  cairo_line_to(cr, x - 0.22 * s, y - 0.14 * s);
  cairo_line_to(cr, x + 0.02 * s, y - 0.36 * s);
  cairo_line_to(cr, x + 0.02 * s, y + 0.36 * s);
  cairo_line_to(cr, x - 0.22 * s, y + 0.14 * s);
  cairo_line_to(cr, x - 0.42 * s, y + 0.14 * s);
  cairo_close_path(cr);
  paintFlat(cr, f, o, lw);
}

// Adds a closed triangle to the path and leaves the painting to the caller. The tip lies s from
// (x, y) along angle; the back corners are turned 2.5 radians, about 143 degrees, either way at
// 0.8 s. With angle 0 they land near (x - 0.64 s, y ± 0.48 s).
void arrowHead(cairo_t* cr, double x, double y, double angle, double s) {
  const double a1 = angle + 2.5, a2 = angle - 2.5;
  cairo_move_to(cr, x + std::cos(angle) * s, y + std::sin(angle) * s);
  cairo_line_to(cr, x + std::cos(a1) * s * 0.8, y + std::sin(a1) * s * 0.8);
  cairo_line_to(cr, x + std::cos(a2) * s * 0.8, y + std::sin(a2) * s * 0.8);
  cairo_close_path(cr);
}

}  // namespace

// Names must match exactly; an unknown one throws std::runtime_error. Graphics state changed by a
// branch, such as line width or fill rule, is undone by the save and restore pair.
void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Color f, Color o) {
  // Outlines scale with the icon but never drop below 2 units: s = 100 gives 4.5, while s = 40
  // would give 1.8 and is raised to 2.
  const double lw = std::max(2.0, s * 0.045);
  cairo_save(cr);
  if (name == "menu") {
    // Bars 0.16 s high at a pitch of 0.26 s leave gaps of 0.1 s, before outlines.
    for (int i = -1; i <= 1; ++i) {
      roundedRect(cr, cx - 0.36 * s, cy + i * 0.26 * s - 0.08 * s, 0.72 * s, 0.16 * s, 0.08 * s);
      paintFlat(cr, f, o, lw);
    }
  } else if (name == "home") {
    // Roof, walls and doorway are one silhouette, so no outline runs between them. The doorway is
    // a notch 0.16 s wide cut up from the bottom edge.
    polygon(cr, {{cx, cy - 0.42 * s}, {cx + 0.44 * s, cy - 0.02 * s}, {cx + 0.3 * s, cy - 0.02 * s},
                 {cx + 0.3 * s, cy + 0.38 * s}, {cx + 0.08 * s, cy + 0.38 * s}, {cx + 0.08 * s, cy + 0.12 * s},
                 {cx - 0.08 * s, cy + 0.12 * s}, {cx - 0.08 * s, cy + 0.38 * s}, {cx - 0.3 * s, cy + 0.38 * s},
                 {cx - 0.3 * s, cy - 0.02 * s}, {cx - 0.44 * s, cy - 0.02 * s}});
    paintFlat(cr, f, o, lw);
  } else if (name == "sound_on") {
    speaker(cr, cx - 0.04 * s, cy, s, f, o, lw);
    for (int i = 1; i <= 2; ++i) {
      // Starting a new sub-path keeps cairo_arc from drawing a line from an earlier current point
      // to the start of the arc. The radii are 0.17 s and 0.34 s, each spanning about 49 degrees
      // above and below the horizontal.
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx + 0.02 * s, cy, 0.17 * s * i, -0.85, 0.85);
      inkLine(cr, f, o, 0.07 * s, lw);
    }
  } else if (name == "sound_off") {
    speaker(cr, cx - 0.08 * s, cy, s, f, o, lw);
    const double x = cx + 0.27 * s, d = 0.13 * s;
    // Both diagonals go into one path, so the outline pass for both is finished before the fill
    // pass. Inking them one by one would draw the second outline across the first bar.
    cairo_move_to(cr, x - d, cy - d);
    cairo_line_to(cr, x + d, cy + d);
    cairo_move_to(cr, x + d, cy - d);
    cairo_line_to(cr, x - d, cy + d);
    inkLine(cr, f, o, 0.08 * s, lw);
  } else if (name == "next") {
    polygon(cr, {{cx - 0.36 * s, cy - 0.12 * s}, {cx + 0.02 * s, cy - 0.12 * s}, {cx + 0.02 * s, cy - 0.32 * s},
                 {cx + 0.42 * s, cy}, {cx + 0.02 * s, cy + 0.32 * s}, {cx + 0.02 * s, cy + 0.12 * s},
                 {cx - 0.36 * s, cy + 0.12 * s}});
    paintFlat(cr, f, o, lw);
  } else if (name == "play") {
    // The triangle's box is centred 0.06 s right of cx, which offsets the visual weight of its
    // flat left side.
    polygon(cr, {{cx - 0.26 * s, cy - 0.36 * s}, {cx + 0.38 * s, cy}, {cx - 0.26 * s, cy + 0.36 * s}});
    paintFlat(cr, f, o, lw * 1.6);
  } else if (name == "star") {
    star(cr, cx, cy + 0.03 * s, 0.46 * s, 0.2 * s, 5, 0, 0);
    paintFlat(cr, f, o, lw);
  } else if (name == "heart") {
    heart(cr, cx, cy, 0.84 * s, 0.76 * s);
    paintFlat(cr, f, o, lw);
  } else if (name == "camera") {
    // The hump comes first because the body, starting at cy - 0.24 s, covers its lowest 0.06 s and
    // hides the seam.
    roundedRect(cr, cx - 0.2 * s, cy - 0.34 * s, 0.3 * s, 0.16 * s, 0.05 * s);
    paintFlat(cr, f, o, lw);
    roundedRect(cr, cx - 0.44 * s, cy - 0.24 * s, 0.88 * s, 0.56 * s, 0.12 * s);
    paintFlat(cr, f, o, lw);
    // A disc of radius 0.19 s in the outline colour under one of 0.12 s leaves a dark ring 0.07 s
    // wide around the lens.
    ellipse(cr, cx, cy + 0.04 * s, 0.19 * s, 0.19 * s);
    paintFlat(cr, o, o, 0);
    ellipse(cr, cx, cy + 0.04 * s, 0.12 * s, 0.12 * s);
    paintFlat(cr, f.mix(Color{0.6, 0.85, 1, 1}, 0.6), o, 0);
  } else if (name == "share") {
    const Point a{cx + 0.26 * s, cy - 0.26 * s}, b{cx - 0.26 * s, cy}, c{cx + 0.26 * s, cy + 0.26 * s};
    // The connecting lines are inked before the discs so that the discs cover their ends and the
    // bend at b.
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_line_to(cr, c.x, c.y);
    inkLine(cr, f, o, 0.08 * s, lw);
    for (const Point& p : {a, b, c}) {
      ellipse(cr, p.x, p.y, 0.14 * s, 0.14 * s);
      paintFlat(cr, f, o, lw);
    }
  } else if (name == "tick") {
    cairo_move_to(cr, cx - 0.32 * s, cy + 0.02 * s);
    cairo_line_to(cr, cx - 0.08 * s, cy + 0.26 * s);
    cairo_line_to(cr, cx + 0.34 * s, cy - 0.26 * s);
    inkLine(cr, f, o, 0.16 * s, lw);
  } else if (name == "cross") {
    const double d = 0.28 * s;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    inkLine(cr, f, o, 0.16 * s, lw);
  } else if (name == "lock" || name == "unlock") {
    const bool open = name == "unlock";
    // The shackle is painted before the body, which then covers the closed legs where they end at
    // cy, 0.04 s below its top edge. With y pointing down, the arc from pi to 2 pi passes over the
    // top. In the open form the left end stops at cy - 0.16 s, 0.12 s above the body, so it hangs
    // free.
    cairo_new_sub_path(cr);
    if (open) {
      cairo_arc(cr, cx + 0.18 * s, cy - 0.16 * s, 0.18 * s, M_PI, 2 * M_PI);
      cairo_line_to(cr, cx + 0.36 * s, cy - 0.06 * s);
    } else {
      cairo_arc(cr, cx, cy - 0.12 * s, 0.2 * s, M_PI, 2 * M_PI);
      cairo_move_to(cr, cx - 0.2 * s, cy - 0.12 * s);
      cairo_line_to(cr, cx - 0.2 * s, cy);
      cairo_move_to(cr, cx + 0.2 * s, cy - 0.12 * s);
      cairo_line_to(cr, cx + 0.2 * s, cy);
    }
    inkLine(cr, f.darker(0.1), o, 0.1 * s, lw);
    roundedRect(cr, cx - 0.32 * s, cy - 0.04 * s, 0.64 * s, 0.46 * s, 0.08 * s);
    paintGlossy(cr, f, lw);
    ellipse(cr, cx, cy + 0.14 * s, 0.06 * s, 0.06 * s);
    paintFlat(cr, o, o, 0);
    roundedRect(cr, cx - 0.025 * s, cy + 0.16 * s, 0.05 * s, 0.14 * s, 0.02 * s);
    paintFlat(cr, o, o, 0);
  } else if (name == "door") {
    // An open door with an arrow walking out of it.
    roundedRect(cr, cx - 0.4 * s, cy - 0.44 * s, 0.46 * s, 0.88 * s, 0.05 * s);
    paintFlat(cr, o.lighter(0.25), o, lw);
    // The door leaf covers the left part of the opening. Its free edge sits lower than its hinge
    // edge, by 0.08 s at the top and 0.06 s at the bottom, and that slant makes it look swung
    // open.
    polygon(cr, {{cx - 0.4 * s, cy - 0.44 * s}, {cx - 0.12 * s, cy - 0.36 * s}, {cx - 0.12 * s, cy + 0.5 * s},
                 {cx - 0.4 * s, cy + 0.44 * s}});
    paintGlossy(cr, f, lw);
    ellipse(cr, cx - 0.18 * s, cy + 0.06 * s, 0.035 * s, 0.035 * s);
    paintFlat(cr, o, o, 0);
    // A bold block arrow, like the next button's: a thin one with a small head reads as a pencil.
    polygon(cr, {{cx - 0.04 * s, cy - 0.09 * s}, {cx + 0.2 * s, cy - 0.09 * s}, {cx + 0.2 * s, cy - 0.24 * s},
                 {cx + 0.48 * s, cy}, {cx + 0.2 * s, cy + 0.24 * s}, {cx + 0.2 * s, cy + 0.09 * s},
                 {cx - 0.04 * s, cy + 0.09 * s}});
    paintGlossy(cr, f, lw);
  } else if (name == "clock") {
    ellipse(cr, cx, cy, 0.42 * s, 0.42 * s);
    paintFlat(cr, f, o, lw * 1.5);
    // The second move back to the centre makes the hands separate lines. They are stroked plainly
    // in the outline colour, as they need to stand out against the face.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - 0.26 * s);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + 0.18 * s, cy + 0.06 * s);
    stroke(cr, o, 0.07 * s);
  } else if (name == "plus" || name == "minus") {
    roundedRect(cr, cx - 0.36 * s, cy - 0.1 * s, 0.72 * s, 0.2 * s, 0.06 * s);
    if (name == "plus") roundedRect(cr, cx - 0.1 * s, cy - 0.36 * s, 0.2 * s, 0.72 * s, 0.06 * s);
    // The two bars of a plus overlap within one path. The winding rule fills the crossing, where
    // an even-odd rule would leave a square hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    paintFlat(cr, f, o, lw);
    if (name == "plus") {
      // The outline follows both bars and so cuts across the middle. Refilling each bar inset by
      // lw, with no outline, covers those inner lines and keeps the outer ones: at s = 100 a bar
      // 20 thick is refilled 11 thick.
      roundedRect(cr, cx - 0.36 * s + lw, cy - 0.1 * s + lw, 0.72 * s - 2 * lw, 0.2 * s - 2 * lw, 0.04 * s);
      roundedRect(cr, cx - 0.1 * s + lw, cy - 0.36 * s + lw, 0.2 * s - 2 * lw, 0.72 * s - 2 * lw, 0.04 * s);
      paintFlat(cr, f, o, 0);
    }
  } else if (name == "rotate_cw" || name == "rotate_ccw") {
    const bool cw = name == "rotate_cw";
    cairo_new_sub_path(cr);
    if (cw) {
      // Increasing angles run clockwise on screen because y points down. This arc goes from -162
      // to 81 degrees, a sweep of 243.
      cairo_arc(cr, cx, cy, 0.3 * s, -M_PI * 0.9, M_PI * 0.45);
    } else {
      // cairo_arc_negative lowers the end angle by full turns until it is below the start, so -18
      // to 99 degrees becomes -18 to -261. That is the same 243-degree sweep, mirrored left to
      // right.
      cairo_arc_negative(cr, cx, cy, 0.3 * s, -M_PI * 0.1, M_PI * 0.55);
    }
    inkLine(cr, f, o, 0.11 * s, lw);
    // These end angles must match the arcs above, or the head comes loose from the line. Adding or
    // subtracting a quarter turn gives the direction of travel there: 81 + 90 = 171 degrees
    // clockwise, 99 - 90 = 9 degrees counter-clockwise.
    const double end = cw ? M_PI * 0.45 : M_PI * 0.55;
    const double hx = cx + 0.3 * s * std::cos(end), hy = cy + 0.3 * s * std::sin(end);
    arrowHead(cr, hx, hy, end + (cw ? M_PI / 2 : -M_PI / 2), 0.2 * s);
    paintFlat(cr, f, o, lw);
  } else if (name == "bin") {
    roundedRect(cr, cx - 0.3 * s, cy - 0.22 * s, 0.6 * s, 0.62 * s, 0.06 * s);
    paintGlossy(cr, f, lw);
    for (int i = -1; i <= 1; ++i) {
      cairo_move_to(cr, cx + i * 0.14 * s, cy - 0.1 * s);
      cairo_line_to(cr, cx + i * 0.14 * s, cy + 0.28 * s);
    }
    stroke(cr, o, 0.05 * s);
    // The lid's lower edge meets the top of the body at cy - 0.22 s, and the handle painted after
    // it overlaps the lid by 0.02 s, so the parts join without gaps.
    roundedRect(cr, cx - 0.38 * s, cy - 0.34 * s, 0.76 * s, 0.12 * s, 0.04 * s);
    paintFlat(cr, f, o, lw);
    roundedRect(cr, cx - 0.1 * s, cy - 0.44 * s, 0.2 * s, 0.12 * s, 0.04 * s);
    paintFlat(cr, f, o, lw);
  } else if (name == "shield") {
    // The outline runs from the top point down the right side and back up the left. The left
    // curves mirror the right ones in reverse order, so a control point changed on one side needs
    // the same change on the other.
    cairo_move_to(cr, cx, cy - 0.44 * s);
    cairo_curve_to(cr, cx + 0.2 * s, cy - 0.32 * s, cx + 0.36 * s, cy - 0.32 * s, cx + 0.38 * s, cy - 0.3 * s);
    cairo_curve_to(cr, cx + 0.38 * s, cy + 0.1 * s, cx + 0.2 * s, cy + 0.32 * s, cx, cy + 0.46 * s);
    cairo_curve_to(cr, cx - 0.2 * s, cy + 0.32 * s, cx - 0.38 * s, cy + 0.1 * s, cx - 0.38 * s, cy - 0.3 * s);
    cairo_curve_to(cr, cx - 0.36 * s, cy - 0.32 * s, cx - 0.2 * s, cy - 0.32 * s, cx, cy - 0.44 * s);
    cairo_close_path(cr);
    paintGlossy(cr, f, lw);
    cairo_move_to(cr, cx - 0.16 * s, cy);
    cairo_line_to(cr, cx - 0.03 * s, cy + 0.13 * s);
    cairo_line_to(cr, cx + 0.18 * s, cy - 0.12 * s);
    stroke(cr, o, 0.08 * s);
  } else if (name == "more") {
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        // Tiles of 0.34 s at a pitch of 0.42 s leave a gap of 0.08 s and fill the square from
        // -0.38 s to 0.38 s around the centre.
        roundedRect(cr, cx - 0.38 * s + i * 0.42 * s, cy - 0.38 * s + j * 0.42 * s, 0.34 * s, 0.34 * s, 0.08 * s);
        paintFlat(cr, f, o, lw);
      }
  } else if (name == "video") {
    roundedRect(cr, cx - 0.44 * s, cy - 0.3 * s, 0.88 * s, 0.6 * s, 0.14 * s);
    paintGlossy(cr, f, lw);
    polygon(cr, {{cx - 0.12 * s, cy - 0.16 * s}, {cx + 0.18 * s, cy}, {cx - 0.12 * s, cy + 0.16 * s}});
    paintFlat(cr, Color{1, 1, 1, 1}, o, lw * 0.6);
  } else if (name == "palette") {
    smoothClosed(cr, {{cx - 0.42 * s, cy}, {cx - 0.2 * s, cy - 0.38 * s}, {cx + 0.2 * s, cy - 0.4 * s},
                      {cx + 0.44 * s, cy - 0.06 * s}, {cx + 0.22 * s, cy + 0.12 * s}, {cx + 0.16 * s, cy + 0.36 * s},
                      {cx - 0.18 * s, cy + 0.38 * s}});
    paintGlossy(cr, f, lw);
    const Color dots[] = {Color::hex(0xff4d6d), Color::hex(0x4dabf7), Color::hex(0xffd43b), Color::hex(0x69db7c)};
    // Offsets from the centre in units of s, paired by index with dots; the loop's fixed count of
    // 4 has to match both arrays.
    const Point at[] = {{-0.2, -0.14}, {0.04, -0.24}, {0.24, -0.1}, {-0.16, 0.16}};
    for (int i = 0; i < 4; ++i) {
      ellipse(cr, cx + at[i].x * s, cy + at[i].y * s, 0.08 * s, 0.08 * s);
      paintFlat(cr, dots[i], o, lw * 0.7);
    }
  } else if (name == "frame") {
    // A picture on the wall: a frame hung from a nail, a little cake inside.
    cairo_move_to(cr, cx - 0.2 * s, cy - 0.3 * s);
    cairo_line_to(cr, cx, cy - 0.46 * s);
    cairo_line_to(cr, cx + 0.2 * s, cy - 0.3 * s);
    stroke(cr, o, 0.05 * s);
    ellipse(cr, cx, cy - 0.46 * s, 0.05 * s, 0.05 * s);
    paintFlat(cr, f, o, lw * 0.6);
    // Painted after the cord, whose ends at cy - 0.3 s lie just under the frame's top edge at cy -
    // 0.32 s and so disappear behind it.
    roundedRect(cr, cx - 0.42 * s, cy - 0.32 * s, 0.84 * s, 0.74 * s, 0.08 * s);
    paintGlossy(cr, f, lw);
    cairo_rectangle(cr, cx - 0.29 * s, cy - 0.2 * s, 0.58 * s, 0.5 * s);
    paintFlat(cr, Color::hex(0xd0ebff), o, lw);
    roundedRect(cr, cx - 0.18 * s, cy + 0.04 * s, 0.36 * s, 0.18 * s, 0.04 * s);
    paintFlat(cr, Color::hex(0xff8fab), o, lw * 0.7);
    // The icing is 0.02 s wider than the cake on each side and overlaps its top, hiding that edge;
    // the cherry then goes on above it.
    roundedRect(cr, cx - 0.2 * s, cy - 0.02 * s, 0.4 * s, 0.08 * s, 0.04 * s);
    paintFlat(cr, Color{1, 1, 1, 1}, o, lw * 0.7);
    ellipse(cr, cx, cy - 0.08 * s, 0.05 * s, 0.05 * s);
    paintFlat(cr, Color::hex(0xf03e3e), o, lw * 0.6);
  } else if (name == "back") {
    // Not an exact mirror of the next arrow: the shaft is 0.28 s thick here against 0.24 s there,
    // and the head is 0.68 s high against 0.64 s.
    polygon(cr, {{cx - 0.42 * s, cy}, {cx - 0.04 * s, cy - 0.34 * s}, {cx - 0.04 * s, cy - 0.14 * s},
                 {cx + 0.38 * s, cy - 0.14 * s}, {cx + 0.38 * s, cy + 0.14 * s}, {cx - 0.04 * s, cy + 0.14 * s},
                 {cx - 0.04 * s, cy + 0.34 * s}});
    paintFlat(cr, f, o, lw);
  } else {
    // The throw skips the restore at the end of the function, so the save has to be balanced here
    // first.
    cairo_restore(cr);
    throw std::runtime_error("unknown icon '" + name + "'");
  }
  cairo_restore(cr);
}

// Fills the area from (0, 0) to (w, h) with a centred disc sized by the shorter side: 100 by 80
// gives r = 37 after the margin of 3. An empty icon name leaves the button blank.
void roundButton(cairo_t* cr, double w, double h, Color base, const std::string& icon) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 3;
  const Color ink = outlineOf(base);
  softShadow(cr, cx, cy + r * 0.1, r * 1.0, r * 0.95, 0.3);
  // A full disc of ink serves as the rim. The coloured disc on top is smaller and shifted up by
  // 0.03 r, so the rim shows 0.07 r at the top and 0.13 r at the bottom, which gives the button a
  // thicker lower edge.
  ellipse(cr, cx, cy, r, r);
  paintFlat(cr, ink, ink, 0);
  ellipse(cr, cx, cy - r * 0.03, r * 0.9, r * 0.9);
  paintGradient(cr, base.lighter(0.35), base.darker(0.12), ink, 0);
  cairo_set_line_width(cr, std::max(2.0, r * 0.05));
  ellipse(cr, cx, cy - r * 0.03, r * 0.78, r * 0.78);
  setColor(cr, Color{1, 1, 1, 0.55});
  cairo_stroke(cr);
  gloss(cr, cx - r * 0.3, cy - r * 0.45, r * 0.45, r * 0.25, 0.55);
  if (!icon.empty()) drawIcon(cr, icon, cx, cy, r * 1.15, Color{1, 1, 1, 1}, ink);
}

namespace {

// How much of its size a text keeps when fitted to `width`: 1 when it fits as it is.
double widthShare(cairo_t* cr, const std::string& text, double width, double size) {
  // The font is set inside a save and restore pair so that measuring leaves the caller's font
  // alone. A text 120 wide in a width of 60 yields 0.5.
  cairo_save(cr);
  useFont(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_restore(cr);
  return ext.width > width ? width / ext.width : 1.0;
}

}  // namespace

// With an empty word the icon is centred alone. The icon name must be one drawIcon knows in either
// case, since an empty one is not skipped here as it is in roundButton.
void pillButton(cairo_t* cr, double w, double h, Color base, const std::string& icon, const std::string& word) {
  const Color ink = outlineOf(base);
  const double lw = std::max(3.0, h * 0.06);
  softShadow(cr, w / 2, h * 0.58, w * 0.5, h * 0.5, 0.25);
  // Insetting by lw keeps the outline inside the area, and a radius of half the remaining height
  // turns both ends into half circles.
  roundedRect(cr, lw, lw, w - 2 * lw, h - 2 * lw, (h - 2 * lw) / 2);
  paintGradient(cr, base.lighter(0.35), base.darker(0.12), ink, lw);
  roundedRect(cr, lw * 2.6, lw * 2.2, w - lw * 5.2, h * 0.36, h * 0.18);
  setColor(cr, Color{1, 1, 1, 0.3});
  cairo_fill(cr);
  const double isz = h * 0.66;
  if (word.empty()) {
    drawIcon(cr, icon, w / 2, h / 2, isz, Color{1, 1, 1, 1}, ink);
  } else {
    // The icon at the left, the word in the room right of it. A word that would come out at less
    // than half its size there (a long translation: "Pronto", "Nein") gets a smaller icon and
    // more room.
    double iconSize = isz, ix = lw + h * 0.5;
    const double textR = w - lw * 2 - h * 0.2;
    // Measured at the same h * 0.38 that fitLabel receives below. For w = 300 and h = 100, lw is 6
    // and the room runs from 92.3 to 268, or 175.7. A word 400 wide keeps 0.44, so the icon
    // shrinks from 66 to 50 and the room grows to 198.5.
    if (widthShare(cr, word, textR - (ix + iconSize * 0.55), h * 0.38) < 0.5) {
      iconSize = h * 0.5;
      ix = lw + h * 0.36;
    }
    drawIcon(cr, icon, ix, h / 2, iconSize, Color{1, 1, 1, 1}, ink);
    // Computed again because the icon may have shrunk and moved. Using 0.55 of its size instead of
    // half leaves a small gap between icon and word.
    const double textL = ix + iconSize * 0.55;
    fitLabel(cr, word, {(textL + textR) / 2, h / 2, textR - textL, h * 0.6}, h * 0.38, Color{1, 1, 1, 1}, ink, h * 0.05);
  }
}

}  // namespace assetgen
