/*
 * Composes pack pictures into contact sheets, one PNG per scene group with a panel for each
 * variant. writePreviews walks a table of groups and passes each scene function to renderGroup,
 * which prepares a clipped, y-up panel and calls the scene with the variant number. Scenes place
 * pictures through one shared Stage, which loads each picture once and nests children in their
 * parent's pixel space. Coloured marks drawn on top show hit areas and target points. Problems are
 * appended to the caller's error list, and the run carries on with what can still be drawn.
 */
#include "Preview.hpp"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <map>

#include "Draw.hpp"

namespace assetgen {

namespace {

// Draws pictures in a y-up node space the way the game's scene graph does: a sprite's
// position is its centre in the parent's space, its children live in its pixel space.
class Stage {
 public:
  // The error list is held by reference, so it must outlive the stage.
  Stage(const std::filesystem::path& dir, std::vector<std::string>& errors) : dir_(dir), errors_(errors) {}
  ~Stage() {
    for (auto& [k, s] : cache_)
      if (s) cairo_surface_destroy(s);
  }

  // Returns a surface that the cache owns, so callers must not destroy it. A failed load is cached
  // as null, which means a missing picture is reported once per stage however many scenes use it.
  cairo_surface_t* load(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    cairo_surface_t* s = cairo_image_surface_create_from_png((dir_ / name).string().c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      errors_.push_back(name + ": cannot read from the pack");
      cairo_surface_destroy(s);
      s = nullptr;
    }
    cache_[name] = s;
    return s;
  }

  // rot in degrees, clockwise positive; sx/sy scale; anchor (ax, ay).
  void put(cairo_t* cr, const std::string& name, double x, double y, double sx = 1, double sy = 1, double rot = 0,
           const std::function<void()>& children = {}, const std::function<void()>& behind = {},
           double ax = 0.5, double ay = 0.5, double opacity = 1, bool flipX = false) {
    // A picture that cannot be loaded takes its children and its behind drawing with it, since
    // their positions depend on its size.
    cairo_surface_t* s = load(name);
    if (!s) return;
    const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // In y-up space a positive cairo angle turns counter-clockwise on the sheet, so the sign is
    // flipped to make rot clockwise.
    cairo_rotate(cr, -rot * M_PI / 180);
    cairo_scale(cr, sx, sy);
    // Moves the origin to the picture's lower-left corner, so that the anchor lands on (x, y).
    // Both callbacks then draw in the picture's own pixels, y-up, and inherit its rotation and
    // scale. With the default anchor a 200 x 100 picture shifts by (-100, -50).
    cairo_translate(cr, -w * ax, -h * ay);
    if (behind) behind();
    // The mirroring and the upright flip stay inside this inner save, so children are neither
    // mirrored nor turned upside down. The opacity also applies to this picture alone.
    cairo_save(cr);
    if (flipX) {
      // Shifting by the width before mirroring keeps the picture on the same spot, with only its
      // content reversed.
      cairo_translate(cr, w, 0);
      cairo_scale(cr, -1, 1);
    }
    // Image rows run downwards while the stage runs upwards, so the picture is flipped within its
    // own height to stand upright.
    cairo_translate(cr, 0, h);
    cairo_scale(cr, 1, -1);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
    if (children) children();
    cairo_restore(cr);
  }
  double width(const std::string& n) {
    auto* s = load(n);
    // A missing picture measures 0, so sizes taken from it collapse instead of failing.
    return s ? cairo_image_surface_get_width(s) : 0;
  }
  double height(const std::string& n) {
    auto* s = load(n);
    return s ? cairo_image_surface_get_height(s) : 0;
  }

