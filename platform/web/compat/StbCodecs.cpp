// The PNG, deflate and checksum calls of png.h, libdeflate.h and zlib.h (this folder) on stb.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "libdeflate.h"
#include "png.h"
#include "zlib.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

// A null text, which a caller may pass on from stb, becomes "unknown error"; a text longer than
// the message field is cut to fit and still ends in a zero.
void setMessage(png_imagep image, const char* text) {
    std::snprintf(image->message, sizeof image->message, "%s", text ? text : "unknown error");
}

// Kept in image->opaque between the begin and finish calls. It points at the caller's memory
// without copying it, so that memory must stay in place until png_image_finish_read returns.
struct ReadState {
    const unsigned char* data;
    int size;
};

}  // namespace

// Parses only the header, so the caller can size its buffer from width and height before any pixel
// is decoded. Returns 1 on success and 0 on failure.
int png_image_begin_read_from_memory(png_imagep image, const void* memory, std::size_t size) {
    // stb takes lengths as int, so a larger size is refused before the cast below could change it.
    if (!memory || size > static_cast<std::size_t>(INT32_MAX)) {
        setMessage(image, "no data");
        return 0;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(static_cast<const stbi_uc*>(memory), static_cast<int>(size), &w, &h, &channels)) {
        setMessage(image, stbi_failure_reason());
        return 0;
    }
    image->width = static_cast<png_uint_32>(w);
    image->height = static_cast<png_uint_32>(h);
    image->opaque = new (std::nothrow) ReadState{static_cast<const unsigned char*>(memory), static_cast<int>(size)};
    return image->opaque != nullptr;
}

