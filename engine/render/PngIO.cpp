#include "engine/render/PngIO.hpp"

#include <libdeflate.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <png.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "engine/render/Texture2D.hpp"
#include "engine/services/FileUtils.hpp"

namespace engine {
namespace {

// No picture file of ours is anywhere near this; a bigger one is not a picture we want to read.
constexpr std::uintmax_t kMaxPngFileBytes = 64u * 1024u * 1024u;

// Exact rounding of c * a / 255, as cairo and pixman premultiply.
inline std::uint32_t mulDiv255(std::uint32_t c, std::uint32_t a) {
    const std::uint32_t t = c * a + 0x80u;
    return (t + (t >> 8)) >> 8;
}

FileStamp stampOf(const struct stat& st) {
    FileStamp s;
    s.size = static_cast<std::uintmax_t>(st.st_size);
    s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    return s;
}

struct ImageGuard {
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};

// What the encoder's call-backs share: the file, and why the encoding stopped.
struct PngWriteState {
    std::FILE* file = nullptr;
    int writeErrno = 0;       // the system's reason when a write failed
    char message[128] = "";   // libpng's own reason otherwise
};

// libpng's default handlers print to stderr and lose errno; ours keep the reason for the caller.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp) {}  // nothing a writer can act on

void writeToFile(png_structp png, png_bytep data, png_size_t size) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, size, state->file) != size) {
        state->writeErrno = errno ? errno : EIO;
        png_error(png, "write failed");
    }
}
void flushNothing(png_structp) {}  // the whole file is flushed once written

// Encodes straight RGBA rows to an open file with libpng's full API (for the zlib level and
// filter choice). libpng reports errors by longjmp, so nothing with a destructor lives here.
// `message` gets the system's reason for a failed write, else libpng's.
bool writeRgbaPng(std::FILE* f, const unsigned char* rgba, png_uint_32 w, png_uint_32 h, char* message,
                  std::size_t messageSize) {
    PngWriteState state;
    state.file = f;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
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
        if (state.writeErrno)
            std::snprintf(message, messageSize, "write failed (%s)", std::strerror(state.writeErrno));
        else
            std::snprintf(message, messageSize, "PNG encoding failed (%s)", state.message);
        return false;
    }
    png_set_write_fn(png, &state, writeToFile, flushNothing);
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

namespace {

// Reads a whole file of at most kMaxPngFileBytes; `stamp` (optional) gets the stamp of the very
// file read.
bool readPngFile(const std::string& path, std::vector<unsigned char>& data, std::string& error, FileStamp* stamp) {
    struct stat st {};
    const int fd = openRegularFile(path, error, &st);
    if (fd < 0) return false;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        error = std::string("cannot open (") + std::strerror(errno) + ")";
        return false;
    }
    const auto bytes = static_cast<std::uintmax_t>(st.st_size);
    if (bytes > kMaxPngFileBytes) {
        std::fclose(f);
        error = "file of " + std::to_string(bytes) + " bytes is too large for a picture";
        return false;
    }
    if (stamp) *stamp = stampOf(st);
    data.resize(static_cast<std::size_t>(bytes));
    const std::size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        error = "read error";
        return false;
    }
    data.resize(got);
    return true;
}

// Checks the signature and the header; the size on success.
bool readPngHeader(const void* data, std::size_t size, png_image& image, std::string& error, int maxSide,
                   std::size_t maxPixels) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("bad PNG header (") + image.message + ")";
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        error = "picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels is over the limit of " + std::to_string(maxSide) + " on a side";
        return false;
    }
    if (std::size_t{image.width} * image.height > maxPixels) {
        error = "picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels is over the limit of " + std::to_string(maxPixels) + " pixels";
        return false;
    }
    return true;
}

}  // namespace

bool fileStampOf(const std::string& path, FileStamp& stamp) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = stampOf(st);
    return true;
}

