#pragma once
// The cakes the child has made, kept inside the game: every cake that reaches the tasting stage
// and every photo of the camera button.
//
// They live in the folder "cakes" of the data directory, one PNG each, named by the date and
// time (UTC, so that the names sort in the order the cakes were made) they were kept:
// "cake-2024-05-01-183005.png", then "cake-2024-05-01-183005-2.png" for a second one within the
// same second. Nothing is ever overwritten. Beside each, under the same name in "cakes/thumbs/",
// a small copy for the gallery's grid. The newest 200 are kept: keeping one more removes the
// oldest, with its thumbnail.
//
// Encoding a whole picture takes longer than a frame, so keepCake only copies the pixels and
// hands the rest to the worker thread (engine/core/Worker.hpp); the outcome comes back to the
// main thread as one log line. A folder that cannot be written (a full disk, a read-only
// folder) costs one error line and nothing more: that cake is simply not kept. Every change
// to the folder (keeping, removing, rebuilding a thumbnail) runs on that one thread, one after
// the other, so none of them races another.
//
// Main thread only (the worker part is inside).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace CakeGallery {

inline constexpr const char* kFolder = "cakes";
inline constexpr const char* kThumbFolder = "thumbs";
// How many cakes are kept.
inline constexpr std::size_t kKeptCakes = 200;
// A thumbnail is the cake made smaller by a whole factor until it fits this box (a photo of
// 768 × 1363 gives 192 × 341).
inline constexpr int kThumbWidth = 192;
inline constexpr int kThumbHeight = 344;

// A kept cake as the folder holds it.
struct Cake {
    std::string name;       // "cake-2024-05-01-183005.png"
    std::string path;       // the cake's full path
    std::string thumbPath;  // its thumbnail's full path (there or not)
    bool thumbFresh = false;  // the thumbnail is there and not older than the cake
};

// ================================================================== keeping
// Keeps the picture as a new cake, named by the game's clock now. The pixels are copied before
// it returns; the files are written on the worker, after any change posted before.
void keepCake(const engine::Texture2D& picture);

// ================================================================== reading
// The folder with a trailing '/' (in the data directory; it may not exist).
std::string folder();
// The kept cakes, newest first. Reads the folder and the first and last bytes of each file (no
// picture is decoded): a file that is not a whole PNG named like a kept cake (a foreign file, a
// truncated or corrupt one) is left out with one warning line naming it. Files of the game's own
// that are not cakes (the thumbnails' folder, a write in progress) are passed over without a
// word. A missing folder is an empty gallery.
std::vector<Cake> listCakes();
// Whether the file name is one keepCake gives.
bool isCakeName(const std::string& name);

// ================================================================== changing (on the worker)
enum class Rebuilt {
    Written,     // the thumbnail is there now
    NotWritten,  // the cake is fine but its thumbnail cannot be written (one error line)
    NoCake,      // the cake cannot be read or decoded (one warning line naming it), or is gone
};
// Makes the cake's thumbnail again from the cake; `done` runs on the main thread with the
// outcome.
void rebuildThumbnail(const Cake& cake, std::function<void(Rebuilt)> done);
// Removes the cake and its thumbnail. `done(true)` on the main thread once the cake is gone;
// `done(false)` after one error line when it cannot be removed.
void deleteCake(const Cake& cake, std::function<void(bool)> done);

}  // namespace CakeGallery
