// Small textures of the particle definitions, one per definition. White or light where
// the definition tints them, coloured where the piece itself carries the look.
#include <cmath>

#include "Art.hpp"
#include "Recipes.hpp"

namespace assetgen {

namespace {

// The glow reaches the picture's edge and is drawn first, so the solid star lies on top of it.
void pStar(Pic& p) {
  glow(p.cr, p.w / 2, p.h / 2, p.w / 2, Color{1, 1, 1, 0.45});
  star(p.cr, p.w / 2, p.h / 2 + 2, p.w * 0.42, p.w * 0.19, 5, 0, 0.5);
  paintFlat(p.cr, Color{1, 1, 1, 1}, Color{}, 0);
}

void pConfetti(Pic& p) {
  roundedRect(p.cr, 2, 2, p.w - 4, p.h - 4, 3);
  paintFlat(p.cr, Color{1, 1, 1, 1}, Color{}, 0);
}

void pSpark(Pic& p) {
  cairo_t* cr = p.cr;
  glow(cr, p.w / 2, p.h / 2, p.w / 2, Color{1, 1, 1, 0.5});
  // The inner radius is a sixth of the outer one, which makes four thin rays: at 64 pixels wide,
  // about 5 against 31.
  star(cr, p.w / 2, p.h / 2, p.w * 0.48, p.w * 0.08, 4, 0, 0);
  paintFlat(cr, Color{1, 1, 1, 1}, Color{}, 0);
}

void pGrain(Pic& p) {
  ellipse(p.cr, p.w / 2, p.h / 2, p.w / 2 - 2, p.h / 2 - 2);
  paintGlossy(p.cr, Color::hex(0xf2c14e), 1.5);
}

void pPuff(Pic& p) {
  const std::string v = p.res.param("color", "ffffff");
  // The colour is read as hex digits without a leading #, such as ff8fab. Text that is not hex
  // makes stoul throw, which renderPicture reports as this resource's error.
  const Color c = Color::hex(static_cast<std::uint32_t>(std::stoul(v, nullptr, 16)));
  // Three overlapping glows give an uneven cloud. On a square picture they stay inside: the
  // leftmost starts at 0.5 - 0.15 - 0.34 = 0.01 of the width and the lowest ends at 0.98 of the
  // height.
  for (const auto& o : {Point{-0.15, 0.05}, Point{0.12, -0.08}, Point{0.05, 0.14}})
    glow(p.cr, p.w * (0.5 + o.x), p.h * (0.5 + o.y), p.w * 0.34, c.withAlpha(0.9));
}

void pSugar(Pic& p) {
  cairo_t* cr = p.cr;
  cairo_save(cr);
  cairo_translate(cr, p.w / 2, p.h / 2);
  cairo_rotate(cr, 0.5);
  // Half the square's diagonal is 0.32 x 1.414, about 0.45 of the width, so on a square picture
  // its corners stay inside at any rotation.
  cairo_rectangle(cr, -p.w * 0.32, -p.h * 0.32, p.w * 0.64, p.h * 0.64);
  // Restoring drops the rotation but keeps the path, so the tilted crystal is painted in unrotated
  // picture space.
  cairo_restore(cr);
  paintGradient(cr, Color{1, 1, 1, 1}, Color::hex(0xd0ebff), Color::hex(0xa5d8ff), 1);
}

// The right side runs from the tip down to the bottom and the left side mirrors it back up.
// Control points directly above and below the widest points, and level with the bottom, keep those
// joins smooth; only the tip is sharp.
void pDrop(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2;
  cairo_move_to(cr, cx, 2);
  cairo_curve_to(cr, cx + p.w * 0.2, p.h * 0.35, cx + p.w * 0.45, p.h * 0.55, cx + p.w * 0.45, p.h * 0.68);
  cairo_curve_to(cr, cx + p.w * 0.45, p.h * 0.9, cx + p.w * 0.2, p.h - 2, cx, p.h - 2);
  cairo_curve_to(cr, cx - p.w * 0.2, p.h - 2, cx - p.w * 0.45, p.h * 0.9, cx - p.w * 0.45, p.h * 0.68);
  cairo_curve_to(cr, cx - p.w * 0.45, p.h * 0.55, cx - p.w * 0.2, p.h * 0.35, cx, 2);
  cairo_close_path(cr);
  paintGradient(cr, Color{1, 1, 1, 1}, Color::hex(0xe7f5ff), Color::hex(0xa5d8ff), 1.5);
}

void pCrumb(Pic& p) {
  // Seeding from the resource's name makes the shape independent of the order in which pictures
  // are drawn; renaming the resource gives another crumb.
  Rng rng(seedOf(p.res.name));
  std::vector<Point> pts;
  for (int i = 0; i < 7; ++i) {
    // Seven evenly spaced corners, each at 0.6 to 1.0 of the full radius: in a 32-pixel picture,
    // 8.4 to 14 pixels from the centre.
    const double a = 2 * M_PI * i / 7, r = rng.range(0.6, 1.0);
    pts.push_back({p.w / 2 + std::cos(a) * r * (p.w / 2 - 2), p.h / 2 + std::sin(a) * r * (p.h / 2 - 2)});
  }
  smoothClosed(p.cr, pts, 0.7);
  paintGlossy(p.cr, Color::hex(0xe8b77a), 1.5);
}

void pFruit(Pic& p) { fruitBit(p.cr, p.res.var("f"), p.w / 2, p.h / 2, p.w - 6, 0.3); }

}  // namespace

// Manifest lines refer to these keys as their recipe, so renaming one makes its resources fail as
// unknown. The map is shared with the other pictures, and a repeated key would replace the earlier
// function.
void addParticleTextures(RecipeBook& b) {
  b.pictures["p_star"] = pStar;
  b.pictures["p_confetti"] = pConfetti;
  b.pictures["p_spark"] = pSpark;
  b.pictures["p_grain"] = pGrain;
  b.pictures["p_puff"] = pPuff;
  b.pictures["p_sugar"] = pSugar;
  b.pictures["p_drop"] = pDrop;
  b.pictures["p_crumb"] = pCrumb;
  b.pictures["p_fruit"] = pFruit;
}

}  // namespace assetgen