namespace {

std::uint32_t big32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Undoes a row's PNG filter in place; `prior` is the row above, already unfiltered (null for
// the first row). Pictures with smooth shading are mostly Up and Paeth rows, which therefore go
// four bytes (one RGBA pixel) or sixteen at a time.
bool unfilterRow(unsigned char filter, unsigned char* row, const unsigned char* prior, std::size_t bytes,
                 std::size_t bpp) {
    static const std::vector<unsigned char> zeros(std::size_t{8192} * 4 + 16, 0);
    if (!prior) prior = zeros.data();  // the row above the first is all zeros
    std::size_t i = 0;
    switch (filter) {
    case 0: return true;
    case 1:
        if (bpp == 4) {
            std::uint32_t left = 0;
            for (; i + 4 <= bytes; i += 4) {
                std::uint32_t x;
                std::memcpy(&x, row + i, 4);
                // Four bytewise additions in one word.
                x = ((x & 0x7F7F7F7Fu) + (left & 0x7F7F7F7Fu)) ^ ((x ^ left) & 0x80808080u);
                std::memcpy(row + i, &x, 4);
                left = x;
            }
        }
        for (i = std::max(i, bpp); i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
        return true;
    case 2:
#if defined(__SSE2__)
        for (; i + 16 <= bytes; i += 16) {
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(r, u));
        }
#endif
        for (; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + prior[i]);
        return true;
    case 3:
        for (; i < bytes; ++i) {
            const unsigned left = i >= bpp ? row[i - bpp] : 0;
            row[i] = static_cast<unsigned char>(row[i] + ((left + prior[i]) >> 1));
        }
        return true;
    case 4:
#if defined(__SSE2__)
        if (bpp == 4) {
            // a = left, b = up, c = up-left, in 16-bit lanes; the predictor is the one of a, b, c
            // nearest to a + b - c, ties going to a, then b.
            const __m128i zero = _mm_setzero_si128();
            __m128i a = zero, c = zero;
            for (; i + 4 <= bytes; i += 4) {
                std::uint32_t up, x;
                std::memcpy(&up, prior + i, 4);
                std::memcpy(&x, row + i, 4);
                const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(up)), zero);
                const __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
                const __m128i pc = _mm_add_epi16(pa, pb);
                const auto abs16 = [](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); };
                const __m128i apa = abs16(pa), apb = abs16(pb), apc = abs16(pc);
                // Take a where pa <= pb and pa <= pc; else b where pb <= pc; else c.
                const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(apa, apb), _mm_cmpgt_epi16(apa, apc));
                const __m128i notB = _mm_cmpgt_epi16(apb, apc);
                const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
                const __m128i pred = _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
                const __m128i out =
                    _mm_add_epi8(_mm_cvtsi32_si128(static_cast<int>(x)), _mm_packus_epi16(pred, zero));
                const std::uint32_t o = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
                std::memcpy(row + i, &o, 4);
                a = _mm_unpacklo_epi8(out, zero);
                c = b;
            }
        }
