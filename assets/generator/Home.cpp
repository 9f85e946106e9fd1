// The home screen: background, title, more-apps frame and pictures, quit and rate popups, the
// parental gate, and the gallery of the child's cakes that opens over it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Art.hpp"
#include "Cake.hpp"
#include "Icons.hpp"
#include "Recipes.hpp"
#include "Words.hpp"

namespace assetgen {

namespace {

void homeBackground(Pic& p) {
  // A candy land: sky, sun rays, clouds, hills and giant sweets. 1280 tall for the
  // squeezed home layer; the middle 1024 rows are what most screens show.
  cairo_t* cr = p.cr;
  cairo_rectangle(cr, 0, 0, p.w, p.h);
  paintGradient(cr, Color::hex(0x91d5ff), Color::hex(0xfff0f6), {}, 0);
  for (int i = 0; i < 24; ++i) {
    const double a0 = 2 * M_PI * i / 24, a1 = 2 * M_PI * (i + 0.5) / 24;
    cairo_move_to(cr, p.w * 0.5, p.h * 0.35);
    cairo_arc(cr, p.w * 0.5, p.h * 0.35, p.h, a0, a1);
    cairo_close_path(cr);
    setColor(cr, Color{1, 1, 1, 0.16});
    cairo_fill(cr);
  }
  for (const auto& c : {Point{110, 260}, Point{640, 200}, Point{420, 140}, Point{600, 470}}) {
    for (const auto& o : {Point{-46, 10}, Point{0, -14}, Point{46, 10}}) ellipse(cr, c.x + o.x, c.y + o.y, 50, 34);
    paintFlat(cr, Color{1, 1, 1, 0.95}, {}, 0);
  }
  // Lollipops and a candy cane on the hills.
  auto lollipop = [&](double x, double y, double r, Color c) {
    roundedRect(cr, x - 6, y, 12, r * 3, 6);
    paintGlossy(cr, Color::hex(0xffffff), 3);
    ellipse(cr, x, y, r, r);
    paintGlossy(cr, c, 5);
    for (int k = 0; k < 3; ++k) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, r * (0.3 + k * 0.22), k, k + 4.2);
      setColor(cr, Color{1, 1, 1, 0.7});
      cairo_set_line_width(cr, r * 0.1);
      cairo_stroke(cr);
    }
  };
  lollipop(90, 760, 56, Color::hex(0xff6b9a));
  lollipop(690, 720, 48, Color::hex(0x845ef7));
  const double hills[] = {0.70, 0.78, 0.86};
  const std::uint32_t hc[] = {0xb2f2bb, 0x8ce99a, 0x69db7c};
  for (int i = 0; i < 3; ++i) {
    const double y = p.h * hills[i];
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, p.w * 0.3, y - 70 + i * 20, p.w * 0.6, y + 60, p.w, y - 30);
    cairo_line_to(cr, p.w, p.h);
    cairo_line_to(cr, 0, p.h);
    cairo_close_path(cr);
    paintGlossy(cr, Color::hex(hc[i]), 0);
  }
  // A big cake on the hill, right of the play button: a candle in the middle and a ring of
  // strawberries that leaves the candle room, each berry at the back between two in front (on a
  // face this flat, a berry right behind another would sit on top of it). The berries behind
  // the candle are drawn before it, those in front after it.
  const Face face = cakeFace(1, 360, p.h * 0.62, 340, 143);
  drawCake(cr, 1, 1, Coat::Colour, 1, 360, p.h * 0.62, 340, 143);
  const double berry = 38 * face.rx / 171.0;
  std::vector<Point> berries;
  for (const double degrees : {31.0, 72.0, 108.0, 149.0, 234.0, 306.0}) {
    const double a = degrees * M_PI / 180;
    berries.push_back({face.cx + std::cos(a) * face.rx * 0.78, face.cy + std::sin(a) * face.ry * 0.72 - berry / 3});
  }
  std::sort(berries.begin(), berries.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
  const double candleBase = p.h * 0.62 + 40;
  for (const Point& b : berries)
    if (b.y + berry / 3 < face.cy) fruitIcon(cr, 1, b.x, b.y, berry);
  drawCandle(cr, 6, face.cx, candleBase, 100);
  for (const Point& b : berries)
    if (b.y + berry / 3 >= face.cy) fruitIcon(cr, 1, b.x, b.y, berry);
  // Scattered sweets in the grass.
  Rng rng(seedOf("home"));
  for (int k = 0; k < 14; ++k) {
    const double x = rng.range(20, p.w - 20), y = rng.range(p.h * 0.85, p.h - 20);
    star(cr, x, y, 10, 4.5, 5, rng.range(0, 60));
    setColor(cr, Color::hex(k % 2 ? 0xffd43b : 0xffffff, 0.9));
    cairo_fill(cr);
  }
}

