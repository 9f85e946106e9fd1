#include "engine/render/PngIO.hpp"

#include <png.h>

#include <csetjmp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// No picture file of ours is anywhere near this; a bigger one is not a picture we want to read.
constexpr std::uintmax_t kMaxPngFileBytes = 64u * 1024u * 1024u;

// Exact rounding of c * a / 255, as cairo and pixman premultiply.
inline std::uint32_t mulDiv255(std::uint32_t c, std::uint32_t a) {
    const std::uint32_t t = c * a + 0x80u;
    return (t + (t >> 8)) >> 8;
}

struct ImageGuard {
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};

// Encodes straight RGBA rows to an open file with libpng's full API (for the zlib level and
// filter choice). libpng reports errors by longjmp, so nothing with a destructor lives here.
bool writeRgbaPng(std::FILE* f, const unsigned char* rgba, png_uint_32 w, png_uint_32 h, char* message,
                  std::size_t messageSize) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        std::snprintf(message, messageSize, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(message, messageSize, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::snprintf(message, messageSize, "libpng could not encode the picture");
        return false;
    }
    png_init_io(png, f);
    // Snapshots are written inside a touch or a frame: a light zlib level with the Up filter
    // alone writes a 512 x 512 snapshot about four times faster than the defaults, for files
    // about half again as large.
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < h; ++y) png_write_row(png, rgba + static_cast<std::size_t>(y) * w * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Texture2D* decodePng(const void* data, std::size_t size, std::string& error, int maxSide, std::size_t maxPixels) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        error = "not a PNG file";
        return nullptr;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{&image};
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("bad PNG header (") + image.message + ")";
        return nullptr;
    }
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        error = "picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels is over the limit of " + std::to_string(maxSide) + " on a side";
        return nullptr;
    }
    if (std::size_t{image.width} * image.height > maxPixels) {
        error = "picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels is over the limit of " + std::to_string(maxPixels) + " pixels";
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    const std::size_t w = image.width, h = image.height;
    std::vector<std::uint32_t> px;
    try {
        px.resize(w * h);
    } catch (const std::bad_alloc&) {
        error = "out of memory for " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, px.data(), static_cast<png_int_32>(w * 4), nullptr)) {
        error = std::string("corrupt or truncated PNG (") + image.message + ")";
        return nullptr;
    }
    // RGBA bytes in place → premultiplied native ARGB32.
    auto* bytes = reinterpret_cast<unsigned char*>(px.data());
    for (std::size_t i = 0; i < w * h; ++i) {
        const unsigned char* p = bytes + i * 4;
        const std::uint32_t a = p[3];
        std::uint32_t r = p[0], g = p[1], b = p[2];
        if (a != 255) {
            r = mulDiv255(r, a);
            g = mulDiv255(g, a);
            b = mulDiv255(b, a);
        }
        px[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    Texture2D* t = Texture2D::createWithPixels(static_cast<int>(w), static_cast<int>(h), std::move(px));
    if (!t) error = "out of memory";
    return t;
}

Texture2D* loadPngTexture(const std::string& path, std::string& error) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read (" + ec.message() + ")";
        return nullptr;
    }
    if (bytes > kMaxPngFileBytes) {
        error = "file of " + std::to_string(bytes) + " bytes is too large for a picture";
        return nullptr;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::string("cannot open (") + std::strerror(errno) + ")";
        return nullptr;
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(bytes));
    const std::size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        error = "read error";
        return nullptr;
    }
    data.resize(got);
    return decodePng(data.data(), data.size(), error);
}

bool savePng(const Texture2D& texture, const std::string& path, std::string& error) {
    const std::size_t w = static_cast<std::size_t>(texture.getPixelsWide());
    const std::size_t h = static_cast<std::size_t>(texture.getPixelsHigh());
    if (w == 0 || h == 0) {
        error = "empty picture";
        return false;
    }
    std::vector<unsigned char> rgba(w * h * 4);
    const std::vector<std::uint32_t>& px = texture.pixels();
    for (std::size_t i = 0; i < w * h; ++i) {
        const std::uint32_t v = px[i];
        const std::uint32_t a = v >> 24;
        std::uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        if (a == 0) {
            r = g = b = 0;
        } else if (a != 255) {
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        }
        unsigned char* o = &rgba[i * 4];
        o[0] = static_cast<unsigned char>(r > 255 ? 255 : r);
        o[1] = static_cast<unsigned char>(g > 255 ? 255 : g);
        o[2] = static_cast<unsigned char>(b > 255 ? 255 : b);
        o[3] = static_cast<unsigned char>(a);
    }

    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot create " + tmp + " (" + std::strerror(errno) + ")";
        return false;
    }
    char message[128] = "";
    const bool encoded = writeRgbaPng(f, rgba.data(), static_cast<png_uint_32>(w), static_cast<png_uint_32>(h),
                                      message, sizeof message);
    const std::string encodeMessage = message;
    const bool flushed = std::fflush(f) == 0 && std::ferror(f) == 0;
    const int flushErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!encoded || !flushed || !closed) {
        std::remove(tmp.c_str());
        error = !encoded ? "PNG encoding failed (" + encodeMessage + ")"
                         : std::string("write failed (") + std::strerror(flushErrno) + ")";
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot replace the file (") + std::strerror(errno) + ")";
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
