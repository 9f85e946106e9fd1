/*
 * Declares two separate paths. Reading goes through a caller-owned png_image, begun on bytes in
 * memory, finished into the caller's buffer and then freed. Writing goes through an opaque handle:
 * create it, set the jump point and callbacks, give the header, then rows from the top down, then
 * the end.
 */
#pragma once
// The browser build's libpng: the few calls of it the engine's PNG code makes, on stb. Reading
// decodes with stb_image; writing gathers the rows and encodes them with stb_image_write when the
// picture ends (its own deflate, so the level and filter asked for are only hints).
#include <csetjmp>
#include <cstddef>
#include <cstdint>

using png_uint_32 = std::uint32_t;
using png_int_32 = std::int32_t;
using png_size_t = std::size_t;
using png_byte = unsigned char;
using png_bytep = unsigned char*;
using png_const_charp = const char*;
using png_voidp = void*;

struct png_struct_def;
struct png_info_def;
using png_structp = png_struct_def*;
using png_infop = png_info_def*;
using png_error_ptr = void (*)(png_structp, png_const_charp);
using png_rw_ptr = void (*)(png_structp, png_bytep, png_size_t);
using png_flush_ptr = void (*)(png_structp);

#define PNG_LIBPNG_VER_STRING "1.6-stb"
#define PNG_IMAGE_VERSION 1
#define PNG_FORMAT_RGBA 3
#define PNG_FILTER_TYPE_BASE 0
#define PNG_FILTER_UP 0x20
#define PNG_COLOR_TYPE_RGB_ALPHA 6
#define PNG_INTERLACE_NONE 0
#define PNG_COMPRESSION_TYPE_BASE 0

struct png_image {
    void* opaque;
    png_uint_32 version;
    png_uint_32 width;
    png_uint_32 height;
    png_uint_32 format;
    png_uint_32 flags;
    png_uint_32 colormap_entries;
    png_uint_32 warning_or_error;
    // Room for 63 characters and the terminating zero, so longer text has to be cut.
    char message[64];
};
using png_imagep = png_image*;

int png_image_begin_read_from_memory(png_imagep image, const void* memory, std::size_t size);
int png_image_finish_read(png_imagep image, const void* background, void* buffer, png_int_32 row_stride,
                          void* colormap);
void png_image_free(png_imagep image);

png_structp png_create_write_struct(png_const_charp version, png_voidp error_ptr, png_error_ptr error_fn,
                                    png_error_ptr warn_fn);
png_infop png_create_info_struct(png_structp png);
void png_destroy_write_struct(png_structp* png, png_infop* info);
// A reference, because a function cannot return an array and jmp_buf is one; setjmp must fill the
// handle's own buffer. The function that called setjmp must still be running when a jump happens.
std::jmp_buf& png_jmpbuf_of(png_structp png);
#define png_jmpbuf(png) (png_jmpbuf_of(png))
[[noreturn]] void png_longjmp(png_structp png, int value);
[[noreturn]] void png_error(png_structp png, png_const_charp message);
png_voidp png_get_error_ptr(png_structp png);
// The write callback gets no user pointer of its own, so it fetches its target here from the
// handle.
png_voidp png_get_io_ptr(png_structp png);
void png_set_write_fn(png_structp png, png_voidp io_ptr, png_rw_ptr write_fn, png_flush_ptr flush_fn);
void png_set_compression_level(png_structp png, int level);
void png_set_filter(png_structp png, int method, int filters);
void png_set_IHDR(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, int bit_depth,
                  int color_type, int interlace, int compression, int filter);
void png_write_info(png_structp png, png_infop info);
// No length is passed: the row's size follows from the header, so 100 RGBA pixels at 8 bits need
// 400 readable bytes.
void png_write_row(png_structp png, const unsigned char* row);
void png_write_end(png_structp png, png_infop info);