void homeTitle(Pic& p) {
  cairo_t* cr = p.cr;
  // A ribbon behind rainbow letters, a chef's hat on top.
  cairo_move_to(cr, 20, p.h * 0.62);
  cairo_curve_to(cr, p.w * 0.3, p.h * 0.5, p.w * 0.7, p.h * 0.5, p.w - 20, p.h * 0.62);
  cairo_line_to(cr, p.w - 20, p.h * 0.9);
  cairo_curve_to(cr, p.w * 0.7, p.h * 0.78, p.w * 0.3, p.h * 0.78, 20, p.h * 0.9);
  cairo_close_path(cr);
  paintGlossy(cr, Color::hex(0xff8fab), 5);
  fitLabel(cr, word("title.tagline"), {p.w / 2, p.h * 0.78, p.w * 0.6, 40}, 34, Color{1, 1, 1, 1}, Color::hex(0xc2255c), 3);
  titleLettering(cr, p.w / 2, p.h * 0.42, 118);
  // Chef hat over the first letter.
  const double hx = 92, hy = 34;
  for (const auto& o : {Point{-18, 6}, Point{0, -6}, Point{18, 6}}) ellipse(cr, hx + o.x, hy + o.y, 20, 18);
  paintFlat(cr, Color{1, 1, 1, 1}, Color::hex(0xadb5bd), 3);
  roundedRect(cr, hx - 26, hy + 12, 52, 16, 5);
  paintFlat(cr, Color{1, 1, 1, 1}, Color::hex(0xadb5bd), 3);
}

void moreAppsFrame(Pic& p) {
  // A round frame with a see-through window: the picture behind it shows through.
  cairo_t* cr = p.cr;
  const Color c = Color::hex(0xff922b);
  const double cx = p.w / 2, cy = p.h / 2, r = p.w / 2 - 4, hole = r * 0.7;
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, hole, 2 * M_PI, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  paintGradient(cr, c.lighter(0.35), c.darker(0.1), outlineOf(c), 5);
  ellipse(cr, cx, cy, hole, hole);
  setColor(cr, outlineOf(c));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // A "more" badge: four little squares.
  ellipse(cr, cx + r * 0.68, cy - r * 0.68, 24, 24);
  paintGlossy(cr, Color::hex(0x51cf66), 3);
  drawIcon(cr, "plus", cx + r * 0.68, cy - r * 0.68, 30, Color{1, 1, 1, 1}, Color::hex(0x2b8a3e));
  gloss(cr, cx - r * 0.5, cy - r * 0.62, r * 0.25, r * 0.12, 0.6);
}

