#include "engine/render/TextureCache.hpp"

#include <cairo.h>

#include <cstring>

#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (auto it = textures_.find(fileName); it != textures_.end()) return it->second.get();
    const std::string path = FileUtils::instance().fullPathForFilename(fileName);
    std::string error;
    Texture2D* tex = path.empty() ? nullptr : loadPngTexture(path, error);
    if (!tex) {
        logError("texture", "cannot load picture \"" + fileName + "\": " +
                                (path.empty() ? std::string("not found") : error));
        tex = Texture2D::createPlaceholder();
    }
    tex->setPath(path);
    textures_[fileName] = tex;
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

Texture2D* loadPngTexture(const std::string& path, std::string& error) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_t* argb = s;
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                          cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    cairo_surface_flush(argb);
    const int w = cairo_image_surface_get_width(argb);
    const int h = cairo_image_surface_get_height(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) std::memcpy(&px[static_cast<std::size_t>(y) * w], data + y * stride, w * 4);
    cairo_surface_destroy(argb);
    Texture2D* t = Texture2D::createWithPixels(w, h, std::move(px));
    if (!t) error = "empty picture";
    return t;
}

}  // namespace engine
