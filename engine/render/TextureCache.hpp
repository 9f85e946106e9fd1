#pragma once
// Loads each picture once by file name. A missing or unreadable picture yields the
// placeholder texture and one error line naming the file — never null, never a crash.

#include <string>
#include <unordered_map>

#include "engine/base/Ref.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // The texture for a resource name (resolved through FileUtils); loads it on first use.
    Texture2D* addImage(const std::string& fileName);
    // Drops every cached texture; textures still shown by sprites live on until released.
    // A picture rewritten on disk is read afresh afterwards.
    void removeAllTextures();
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    std::size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, Ptr<Texture2D>> textures_;
};

// Decodes a PNG file. On failure returns null and fills `error` with a short reason.
Texture2D* loadPngTexture(const std::string& path, std::string& error);

}  // namespace engine
