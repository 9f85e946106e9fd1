/*
 * Turns a cairo ARGB32 picture into PNG bytes held in memory. The pixels are first copied into a
 * buffer of straight-alpha RGBA, which libpng then compresses, handing its output to a callback
 * that appends to a byte vector. A failure sets the error text and returns an empty vector.
 */
#include "Png.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

namespace assetgen {

namespace {

// libpng hands back the pointer given to png_set_write_fn, so this cast must match the type of the
// vector passed there.
void appendData(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

}  // namespace

std::vector<unsigned char> encodePng(cairo_surface_t* surface, std::string& error) {
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    error = "PNG encoding expects an ARGB32 picture";
    return {};
  }
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);

  // Cairo keeps premultiplied native-endian ARGB; PNG wants straight RGBA.
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    unsigned char* out = rgba.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];
      const unsigned a = p >> 24;
      // A fully transparent pixel would divide by zero below, so it becomes four zero bytes.
      if (a == 0) {
        std::memset(out + x * 4, 0, 4);
        continue;
      }
      // Undoes the premultiplication, with a / 2 added to round to nearest: for a = 128 and a
      // stored channel of 64, (64 * 255 + 64) / 128 = 128.
      out[x * 4 + 0] = static_cast<unsigned char>((((p >> 16) & 0xff) * 255 + a / 2) / a);
      out[x * 4 + 1] = static_cast<unsigned char>((((p >> 8) & 0xff) * 255 + a / 2) / a);
      out[x * 4 + 2] = static_cast<unsigned char>(((p & 0xff) * 255 + a / 2) / a);
      out[x * 4 + 3] = static_cast<unsigned char>(a);
    }
  }

  std::vector<unsigned char> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "PNG encoder could not start";
    return {};
  }
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = rgba.data() + static_cast<size_t>(y) * w * 4;
  // libpng reports an error by jumping back here. The vectors are declared above this point so
  // that the jump does not skip their destructors.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "PNG encoding failed";
    return {};
  }
  png_set_write_fn(png, &bytes, appendData, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  // No Paeth or Average rows: the game decodes rows of the other filters twice as fast, for
  // files a few percent larger.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace assetgen