void moreAppsPicture(Pic& p) {
  // Six little game pictures that the frame shows in turn.
  cairo_t* cr = p.cr;
  const int k = p.res.var("k");
  const std::uint32_t bg[] = {0xffe3e3, 0xe7f5ff, 0xfff9db, 0xebfbee, 0xf3f0ff, 0xfff4e6};
  cairo_rectangle(cr, 0, 0, p.w, p.h);
  setColor(cr, Color::hex(bg[(k - 1) % 6]));
  cairo_fill(cr);
  const double cx = p.w / 2, cy = p.h / 2;
  switch (k) {
    case 1: cupcake(cr, cx, cy + 8, 70, Color::hex(0xff8fab)); break;
    case 2: {  // ice cream cone
      polygon(cr, {{cx - 22, cy}, {cx + 22, cy}, {cx, cy + 44}});
      paintGlossy(cr, Color::hex(0xe8a263), 3);
      ellipse(cr, cx, cy - 8, 26, 22);
      paintGlossy(cr, Color::hex(0x74c0fc), 3);
      ellipse(cr, cx, cy - 30, 20, 17);
      paintGlossy(cr, Color::hex(0xff8fab), 3);
      break;
    }
    case 3: {  // pizza slice
      polygon(cr, {{cx - 34, cy - 26}, {cx + 34, cy - 26}, {cx, cy + 36}});
      paintGlossy(cr, Color::hex(0xffd43b), 3);
      roundedRect(cr, cx - 38, cy - 34, 76, 14, 7);
      paintGlossy(cr, Color::hex(0xe8a263), 3);
      for (const auto& o : {Point{-12, -10}, Point{10, -6}, Point{0, 10}}) {
        ellipse(cr, cx + o.x, cy + o.y, 7, 7);
        paintGlossy(cr, Color::hex(0xf03e3e), 2);
      }
      break;
    }
    case 4: {  // donut
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy, 36, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, cx, cy, 12, 2 * M_PI, 0);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      paintGlossy(cr, Color::hex(0xe8a263), 3);
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy - 2, 30, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, cx, cy - 2, 14, 2 * M_PI, 0);
      paintGlossy(cr, Color::hex(0xda77f2), 2);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      break;
    }
    case 5: {  // juice glass
      polygon(cr, {{cx - 24, cy - 30}, {cx + 24, cy - 30}, {cx + 18, cy + 36}, {cx - 18, cy + 36}});
      paintGradient(cr, Color::hex(0xffa94d), Color::hex(0xff922b), Color::hex(0xd9480f), 3);
      fruitBit(cr, 3, cx + 20, cy - 30, 30, 0);
      break;
    }
    default: {  // cookie
      ellipse(cr, cx, cy, 36, 36);
      paintGlossy(cr, Color::hex(0xe8a263), 3);
      for (const auto& o : {Point{-12, -12}, Point{14, -6}, Point{-4, 14}, Point{16, 16}}) {
        ellipse(cr, cx + o.x, cy + o.y, 5, 5);
        setColor(cr, Color::hex(0x5c3a21));
        cairo_fill(cr);
      }
    }
  }
}

void quitPopup(Pic& p) {
  cairo_t* cr = p.cr;
  popupWindow(cr, p.w, p.h, Color::hex(0x74c0fc), "");
  // A door with a little person leaving: "leave the game?"
  // The Yes and No buttons sit 87 below the centre (rows 249..345), so all of this is above.
  drawIcon(cr, "door", p.w / 2, 128, 130, Color::hex(0xff922b), Color::hex(0x8a3c00));
  fitLabel(cr, word("popup.quit.question"), {p.w / 2, 222, p.w - 100, 44}, 32, Color::hex(0x1c7ed6), Color{1, 1, 1, 1}, 3);
}

void ratePopup(Pic& p) {
  cairo_t* cr = p.cr;
  popupWindow(cr, p.w, p.h, Color::hex(0xfcc419), word("popup.rate.title"));
  // A happy heart with five stars, above the two buttons: rate now sits 207 below the centre
  // (rows h/2 + 162..252) and later 307 below it.
  const double top = p.h / 2 - 320;
  heart(cr, p.w / 2, top + 200, 150, 134);
  paintGlossy(cr, Color::hex(0xff6b9a), 5);
  ellipse(cr, p.w / 2 - 26, top + 186, 8, 10);
  ellipse(cr, p.w / 2 + 26, top + 186, 8, 10);
  setColor(cr, Color::hex(0x5c0f2e));
  cairo_fill(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, p.w / 2, top + 206, 24, 0.3, M_PI - 0.3);
  setColor(cr, Color::hex(0x5c0f2e));
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  for (int i = 0; i < 5; ++i) {
    const double x = p.w / 2 + (i - 2) * 86, y = top + 330 + std::abs(i - 2) * -10;
    star(cr, x, y, 38, 17, 5);
    paintGlossy(cr, Color::hex(0xfcc419), 4);
  }
  // Between the stars (down to top + 368) and the rate button (from top + 482).
  fitLabel(cr, word("popup.rate.question"), {p.w / 2, top + 410, p.w - 100, 52}, 32, Color::hex(0xe67700),
           Color{1, 1, 1, 1}, 3);
}