#endif
        for (; i < bytes; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            row[i] = static_cast<unsigned char>(row[i] + pred);
        }
        return true;
    default: return false;
    }
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The common case of our pictures, 8-bit RGBA or RGB without interlacing and without colour
// chunks that ask for conversions, decoded without libpng: libdeflate inflates such pictures
// (large flat areas, long runs) several times faster than zlib. Anything else, and anything that
// does not check out (a bad CRC, short data), is left to libpng, which also words the errors.
bool decodeCommonPng(const unsigned char* data, std::size_t size, std::vector<std::uint32_t>& px, int& width,
                     int& height, int maxSide, std::size_t maxPixels) {
    if (size < 8 + 25) return false;
    std::size_t at = 8;
    std::uint32_t w = 0, h = 0;
    bool rgba = false, seenHeader = false, seenData = false, dataEnded = false;
    std::vector<unsigned char> joined;
    const unsigned char* idat = nullptr;
    std::size_t idatSize = 0;
    for (;;) {
        if (size - at < 12) return false;
        const std::uint32_t length = big32(data + at);
        if (length > size - at - 12) return false;
        const unsigned char* type = data + at + 4;
        const unsigned char* body = data + at + 8;
        if (libdeflate_crc32(0, type, length + 4) != big32(body + length)) return false;
        const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (!seenHeader) {
            if (!is("IHDR") || length != 13) return false;
            w = big32(body);
            h = big32(body + 4);
            // 8 bits, RGBA or RGB, deflate, standard filters, no interlacing.
            if (body[8] != 8 || (body[9] != 6 && body[9] != 2) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            const auto side = static_cast<std::uint32_t>(maxSide);
            if (w == 0 || h == 0 || w > side || h > side || std::size_t{w} * h > maxPixels) return false;
            rgba = body[9] == 6;
            seenHeader = true;
        } else if (is("IDAT")) {
            if (dataEnded) return false;
            if (!seenData) {
                idat = body;
                idatSize = length;
            } else {
                if (joined.empty()) joined.assign(idat, idat + idatSize);
                joined.insert(joined.end(), body, body + length);
            }
            seenData = true;
        } else if (is("IEND")) {
            break;
        } else if (is("tEXt") || is("zTXt") || is("iTXt") || is("pHYs") || is("tIME")) {
            dataEnded = seenData;
        } else {
            return false;  // palettes, transparency keys, gamma and colour profiles: libpng's work
        }
        at += 12 + length;
    }
    if (!seenData) return false;
    if (!joined.empty()) {
        idat = joined.data();
        idatSize = joined.size();
    }
    thread_local const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) return false;
    const std::size_t bpp = rgba ? 4 : 3, stride = static_cast<std::size_t>(w) * bpp;
    std::vector<unsigned char> raw;
    try {
        raw.resize((stride + 1) * h);
        px.resize(static_cast<std::size_t>(w) * h);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::size_t got = 0;
    const auto result = libdeflate_zlib_decompress(inflater.get(), idat, idatSize, raw.data(), raw.size(), &got);
    if (result != LIBDEFLATE_SUCCESS || got != raw.size()) return false;
    const unsigned char* prior = nullptr;
    for (std::uint32_t y = 0; y < h; ++y) {
        unsigned char* row = raw.data() + y * (stride + 1);
        if (!unfilterRow(row[0], row + 1, prior, stride, bpp)) return false;
        prior = row + 1;
        std::uint32_t* out = px.data() + static_cast<std::size_t>(y) * w;
        for (std::uint32_t x = 0; x < w; ++x) {
            const unsigned char* p = row + 1 + x * bpp;
            const std::uint32_t a = rgba ? p[3] : 255;
            std::uint32_t r = p[0], g = p[1], b = p[2];
            if (a != 255) {
                r = mulDiv255(r, a);
                g = mulDiv255(g, a);
                b = mulDiv255(b, a);
            }
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool decodePngPixels(const void* data, std::size_t size, std::vector<std::uint32_t>& px, int& width, int& height,
                     std::string& error, int maxSide, std::size_t maxPixels) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data && size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0 &&
        decodeCommonPng(static_cast<const unsigned char*>(data), size, px, width, height, maxSide, maxPixels))
        return true;
    png_image image;
    if (!readPngHeader(data, size, image, error, maxSide, maxPixels)) {
        png_image_free(&image);
        return false;
    }
    ImageGuard guard{&image};
    image.format = PNG_FORMAT_RGBA;
    const std::size_t w = image.width, h = image.height;
    try {
        px.resize(w * h);
    } catch (const std::bad_alloc&) {
        error = "out of memory for " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, px.data(), static_cast<png_int_32>(w * 4), nullptr)) {
        error = std::string("corrupt or truncated PNG (") + image.message + ")";
        px.clear();
        return false;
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
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

Texture2D* decodePng(const void* data, std::size_t size, std::string& error, int maxSide, std::size_t maxPixels) {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    if (!decodePngPixels(data, size, px, w, h, error, maxSide, maxPixels)) return nullptr;
    Texture2D* t = Texture2D::createWithPixels(w, h, std::move(px));
    if (!t) error = "out of memory";
    return t;
}

Texture2D* loadPngTexture(const std::string& path, std::string& error) {
    std::vector<unsigned char> data;
    if (!readPngFile(path, data, error, nullptr)) return nullptr;
    return decodePng(data.data(), data.size(), error);
}

bool loadPngPixels(const std::string& path, PngPixels& out, std::string& error) {
    std::vector<unsigned char> data;
    return readPngFile(path, data, error, nullptr) &&
           decodePngPixels(data.data(), data.size(), out.pixels, out.width, out.height, error);
}

Texture2D* openPngTexture(const std::string& path, const std::string& name, std::string& error, FileStamp* stamp) {
    std::vector<unsigned char> data;
    if (!readPngFile(path, data, error, stamp)) return nullptr;
    png_image image;
    const bool sound = readPngHeader(data.data(), data.size(), image, error, kMaxPictureSide, kMaxPicturePixels);
    png_image_free(&image);
    if (!sound) return nullptr;
    Texture2D* t = Texture2D::createFromPng(static_cast<int>(image.width), static_cast<int>(image.height),
                                            std::move(data), name);
    if (!t) error = "out of memory";
    return t;
}

namespace {

// Premultiplied native ARGB32 → straight RGBA bytes.
void unpremultiplyRow(const std::uint32_t* px, std::size_t n, unsigned char* out) {
    for (std::size_t i = 0; i < n; ++i) {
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
        unsigned char* o = out + i * 4;
        o[0] = static_cast<unsigned char>(r > 255 ? 255 : r);
        o[1] = static_cast<unsigned char>(g > 255 ? 255 : g);
        o[2] = static_cast<unsigned char>(b > 255 ? 255 : b);
        o[3] = static_cast<unsigned char>(a);
    }
}

// Writes a scratch file of its own beside `path` with `write` (two writers, in one process or
// two, never share one); its path, or empty with `error` set and nothing left behind.
template <class Write>
std::string writeScratch(const std::string& path, std::string& error, Write&& write) {
    std::string scratch;
    const int fd = createScratchFile(path, scratch, error);
    if (fd < 0) return {};
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        error = std::string("cannot write (") + std::strerror(errno) + ")";
        ::close(fd);
        ::unlink(scratch.c_str());
        return {};
    }
    std::string writeError;
    const bool written = write(f, writeError);
    // Buffered bytes reach the disk only now: a full disk often says so here first.
    int cause = 0;
    errno = 0;
    if (std::fflush(f) != 0 || std::ferror(f) != 0) cause = errno ? errno : EIO;
    errno = 0;
    if (std::fclose(f) != 0 && cause == 0) cause = errno ? errno : EIO;
    if (!written || cause != 0) {
        ::unlink(scratch.c_str());
        error = !written ? writeError : std::string("write failed (") + std::strerror(cause) + ")";
        return {};
    }
    return scratch;
}

// Writes `path` through a scratch file renamed over it: a reader finds the old file or the new
// one, never a torn one; on failure the old file is left as it was. With `clearFirst` the old
// file is removed just before the rename instead, so that for an instant there is none: ext4
// starts writing out at once a file renamed over another one, which costs a screenshot series
// more than compressing its changes.
template <class Write>
bool writeAtomically(const std::string& path, std::string& error, Write&& write, bool clearFirst = false) {
    const std::string scratch = writeScratch(path, error, std::forward<Write>(write));
    if (scratch.empty()) return false;
    if (clearFirst) ::unlink(path.c_str());
    if (std::rename(scratch.c_str(), path.c_str()) != 0) {
        error = std::string("cannot replace the file (") + std::strerror(errno) + ")";
        ::unlink(scratch.c_str());
        return false;
    }
    return true;
}

// Premultiplied pixels → an encoder of straight RGBA rows for writeScratch.
auto rgbaEncoder(int width, int height, const std::uint32_t* pixels) {
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    auto rgba = std::make_shared<std::vector<unsigned char>>(w * h * 4);
    unpremultiplyRow(pixels, w * h, rgba->data());
    return [rgba, w, h](std::FILE* f, std::string& why) {
        char message[160] = "";
        if (writeRgbaPng(f, rgba->data(), static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), message,
                         sizeof message))
            return true;
        why = message;
        return false;
    };
}

}  // namespace

bool savePng(const Texture2D& texture, const std::string& path, std::string& error) {
    return savePngPixels(texture.getPixelsWide(), texture.getPixelsHigh(), texture.pixels().data(), path, error);
}

bool savePngPixels(int width, int height, const std::uint32_t* pixels, const std::string& path, std::string& error) {
    if (width <= 0 || height <= 0 || !pixels) {
        error = "empty picture";
        return false;
    }
    return writeAtomically(path, error, rgbaEncoder(width, height, pixels));
}

bool savePngPixelsAsNew(int width, int height, const std::uint32_t* pixels,
                        const std::function<std::string(int)>& pathFor, int most, std::string& taken,
                        std::string& error) {
    if (width <= 0 || height <= 0 || !pixels || most < 1) {
        error = "empty picture";
        return false;
    }
    const std::string scratch = writeScratch(pathFor(1), error, rgbaEncoder(width, height, pixels));
    if (scratch.empty()) return false;
    for (int n = 1; n <= most; ++n) {
        const std::string path = pathFor(n);
        if (moveIntoPlaceIfFree(scratch, path)) {
            taken = path;
            return true;
        }
        if (errno != EEXIST) {
            error = std::string("cannot name the file ") + path + " (" + std::strerror(errno) + ")";
            ::unlink(scratch.c_str());
            return false;
        }
    }
    ::unlink(scratch.c_str());
    error = "every one of its " + std::to_string(most) + " names is taken";
    return false;
}

bool checkPngFile(const std::string& path, int& width, int& height, std::string& error) {
    static constexpr unsigned char kHead[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    static constexpr unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    const int fd = openRegularFile(path, error);
    if (fd < 0) return false;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        error = std::string("cannot open (") + std::strerror(errno) + ")";
        return false;
    }
    unsigned char head[24] = {};
    unsigned char end[12] = {};
    const bool gotHead = std::fread(head, 1, sizeof head, f) == sizeof head;
    const bool gotEnd = gotHead && std::fseek(f, -static_cast<long>(sizeof end), SEEK_END) == 0 &&
                        std::fread(end, 1, sizeof end, f) == sizeof end;
    std::fclose(f);
    if (!gotHead || std::memcmp(head, kHead, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (std::memcmp(head, kHead, sizeof kHead) != 0) {
        error = "bad PNG header";
        return false;
    }
    const std::uint32_t w = big32(head + 16), h = big32(head + 20);
    if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(kMaxPictureSide) ||
        h > static_cast<std::uint32_t>(kMaxPictureSide) || std::size_t{w} * h > kMaxPicturePixels) {
        error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is over the limits";
        return false;
    }
    if (!gotEnd || std::memcmp(end, kEnd, sizeof end) != 0) {
        error = "truncated PNG (no end chunk)";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// ------------------------------------------------------------------------------ PngSeries

namespace {

// Rows per band: small enough that a change costs little beyond itself, big enough to compress
// well on their own (a band does not refer back to the one before).
constexpr std::size_t kBandRows = 16;

void putBig32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// A PNG chunk: length, type, data, CRC of type and data.
void putChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, std::size_t size) {
    putBig32(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    putBig32(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

// libdeflate writes whole deflate streams, the last block marked final and the last byte
// padded: bands joined as they come would end the picture after the first. So each band's
// stream is walked block by block (no bytes come out of it) to find where its final block
// starts and where it ends; that block is unmarked, and an empty stored block (what zlib's sync
// flush writes) brings the band to a byte boundary, where the next band's blocks start.
class DeflateWalk {
public:
    // `data` has at least 16 zero bytes past `size`: words are read without a bounds check,
    // and a stream that runs off its end is caught once it is past it.
    DeflateWalk(const unsigned char* data, std::size_t size) : data_(data), bits_(size * 8) {}
    // Fills the bit positions of the final block's header and of its end; false if the stream
    // is not sound.
    bool walk(std::size_t& finalHeader, std::size_t& end) {
        if (singleBlockEnd(end)) {
            finalHeader = 0;
            return true;
        }
        pos_ = 0;
        for (;;) {
            const std::size_t header = pos_;
            std::uint32_t final = 0, type = 0;
            if (!take(1, final) || !take(2, type)) return false;
            if (type == 0) {
                pos_ = (pos_ + 7) & ~std::size_t{7};
                std::uint32_t len = 0, nlen = 0;
                if (!take(16, len) || !take(16, nlen) || (len ^ nlen) != 0xFFFF) return false;
                pos_ += std::size_t{len} * 8;
                if (pos_ > bits_) return false;
            } else if (type == 1) {
                unsigned char lengths[288 + 32];
                std::fill(lengths, lengths + 144, 8);
                std::fill(lengths + 144, lengths + 256, 9);
                std::fill(lengths + 256, lengths + 280, 7);
                std::fill(lengths + 280, lengths + 288, 8);
                std::fill(lengths + 288, lengths + 320, 5);
                if (!build(litlen_, lengths, 288) || !build(dist_, lengths + 288, 32) || !symbols()) return false;
            } else if (type == 2) {
                if (!dynamicCodes() || !symbols()) return false;
            } else {
                return false;
            }
            if (final) {
                finalHeader = header;
                end = pos_;
                return true;
            }
        }
    }

private:
    // A canonical Huffman code. Codes of up to kFastBits bits are looked up in a table indexed
    // by the next kFastBits bits of the stream (symbol << 4 | code length; 0 for a longer code);
    // the rare longer ones are decoded a bit at a time from the counts.
    static constexpr int kFastBits = 10;
    struct Code {
        std::uint16_t table[1 << kFastBits];
        std::uint16_t count[16];
        std::uint16_t sorted[288];  // symbols by code length, then by value
    };

    bool take(int n, std::uint32_t& v) {
        if (pos_ + static_cast<std::size_t>(n) > bits_) return false;
        v = static_cast<std::uint32_t>(peek() & ((std::uint64_t{1} << n) - 1));
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    std::uint64_t peek() const {
        std::uint64_t w = 0;
        std::memcpy(&w, data_ + (pos_ >> 3), 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        w = __builtin_bswap64(w);
#endif
        return w >> (pos_ & 7);
    }
    static bool build(Code& code, const unsigned char* lengths, int n) {
        std::fill(std::begin(code.count), std::end(code.count), 0);
        for (int i = 0; i < n; ++i) ++code.count[lengths[i]];
        code.count[0] = 0;
        std::uint16_t offset[16] = {};
        for (int len = 1; len < 15; ++len) offset[len + 1] = static_cast<std::uint16_t>(offset[len] + code.count[len]);
        for (int sym = 0; sym < n; ++sym)
            if (lengths[sym]) code.sorted[offset[lengths[sym]]++] = static_cast<std::uint16_t>(sym);
        std::fill(std::begin(code.table), std::end(code.table), 0);
        int next[16] = {};
        for (int len = 1, c = 0; len <= 15; ++len) {
            c = (c + code.count[len - 1]) << 1;
            next[len] = c;
        }
        for (int sym = 0; sym < n; ++sym) {
            const int len = lengths[sym];
            if (!len) continue;
            const int c = next[len]++;
            if (c >= (1 << len)) return false;  // over-subscribed
            if (len > kFastBits) continue;
            int reversed = 0;
            for (int b = 0; b < len; ++b) reversed |= ((c >> b) & 1) << (len - 1 - b);
            for (int fill = reversed; fill < (1 << kFastBits); fill += 1 << len)
                code.table[fill] = static_cast<std::uint16_t>(sym << 4 | len);
        }
        return true;
    }
    // The next symbol; -1 for none. Reads at most 15 bits past the position, unchecked.
    int decode(const Code& code) {
        const std::uint64_t bits = peek();
        const std::uint16_t e = code.table[bits & ((1u << kFastBits) - 1)];
        if (e) {
            pos_ += e & 15u;
            return e >> 4;
        }
        // Canonical decoding: the code's bits come first-bit-first.
        int c = 0, first = 0, index = 0;
        for (int len = 1; len <= 15; ++len) {
            c |= static_cast<int>((bits >> (len - 1)) & 1);
            const int count = code.count[len];
            if (c - first < count) {
                pos_ += static_cast<std::size_t>(len);
                return code.sorted[index + c - first];
            }
            index += count;
            first = (first + count) << 1;
            c <<= 1;
        }
        return -1;
    }
    // Most bands are one block with codes of their own. Its end is then found without walking
    // its symbols: the stream ends in the block's end-of-block code and zeros up to the byte
    // boundary, and when only one of the eight places the end could be in the last byte fits
    // both, that is where it is. (When two fit, the block is walked.)
    bool singleBlockEnd(std::size_t& end) {
        if (bits_ < 8 || (data_[0] & 7) != 5) return false;  // final, dynamic codes
        pos_ = 3;
        unsigned char lengths[286 + 30];
        std::uint32_t hlit = 0, hdist = 0;
        if (!codeLengths(lengths, hlit, hdist)) return false;
        // The canonical code of symbol 256, in the stream's bit order.
        int count[16] = {};
        for (std::uint32_t i = 0; i < hlit; ++i) ++count[lengths[i]];
        count[0] = 0;
        const int len = lengths[256];
        if (len == 0) return false;
        int code = 0;
        for (int l = 1; l < len; ++l) code = (code + count[l]) << 1;
        for (int i = 0; i < 256; ++i) code += lengths[i] == len;
        std::uint32_t stream = 0;
        for (int b = 0; b < len; ++b) stream |= static_cast<std::uint32_t>((code >> b) & 1) << (len - 1 - b);
        const unsigned last = data_[bits_ / 8 - 1];
        const std::size_t header = pos_;
        std::size_t found = 0;
        int fits = 0;
        for (int pad = 0; pad < 8; ++pad) {
            if (pad && (last >> (8 - pad)) != 0) break;  // the padding is zeros
            const std::size_t e = bits_ - static_cast<std::size_t>(pad);
            if (e < header + static_cast<std::size_t>(len)) break;
            pos_ = e - static_cast<std::size_t>(len);
            if ((peek() & ((1u << len) - 1)) == stream) {
                found = e;
                ++fits;
            }
        }
        if (fits != 1) return false;
        end = found;
        return true;
    }
    bool dynamicCodes() {
        unsigned char lengths[286 + 30];
        std::uint32_t hlit = 0, hdist = 0;
        return codeLengths(lengths, hlit, hdist) && build(litlen_, lengths, static_cast<int>(hlit)) &&
               build(dist_, lengths + hlit, static_cast<int>(hdist));
    }
    // A dynamic block's header: the code lengths of its literals and lengths, then distances.
    bool codeLengths(unsigned char* lengths, std::uint32_t& hlit, std::uint32_t& hdist) {
        static constexpr unsigned char kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        std::uint32_t hclen = 0;
        if (!take(5, hlit) || !take(5, hdist) || !take(4, hclen)) return false;
        hlit += 257;
        hdist += 1;
        hclen += 4;
        if (hlit > 286 || hdist > 30) return false;
        unsigned char clen[19] = {};
        for (std::uint32_t i = 0; i < hclen; ++i) {
            std::uint32_t v = 0;
            if (!take(3, v)) return false;
            clen[kOrder[i]] = static_cast<unsigned char>(v);
        }
        if (!build(lengthCode_, clen, 19)) return false;
        std::fill(lengths, lengths + 286 + 30, 0);
        for (std::uint32_t i = 0; i < hlit + hdist;) {
            const int sym = decode(lengthCode_);
            if (sym < 0 || pos_ > bits_) return false;
            if (sym < 16) {
                lengths[i++] = static_cast<unsigned char>(sym);
                continue;
            }
            std::uint32_t repeat = 0, extra = 0;
            unsigned char value = 0;
            if (sym == 16) {
                if (i == 0 || !take(2, extra)) return false;
                value = lengths[i - 1];
                repeat = 3 + extra;
            } else if (sym == 17) {
                if (!take(3, extra)) return false;
                repeat = 3 + extra;
            } else {
                if (!take(7, extra)) return false;
                repeat = 11 + extra;
            }
            if (i + repeat > hlit + hdist) return false;
            while (repeat--) lengths[i++] = value;
        }
        return true;
    }
    // The block's symbols up to and with its end of block. A symbol and its extra bits are at
    // most 48 bits, well inside the zeros past the end before the position is checked.
    bool symbols() {
        for (;;) {
            const int sym = decode(litlen_);
            if (pos_ > bits_) return false;
            if (sym < 256) {
                if (sym < 0) return false;
                continue;
            }
            if (sym == 256) return true;
            if (sym > 285) return false;
            const int l = sym - 257;
            if (l >= 8 && l < 28) pos_ += static_cast<std::size_t>(l / 4 - 1);
            const int d = decode(dist_);
            if (d < 0 || d > 29) return false;
            if (d >= 4) pos_ += static_cast<std::size_t>(d / 2 - 1);
        }
    }

    const unsigned char* data_;
    std::size_t bits_;
    std::size_t pos_ = 0;
    Code litlen_, dist_, lengthCode_;
};

// What one thread needs to compress bands: its own compressor and scratch rows.
struct BandWorker {
    libdeflate_compressor* compressor = nullptr;
    std::vector<unsigned char> raw, deflated;
    BandWorker() = default;
    BandWorker(const BandWorker&) = delete;
    BandWorker& operator=(const BandWorker&) = delete;
    ~BandWorker() {
        if (compressor) libdeflate_free_compressor(compressor);
    }
};

}  // namespace

struct PngSeries::State {
    struct Band {
        std::vector<unsigned char> chunk;  // a whole IDAT chunk of its compressed rows
        uLong adler = 1;
        std::size_t rawBytes = 0;
        bool opaque = false;
    };
    int width = 0, height = 0;
    std::vector<std::uint32_t> previous;  // the pixels saved last
    std::vector<Band> bands;
    bool rgb = false;  // the bands hold RGB rows (every pixel was opaque)

    // The bands of one save to compress, shared out between this thread and the helpers: each
    // band is compressed on its own, so which thread takes it changes no byte of the file.
    struct Job {
        const std::uint32_t* pixels = nullptr;
        std::size_t width = 0, height = 0;
        std::vector<std::size_t> bands;
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
    };
    std::vector<std::unique_ptr<BandWorker>> workers;  // [0] is the saving thread's
    std::vector<std::thread> helpers;
    std::mutex mutex;
    std::condition_variable wake, done;
    Job* job = nullptr;
    std::uint64_t generation = 0;
    std::size_t busy = 0;
    bool quitting = false;

    ~State() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quitting = true;
        }
        wake.notify_all();
        for (std::thread& t : helpers) t.join();
    }

    // Takes bands of the job until none is left.
    void work(Job& j, BandWorker& worker) {
        for (std::size_t i = j.next.fetch_add(1); i < j.bands.size(); i = j.next.fetch_add(1))
            if (!compress(j, j.bands[i], worker)) j.failed = true;
    }

    void helperLoop(BandWorker* worker) {
        std::uint64_t seen = 0;
        for (;;) {
            Job* j = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return quitting || generation != seen; });
                if (quitting) return;
                seen = generation;
                j = job;
                if (!j) continue;  // woken after that job was done without it
                ++busy;
            }
            work(*j, *worker);
            {
                std::lock_guard<std::mutex> lock(mutex);
                --busy;
            }
            done.notify_one();
        }
    }

    // Compresses the changed bands, on one more thread when there are enough of them and a
    // second core. More helpers shortened a run a little more but cost a busy machine up to
    // half as much CPU again (cores shared with other work): one keeps the CPU as it was.
    bool compressAll(Job& j) {
        if (workers.empty()) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
            const std::size_t count = 1;  // a page without shared memory has no second thread
#else
            const std::size_t count = std::thread::hardware_concurrency() > 1 ? 2 : 1;
#endif
            for (std::size_t i = 0; i < count; ++i) {
                workers.push_back(std::make_unique<BandWorker>());
                // Raw deflate (the zlib wrapper is written by hand around the bands). A series
                // is for watching a run, not for keeping: the fastest level.
                workers.back()->compressor = libdeflate_alloc_compressor(1);
                if (!workers.back()->compressor) {
                    workers.pop_back();
                    break;
                }
            }
            if (workers.empty()) return false;
            for (std::size_t i = 1; i < workers.size(); ++i)
                helpers.emplace_back([this, w = workers[i].get()] { helperLoop(w); });
        }
        if (j.bands.size() < 4 || helpers.empty()) {
            work(j, *workers[0]);
            return !j.failed;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            job = &j;
            ++generation;
        }
        wake.notify_all();
        work(j, *workers[0]);
        // Every helper that took this job is done with it before it goes.
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return busy == 0; });
        job = nullptr;
        return !j.failed;
    }

    bool compress(Job& j, std::size_t b, BandWorker& worker) {
        const std::size_t row = j.width;
        const std::size_t first = b * kBandRows, rows = std::min(kBandRows, j.height - first);
        const std::uint32_t* now = j.pixels + first * row;
        Band& band = bands[b];
        std::copy(now, now + rows * row, previous.data() + first * row);
        const std::size_t bpp = rgb ? 3 : 4, rowBytes = row * bpp + 1;
        // Each row: filter type 0 (none), then its straight RGBA (or RGB) bytes.
        std::vector<unsigned char>& raw = worker.raw;
        raw.resize(rows * rowBytes);
        for (std::size_t r = 0; r < rows; ++r) {
            unsigned char* out = raw.data() + r * rowBytes;
            out[0] = 0;
            const std::uint32_t* in = now + r * row;
            if (rgb) {
                for (std::size_t x = 0; x < row; ++x) {
                    out[1 + x * 3] = static_cast<unsigned char>(in[x] >> 16);
                    out[2 + x * 3] = static_cast<unsigned char>(in[x] >> 8);
                    out[3 + x * 3] = static_cast<unsigned char>(in[x]);
                }
            } else {
                unpremultiplyRow(in, row, out + 1);
            }
        }
        // Room for the empty stored block that ends the band, and for the walk's word reads.
        std::vector<unsigned char>& deflated = worker.deflated;
        deflated.resize(libdeflate_deflate_compress_bound(worker.compressor, raw.size()) + 16);
        const std::size_t size =
            libdeflate_deflate_compress(worker.compressor, raw.data(), raw.size(), deflated.data(), deflated.size() - 16);
        std::fill_n(deflated.begin() + static_cast<std::ptrdiff_t>(size), 16, 0);
        std::size_t finalHeader = 0, end = 0;
        if (size == 0 || !DeflateWalk(deflated.data(), size).walk(finalHeader, end) || (end + 7) / 8 != size) {
            band.chunk.clear();
            return false;
        }
        // The final block made an ordinary one; then a stored block of nothing: three zero bits
        // of header, zeros up to the byte boundary, its length 0 and the length's complement.
        deflated[finalHeader / 8] &= static_cast<unsigned char>(~(1u << (finalHeader % 8)));
        if (end % 8) deflated[end / 8] &= static_cast<unsigned char>((1u << (end % 8)) - 1);
        std::size_t joined = (end + 3 + 7) / 8;  // past `size` by a byte at most, zeros already
        for (const unsigned char v : {0x00, 0x00, 0xFF, 0xFF}) deflated[joined++] = v;
        band.chunk.clear();
        putChunk(band.chunk, "IDAT", deflated.data(), joined);
        band.adler = libdeflate_adler32(1, raw.data(), raw.size());
        band.rawBytes = raw.size();
        return true;
    }
};

