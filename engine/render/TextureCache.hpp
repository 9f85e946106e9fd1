#pragma once
// Loads each picture once by file name. A missing or unreadable picture yields the
// placeholder texture and one error line naming the file — never null, never a crash.

#include <string>
#include <unordered_map>

#include "engine/base/Ref.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // The texture for a resource name (resolved through FileUtils); decoded on first use.
    // A bad picture is reported once per name (until removeAllTextures) and gives the placeholder.
    Texture2D* addImage(const std::string& fileName);
    // The texture of a file given by its full path (snapshots in the writable directory),
    // cached under that path like any other name.
    Texture2D* addImageFromPath(const std::string& path);
    // Drops every cached texture; textures still shown by sprites live on until released.
    // A picture rewritten on disk is read afresh afterwards.
    void removeAllTextures();
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    std::size_t size() const { return textures_.size(); }

private:
    Texture2D* load(const std::string& key, const std::string& path);
    std::unordered_map<std::string, Ptr<Texture2D>> textures_;
};

}  // namespace engine
