#pragma once
// The browser build's libdeflate: the calls the engine's PNG code makes, on stb's inflater and
// deflater (slower and compressing less than libdeflate, but every byte in the browser's reach).
#include <cstddef>
#include <cstdint>

struct libdeflate_compressor;
struct libdeflate_decompressor;
enum libdeflate_result { LIBDEFLATE_SUCCESS = 0, LIBDEFLATE_BAD_DATA = 1, LIBDEFLATE_SHORT_OUTPUT = 2,
                         LIBDEFLATE_INSUFFICIENT_SPACE = 3 };

libdeflate_compressor* libdeflate_alloc_compressor(int level);
void libdeflate_free_compressor(libdeflate_compressor* c);
std::size_t libdeflate_deflate_compress_bound(libdeflate_compressor* c, std::size_t in_nbytes);
// Raw deflate (no zlib wrapper); 0 when it does not fit.
std::size_t libdeflate_deflate_compress(libdeflate_compressor* c, const void* in, std::size_t in_nbytes, void* out,
                                        std::size_t out_nbytes_avail);
libdeflate_decompressor* libdeflate_alloc_decompressor();
void libdeflate_free_decompressor(libdeflate_decompressor* d);
libdeflate_result libdeflate_zlib_decompress(libdeflate_decompressor* d, const void* in, std::size_t in_nbytes,
                                             void* out, std::size_t out_nbytes_avail,
                                             std::size_t* actual_out_nbytes_ret);
std::uint32_t libdeflate_crc32(std::uint32_t crc, const void* buffer, std::size_t len);
std::uint32_t libdeflate_adler32(std::uint32_t adler, const void* buffer, std::size_t len);
