// Stage 6: the category buttons, the item buttons of every category, the side panel.
#include <cmath>

#include "Art.hpp"
#include "Cake.hpp"
#include "Icons.hpp"
#include "Recipes.hpp"

namespace assetgen {

namespace {

// Categories count from 1 and wrap after seven, so 8 gives the first colour again; c must be at
// least 1 for the index to stay in the table.
Color categoryColor(int c) {
  static const std::uint32_t cols[] = {0xff6b6b, 0xcc5de8, 0xff922b, 0x339af0, 0x9c6644, 0x51cf66, 0xfab005};
  return Color::hex(cols[(c - 1) % 7]);
}

// The strong form, used for category buttons, is a tinted gradient with a pale strip across the
// top; item buttons get a white tile fading to a light tint.
void tile(cairo_t* cr, double w, double h, Color c, bool strong) {
  roundedRect(cr, 5, 5, w - 10, h - 10, 24);
  if (strong) {
    paintGradient(cr, c.lighter(0.45), c.lighter(0.05), outlineOf(c), 4);
    roundedRect(cr, 13, 12, w - 26, h * 0.3, 14);
    setColor(cr, Color{1, 1, 1, 0.3});
    cairo_fill(cr);
  } else {
    paintGradient(cr, Color{1, 1, 1, 1}, c.lighter(0.8), c.darker(0.15), 4);
  }
}

void miniTable(cairo_t* cr, int k, double x, double y, double w, double h) {
  cairo_save(cr);
  roundedRect(cr, x, y, w, h, 10);
  cairo_clip(cr);
  drawClothPattern(cr, k, x, y, w, h);
  cairo_restore(cr);
  for (double xx = x; xx < x + w - 2; xx += 16) {
    ellipse(cr, xx + 8, y + h, 8, 6);
    cairo_save(cr);
    cairo_rectangle(cr, x - 2, y + h, w + 4, 10);
    cairo_clip(cr);
    drawClothPattern(cr, k, x, y + h - 4, w, 16);
    cairo_restore(cr);
  }
  // The clip used up the first path, so it is built again. Stroking after the restore matters too:
  // inside the clip the outer half of the line would be cut off.
  roundedRect(cr, x, y, w, h, 10);
  setColor(cr, outlineOf(clothColor(k)).withAlpha(0.7));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// The height follows from the width by the shape's fixed proportions: shape 1 at width 96 is about
// 40 high. The point (cx, cy) is the middle of the cake.
void miniCake(cairo_t* cr, int shape, Coat coat, int colour, double cx, double cy, double w) {
  const double h = w * (shape == 1 ? 148.0 / 352 : 168.0 / 354);
  drawCake(cr, shape, 1, coat, colour, cx - w / 2, cy - h / 2, w, h);
}

void category(Pic& p) {
  cairo_t* cr = p.cr;
  const int c = p.res.var("c", static_cast<int>(p.res.number("c", 1)));
  tile(cr, p.w, p.h, categoryColor(c), true);
  const double cx = p.w / 2, cy = p.h / 2 + 4;
  switch (c) {
    case 1: miniTable(cr, 1, 22, 34, p.w - 44, 44); break;
    case 2:
      miniCake(cr, p.res.var("s"), Coat::Colour, 10, cx + 8, cy + 8, 78);
      drawIcon(cr, "palette", cx - 22, cy - 18, 50, Color::hex(0xffe8cc), Color::hex(0x8a5a2b));
      break;
    case 3:
      miniCake(cr, 1, Coat::Cream, 0, cx, cy + 10, 86);
      // This box repeats by hand what miniCake works out for width 86: half of it is 43, the
      // height about 36 and half of that 18. Change them together.
      drawTopping(cr, 1, 1, cakeFace(1, cx - 43, cy + 10 - 18, 86, 36));
      break;
    case 4: drawSprinkles(cr, 1, cx, cy - 2, 40); break;
    case 5: drawChocolate(cr, 5, cx, cy - 2, 36); break;
    case 6: fruitIcon(cr, 1, cx, cy - 2, 76); break;
    default: drawCandle(cr, 6, cx, p.h - 16, 86);
  }
}

// Uses the same category numbers as category() and categoryColor(), so a renumbering has to touch
// all three. Here k picks the variant within the category.
void item(Pic& p) {
  cairo_t* cr = p.cr;
  const int c = static_cast<int>(p.res.number("c", 1));
  const int k = p.res.var("k");
  tile(cr, p.w, p.h, categoryColor(c), false);
  const double cx = p.w / 2, cy = p.h / 2;
  switch (c) {
    case 1: miniTable(cr, k, 20, 26, p.w - 40, 52); break;
    case 2: miniCake(cr, p.res.var("s"), Coat::Colour, k, cx, cy + 2, 96); break;
    case 3: {
      const int s = p.res.var("s");
      const double w = 140, h = w * (s == 1 ? 148.0 / 352 : 168.0 / 354);
      // The same box goes to drawCake and cakeFace, so the topping lands on the cake just drawn.
      // miniCake does not hand its box back, hence the sizes are worked out here.
      const double x = cx - w / 2, y = cy - h / 2 + 14;
      drawCake(cr, s, 1, Coat::Cream, 0, x, y, w, h);
      drawTopping(cr, s, k, cakeFace(s, x, y, w, h));
      break;
    }
    case 4: drawSprinkles(cr, k, cx, cy, 46); break;
    case 5: drawChocolate(cr, k, cx, cy, 38); break;
    case 6: drawTopFruit(cr, k, cx, cy, 34); break;
    default: drawCandle(cr, k, cx, p.h - 14, 92);
  }
}

void sidePanel(Pic& p) {
  cairo_t* cr = p.cr;
  const Color rim = Color::hex(0xb197fc);
  roundedRect(cr, 4, 4, p.w - 8, p.h - 8, 40);
  paintGradient(cr, rim.lighter(0.3), rim.darker(0.08), outlineOf(rim), 5);
  roundedRect(cr, 14, 16, p.w - 28, p.h - 32, 30);
  paintGradient(cr, Color::hex(0xf8f0fc), Color::hex(0xe5dbff), outlineOf(rim).lighter(0.3), 3);
}

void sideButton(Pic& p) {
  const std::string v = p.res.param("color", "4dabf7");
  // The colour is read as hex digits; std::stoul throws if the text does not start with a number.
  const Color c = Color::hex(static_cast<std::uint32_t>(std::stoul(v, nullptr, 16)));
  roundButton(p.cr, p.w, p.h, c, p.res.param("icon"));
}

}  // namespace

void addDecorationPictures(RecipeBook& b) {
  b.pictures["category"] = category;
  b.pictures["item"] = item;
  b.pictures["side_panel"] = sidePanel;
  b.pictures["side_button"] = sideButton;
}

}  // namespace assetgen
