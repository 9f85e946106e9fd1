#include "engine/render/TextureCache.hpp"

#include <algorithm>
#include <vector>

#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (auto it = textures_.find(fileName); it != textures_.end()) return it->second.texture.get();
    // Full paths (a snapshot in the writable directory) are taken as they are.
    const bool absolute = !fileName.empty() && fileName.front() == '/';
    const std::string path = absolute ? fileName : FileUtils::instance().fullPathForFilename(fileName);
    return load(fileName, path);
}

Texture2D* TextureCache::addImageFromPath(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.texture.get();
    return load(path, path);
}

Texture2D* TextureCache::load(const std::string& key, const std::string& path) {
    Entry entry;
    if (auto kept = kept_.find(path); !path.empty() && kept != kept_.end()) {
        FileStamp now;
        if (fileStampOf(path, now) && now == kept->second.stamp) {
            entry.texture = kept->second.texture;
            entry.stamp = now;
            entry.fromFile = true;
        }
        kept_.erase(kept);
    }
    if (!entry.texture) {
        std::string error;
        Texture2D* tex = path.empty() ? nullptr : openPngTexture(path, key, error, &entry.stamp);
        entry.fromFile = tex != nullptr;
        if (!tex) {
            logError("texture", "cannot load picture \"" + key + "\": " +
                                    (path.empty() ? std::string("not found") : error) +
                                    "; showing the placeholder");
            tex = Texture2D::createPlaceholder();
            if (!tex) return nullptr;  // out of memory: nothing sensible left to show
        }
        tex->setPath(path);
        entry.texture = tex;
    }
    Texture2D* tex = entry.texture.get();
    textures_[key] = std::move(entry);
    return tex;
}

void TextureCache::removeAllTextures() {
    ++retirements_;
    for (auto& [key, entry] : textures_) {
        // A picture that turned out not to decode is read again next time (it may be mended).
        if (!entry.fromFile || (entry.texture->isDecoded() && entry.texture->isPlaceholder())) continue;
        kept_[entry.texture->getPath()] = {entry.texture, entry.stamp, retirements_};
    }
    textures_.clear();
    trimKept();
}

void TextureCache::trimKept() {
    // Only pictures nobody else holds cost memory of their own here.
    std::vector<std::pair<std::uint64_t, std::string>> idle;
    std::size_t bytes = 0;
    for (auto& [path, kept] : kept_) {
        if (kept.texture->referenceCount() != 1) continue;
        // The drawing backend's copies are rebuilt on the next draw; only the pixels are worth keeping.
        kept.texture->releaseBackendData();
        if (kept.texture->decodedBytes() == 0) continue;
        bytes += kept.texture->decodedBytes();
        idle.emplace_back(kept.retired, path);
    }
    if (bytes <= kKeptBytes) return;
    std::sort(idle.begin(), idle.end());
    for (const auto& [retired, path] : idle) {
        if (bytes <= kKeptBytes) break;
        auto it = kept_.find(path);
        bytes -= it->second.texture->decodedBytes();
        kept_.erase(it);
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::purge() {
    textures_.clear();
    kept_.clear();
}

}  // namespace engine