// The parental gate: a popup window like the others, violet so that a grown-up tells it from
// the game's own questions, with the instruction written in; the words and the keypad are
// pictures of their own laid over it.
const Color kGateRim = Color::hex(0x9775fa);

void parentalGatePanel(Pic& p) {
  cairo_t* cr = p.cr;
  popupWindow(cr, p.w, p.h, kGateRim, word("gate.title"));
  // The words sit 160 below the top, the keypad from 217 down to 567: the instruction is above,
  // between the title (down to 68) and the words' band (from 130).
  fitLabel(cr, word("gate.instruction"), {p.w / 2, 104, p.w - 110, 40}, 28, outlineOf(kGateRim), Color{1, 1, 1, 1},
           3);
  // A soft band behind the words, so that they read as one line to follow.
  roundedRect(cr, 50, 130, p.w - 100, 60, 30);
  paintFlat(cr, kGateRim.lighter(0.8), kGateRim.lighter(0.45), 2);
}

void parentalGateWord(Pic& p) {
  // On the font's baseline rather than centred on its ink, so that "eight" and "six" side by
  // side stand on one line. A longer word than the picture holds ("quattro") is made smaller
  // rather than cut; its outline keeps inside the picture.
  cairo_t* cr = p.cr;
  const std::string& number = word("gate.number." + std::to_string((p.res.var("n") - 1) % 9 + 1));
  const double pen = 3, designSize = p.h * 0.62;
  const TextBox box{p.w / 2, p.h / 2, p.w - 2 * pen, p.h - 2 * pen};
  double size = designSize;
  useFont(cr, size);
  cairo_text_extents_t ink;
  cairo_text_extents(cr, number.c_str(), &ink);
  if (ink.width > box.w) {
    size *= box.w / ink.width;
    useFont(cr, size);
    cairo_text_extents(cr, number.c_str(), &ink);
  }
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_move_to(cr, p.w / 2 - ink.width / 2 - ink.x_bearing, p.h / 2 + (font.ascent - font.descent) / 2 - 2);
  cairo_text_path(cr, number.c_str());
  noteText(cr, number, size, pen);
  noteBox(cr, box, designSize);
  setColor(cr, Color{1, 1, 1, 1});
  cairo_set_line_width(cr, 2 * pen);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setColor(cr, outlineOf(kGateRim).darker(0.2));
  cairo_fill(cr);
}

void parentalGateKey(Pic& p) {
  const Color base = Color::hex(0x4dabf7);
  roundButton(p.cr, p.w, p.h, base, "");
  label(p.cr, std::to_string(p.res.var("n")), p.w / 2, p.h / 2, p.h * 0.52, Color{1, 1, 1, 1}, outlineOf(base), 4);
}


// ------------------------------------------------------------------ the gallery
// The room where the cakes hang: the home screen's sky, calmer (the frames are the pictures
// here), with bunting under the title and a strip of grass along the bottom.
void galleryBackground(Pic& p) {
  cairo_t* cr = p.cr;
  cairo_rectangle(cr, 0, 0, p.w, p.h);
  paintGradient(cr, Color::hex(0x91d5ff), Color::hex(0xfff0f6), {}, 0);
  for (int i = 0; i < 24; ++i) {
    const double a0 = 2 * M_PI * i / 24, a1 = 2 * M_PI * (i + 0.5) / 24;
    cairo_move_to(cr, p.w * 0.5, -p.h * 0.1);
    cairo_arc(cr, p.w * 0.5, -p.h * 0.1, p.h * 1.4, a0, a1);
    cairo_close_path(cr);
    setColor(cr, Color{1, 1, 1, 0.1});
    cairo_fill(cr);
  }
  Rng rng(seedOf("gallery_bg"));
  for (int k = 0; k < 40; ++k) {
    const double x = rng.range(10, p.w - 10), y = rng.range(150, p.h - 80);
    ellipse(cr, x, y, 6, 6);
    setColor(cr, Color{1, 1, 1, 0.35});
    cairo_fill(cr);
  }
  // Bunting from corner to corner, sagging under the title.
  const Color flags[] = {Color::hex(0xff6b9a), Color::hex(0xffd43b), Color::hex(0x69db7c), Color::hex(0x4dabf7),
                         Color::hex(0xda77f2)};
  auto sag = [&](double x) { return 112 + 26 * std::sin(M_PI * x / p.w); };
  cairo_move_to(cr, 0, sag(0));
  for (double x = 8; x <= p.w; x += 8) cairo_line_to(cr, x, sag(x));
  setColor(cr, Color::hex(0x8a3c00));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (int k = 0; k < 16; ++k) {
    const double x = 24 + k * (p.w - 48) / 15.0;
    polygon(cr, {{x - 16, sag(x - 16)}, {x + 16, sag(x + 16)}, {x, sag(x) + 34}});
    paintGlossy(cr, flags[k % 5], 2);
  }
  cairo_move_to(cr, 0, p.h - 46);
  cairo_curve_to(cr, p.w * 0.3, p.h - 70, p.w * 0.6, p.h - 24, p.w, p.h - 52);
  cairo_line_to(cr, p.w, p.h);
  cairo_line_to(cr, 0, p.h);
  cairo_close_path(cr);
  paintGlossy(cr, Color::hex(0x8ce99a), 0);
}

