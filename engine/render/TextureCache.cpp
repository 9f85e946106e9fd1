#include "engine/render/TextureCache.hpp"

#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (auto it = textures_.find(fileName); it != textures_.end()) return it->second.get();
    // Full paths (a snapshot in the writable directory) are taken as they are.
    const bool absolute = !fileName.empty() && fileName.front() == '/';
    const std::string path = absolute ? fileName : FileUtils::instance().fullPathForFilename(fileName);
    return load(fileName, path);
}

Texture2D* TextureCache::addImageFromPath(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    return load(path, path);
}

Texture2D* TextureCache::load(const std::string& key, const std::string& path) {
    std::string error;
    Texture2D* tex = path.empty() ? nullptr : loadPngTexture(path, error);
    if (!tex) {
        logError("texture", "cannot load picture \"" + key + "\": " +
                                (path.empty() ? std::string("not found") : error) +
                                "; showing the placeholder");
        tex = Texture2D::createPlaceholder();
        if (!tex) return nullptr;  // out of memory: nothing sensible left to show
    }
    tex->setPath(path);
    textures_[key] = tex;
    return tex;
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
