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
    // The visible stand-in for a picture that could not be loaded (a magenta/white checker).
    static Texture2D* createPlaceholder();
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    // Writing pixels requires calling pixelsChanged() afterwards so backends refresh caches.
    std::vector<std::uint32_t>& mutablePixels() { return pixels_; }
    void pixelsChanged();

    bool isPlaceholder() const { return placeholder_; }
    // The file it came from, empty for made-up textures.
    const std::string& getPath() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

    // Backend cache slot (the renderer keeps its surface wrapper here); freed with the texture.
    void* backendData() const { return backend_; }
    void setBackendData(void* data, void (*destroy)(void*));

private:
    Texture2D() = default;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    bool placeholder_ = false;
    std::string path_;
    void* backend_ = nullptr;
    void (*backendDestroy_)(void*) = nullptr;
};

}  // namespace engine