void galleryTitle(Pic& p) {
  cairo_t* cr = p.cr;
  cairo_move_to(cr, 14, p.h * 0.22);
  cairo_curve_to(cr, p.w * 0.3, p.h * 0.08, p.w * 0.7, p.h * 0.08, p.w - 14, p.h * 0.22);
  cairo_line_to(cr, p.w - 14, p.h * 0.86);
  cairo_curve_to(cr, p.w * 0.7, p.h * 0.72, p.w * 0.3, p.h * 0.72, 14, p.h * 0.86);
  cairo_close_path(cr);
  paintGlossy(cr, Color::hex(0xff8fab), 5);
  drawIcon(cr, "frame", 62, p.h * 0.47, 74, Color::hex(0xffc078), Color::hex(0xc2255c));
  // Right of the frame (which ends at 99).
  fitLabel(cr, word("gallery.title"), {p.w / 2 + 34, p.h * 0.47, p.w - 150, 60}, 52, Color{1, 1, 1, 1},
           Color::hex(0xc2255c), 4);
}

// A frame for one cake. Its window (176 x 316, centred 182 above the bottom edge) shows the
// cake's thumbnail; until that has come, the faint outline of a cake on a plate waits on the mat.
void galleryFrame(Pic& p) {
  cairo_t* cr = p.cr;
  const Color rim = Color::hex(0xffa94d);
  softShadow(cr, p.w / 2, p.h / 2 + 8, p.w / 2 - 4, p.h / 2 - 6, 0.25);
  roundedRect(cr, 3, 3, p.w - 6, p.h - 6, 18);
  paintGradient(cr, rim.lighter(0.35), rim.darker(0.12), outlineOf(rim), 4);
  roundedRect(cr, 11, 9, p.w - 22, p.h - 20, 12);
  setColor(cr, Color{1, 1, 1, 0.45});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  const double windowX = p.w / 2 - 88, windowY = p.Y(182) - 158;
  cairo_rectangle(cr, windowX, windowY, 176, 316);
  paintFlat(cr, Color::hex(0xfff4e6), outlineOf(rim), 3);
  const Color faint = Color::hex(0xffc9c9);
  ellipse(cr, p.w / 2, windowY + 206, 62, 12);
  paintFlat(cr, faint.lighter(0.5), faint, 2);
  const double dashes[] = {9, 7};
  cairo_set_dash(cr, dashes, 2, 0);
  roundedRect(cr, p.w / 2 - 46, windowY + 130, 92, 70, 14);
  setColor(cr, faint);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  for (const auto& at : {Point{14, 14}, Point{p.w - 14, 14}, Point{14, p.h - 14}, Point{p.w - 14, p.h - 14}}) {
    ellipse(cr, at.x, at.y, 9, 9);
    paintGlossy(cr, Color::hex(0xff6b9a), 2);
  }
}