PngSeries::PngSeries() : state_(std::make_unique<State>()) {}
PngSeries::~PngSeries() = default;

bool PngSeries::save(const Texture2D& texture, const std::string& path, std::string& error) {
    State& st = *state_;
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (w <= 0 || h <= 0) {
        error = "empty picture";
        return false;
    }
    const std::vector<std::uint32_t>& px = texture.pixels();
    const bool sameShape = st.width == w && st.height == h;
    if (!sameShape) {
        st.width = w;
        st.height = h;
        st.previous.assign(px.size(), 0);
        st.bands.assign((static_cast<std::size_t>(h) + kBandRows - 1) / kBandRows, {});
    }
    compressed_ = 0;
    const std::size_t row = static_cast<std::size_t>(w);
    // Which bands changed, and whether every pixel is opaque: then the file is RGB, a quarter
    // less to compress (a frame always is).
    std::vector<char> changed(st.bands.size(), 0);
    bool opaque = true;
    for (std::size_t b = 0; b < st.bands.size(); ++b) {
        const std::size_t first = b * kBandRows, rows = std::min(kBandRows, static_cast<std::size_t>(h) - first);
        const std::uint32_t* now = px.data() + first * row;
        State::Band& band = st.bands[b];
        if (!sameShape || band.chunk.empty() || !std::equal(now, now + rows * row, st.previous.data() + first * row)) {
            changed[b] = 1;
            band.opaque = std::all_of(now, now + rows * row, [](std::uint32_t v) { return (v >> 24) == 0xFF; });
        }
        opaque = opaque && band.opaque;
    }
    if (opaque != st.rgb) std::fill(changed.begin(), changed.end(), 1);
    st.rgb = opaque;
    State::Job job;
    job.pixels = px.data();
    job.width = row;
    job.height = static_cast<std::size_t>(h);
    for (std::size_t b = 0; b < st.bands.size(); ++b)
        if (changed[b]) job.bands.push_back(b);
    if (!st.compressAll(job)) {
        // Nothing half-done is kept: the next save starts over.
        for (State::Band& each : st.bands) each.chunk.clear();
        error = "PNG encoding failed (deflate)";
        return false;
    }
    compressed_ = static_cast<int>(job.bands.size());

    std::vector<unsigned char> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    putBig32(ihdr, static_cast<std::uint32_t>(w));
    putBig32(ihdr, static_cast<std::uint32_t>(h));
    // 8 bits, RGB or RGBA, deflate, adaptive filters, no interlace.
    ihdr.insert(ihdr.end(), {8, static_cast<unsigned char>(st.rgb ? 2 : 6), 0, 0, 0});
    putChunk(head, "IHDR", ihdr.data(), ihdr.size());
    const unsigned char zlibHeader[2] = {0x78, 0x5E};
    putChunk(head, "IDAT", zlibHeader, sizeof zlibHeader);
    uLong adler = 1;
    for (const State::Band& band : st.bands)
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
    std::vector<unsigned char> tail = {0x01, 0x00, 0x00, 0xFF, 0xFF};  // the final, empty stored block
    putBig32(tail, static_cast<std::uint32_t>(adler));
    std::vector<unsigned char> end;
    putChunk(end, "IDAT", tail.data(), tail.size());
    putChunk(end, "IEND", nullptr, 0);
    return writeAtomically(path, error, [&](std::FILE* f, std::string& why) {
        bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
        for (const State::Band& band : st.bands)
            ok = ok && std::fwrite(band.chunk.data(), 1, band.chunk.size(), f) == band.chunk.size();
        ok = ok && std::fwrite(end.data(), 1, end.size(), f) == end.size();
        if (!ok) why = std::string("write failed (") + std::strerror(errno) + ")";
        return ok;
    }, /*clearFirst=*/true);
}

}  // namespace engine
