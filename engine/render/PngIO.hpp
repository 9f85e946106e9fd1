#pragma once
// PNG in and out of textures. Decoding never trusts the file: a missing, truncated, non-PNG or
// absurdly large picture is refused with a short reason, never a crash.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Pictures in memory are textures; this file only names them, so a texture can load itself here.
class Texture2D;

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
// The same into a pixel vector (top row first): false with `error` set on failure.
bool decodePngPixels(const void* data, std::size_t size, std::vector<std::uint32_t>& pixels, int& width,
                     int& height, std::string& error, int maxSide = kMaxPictureSide,
                     std::size_t maxPixels = kMaxPicturePixels);

// Every reader below reads only a regular file: a FIFO, device or socket under the name is
// refused at once ("not a regular file (a FIFO)", engine::openRegularFile), never waited on.

// Reads and decodes a PNG file. Null on failure, with `error` set to a short reason.
Texture2D* loadPngTexture(const std::string& path, std::string& error);

// What tells one version of a file from another: a file rewritten in place or replaced by a
// rename differs in at least one of these.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t device = 0, inode = 0;
    constexpr bool operator==(const FileStamp&) const = default;
};
// The stamp of the file at `path` now; false when there is no such file.
bool fileStampOf(const std::string& path, FileStamp& stamp);

// Reads a PNG file and checks its header, leaving the pixels to be decoded when first needed
// (see Texture2D); `name` is what an error line of that decoding calls it. Null on failure, with
// `error` set to a short reason. `stamp`, when given, receives the stamp of the file read.
Texture2D* openPngTexture(const std::string& path, const std::string& name, std::string& error,
                          FileStamp* stamp = nullptr);

// Writes the texture as an 8-bit RGBA PNG with straight alpha, top row first (upright in any
// viewer). The bytes go to a scratch file of this write's own first (engine::createScratchFile)
// and are renamed over `path`, so a reader finds the old picture or the new one, never a torn
// file; on failure the old file is left as it was. `error` gives the system's reason for a
// failed write ("write failed (No space left on device)").
// The file is not fsynced: a snapshot is rewritten whenever it is needed, and a sync would stall
// the frame it is taken in.
bool savePng(const Texture2D& texture, const std::string& path, std::string& error);

// ---- Plain pixels, for worker threads -------------------------------------------------------
// Reading and writing without a texture: nothing reference-counted is made, and each thread
// decodes with its own inflater, so these are safe on any thread (engine/core/Worker.hpp).

// A decoded picture in a texture's layout (premultiplied native ARGB32, top row first).
struct PngPixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// What loadPngTexture does, into `out`. False, with `error` set, on failure.
bool loadPngPixels(const std::string& path, PngPixels& out, std::string& error);
// What savePng does, from width × height pixels in a texture's layout.
bool savePngPixels(int width, int height, const std::uint32_t* pixels, const std::string& path, std::string& error);
// The same under a new name, never over a file: the first of pathFor(1) … pathFor(most) that no
// file has yet, taken atomically (two writers asking at once get two names). The path taken in
// `taken`.
bool savePngPixelsAsNew(int width, int height, const std::uint32_t* pixels,
                        const std::function<std::string(int)>& pathFor, int most, std::string& taken,
                        std::string& error);

// A quick look at a file without decoding it: the PNG signature, a header of a size within the
// limits, and the end chunk where a whole file ends (a truncated write has none). Fills the
// size when it passes; false with a short reason otherwise. Damage inside the picture data only
// shows when it is decoded.
bool checkPngFile(const std::string& path, int& width, int& height, std::string& error);

// Saves a series of pictures of one size (screenshots of a run) as PNG files, as savePng does,
// but at the cost of what changed: the rows are compressed in bands, each on its own, and a band
// whose pixels are those of the picture saved before is written from its compressed bytes of
// then. The files decode to the same pixels as savePng's (RGB when every pixel is opaque). Each
// file is written under a temporary name and moved into place, the old one removed just before:
// never torn, though for an instant there is none.
class PngSeries {
public:
    PngSeries();
    ~PngSeries();
    PngSeries(const PngSeries&) = delete;
    PngSeries& operator=(const PngSeries&) = delete;
    bool save(const Texture2D& texture, const std::string& path, std::string& error);
    // Bands compressed by the last save (tests, benchmarks).
    int bandsCompressedLastTime() const { return compressed_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    int compressed_ = 0;
};

}  // namespace engine