// No cake yet: a table laid with an empty cake stand, sparkles where the first cake will go.
void galleryEmpty(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2;
  softShadow(cr, cx, p.h - 24, p.w * 0.42, 18, 0.25);
  for (const double x : {cx - 180, cx + 180}) {
    roundedRect(cr, x - 12, p.h - 170, 24, 150, 8);
    paintGlossy(cr, Color::hex(0xc08552), 3);
  }
  roundedRect(cr, 20, p.h - 200, p.w - 40, 40, 14);
  paintGlossy(cr, Color::hex(0xe8a263), 4);
  // The cloth over it, with a scalloped hem.
  cairo_move_to(cr, 40, p.h - 206);
  cairo_line_to(cr, p.w - 40, p.h - 206);
  cairo_line_to(cr, p.w - 40, p.h - 170);
  for (int k = 10; k >= 0; --k) {
    const double x0 = 40 + (p.w - 80) * (k + 1) / 11.0, x1 = 40 + (p.w - 80) * k / 11.0;
    cairo_curve_to(cr, x0, p.h - 150, x1, p.h - 150, x1, p.h - 170);
  }
  cairo_close_path(cr);
  paintGlossy(cr, clothColor(3), 3);
  // The empty stand.
  polygon(cr, {{cx - 26, p.h - 206}, {cx + 26, p.h - 206}, {cx + 12, p.h - 262}, {cx - 12, p.h - 262}});
  paintGlossy(cr, Color::hex(0xe7f5ff), 3);
  ellipse(cr, cx, p.h - 268, 150, 26);
  paintGlossy(cr, Color::hex(0xf8f9fa), 4);
  ellipse(cr, cx, p.h - 272, 120, 16);
  setColor(cr, Color::hex(0xdee2e6));
  cairo_fill(cr);
  // Where the cake will stand: a dashed outline.
  const double dashes[] = {12, 10};
  cairo_set_dash(cr, dashes, 2, 0);
  roundedRect(cr, cx - 110, p.h - 420, 220, 150, 24);
  setColor(cr, Color::hex(0xff8fab));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  const Point sparkles[] = {{cx - 170, p.h - 440}, {cx + 160, p.h - 470}, {cx + 190, p.h - 330}, {cx - 190, p.h - 320},
                            {cx, p.h - 480}};
  for (const Point& at : sparkles) {
    star(cr, at.x, at.y, 20, 7, 4);
    paintFlat(cr, Color::hex(0xfff3bf), Color::hex(0xf59f00), 2.5);
  }
}

// The question before a cake goes: the cake, an arrow, the bin.
void deletePopup(Pic& p) {
  cairo_t* cr = p.cr;
  popupWindow(cr, p.w, p.h, Color::hex(0xff8787), "");
  // The yes and no buttons sit 87 below the centre (rows 249..345), so all of this is above.
  cupcake(cr, p.w / 2 - 130, 136, 110, Color::hex(0xff8fab));
  drawIcon(cr, "next", p.w / 2, 128, 64, Color::hex(0xffa8a8), Color::hex(0xc92a2a));
  drawIcon(cr, "bin", p.w / 2 + 130, 128, 124, Color::hex(0xfa5252), Color::hex(0x8a1020));
  fitLabel(cr, word("popup.delete.question"), {p.w / 2, 222, p.w - 100, 44}, 32, Color::hex(0xe03131),
           Color{1, 1, 1, 1}, 3);
}

}  // namespace

void addHomePictures(RecipeBook& b) {
  b.pictures["parental_gate_panel"] = parentalGatePanel;
  b.pictures["parental_gate_word"] = parentalGateWord;
  b.pictures["parental_gate_key"] = parentalGateKey;
  b.pictures["home_bg"] = homeBackground;
  b.pictures["home_title"] = homeTitle;
  b.pictures["more_apps_frame"] = moreAppsFrame;
  b.pictures["more_apps_picture"] = moreAppsPicture;
  b.pictures["quit_popup"] = quitPopup;
  b.pictures["rate_popup"] = ratePopup;
  b.pictures["gallery_bg"] = galleryBackground;
  b.pictures["gallery_title"] = galleryTitle;
  b.pictures["gallery_frame"] = galleryFrame;
  b.pictures["gallery_empty"] = galleryEmpty;
  b.pictures["delete_popup"] = deletePopup;
}

}  // namespace assetgen