 private:
  std::filesystem::path dir_;
  std::vector<std::string>& errors_;
  std::map<std::string, cairo_surface_t*> cache_;
};

// A marker for a rectangle or point the game tests against.
void rectMark(cairo_t* cr, double x, double y, double w, double h, Color c) {
  // In y-up space (x, y) is the lower-left corner. Callers that want a centred mark subtract half
  // the size themselves.
  cairo_rectangle(cr, x, y, w, h);
  setColor(cr, c.withAlpha(0.25));
  // The path is kept after the fill because the outline below strokes the same rectangle.
  cairo_fill_preserve(cr);
  setColor(cr, c);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}
void dotMark(cairo_t* cr, double x, double y, Color c) {
  ellipse(cr, x, y, 5, 5);
  setColor(cr, c);
  cairo_fill(cr);
}

using Scene = std::function<void(cairo_t*, Stage&, int variant)>;

// One panel per variant, each the kitchen's 768 x 1024 design area (unsqueezed).
std::string renderGroup(const std::string& path, Stage& st, int variants, const Scene& scene,
                        std::vector<std::string>& errors) {
  const int W = 768, H = 1024, gap = 16;
  // Each panel takes 784 pixels including its gap, so three variants give a sheet 2352 wide that
  // ends in a white strip.
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, variants * (W + gap), H);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (int v = 0; v < variants; ++v) {
    cairo_save(cr);
    // The clip is set while coordinates are still sheet pixels, y-down. It keeps pictures that
    // overhang the design area out of the neighbouring panels.
    cairo_rectangle(cr, v * (W + gap), 0, W, H);
    cairo_clip(cr);
    // Puts the origin at the panel's bottom-left corner and turns y upwards. For v = 2 the panel
    // starts at x = 1568, and a scene point (0, 1024) lands on the sheet's top edge.
    cairo_translate(cr, v * (W + gap), H);
    cairo_scale(cr, 1, -1);
    st.put(cr, "cake_view_bg.png", 384, 512);
    scene(cr, st, v);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  std::string result;
  // The returned path stays empty when the write fails, which is how writePreviews knows to leave
  // the group out.
  if (cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS) {
    result = path;
  } else {
    errors.push_back(path + ": cannot write the preview");
  }
  cairo_surface_destroy(out);
  return result;
}

const Color kMark = Color::hex(0xff00aa);

// Variant 0 shows the closed mill with the wheat at 0.4 size, 1 the open mill with the bowl tipped
// above it, and 2 the switched-on mill with the flour bowl and spoon. The drawing lambdas capture
// by reference, which works because put runs them before it returns.
void millScene(cairo_t* cr, Stage& st, int v) {
  // The mill at (230, 287) with its children.
  const bool open = v >= 1;
  st.put(cr, "cake_p0_machineback.png", 230, 287, 1, 1, 0,
         [&] {
           st.put(cr, v == 2 ? "cake_p0_machinewheat1.png" : "cake_p0_machinewheat.png", 183, 234, v == 0 ? 0.4 : 1, v == 0 ? 0.4 : 1);
           st.put(cr, "cake_p0_machinefront.png", 185, 137);
           if (!open) st.put(cr, "cake_p0_machine_doorclose.png", 190, 245);
           st.put(cr, "cake_p0_machine_prg_fill.png", 176, 164, 1, 1, 0, {}, {}, 0.5, 0.5, v == 1 ? 1 : 0.6);
           st.put(cr, v == 2 ? "cake_p0_machine_switchon.png" : "cake_p0_machine_switch.png", 285, 162);
         },
         [&] {
           // The open door goes in the behind callback, so the mill's back picture covers the part
           // where they overlap.
           if (open) st.put(cr, "cake_p0_machine_dooropen.png", 185, 358);
         });
  rectMark(cr, 200, 360, 78, 40, kMark);  // hopper
  dotMark(cr, 235, 395, kMark);           // door hint target
  dotMark(cr, 340, 305, kMark);           // switch hint target
  if (v == 1) {
    // Pouring: the bowl tipped over the hopper.
    st.put(cr, "cake_p0_bowlback.png", 380, 545, 1, 1, -60, [&] {
      st.put(cr, "cake_p0_bowlwheat.png", 119, 107, 0.5, 0.5);
      st.put(cr, "cake_p0_bowlfront.png", 120, 95);
    });
  } else {
    st.put(cr, "cake_p0_bowlback.png", 565, 300, 1, 1, 0,
           [&] {
             st.put(cr, "cake_p0_bowlwheat.png", 119, 107);
             st.put(cr, "cake_p0_bowlfront.png", 120, 95);
           },
           [&] { st.put(cr, "cake_p0_bowlshadow.png", 120, 18); });
  }
  if (v == 2) {
    st.put(cr, "cake_p0_bowlback11.png", 565, 300, 1, 1, 0, [&] {
      st.put(cr, "cake_p0_bowlflour11.png", 120, 95, 0.6, 0.6);
      st.put(cr, "cake_p0_bowlfront11.png", 120, 95);
    });
    st.put(cr, "cake_p0_spoon.png", 285, 465, 1, 1, 0, [&] { st.put(cr, "cake_p0_spoonitem.png", 40, 45); });
    // The probe comes out at (215, 375), inside the hopper rectangle, which spans 200 to 278
    // across and 360 to 400 up.
    dotMark(cr, 285 - 70, 465 - 90, kMark);  // spoon probe
  }
}


// Reuses a button picture at a tenth of its size as the mark for each cut position.
void cutMarks(cairo_t* cr, Stage& st, const std::vector<Point>& marks) {
  for (const auto& m : marks) st.put(cr, "SettingItem1.png", m.x, m.y, 0.1, 0.1);
}

void knifeAt(cairo_t* cr, Stage& st, double x, double y, double chop) {
  st.put(cr, "juice_knife_move.png", x, y);
  // The square is centred 45 right of and 100 above the knife's centre. For the first fruit
  // variant the knife is at (332, 265), so the probe is at (377, 365).
  rectMark(cr, x + 45 - 10, y + 100 - 10, 20, 20, kMark);  // the probe while dragging
  // A faint second knife shows the end of the chop stroke. The chop is negative in each call, so
  // this copy sits lower.
  st.put(cr, "juice_knife_move.png", x, y + chop, 1, 1, 0, {}, {}, 0.5, 0.5, 0.35);
}

// Three variants show a fruit on the board with its cut marks and knife. The last shows loose
// pieces at both ends of their travel, with the item panel above.
void fruitScene(cairo_t* cr, Stage& st, int v) {
  st.put(cr, "cake_p1_board.png", 384, 285);
  if (v == 0) {
    const double slide[] = {25, 19, 0, 0, 0};
    // Drawn from piece 5 down to piece 1 so that lower numbers lie on top. Pieces 1 and 2 are slid
    // right by 25 and 19, and the rest stay in place.
    for (int k = 5; k >= 1; --k)
      st.put(cr, "juice_fruit_pieces_1_" + std::to_string(k) + ".png", 384 + slide[k - 1], 305);
    cutMarks(cr, st, {{424, 344}, {410, 352}, {390, 357}, {365, 355}, {347, 349}});
    knifeAt(cr, st, 118 + 214, 285 - 20, -100);
  } else if (v == 1) {
    st.put(cr, "cake_p1_board_fruit_3_3.png", 384, 305);
    st.put(cr, "juice_fruit_pieces_3_1.png", 384, 305);
    st.put(cr, "juice_fruit_pieces_3_2.png", 384, 305);
    cutMarks(cr, st, {{438, 360}, {404, 360}, {370, 360}, {334, 360}});
    knifeAt(cr, st, 317, 268, -120);
  } else if (v == 2) {
    st.put(cr, "cake_p1_board_fruit_5_1.png", 384, 320);
    cutMarks(cr, st, {{459, 329}, {430, 316}, {387, 307}, {344, 320}});
    rectMark(cr, 468, 320, 15, 15, kMark);  // peel spot
    knifeAt(cr, st, 383, 225, -60);
    st.put(cr, "juice_knife_tool.png", 578, 395);
    st.put(cr, "cake_p1_fruibowlback.png", 610, 375);
    st.put(cr, "cake_p1_fruit_bowlitem_5.png", 610, 380);
    st.put(cr, "cake_p1_fruibowlfront.png", 610, 375);
  } else {
    const Point start[] = {{390, 313}, {382, 290}, {379, 303}, {376, 299}};
    const Point target[] = {{380, 347}, {336, 313}, {323, 278}, {472, 298}};
    // Each piece is drawn twice: solid at its target, then slightly see-through at its start. The
    // start copies are moved by (-250, +200) to keep the two sets apart, so piece 1 starts at
    // (140, 513) on the sheet.
    for (int k = 0; k < 4; ++k) {
      st.put(cr, "juice_fruit_pieces_4_" + std::to_string(k + 1) + ".png", target[k].x, target[k].y);
      st.put(cr, "juice_fruit_pieces_4_" + std::to_string(k + 1) + ".png", start[k].x - 250, start[k].y + 200, 1, 1, 0, {}, {}, 0.5, 0.5, 0.8);
    }
    st.put(cr, "cake_p1_panel.png", 384, 805, 1, 1, 0, [&] {
      // Positions are in the panel's own pixels, from x = 70 to x = 630 in steps of 140.
      for (int d = 1; d <= 5; ++d) st.put(cr, "cake_p1_panel_item_" + std::to_string(d) + ".png", 70 + 140 * (d - 1), 80);
    });
  }
}


void batterScene(cairo_t* cr, Stage& st, int v) {
  const double bx = 374, by = 315;
  st.put(cr, "cake_p2_bowlback.png", bx, by, 1, 1, 0, [&] {
    const double o = v == 0 ? 1 : 0.0;
    if (v == 0) {
      st.put(cr, "cake_p2_bowl_item1.png", 141, 103, 1, 1, 0, {}, {}, 0.5, 0.5, o);
      st.put(cr, "cake_p2_bowl_item2.png", 138, 108);
      st.put(cr, "cake_p2_bowl_item3.png", 99, 102);
      st.put(cr, "cake_p2_bowl_item3.png", 195, 102);
      st.put(cr, "cake_p1_fruit_bowlitem_3.png", 176, 111);
      st.put(cr, "cake_p2_bowl_item6.png", 143, 81);
      st.put(cr, "cake_p2_bowl_item8.png", 110, 117);
    } else {
      // The pouring variant shows frame 1 of the mix and the blending variant frame 4.
      st.put(cr, "cake_p2_fruit_mix_ani3_" + std::to_string(v == 1 ? 1 : 4) + ".png", 140, 97);
    }
    st.put(cr, "cake_p2_bowlfront.png", 145, 100);
  });
  // These are lower-left corners, so the two squares start at (234, 355) and (514, 345).
  rectMark(cr, bx - 140, by + 40, 30, 30, kMark);
  rectMark(cr, bx + 140, by + 30, 30, 30, kMark);
  if (v == 0) {
    st.put(cr, "cake_p1_fruibowlback.png", 160, 406, 1, 1, 0, [&] {
      st.put(cr, "cake_p1_fruit_bowlitem_3.png", 115, 85);
      st.put(cr, "cake_p1_fruibowlfront.png", 115, 85);
    });
    st.put(cr, "cake_p2_sidetool2.png", 100, 282, 1, 1, 0, [&] {
      // The 22 picture is drawn before the 21 picture and 25 higher, so 21 covers its lower part
      // where they overlap.
      st.put(cr, "cake_p2_sidetool22.png", 75, 85 + 25);
      st.put(cr, "cake_p2_sidetool21.png", 75, 85);
    });
    st.put(cr, "cake_p2_sidetool3.png", 241, 200);
    st.put(cr, "cake_p2_sidetool4.png", 531, 207, 1, 1, 0, [&] { st.put(cr, "cake_p2_sidetool41.png", 48 - 45, 59 - 15); });
    st.put(cr, "cake_p2_sidetool5.png", 650, 290, 1, 1, 0, [&] {
      st.put(cr, "cake_p2_sidetool52.png", 60, 75 + 25);
      st.put(cr, "cake_p2_sidetool51.png", 60, 75);
    });
    st.put(cr, "cake_p2_sidetool6.png", 565, 446);
  } else if (v == 1) {
    // Pouring positions: flour at B tipped 60, milk at B at -30, the egg cracking.
    st.put(cr, "cake_p2_sidetool2.png", 280, 455 + 90, 1, 1, 60, [&] {
      st.put(cr, "cake_p2_sidetool22.png", 75, 85 + 25);
      st.put(cr, "cake_p2_sidetool21.png", 75, 85);
    });
    st.put(cr, "cake_p2_sidetool61.png", 486, 338 + 120, 1, 1, -30);
    st.put(cr, "cake_p2_egg_ani4.png", 380, 415 - 15);
  } else {
    // Mixing: the blender held in the mixing area, its probe at (-80, -90).
    const double tx = 470, ty = 560;
    st.put(cr, "cake_p2_blender.png", tx - 60, ty - 120);
    rectMark(cr, tx - 60 - 80 - 10, ty - 120 - 90 - 10, 20, 20, kMark);
    // The corners are (415, 515) and (610, 580), written as sums and then turned into a 195 x 65
    // size. The held point (tx, ty) = (470, 560) falls inside.
    rectMark(cr, 335 + 80, 380 + 135, (570 + 40) - (335 + 80), (480 + 100) - (380 + 135), Color::hex(0x00aaff));
  }
}


void mouldScene(cairo_t* cr, Stage& st, int v) {
  if (v == 0) {
    // All seven moulds filled, small, and the shape tiles.
    for (int s = 1; s <= 7; ++s) {
      // Three columns filled left to right, then downwards: shape 5 is in column 1 of row 1, at
      // (385, 710), and shape 7 starts the third row at (150, 540).
      const double x = 150 + ((s - 1) % 3) * 235, y = 880 - ((s - 1) / 3) * 170;
      const std::string n = std::to_string(s);
      st.put(cr, "cake_p3_shape_container_" + n + ".png", x, y, 0.6, 0.6, 0, [&] {
        // There are more shapes than fillings used here, so the filling number wraps after 5:
        // shape 6 gets filling 1 and shape 7 gets filling 2.
        st.put(cr, "cake_p3_fruitshape_sel" + std::to_string((s - 1) % 5 + 1) + "_" + n + ".png", 190, 105);
        st.put(cr, "cake_p3_shape_containerF_" + n + ".png", 190, 105);
      });
      st.put(cr, "cake_p3_panel_shape_" + n + ".png", 60 + (s - 1) * 108, 250, 0.7, 0.7);
    }
    return;
  }
  // Pouring: the mould at (384, 290), the tipped bowl at (239, 585) and the flipped stream.
  st.put(cr, "cake_p3_shape_container_3.png", 384, 290, 1, 1, 0, [&] {
    st.put(cr, "cake_p3_fruitshape_sel1_3.png", 190, 105, 0.6, 0.6);
    st.put(cr, "cake_p3_shape_containerF_3.png", 190, 105);
  });
  st.put(cr, "cake_p2_bowlback.png", 239, 585, 1, 1, 60, [&] {
    st.put(cr, "cake_p2_fruit_mix_ani1_4.png", 140, 97, 0.7, 0.7);
    st.put(cr, "cake_p2_bowlfront.png", 145, 100);
  });
  // The last argument mirrors the stream, and the ones before it only restate the defaults needed
  // to reach it.
  st.put(cr, "cake_p3_fruit1_3.png", 332, 417, 1, 1, 0, {}, {}, 0.5, 0.5, 1, true);
}


void ovenScene(cairo_t* cr, Stage& st, int v) {
  st.put(cr, "cake_p4_oven.png", 365, 355);
  const std::string mould = "cake_p3_shape_container_2.png";
  // Children keep full-size mould coordinates, because put applies the scale to them as well.
  auto putMould = [&](double x, double y, double sc) {
    st.put(cr, mould, x, y, sc, sc, 0, [&] {
      st.put(cr, "cake_p3_fruitshape_sel1_2.png", 190, 105);
      st.put(cr, "cake_p3_shape_containerF_2.png", 190, 105);
    });
  };
  // The order of door and mould differs on purpose: the open door lies beneath the mould, while
  // the closed door is painted over it, followed by the light at 0.9 opacity.
  if (v == 0) {
    st.put(cr, "cake_p4_oven_doorO.png", 365, 355);
    putMould(300, 290, 0.5);
    rectMark(cr, 185, 195, 190, 30, kMark);
  } else {
    putMould(300, 290, 0.5);
    st.put(cr, "cake_p4_oven_doorC.png", 365, 355);
    st.put(cr, "cake_p4_oven_light.png", 290, 355, 1, 1, 0, {}, {}, 0.5, 0.5, 0.9);
    rectMark(cr, 197, 298, 153, 92, kMark);
  }
  st.put(cr, v == 1 ? "cake_p4_oven_switchOn.png" : "cake_p4_oven_switchOff.png", 535, 410);
  st.put(cr, "cake_p4_oven_btn.png", 540, 322, 1, 1, v == 1 ? 60 : 0);
  st.put(cr, "cake_p4_oven_btn.png", 540, 247, 1, 1, v == 1 ? 60 : 0);
  if (v == 1) {
    // The clock dropped in: layer at (-20, 230), scale 0.8 about the screen centre.
    cairo_save(cr);
    // Read from the last call to the first: centre on the origin, scale, then move to the shifted
    // centre. The clock at (384, 512) lands at (364, 742), and the hour hand's y of 410 becomes
    // 742 - 0.8 * 102 = 660.4.
    cairo_translate(cr, -20 + 384, 230 + 512);
    cairo_scale(cr, 0.8, 0.8);
    cairo_translate(cr, -384, -512);
    st.put(cr, "CommonClock.png", 384, 512);
    st.put(cr, "CommonClockHour.png", 384, 410);
    // The anchor (0.6, 0.05) makes the hand turn about a point near its bottom edge instead of its
    // middle, and that point is what sits at (384, 450).
    st.put(cr, "CommonClockMinut.png", 384, 450, 1, 1, 135, {}, {}, 0.6, 0.05);
    cairo_restore(cr);
  }
}


// Cream markers by shape (k = 1..10), as the cream stage places them.
const double kMarkers[7][10][2] = {
    {{272, 461}, {332, 473}, {401, 463}, {500, 455}, {451, 421}, {374, 414}, {296, 426}, {376, 444}, {328, 441}, {449, 467}},
    {{272, 461}, {332, 473}, {401, 463}, {500, 455}, {451, 421}, {374, 414}, {296, 426}, {376, 444}, {328, 441}, {449, 467}},
    {{299, 436}, {318, 388}, {348, 449}, {368, 391}, {405, 455}, {421, 399}, {456, 453}, {476, 409}, {433, 427}, {357, 424}},
    {{316, 460}, {376, 466}, {452, 469}, {314, 428}, {386, 430}, {458, 432}, {307, 383}, {385, 379}, {473, 381}, {430, 410}},
    {{387, 467}, {342, 439}, {311, 413}, {289, 375}, {424, 433}, {469, 400}, {386, 420}, {361, 371}, {444, 368}, {503, 371}},
    {{289, 450}, {367, 444}, {468, 457}, {298, 408}, {371, 403}, {473, 420}, {420, 420}, {314, 364}, {396, 357}, {474, 372}},
    {{307, 443}, {362, 451}, {431, 451}, {333, 410}, {405, 416}, {457, 418}, {374, 376}, {431, 380}, {304, 375}, {404, 462}}};

void creamScene(cairo_t* cr, Stage& st, int v) {
  // Variants 0, 1 and 2 show shapes 1, 3 and 5. The number picks both the picture files and the
  // row of kMarkers, which counts from 0.
  const int shape = v == 0 ? 1 : v == 1 ? 3 : 5;
  const std::string sn = std::to_string(shape);
  const double cakeY = shape == 1 ? 410 : 405;
  st.put(cr, "cake_p5_stend.png", 384, 298);
  st.put(cr, "cake_p5_tblcake_2_" + sn + ".png", 384, cakeY, 1, 1, 0, [&] {
    // Placing the cream at half its own size lines up its lower-left corner with the cake
    // picture's, whatever the two sizes are.
    if (v != 0) st.put(cr, "cake_p5_tblcake_cream_" + sn + ".png", st.width("cake_p5_tblcake_cream_" + sn + ".png") / 2,
                       st.height("cake_p5_tblcake_cream_" + sn + ".png") / 2);
  });
  const double c = shape == 1 ? -2 : shape == 2 ? -7 : 0;
  // Each mark is a 20 x 20 square centred on its point after the vertical shift c. For shape 1 the
  // first point (272, 461) moves to (272, 459), so its square starts at (262, 449).
  for (const auto& m : kMarkers[shape - 1]) rectMark(cr, m[0] - 10, m[1] + c - 10, 20, 20, kMark);
  st.put(cr, "cake_p5_bowlback.png", 130, 210, 1, 1, 0, [&] {
    st.put(cr, "cake_p5_bowlcream.png", 110, 80);
    st.put(cr, "cake_p5_bowlfront.png", 110, 80);
  });
  if (v == 0) {
    st.put(cr, "cake_p5_spoon.png", 222, 345, 1, 1, 0, [&] { st.put(cr, "cake_p5_spooncream.png", 50, 63); });
  } else {
    // Spreading: the finger at (560, 560), the spoon 100 down-left, its tip 100 further.
    st.put(cr, "cake_p5_spoon.png", 460, 460, 1, 1, 0, [&] { st.put(cr, "cake_p5_spooncream.png", 50, 63); });
    rectMark(cr, 360 - 10, 360 - 10, 20, 20, Color::hex(0x00aaff));
    st.put(cr, "Common_hand.png", 560 + 10, 560 - 30);
  }
}

void decorationScene(cairo_t* cr, Stage& st, int v) {
  const int shape = v + 1 == 3 ? 7 : v + 1;  // shapes 1, 2 and 7
  const std::string sn = std::to_string(shape);
  // Row 0 is a filler so that the shape number, which starts at 1, can index both tables directly.
  const double colourPos[8][2] = {{0, 0}, {384, 414}, {385, 412}, {384, 412}, {384, 412}, {384, 412}, {384, 412}, {384, 412}};
  const double topPos[8][2] = {{0, 0}, {384, 452}, {380, 425}, {380, 425}, {387, 440}, {380, 442}, {387, 440}, {387, 440}};
  // The picture numbers are spread across the variants to show different items: here 1, 4 and 7,
  // and for the cake colour below 2, 6 and 10.
  st.put(cr, "cake_p6_tableapply_1_" + std::to_string(v * 3 + 1) + ".png", 384, 300 - 5);
  st.put(cr, "cake_p5_tblcake_3_" + sn + ".png", 384, 410);
  st.put(cr, "cake_p6_colorcake_" + sn + "_" + std::to_string(v * 4 + 2) + ".png", colourPos[shape][0], colourPos[shape][1]);
  // The snapshot rectangle: drawn back centred on (384, 416).
  const double W = st.width("cake_p6_colorcake_" + sn + "_1.png"), H = st.height("cake_p6_colorcake_" + sn + "_1.png");
  // a and b are the left and bottom edges of the rectangle. Its size comes from colour picture 1
  // of the shape, even though the scene draws another colour.
  const double a = shape == 1 ? 208 : shape == 2 ? 208 : 207, b = shape == 1 ? 342 : 332;
  rectMark(cr, a, b, W, H, Color::hex(0x00aaff).withAlpha(0.6));
  dotMark(cr, 384, 416, Color::hex(0x00aaff));
  st.put(cr, "cake_p6_caketopping_" + sn + "_" + std::to_string(v * 3 + 1) + ".png", topPos[shape][0], topPos[shape][1]);
  st.put(cr, "cake_p6_apply_candle_" + std::to_string(v * 3 + 2) + ".png", 384, shape == 1 ? 540 : 525);
  st.put(cr, "cake_p6_apply_sprinkle_" + std::to_string(v + 1) + ".png", 330, 430, 0.5, 0.5);
  st.put(cr, "cake_p6_apply_chocolate_" + std::to_string(v + 2) + ".png", 440, 430, 0.5, 0.5);
  st.put(cr, "cake_p6_apply_fruit_" + std::to_string(v + 1) + ".png", 300, 400);
  // Side panel in, and the item panel down.
  st.put(cr, "nailinner_sidepanel.png", 668, 548);
  // Seven buttons run downwards in steps of 61, from y = 740 to y = 374.
  for (int n = 1; n <= 7; ++n) st.put(cr, "nailinner_panelbtn_" + std::to_string(n) + ".png", 660, 740 - 61 * (n - 1));
  st.put(cr, "cake_p6_apply_sprinkle_1.png", 660, 557, 0.4, 0.4);
  st.put(cr, "cake_p1_panel.png", 384, 805, 1, 1, 0, [&] {
    for (int i = 1; i <= 4; ++i) {
      // Only the second item has a picture per cake shape, so its name carries the shape number.
      const std::string n = i == 2 ? "cake_p6_panel_item_2_" + sn + ".png" : "cake_p6_panel_item_" + std::to_string(i) + ".png";
      // In panel pixels the items sit at x = 106, 247, 388 and 529, all at y = 90.
      st.put(cr, n, 20 + 141 * i - 55, 10 - 10 + 90);
    }
  });
  st.put(cr, "cake_p6_donebtn.png", 638, 912);
}


void homeScene(cairo_t* cr, Stage& st, int v) {
  // The home layer as the screen shows it: squeezed to 0.8 about its centre.
  cairo_save(cr);
  // A height y becomes 512 + 0.8 * (y - 512), so 0 maps to 102.4 and 1024 to 921.6. A picture must
  // be taller than the design area to fill the panel from top to bottom.
  cairo_translate(cr, 0, 512);
  cairo_scale(cr, 1, 0.8);
  cairo_translate(cr, 0, -512);
  st.put(cr, "mainscreen_Bg.png", 384, 512);
  st.put(cr, "mainscreen_title.png", 345, 865 + 44);
  st.put(cr, "HS_Play-Button.png", 180, 670);
  st.put(cr, "HS_share.png", 85, 530);
  st.put(cr, "HS_rate_us.png", 275, 530);
  st.put(cr, "mainscreen_moreapp.png", 670, 2.8 * 44 + 930, 1, 1, 0, {}, [&] { st.put(cr, "Hs_moreimg3.png", 85, 85); });
  st.put(cr, "Privacy_Policy.png", 95, 2.9 * 44 + 997);
  if (v == 1) {
    // The dimming rectangle is oversized to survive the squeeze: its edges at -200 and 1400 land
    // at -57.6 and 1222.4, still beyond the panel, and the clip trims the rest.
    cairo_rectangle(cr, -200, -200, 1200, 1600);
    setColor(cr, Color::hex(0x0a0a0a, 210 / 255.0));
    cairo_fill(cr);
    // The rate popup layer settles at scale (1, 0.8) about its centre.
    cairo_save(cr);
    // This squeeze multiplies with the home layer's, giving 0.64 vertically. The lower button at y
    // = 170 ends up at 512 - 0.64 * 342 = 293.12.
    cairo_translate(cr, 0, 512);
    cairo_scale(cr, 1, 0.8);
    cairo_translate(cr, 0, -512);
    st.put(cr, "RatePopup.png", 375, 477);
    st.put(cr, "RatePopupBtn.png", 375, 270);
    st.put(cr, "RatePopupBtn1.png", 375, 170);
    cairo_restore(cr);
  } else if (v == 2) {
    cairo_rectangle(cr, -200, -200, 1200, 1600);
    setColor(cr, Color::hex(0x0a0a0a, 210 / 255.0));
    cairo_fill(cr);
    // The quit popup gets no squeeze of its own, so it is drawn at 0.8 height like the layer
    // behind it.
    st.put(cr, "QuitPopup.png", 384, 512);
    st.put(cr, "QuitPopupBtn_1.png", 265, 425);
    st.put(cr, "QuitPopupBtn_2.png", 500, 425);
  }
  cairo_restore(cr);
}

void panelScene(cairo_t* cr, Stage& st, int v) {
  // The step panel over a squeezed kitchen (panel lifted 114.4), and the unlock popup.
  cairo_save(cr);
  cairo_translate(cr, 0, 512);
  cairo_scale(cr, 1, 0.8);
  cairo_translate(cr, 0, -512);
  // The lift is applied inside the squeeze, so it moves things by 91.52 on the sheet. It nearly
  // cancels the squeeze for the top row: y = 965 lands at 965.92.
  cairo_translate(cr, 0, 114.4);
  st.put(cr, "SettingItem1.png", 65, 965);
  st.put(cr, "SettingItem2.png", 65 + 115, 965);
  st.put(cr, "SettingItem3.png", 65 + 230, 965);
  st.put(cr, "CommonDoneButton.png", 705, 965);
  st.put(cr, "btn_camera.png", 65, 850);
  if (v == 1) {
    st.put(cr, "transparentblack.png", 384, 512);
    st.put(cr, "video_popup.png", 384, 512);
    st.put(cr, "video_popupyes.png", 280, 410);
    st.put(cr, "video_popupno.png", 490, 410);
  }
  cairo_restore(cr);
  // Drawn after the restore, so the loading screen, hand and mark use plain design coordinates and
  // lie over the squeezed panel.
  if (v == 0) {
    st.put(cr, "lodingscreen.png", 384, 512, 1, 1);
    st.put(cr, "loading_img13.png", 384, 180 + 90);
    st.put(cr, "Common_hand.png", 400 + 10, 600 - 30);
    dotMark(cr, 400, 600, kMark);
  }
}

}  // namespace

// One stage serves all groups, so a picture shared between scenes is read once. The result lists
// only the files that were written.
std::vector<std::string> writePreviews(const std::filesystem::path& packDir, const std::string& file,
                                       std::vector<std::string>& errors) {
  Stage st(packDir, errors);
  const std::filesystem::path fp(file);
  auto name = [&](const std::string& group) {
    // The group name goes between stem and extension, in the same folder: out/look.png with group
    // mill becomes out/look-mill.png.
    return (fp.parent_path() / (fp.stem().string() + "-" + group + fp.extension().string())).string();
  };
  std::vector<std::string> out;
  // The number is the count of panels, and the scene is called with variants from 0 to one less.
  // Adding a variant means raising it here and handling the new number in the scene, where the
  // final else branches would otherwise take it.
  const std::vector<std::tuple<std::string, int, Scene>> groups = {
      {"mill", 3, millScene},
      {"fruit", 4, fruitScene},
      {"batter", 3, batterScene},
      {"mould", 2, mouldScene},
      {"oven", 2, ovenScene},
      {"cream", 3, creamScene},
      {"decoration", 3, decorationScene},
      {"home", 3, homeScene},
      {"panel", 2, panelScene},
  };
  for (const auto& [g, n, scene] : groups) {
    const std::string p = renderGroup(name(g), st, n, scene, errors);
    // A group that could not be written is skipped, and the remaining groups are still rendered.
    if (!p.empty()) out.push_back(p);
  }
  return out;
}

}  // namespace assetgen
