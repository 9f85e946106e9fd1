#pragma once
// A decoded picture: premultiplied ARGB32 pixels in native byte order (cairo's
// CAIRO_FORMAT_ARGB32 layout), top row first, stride = width * 4. Its size in points is its
// pixel size.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.hpp"
#include "engine/math/Geometry.hpp"

namespace engine {

class Texture2D : public Ref {
public:
    // Takes the pixels as given (w * h values, premultiplied). Null on a bad size.
    static Texture2D* createWithPixels(int width, int height, std::vector<std::uint32_t> pixels);
    // A fully transparent texture of the given size (what a render texture starts as).
    static Texture2D* createTransparent(int width, int height);
    // The visible stand-in for a picture that could not be loaded (a magenta/white checker).
    static Texture2D* createPlaceholder();
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    // Premultiplied ARGB of pixel (x, y) counted from the top-left corner; 0 outside.
    std::uint32_t pixelAt(int x, int y) const;
    // Writing pixels requires calling pixelsChanged() afterwards so that cached copies (tinted
    // versions, the drawing backend's view) are refreshed. Never resize the vector.
    std::vector<std::uint32_t>& mutablePixels() { return pixels_; }
    void pixelsChanged() { ++version_; }
    // Grows by one at every change of the pixels (including drawing into it as a target).
    std::uint64_t version() const { return version_; }

    bool isPlaceholder() const { return placeholder_; }
    // The file it came from, empty for made-up textures.
    const std::string& getPath() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

    // Backend cache slot (the renderer keeps its cairo surface here); freed with the texture.
    void* backendData() const { return backend_; }
    void setBackendData(void* data, void (*destroy)(void*));

private:
    Texture2D() = default;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t version_ = 0;
    bool placeholder_ = false;
    std::string path_;
    void* backend_ = nullptr;
    void (*backendDestroy_)(void*) = nullptr;
};

}  // namespace engine
