/*
 * Draws the icon with cairo and writes it either as PNG files in an icon theme's folders or as C++
 * text holding pixel values. Both outputs go through the same rendering step, which draws afresh
 * at each requested size instead of scaling a finished picture. File errors come back as false
 * with a message, and writing stops at the first one.
 */
#include "AppIcon.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include "Cake.hpp"
#include "Draw.hpp"
#include "Png.hpp"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// Edge of the square that the drawing's coordinates are laid out on. At size 64 the scale is
// 0.125, so the tile's margin of 16 becomes 2 pixels.
constexpr double kDesign = 512;

bool writeFile(const fs::path& file, const void* data, std::size_t size, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // Checked after close(), since buffered bytes may fail only when flushed; the stream keeps any
  // earlier open or write failure too.
  if (ec || !out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace

void drawAppIcon(cairo_t* cr, double size) {
  cairo_save(cr);
  cairo_scale(cr, size / kDesign, size / kDesign);
  // The tile: the kitchen's warm pink, lighter at the top, with a rim a small icon still shows.
  roundedRect(cr, 16, 16, 480, 480, 104);
  paintGradient(cr, Color::hex(0xffdeeb), Color::hex(0xf783ac), Color::hex(0xc2255c), 12);
  glow(cr, 256, 200, 220, Color{1, 1, 1, 0.55});
  // The cake on its plate, big enough to read at 48 pixels; the candle is lit.
  ellipse(cr, 256, 398, 206, 52);
  paintGradient(cr, Color::hex(0xffffff), Color::hex(0xdee2e6), Color::hex(0x868e96), 8);
  drawCake(cr, 1, 1, Coat::Colour, 1, 86, 228, 340, 143);
  // Takes the same numbers as the drawCake call above; change them together, or the candle and the
  // toppings leave the cake.
  const Face face = cakeFace(1, 86, 228, 340, 143);
  drawCandle(cr, 6, face.cx, face.cy + 24, 190);
  // Angles in radians from the front of the face: 0 is nearest the viewer and ±2.4 lie towards the
  // back, leaving a wider gap there. Drawn after the candle, so they cover it where they overlap.
  for (const double a : {-2.4, -1.6, -0.8, 0.0, 0.8, 1.6, 2.4}) {
    const double x = face.cx + std::sin(a) * face.rx * 0.78, y = face.cy + std::cos(a) * face.ry * 0.62;
    ellipse(cr, x, y, 16, 14);
    paintGlossy(cr, Color::hex(0xfa5252), 5);
  }
  cairo_restore(cr);
}

cairo_surface_t* renderAppIcon(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  drawAppIcon(cr, size);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

bool writeAppIcons(const fs::path& dir, const std::string& name, const std::vector<int>& sizes,
                   std::string& error) {
  for (const int size : sizes) {
    cairo_surface_t* surface = renderAppIcon(size);
    const std::vector<unsigned char> png = encodePng(surface, error);
    // Released before the result is tested, so the early return leaks nothing.
    cairo_surface_destroy(surface);
    const std::string edge = std::to_string(size);
    if (png.empty() || !writeFile(dir / "hicolor" / (edge + "x" + edge) / "apps" / (name + ".png"), png.data(),
                                  png.size(), error))
      return false;
  }
  return true;
}

bool writeWindowIcon(const fs::path& file, std::string& error) {
  cairo_surface_t* surface = renderAppIcon(kWindowIconSize);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows are stepped by cairo's stride, which may be larger than width * 4.
  const int stride = cairo_image_surface_get_stride(surface);
  std::string text = "// Made by assetgen --window-icon: " + std::to_string(kWindowIconSize) + " x " +
                     std::to_string(kWindowIconSize) + " RGBA pixels, straight alpha.\n";
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) {
      std::uint32_t argb;
      // Read as one native 32-bit word, which is how cairo stores ARGB32, so the shifts hold for
      // either byte order.
      std::memcpy(&argb, data + y * stride + x * 4, 4);
      const unsigned a = argb >> 24;
      // cairo keeps colours premultiplied; the window wants them straight.
      auto straight = [a](unsigned c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
      // Written in R, G, B, A order. A stored 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128;
      // alpha 0 gives 0 and avoids dividing by zero.
      for (const unsigned c : {straight((argb >> 16) & 0xff), straight((argb >> 8) & 0xff), straight(argb & 0xff), a})
        text += std::to_string(c) + ",";
    }
    text += "\n";
  }
  // `data` points into the surface, so this must come after the last pixel is read.
  cairo_surface_destroy(surface);
  return writeFile(file, text.data(), text.size(), error);
}

}  // namespace assetgen
