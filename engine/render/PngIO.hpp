#pragma once
// PNG in and out of textures. Decoding never trusts the file: a missing, truncated, non-PNG or
// absurdly large picture is refused with a short reason, never a crash.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Texture2D.hpp"

namespace engine {

// Pictures wider or taller than this are refused (no art of ours comes close; a corrupt header
// must not make us allocate gigabytes).
inline constexpr int kMaxPictureSide = 8192;
// Pictures of more pixels than this are refused too: 8192 x 8192 within the side limit would
// take 256 MiB. This is 64 MiB of pixels, four times a full-screen picture of a 1536 x 2560
// tablet (our largest picture is 800 x 1600).
inline constexpr std::size_t kMaxPicturePixels = std::size_t{4096} * 4096;

// Decodes PNG bytes into a premultiplied texture (autoreleased). Null on failure, with `error`
// set to a short reason. `maxSide` and `maxPixels` lower the size limits (the fuzzer uses them
// to stay fast).
Texture2D* decodePng(const void* data, std::size_t size, std::string& error,
                     int maxSide = kMaxPictureSide, std::size_t maxPixels = kMaxPicturePixels);

// Reads and decodes a PNG file. Null on failure, with `error` set to a short reason.
Texture2D* loadPngTexture(const std::string& path, std::string& error);

// Writes the texture as an 8-bit RGBA PNG with straight alpha, top row first (upright in any
// viewer). The bytes go to "<path>.tmp" first and are renamed over `path`, so a reader finds the
// old picture or the new one, never a torn file; on failure the old file is left as it was.
// The file is not fsynced: a snapshot is rewritten whenever it is needed, and a sync would stall
// the frame it is taken in.
bool savePng(const Texture2D& texture, const std::string& path, std::string& error);

}  // namespace engine
