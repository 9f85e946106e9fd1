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

void Texture2D::pixelsChanged() {
    if (backend_ && backendDestroy_) backendDestroy_(backend_);
    backend_ = nullptr;
    backendDestroy_ = nullptr;
}

void Texture2D::setBackendData(void* data, void (*destroy)(void*)) {
    if (backend_ && backendDestroy_) backendDestroy_(backend_);
    backend_ = data;
    backendDestroy_ = destroy;
}

}  // namespace engine
