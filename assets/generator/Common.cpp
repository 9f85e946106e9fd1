// Pictures shared by every screen: backgrounds, the pointing hand, panel buttons, popups.
#include <cmath>

#include "Art.hpp"
#include "Draw.hpp"
#include "Icons.hpp"
#include "Recipes.hpp"
#include "Words.hpp"

namespace assetgen {

namespace {

Color colorParam(const Pic& p, const char* key, std::uint32_t fallback) {
  const std::string v = p.res.param(key);
  if (v.empty()) return Color::hex(fallback);
  return Color::hex(static_cast<std::uint32_t>(std::stoul(v, nullptr, 16)));
}

void solid(Pic& p) {
  const Color c = colorParam(p, "color", 0x000000).withAlpha(p.res.number("alpha", 1.0));
  setColor(p.cr, c);
  cairo_paint(p.cr);
}

void whiteDot(Pic& p) {
  // Solid in the middle so a rub or a bite clears the cover fully, soft only in its outer tenth
  // (two or three pixels) so lines look smooth: a bite is one dot on its own, and a wider soft
  // rim leaves a ghost of the cake around its hole.
  const double r = std::min(p.w, p.h) / 2;
  cairo_pattern_t* pat = cairo_pattern_create_radial(p.w / 2, p.h / 2, 0, p.w / 2, p.h / 2, r);
  cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(pat, 0.9, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
  cairo_set_source(p.cr, pat);
  cairo_paint(p.cr);
  cairo_pattern_destroy(pat);
}

void buttonRound(Pic& p) { roundButton(p.cr, p.w, p.h, colorParam(p, "color", 0xff922b), p.res.param("icon")); }

void buttonPill(Pic& p) {
  // `word` names the button's word in the strings table.
  pillButton(p.cr, p.w, p.h, colorParam(p, "color", 0x51cf66), p.res.param("icon"),
             p.res.has("word") ? word(p.res.param("word")) : std::string());
}

void videoBadge(Pic& p) {
  cairo_t* cr = p.cr;
  const Color red = Color::hex(0xff3b4e);
  roundedRect(cr, 3, 3, p.w - 6, p.h - 6, p.h * 0.3);
  paintGradient(cr, red.lighter(0.3), red.darker(0.1), outlineOf(red), 3);
  polygon(cr, {{p.w * 0.4, p.h * 0.28}, {p.w * 0.66, p.h * 0.5}, {p.w * 0.4, p.h * 0.72}});
  paintFlat(cr, Color{1, 1, 1, 1}, outlineOf(red), 0);
}

void hand(Pic& p) {
  // Index finger up; its tip sits 10 left of and 30 above the picture's centre, where the
  // kitchen aims the hint.
  cairo_t* cr = p.cr;
  const double tipX = p.w / 2 - 10, tipY = p.Y(p.h / 2 + 30);
  const double s = p.w / 100.0;
  const Color skin = Color::hex(0xffd3ad), ink = Color::hex(0x9c5a2e);
  const double lw = 3 * s;
  // Tap marks around the fingertip.
  for (int i = -1; i <= 1; ++i) {
    const double a = -M_PI / 2 + i * 0.7;
    cairo_move_to(cr, tipX + std::cos(a) * 9 * s, tipY - 6 * s + std::sin(a) * 9 * s);
    cairo_line_to(cr, tipX + std::cos(a) * 16 * s, tipY - 6 * s + std::sin(a) * 16 * s);
  }
  setColor(cr, Color::hex(0xffd43b));
  cairo_set_line_width(cr, 4 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // Cuff.
  roundedRect(cr, tipX - 8 * s, tipY + 62 * s, 48 * s, 14 * s, 5 * s);
  paintGlossy(cr, Color::hex(0x4dabf7), lw);
  // Palm with folded fingers.
  roundedRect(cr, tipX - 10 * s, tipY + 26 * s, 50 * s, 42 * s, 14 * s);
  paintGradient(cr, skin.lighter(0.2), skin.darker(0.05), ink, lw);
  for (int i = 0; i < 3; ++i) {
    roundedRect(cr, tipX + 7 * s + i * 11 * s, tipY + 27 * s, 12 * s, 20 * s, 6 * s);
    paintGradient(cr, skin.lighter(0.25), skin, ink, lw * 0.8);
  }
  // Thumb.
  cairo_save(cr);
  cairo_translate(cr, tipX - 8 * s, tipY + 46 * s);
  cairo_rotate(cr, -0.5);
  roundedRect(cr, -8 * s, -6 * s, 22 * s, 13 * s, 6 * s);
  cairo_restore(cr);
  paintGradient(cr, skin.lighter(0.2), skin, ink, lw * 0.8);
  // Index finger.
  roundedRect(cr, tipX - 8 * s, tipY - 2 * s, 16 * s, 48 * s, 8 * s);
  paintGradient(cr, skin.lighter(0.3), skin, ink, lw);
  roundedRect(cr, tipX - 4 * s, tipY + 2 * s, 8 * s, 8 * s, 3 * s);
  setColor(cr, Color{1, 1, 1, 0.55});
  cairo_fill(cr);
}

// ------------------------------------------------------------------ kitchen background
void kitchenBackground(Pic& p) {
  cairo_t* cr = p.cr;
  const double W = p.w, H = p.h;
  // Kitchen-space y (the layer's node space) to picture y: the picture's centre sits on
  // kitchen y 512, so kitchen y k is picture row (H/2 + 512) - k.
  auto KY = [&](double k) { return H / 2 + 512 - k; };
  const double counterBack = KY(380), counterFront = KY(92);

  // Wall with soft stripes.
  cairo_rectangle(cr, 0, 0, W, counterBack);
  paintGradient(cr, Color::hex(0xfff6dc), Color::hex(0xffe8c4), {}, 0);
  for (double x = 0; x < W; x += 64) {
    cairo_rectangle(cr, x, 0, 28, counterBack);
    setColor(cr, Color{1, 1, 1, 0.35});
    cairo_fill(cr);
  }
  // Tiled backsplash.
  const double tileTop = counterBack - 230, tile = 46;
  for (int j = 0; tileTop + j * tile < counterBack; ++j) {
    for (int i = 0; i * tile < W; ++i) {
      roundedRect(cr, i * tile + 2, tileTop + j * tile + 2, tile - 4, tile - 4, 7);
      setColor(cr, (i + j) % 2 ? Color::hex(0xd3f9ef) : Color::hex(0xffffff));
      cairo_fill(cr);
    }
  }
  cairo_rectangle(cr, 0, tileTop - 8, W, 10);
  setColor(cr, Color::hex(0x96f2d7));
  cairo_fill(cr);

  // Window with sky, sun and curtains.
  const double wx = 70, wy = KY(1010), ww = 270, wh = 300;
  roundedRect(cr, wx - 14, wy - 14, ww + 28, wh + 28, 26);
  paintGlossy(cr, Color::hex(0x74c0fc), 5);
  roundedRect(cr, wx, wy, ww, wh, 16);
  paintGradient(cr, Color::hex(0x8fd3ff), Color::hex(0xd0f0ff), Color::hex(0x1c7ed6), 4);
  glow(cr, wx + ww * 0.7, wy + wh * 0.3, 70, Color::hex(0xfff3bf, 0.9));
  ellipse(cr, wx + ww * 0.7, wy + wh * 0.3, 34, 34);
  paintGlossy(cr, Color::hex(0xffd43b), 4);
  for (const auto& c : {Point{wx + 70, wy + 90}, Point{wx + 150, wy + 200}}) {
    for (const auto& o : {Point{-26, 6}, Point{0, -6}, Point{26, 6}}) ellipse(cr, c.x + o.x, c.y + o.y, 26, 20);
    paintFlat(cr, Color{1, 1, 1, 1}, Color::hex(0xa5d8ff), 0);
  }
  cairo_rectangle(cr, wx + ww / 2 - 5, wy, 10, wh);
  cairo_rectangle(cr, wx, wy + wh / 2 - 5, ww, 10);
  paintFlat(cr, Color::hex(0xe7f5ff), Color::hex(0x1c7ed6), 0);
  for (int side = 0; side < 2; ++side) {
    const double x0 = side == 0 ? wx - 30 : wx + ww + 30;
    const double dir = side == 0 ? 1 : -1;
    cairo_move_to(cr, x0, wy - 24);
    cairo_line_to(cr, x0 + dir * 90, wy - 24);
    cairo_curve_to(cr, x0 + dir * 40, wy + 120, x0 + dir * 70, wy + 220, x0 + dir * 30, wy + wh + 30);
    cairo_line_to(cr, x0, wy + wh + 30);
    cairo_close_path(cr);
    paintGlossy(cr, Color::hex(0xff8fab), 4);
    Rng rng(seedOf("curtain") + static_cast<std::uint64_t>(side));
    for (int k = 0; k < 9; ++k) {
      ellipse(cr, x0 + dir * rng.range(8, 40), wy + rng.range(0, wh), 6, 6);
      setColor(cr, Color{1, 1, 1, 0.7});
      cairo_fill(cr);
    }
  }
  // Shelf with jars and a pot plant.
  const double sy = KY(880);
  roundedRect(cr, 430, sy, 310, 22, 8);
  paintGlossy(cr, Color::hex(0xe8a263), 4);
  const Color jars[] = {Color::hex(0xff8787), Color::hex(0xffd43b), Color::hex(0x8ce99a)};
  for (int i = 0; i < 3; ++i) {
    const double jx = 460 + i * 78, jh = 70 + (i % 2) * 22;
    roundedRect(cr, jx, sy - jh, 58, jh, 14);
    paintGradient(cr, Color{1, 1, 1, 0.85}, Color::hex(0xe3fafc, 0.85), Color::hex(0x66a3b5), 4);
    roundedRect(cr, jx + 6, sy - jh * 0.62, 46, jh * 0.58, 10);
    paintGlossy(cr, jars[i], 0);
    roundedRect(cr, jx - 3, sy - jh - 12, 64, 16, 6);
    paintGlossy(cr, jars[i].darker(0.1), 3);
  }
  roundedRect(cr, 672, sy - 46, 46, 46, 8);
  paintGlossy(cr, Color::hex(0xff922b), 4);
  for (int k = 0; k < 5; ++k) {
    cairo_save(cr);
    cairo_translate(cr, 695, sy - 50);
    cairo_rotate(cr, -1.0 + k * 0.5);
    ellipse(cr, 0, -26, 11, 26);
    cairo_restore(cr);
    paintGlossy(cr, Color::hex(0x51cf66), 3);
  }
  // Bunting along the top, strung between the step panel's menu and Next buttons (100 wide at
  // x 15..115 and 653..753, their middles at kitchen y 1079) so that no flag hides behind
  // them: pinned at kitchen y 1100 just beside each button, just under the top of the screen,
  // with every flag between.
  const Color flags[] = {Color::hex(0xff6b6b), Color::hex(0xffd43b), Color::hex(0x4dabf7),
                         Color::hex(0x69db7c), Color::hex(0xda77f2)};
  const double pinL = 130, pinR = W - 130, pinY = KY(1100), sag = 40;
  cairo_move_to(cr, pinL, pinY);
  cairo_curve_to(cr, pinL + (pinR - pinL) * 0.3, pinY + sag * 1.33, pinL + (pinR - pinL) * 0.7, pinY + sag * 1.33,
                 pinR, pinY);
  setColor(cr, Color::hex(0xc08457));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  for (const double x : {pinL, pinR}) {
    ellipse(cr, x, pinY, 7, 7);
    paintGlossy(cr, Color::hex(0xe8a263), 2.5);
  }
  const int flagCount = 8;
  for (int i = 0; i < flagCount; ++i) {
    const double t = (i + 0.5) / flagCount;
    const double x = pinL + (pinR - pinL) * t;
    const double y = pinY + sag * 4 * t * (1 - t) + 3;
    polygon(cr, {{x - 26, y}, {x + 26, y}, {x, y + 52}});
    paintGlossy(cr, flags[i % 5], 3);
  }

  // Counter top (wood) and cupboards.
  cairo_rectangle(cr, 0, counterBack, W, counterFront - counterBack);
  paintGradient(cr, Color::hex(0xf8c58c), Color::hex(0xe9a56b), {}, 0);
  for (int k = 0; k < 7; ++k) {
    const double y = counterBack + 20 + k * (counterFront - counterBack - 40) / 6.0;
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, W * 0.3, y + 6, W * 0.6, y - 6, W, y + 2);
    setColor(cr, Color::hex(0xd98c4a, 0.35));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, 0, counterBack - 6, W, 10);
  setColor(cr, Color::hex(0xffe0b8));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, counterFront - 26, W, 26);
  paintGradient(cr, Color::hex(0xe39a5c), Color::hex(0xc27a3f), {}, 0);
  cairo_rectangle(cr, 0, counterFront, W, H - counterFront);
  paintGradient(cr, Color::hex(0x9bd4f5), Color::hex(0x74b9e8), {}, 0);
  for (int i = 0; i < 4; ++i) {
    roundedRect(cr, 14 + i * 190, counterFront + 18, 170, H - counterFront - 10, 20);
    paintGradient(cr, Color::hex(0xb3e0fa), Color::hex(0x8ecdf2), Color::hex(0x4c9dd0), 5);
    ellipse(cr, i % 2 ? 34 + i * 190 : 164 + i * 190, counterFront + 70, 10, 10);
    paintGlossy(cr, Color::hex(0xffd43b), 3);
  }
}

// ------------------------------------------------------------------ splash and loading
void sunburst(cairo_t* cr, double cx, double cy, double r, Color a, Color b, int rays) {
  for (int i = 0; i < rays; ++i) {
    const double a0 = 2 * M_PI * i / rays, a1 = 2 * M_PI * (i + 1) / rays;
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, a0, a1);
    cairo_close_path(cr);
    setColor(cr, i % 2 ? a : b);
    cairo_fill(cr);
  }
}

void splashBack(Pic& p) {
  cairo_t* cr = p.cr;
  cairo_rectangle(cr, 0, 0, p.w, p.h);
  paintGradient(cr, Color::hex(0x74c0fc), Color::hex(0xd0ebff), {}, 0);
  sunburst(cr, p.w / 2, p.h * 0.45, p.h, Color{1, 1, 1, 0.18}, Color{1, 1, 1, 0.0}, 24);
  for (const auto& c : {Point{120, 150}, Point{600, 240}, Point{330, 90}}) {
    for (const auto& o : {Point{-40, 8}, Point{0, -10}, Point{40, 8}}) ellipse(cr, c.x + o.x, c.y + o.y, 42, 30);
    paintFlat(cr, Color{1, 1, 1, 0.95}, {}, 0);
  }
  // Rolling hills.
  cairo_move_to(cr, 0, p.h * 0.78);
  cairo_curve_to(cr, p.w * 0.3, p.h * 0.7, p.w * 0.6, p.h * 0.86, p.w, p.h * 0.74);
  cairo_line_to(cr, p.w, p.h);
  cairo_line_to(cr, 0, p.h);
  cairo_close_path(cr);
  paintGlossy(cr, Color::hex(0x8ce99a), 0);
  cairo_move_to(cr, 0, p.h * 0.88);
  cairo_curve_to(cr, p.w * 0.4, p.h * 0.8, p.w * 0.7, p.h * 0.95, p.w, p.h * 0.86);
  cairo_line_to(cr, p.w, p.h);
  cairo_line_to(cr, 0, p.h);
  cairo_close_path(cr);
  paintGlossy(cr, Color::hex(0x51cf66), 0);
}

void splashLogo(Pic& p) {
  cairo_t* cr = p.cr;
  // The title high and the cupcake low enough that its cherry stands clear of the lettering,
  // also once the picture is squeezed to 0.8 about its middle.
  cupcake(cr, p.w / 2, p.h * 0.53, 290, Color::hex(0xff8fab));
  titleLettering(cr, p.w / 2, p.h * 0.2, 130);
  fitLabel(cr, word("title.tagline"), {p.w / 2, p.h * 0.78, p.w - 80, 70}, 52, Color{1, 1, 1, 1}, Color::hex(0xd6336c),
           5);
}

void loadingBack(Pic& p) {
  cairo_t* cr = p.cr;
  cairo_rectangle(cr, 0, 0, p.w, p.h);
  paintGradient(cr, Color::hex(0xffdeeb), Color::hex(0xfcc2d7), {}, 0);
  sunburst(cr, p.w / 2, p.h * 0.42, p.h, Color{1, 1, 1, 0.3}, Color{1, 1, 1, 0}, 20);
  Rng rng(seedOf("loading"));
  const Color sp[] = {Color::hex(0xffd43b), Color::hex(0x69db7c), Color::hex(0x4dabf7), Color::hex(0xffffff),
                      Color::hex(0xda77f2)};
  for (int k = 0; k < 90; ++k) {
    cairo_save(cr);
    cairo_translate(cr, rng.range(0, p.w), rng.range(0, p.h));
    cairo_rotate(cr, rng.range(0, M_PI));
    roundedRect(cr, -12, -4, 24, 8, 4);
    cairo_restore(cr);
    setColor(cr, sp[k % 5].withAlpha(0.8));
    cairo_fill(cr);
  }
  // The cherry stands clear of the title, as on the splash.
  cupcake(cr, p.w / 2, p.h * 0.46, 310, Color::hex(0xff8fab));
  titleLettering(cr, p.w / 2, p.h * 0.17, 110);
}

void loadingFrame(Pic& p) {
  // Four round steps that fill one by one; the video variant shows a screen first.
  cairo_t* cr = p.cr;
  const int f = p.res.var("f");
  const bool video = p.res.number("video", 0) != 0;
  const Color base = video ? Color::hex(0x845ef7) : Color::hex(0xff6b9a);
  roundedRect(cr, 4, 4, p.w - 8, p.h - 8, (p.h - 8) / 2);
  paintGradient(cr, Color{1, 1, 1, 0.95}, Color::hex(0xfff0f6, 0.95), outlineOf(base), 4);
  double x0 = p.w * 0.2;
  if (video) {
    // The screen in front, with room before the first step.
    drawIcon(cr, "video", p.h * 0.58, p.h / 2, p.h * 0.5, Color::hex(0xff3b4e), outlineOf(Color::hex(0xff3b4e)));
    x0 = p.w * 0.34;
  }
  const double step = (p.w * 0.9 - x0) / 3;
  for (int i = 0; i < 4; ++i) {
    const bool on = i < f;
    const double r = on ? p.h * 0.25 : p.h * 0.18;
    ellipse(cr, x0 + i * step, p.h / 2, r, r);
    if (on) {
      paintGlossy(cr, video ? Color::hex(i % 2 ? 0xb197fc : 0xff8fab) : Color::hex(i % 2 ? 0xffd43b : 0xff8fab), 3);
      gloss(cr, x0 + i * step - r * 0.3, p.h / 2 - r * 0.35, r * 0.4, r * 0.25, 0.6);
    } else {
      paintFlat(cr, Color::hex(0xe9ecef), Color::hex(0xadb5bd), 3);
    }
  }
}

// ------------------------------------------------------------------ unlock popup
void videoPopup(Pic& p) {
  // The question in pictures, read left to right: a video plays, and the padlock springs open.
  // Everything sits above y 275: the Yes and No buttons cover the lower part.
  cairo_t* cr = p.cr;
  const Color rim = Color::hex(0xb197fc);
  popupWindow(cr, p.w, p.h, rim, word("popup.unlock.title"));
  // Confetti along the window's inner edge, clear of the pictures and the buttons.
  Rng rng(seedOf("video_popup"));
  const Color confetti[] = {Color::hex(0xff6b9a), Color::hex(0xffd43b), Color::hex(0x69db7c), Color::hex(0x4dabf7),
                            Color::hex(0xda77f2)};
  for (int k = 0; k < 26; ++k) {
    const bool side = k % 2 == 0;
    const double x = side ? (k % 4 == 0 ? rng.range(40, 70) : rng.range(p.w - 70, p.w - 40)) : rng.range(60, p.w - 60);
    const double y = side ? rng.range(80, 410) : (k % 4 == 1 ? rng.range(62, 76) : rng.range(396, 420));
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rng.range(0, M_PI));
    roundedRect(cr, -7, -2.5, 14, 5, 2.5);
    cairo_restore(cr);
    setColor(cr, confetti[k % 5].withAlpha(0.85));
    cairo_fill(cr);
  }
  const double y = 158;
  // The video: a red screen with its play sign.
  drawIcon(cr, "video", p.w * 0.23, y, 140, Color::hex(0xff3b4e), Color::hex(0x8a1020));
  drawIcon(cr, "next", p.w * 0.5, y, 84, Color::hex(0x69db7c), Color::hex(0x2b8a3e));
  // The open padlock in a glow of sparkles.
  sunburst(cr, p.w * 0.77, y, 92, Color::hex(0xffe066, 0.45), Color::hex(0xffe066, 0.0), 16);
  drawIcon(cr, "unlock", p.w * 0.77, y + 4, 140, Color::hex(0xffc31a), Color::hex(0x8a5a00));
  const Point sparkles[] = {{0.63, -52}, {0.91, -44}, {0.93, 40}, {0.62, 46}};
  for (const Point& at : sparkles) {
    star(cr, p.w * at.x, y + at.y, 15, 5, 4, 0, 0);
    paintFlat(cr, Color::hex(0xfff3bf), Color::hex(0xf59f00), 2.5);
  }
  // Under the pictures (down to 228), over the buttons, between the confetti of the two sides
  // (which reaches 77 in from either edge).
  fitLabel(cr, word("popup.unlock.question"), {p.w / 2, 258, p.w - 160, 34}, 28, Color::hex(0x7048e8),
           Color{1, 1, 1, 1}, 3);
}

}  // namespace

void addCommonPictures(RecipeBook& b) {
  b.pictures["solid"] = solid;
  b.pictures["whitedot"] = whiteDot;
  b.pictures["button_round"] = buttonRound;
  b.pictures["button_pill"] = buttonPill;
  b.pictures["video_badge"] = videoBadge;
  b.pictures["hand"] = hand;
  b.pictures["kitchen_bg"] = kitchenBackground;
  b.pictures["splash_back"] = splashBack;
  b.pictures["splash_logo"] = splashLogo;
  b.pictures["loading_back"] = loadingBack;
  b.pictures["loading_frame"] = loadingFrame;
  b.pictures["video_popup"] = videoPopup;
}

}  // namespace assetgen
