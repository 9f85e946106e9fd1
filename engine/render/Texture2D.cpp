#include "engine/render/Texture2D.hpp"

#include <new>

namespace engine {

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return nullptr;
    auto* t = new (std::nothrow) Texture2D();
    if (!t) return nullptr;
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(pixels);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createTransparent(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<std::uint32_t> px;
    try {
        px.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return createWithPixels(width, height, std::move(px));
}

Texture2D* Texture2D::createPlaceholder() {
    constexpr int kSide = 32;
    std::vector<std::uint32_t> px(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            px[y * kSide + x] = ((x / 8 + y / 8) % 2) ? 0xFFFF00FFu : 0xFFFFFFFFu;
    Texture2D* t = createWithPixels(kSide, kSide, std::move(px));
    if (t) t->placeholder_ = true;
    return t;
}

Texture2D::~Texture2D() {
    if (backend_ && backendDestroy_) backendDestroy_(backend_);
}

std::uint32_t Texture2D::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture2D::setBackendData(void* data, void (*destroy)(void*)) {
    if (backend_ && backendDestroy_) backendDestroy_(backend_);
    backend_ = data;
    backendDestroy_ = destroy;
}

}  // namespace engine
