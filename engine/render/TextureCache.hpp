#pragma once
// Loads each picture once by file name. A missing or unreadable picture yields the
// placeholder texture and one error line naming the file — never null, never a crash.
//
// Pictures are read with their header checked and decoded when first drawn (see Texture2D).
// Emptying the cache (removeAllTextures, which the game does before every scene so that a
// rewritten file is read afresh) keeps the pictures it held aside: asked for again while their
// file is unchanged (same size, modification time and identity on disk), the same picture comes
// back with its pixels already decoded. A file that changed is read again.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // The texture for a resource name (resolved through FileUtils).
    // A bad picture is reported once per name (until removeAllTextures) and gives the placeholder.
    Texture2D* addImage(const std::string& fileName);
    // The texture of a file given by its full path (snapshots in the writable directory),
    // cached under that path like any other name.
    Texture2D* addImageFromPath(const std::string& path);
    // Drops every cached texture; textures still shown by sprites live on until released.
    // A picture rewritten on disk is read afresh afterwards; an unchanged one keeps its pixels.
    void removeAllTextures();
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    // Forgets the pictures kept aside too (a run starting over).
    void purge();
    std::size_t size() const { return textures_.size(); }

    // Decoded pixels kept aside for pictures nobody shows stay under this many bytes; beyond it
    // the longest unused go first (they are decoded again if asked for).
    static constexpr std::size_t kKeptBytes = std::size_t{48} << 20;

private:
    struct Entry {
        Ptr<Texture2D> texture;
        FileStamp stamp;
        bool fromFile = false;  // read from a file that was there (not the placeholder of a missing one)
    };
    struct Kept {
        Ptr<Texture2D> texture;
        FileStamp stamp;
        std::uint64_t retired = 0;  // when it was last put aside
    };
    Texture2D* load(const std::string& key, const std::string& path);
    void trimKept();

    std::unordered_map<std::string, Entry> textures_;
    std::unordered_map<std::string, Kept> kept_;  // by full path
    std::uint64_t retirements_ = 0;
};

}  // namespace engine