// Decodes the remembered bytes to four 8-bit channels a pixel, whatever the file holds. The read
// state outlives this call, on success too, until png_image_free releases it.
int png_image_finish_read(png_imagep image, const void*, void* buffer, png_int_32 row_stride, void*) {
    auto* state = static_cast<ReadState*>(image->opaque);
    if (!state) {
        setMessage(image, "not begun");
        return 0;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* px = stbi_load_from_memory(state->data, state->size, &w, &h, &channels, 4);
    if (!px) {
        setMessage(image, stbi_failure_reason());
        return 0;
    }
    // The caller sized its buffer from the dimensions found at the start; an image decoding to
    // others could be copied past its end.
    if (static_cast<png_uint_32>(w) != image->width || static_cast<png_uint_32>(h) != image->height) {
        stbi_image_free(px);
        setMessage(image, "size changed");
        return 0;
    }
    // stb packs its rows, while row_stride is the buffer's step in bytes. With w = 3 and a stride
    // of 16, row 2 is read from byte 24 and written at byte 32.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<unsigned char*>(buffer) + static_cast<std::size_t>(y) * row_stride,
                    px + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
    stbi_image_free(px);
    return 1;
}

// Clearing opaque makes a second call harmless, and a later png_image_finish_read fails with "not
// begun".
void png_image_free(png_imagep image) {
    if (!image) return;
    delete static_cast<ReadState*>(image->opaque);
    image->opaque = nullptr;
}

// stb encodes a whole image in one call, so the writer gathers every row here and produces output
// only in png_write_end.
struct png_struct_def {
    std::jmp_buf jump;
    png_voidp errorPtr = nullptr;
    png_error_ptr onError = nullptr;
    png_voidp ioPtr = nullptr;
    png_rw_ptr write = nullptr;
    png_uint_32 width = 0, height = 0;
    std::vector<unsigned char> rows;
};
// Holds nothing; it gives callers a non-null handle to pass around and destroy.
struct png_info_def {};

png_structp png_create_write_struct(png_const_charp, png_voidp error_ptr, png_error_ptr error_fn, png_error_ptr) {
    auto* png = new (std::nothrow) png_struct_def;
    if (png) {
        png->errorPtr = error_ptr;
        png->onError = error_fn;
    }
    return png;
}
png_infop png_create_info_struct(png_structp) { return new (std::nothrow) png_info_def; }
// Either pointer may be null. The caller's handles are cleared too, so destroying them twice does
// no harm.
void png_destroy_write_struct(png_structp* png, png_infop* info) {
    if (png) {
        delete *png;
        *png = nullptr;
    }
    if (info) {
        delete *info;
        *info = nullptr;
    }
}
// Gives out the buffer itself, not a copy: the caller's setjmp must fill the same one that
// png_longjmp uses, in a function that is still running when the jump comes.
std::jmp_buf& png_jmpbuf_of(png_structp png) { return png->jump; }
void png_longjmp(png_structp png, int value) { std::longjmp(png->jump, value); }
// Never returns to its caller: the handler may jump by itself, and if it comes back the jump is
// made here.
void png_error(png_structp png, png_const_charp message) {
    if (png->onError) png->onError(png, message);
    png_longjmp(png, 1);
}
png_voidp png_get_error_ptr(png_structp png) { return png->errorPtr; }
png_voidp png_get_io_ptr(png_structp png) { return png->ioPtr; }
void png_set_write_fn(png_structp png, png_voidp io_ptr, png_rw_ptr write_fn, png_flush_ptr) {
    png->ioPtr = io_ptr;
    png->write = write_fn;
}
// Ignored: png_write_end sets stb's level itself.
void png_set_compression_level(png_structp, int) {}
// The engine asks for the Up filter alone (fast, and a light load for the deflater).
void png_set_filter(png_structp, int, int filters) { stbi_write_force_png_filter = filters == PNG_FILTER_UP ? 2 : -1; }
// Must precede the rows, as it empties the store and sets how many bytes png_write_row takes. The
// unnamed arguments are ignored; each pixel is four bytes.
void png_set_IHDR(png_structp png, png_infop, png_uint_32 width, png_uint_32 height, int, int, int, int, int) {
    png->width = width;
    png->height = height;
    png->rows.clear();
    png->rows.reserve(static_cast<std::size_t>(width) * height * 4);
}
void png_write_info(png_structp, png_infop) {}
// Copies the row, so the caller may reuse its buffer at once.
void png_write_row(png_structp png, const unsigned char* row) {
    png->rows.insert(png->rows.end(), row, row + static_cast<std::size_t>(png->width) * 4);
}
void png_write_end(png_structp png, png_infop) {
    // Catches too few or too many rows: a 2 by 3 image needs exactly 24 bytes.
    if (png->rows.size() != static_cast<std::size_t>(png->width) * png->height * 4) png_error(png, "rows missing");
    int length = 0;
    stbi_write_png_compression_level = 5;
    unsigned char* bytes = stbi_write_png_to_mem(png->rows.data(), static_cast<int>(png->width) * 4,
                                                 static_cast<int>(png->width), static_cast<int>(png->height), 4,
                                                 &length);
    if (!bytes) png_error(png, "out of memory");
    // The writer may jump away (a full disk): the bytes must not be held across it.
    std::vector<unsigned char> file(bytes, bytes + length);
    STBIW_FREE(bytes);
    if (png->write) png->write(png, file.data(), file.size());
}

// ------------------------------------------------------------------------------- deflate

struct libdeflate_compressor {
    int level;
};
struct libdeflate_decompressor {};

libdeflate_compressor* libdeflate_alloc_compressor(int level) { return new (std::nothrow) libdeflate_compressor{level}; }
void libdeflate_free_compressor(libdeflate_compressor* c) { delete c; }
// stb's fixed Huffman codes spend at most 9 bits on a byte, an eighth more than the input; a
// seventh plus 1024 leaves room to spare. For n = 7000 this gives 9024.
std::size_t libdeflate_deflate_compress_bound(libdeflate_compressor*, std::size_t n) { return n + n / 7 + 1024; }

// Returns the size of the bare deflate data, or 0 if the input is too long, stb fails or the
// result does not fit in avail.
std::size_t libdeflate_deflate_compress(libdeflate_compressor* c, const void* in, std::size_t n, void* out,
                                        std::size_t avail) {
    if (n > static_cast<std::size_t>(INT32_MAX)) return 0;
    int length = 0;
    // Levels above 5 use stb's quality 8; others, or a null compressor, use 5.
    unsigned char* z = stbi_zlib_compress(const_cast<unsigned char*>(static_cast<const unsigned char*>(in)),
                                          static_cast<int>(n), &length, c && c->level > 5 ? 8 : 5);
    if (!z) return 0;
    // stb writes a zlib stream: two bytes of header, the deflate data, four of checksum.
    std::size_t raw = length >= 6 ? static_cast<std::size_t>(length) - 6 : 0;
    // A stream of 20 bytes leaves 14, copied from offset 2.
    if (raw == 0 || raw > avail) raw = 0;
    else std::memcpy(out, z + 2, raw);
    STBIW_FREE(z);
    return raw;
}

libdeflate_decompressor* libdeflate_alloc_decompressor() { return new (std::nothrow) libdeflate_decompressor; }
void libdeflate_free_decompressor(libdeflate_decompressor* d) { delete d; }

// Expects a zlib stream with its header, unlike the bare data the compressor above returns. An
// output buffer too small for the data also gives LIBDEFLATE_BAD_DATA.
libdeflate_result libdeflate_zlib_decompress(libdeflate_decompressor*, const void* in, std::size_t n, void* out,
                                             std::size_t avail, std::size_t* got) {
    if (n > static_cast<std::size_t>(INT32_MAX) || avail > static_cast<std::size_t>(INT32_MAX))
        return LIBDEFLATE_BAD_DATA;
    const int length = stbi_zlib_decode_buffer(static_cast<char*>(out), static_cast<int>(avail),
                                               static_cast<const char*>(in), static_cast<int>(n));
    if (length < 0) return LIBDEFLATE_BAD_DATA;
    if (got) *got = static_cast<std::size_t>(length);
    return LIBDEFLATE_SUCCESS;
}

std::uint32_t libdeflate_crc32(std::uint32_t crc, const void* buffer, std::size_t len) {
    // Built once, on first use. Each entry is the effect of shifting one byte through the
    // reflected polynomial: 128 shifts down to 1 in seven steps, and the eighth makes it
    // 0xEDB88320.
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    const auto* p = static_cast<const unsigned char*>(buffer);
    // Inverting on entry and on return lets a result be passed back in to continue over the next
    // block; start with 0.
    crc = ~crc;
    for (std::size_t i = 0; i < len; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t libdeflate_adler32(std::uint32_t adler, const void* buffer, std::size_t len) {
    constexpr std::uint32_t kBase = 65521;
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    const auto* p = static_cast<const unsigned char*>(buffer);
    while (len > 0) {
        // 5552 is the longest run for which b cannot overflow 32 bits, so the costly remainders
        // wait until its end.
        const std::size_t run = len < 5552 ? len : 5552;
        for (std::size_t i = 0; i < run; ++i) {
            a += p[i];
            b += a;
        }
        a %= kBase;
        b %= kBase;
        p += run;
        len -= run;
    }
    // Starting from 1, the bytes 97 and 98 give a = 196 and b = 294, so 0x012600C4.
    return (b << 16) | a;
}

// Gives the checksum of two joined blocks from their own checksums and the second's length,
// without their bytes. A negative length returns a value no real checksum has, since both halves
// stay below 65521.
uLong adler32_combine(uLong adler1, uLong adler2, z_off_t len2) {
    constexpr unsigned long kBase = 65521;
    if (len2 < 0) return 0xFFFFFFFFul;
    const unsigned long rem = static_cast<unsigned long>(len2 % static_cast<z_off_t>(kBase));
    unsigned long sum1 = adler1 & 0xFFFF;
    unsigned long sum2 = (rem * sum1) % kBase;
    // The second block's sum also began at 1, so one is taken off; adding kBase first keeps the
    // unsigned sums from going below zero.
    sum1 += (adler2 & 0xFFFF) + kBase - 1;
    sum2 += ((adler1 >> 16) & 0xFFFF) + ((adler2 >> 16) & 0xFFFF) + kBase - rem;
    // sum1 is below three times kBase and sum2 below four times, so these subtractions replace a
    // division. Joining 0x00620062 and 0x00630063 with len2 = 1 gives 65717 and 65815, reduced to
    // 196 and 294.
    if (sum1 >= kBase) sum1 -= kBase;
    if (sum1 >= kBase) sum1 -= kBase;
    if (sum2 >= (kBase << 1)) sum2 -= (kBase << 1);
    if (sum2 >= kBase) sum2 -= kBase;
    return sum1 | (sum2 << 16);
}
