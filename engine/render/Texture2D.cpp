/*
 * Builds pictures from ready pixels or from PNG bytes that wait undecoded, and records which parts
 * of them change. Readers go through load(), which calls decodePending() when PNG bytes or a
 * backend's newer pixels are outstanding; a failed decode turns the same object into the
 * placeholder. Writers report to pixelsChanged(), which raises the version and logs a rectangle,
 * and changesSince() answers from that log.
 */
#include "engine/render/Texture2D.hpp"

#include <new>

#include "engine/render/PngIO.hpp"
#include "engine/services/Log.hpp"

namespace engine {
namespace {

constexpr int kPlaceholderSide = 32;

std::vector<std::uint32_t> placeholderPixels() {
    std::vector<std::uint32_t> px(kPlaceholderSide * kPlaceholderSide);
    // Squares of 8 pixels, four to a side: (0, 0) gives an even sum and white, (8, 0) an odd one
    // and magenta.
    for (int y = 0; y < kPlaceholderSide; ++y)
        for (int x = 0; x < kPlaceholderSide; ++x)
            px[y * kPlaceholderSide + x] = ((x / 8 + y / 8) % 2) ? 0xFFFF00FFu : 0xFFFFFFFFu;
    return px;
}

// How many runs of changes a picture remembers. A paint stroke lays its dots one after the
// other, and neighbouring dots join into one run, so this covers several frames of strokes.
constexpr std::size_t kRememberedChanges = 32;

std::uint64_t gTexturesMade = 0;

}  // namespace

// The count is raised before use, so ids start at 1.
Texture2D::Texture2D() : id_(++gTexturesMade) {}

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
    Texture2D* t = createWithPixels(kPlaceholderSide, kPlaceholderSide, placeholderPixels());
    if (t) t->placeholder_ = true;
    return t;
}

Texture2D* Texture2D::createFromPng(int width, int height, std::vector<unsigned char> png, std::string name) {
    if (width <= 0 || height <= 0 || png.empty()) return nullptr;
    auto* t = new (std::nothrow) Texture2D();
    if (!t) return nullptr;
    t->width_ = width;
    t->height_ = height;
    t->pendingPng_ = std::move(png);
    t->name_ = std::move(name);
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (backend_ && backendDestroy_) backendDestroy_(backend_);
}

void Texture2D::decodePending() const {
    // The callback is cleared before it runs, so that reading pixels from inside it does not come
    // back here.
    if (readBack_) {
        const auto readBack = readBack_;
        readBack_ = nullptr;
        readBack(*this);
        if (pendingPng_.empty()) return;
    }
    std::vector<unsigned char> png;
    // Emptied before decoding: whatever the outcome, load() finds nothing waiting and a broken
    // picture is tried and reported once.
    png.swap(pendingPng_);
    int w = 0, h = 0;
    std::string error;
    if (decodePngPixels(png.data(), png.size(), pixels_, w, h, error) && w == width_ && h == height_) return;
    if (error.empty()) error = "its pixels do not match its header";
    logError("texture", "cannot load picture \"" + name_ + "\": " + error + "; showing the placeholder");
    pixels_ = placeholderPixels();
    // The size can change here, so a width or height read before load() may not match the pixels
    // afterwards.
    width_ = height_ = kPlaceholderSide;
    placeholder_ = true;
}

std::uint32_t Texture2D::pixelAt(int x, int y) const {
    load();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture2D::pixelsChanged(const PixelRect& where) {
    // Clipped to the picture; the version still rises when nothing is left of the rectangle.
    const PixelRect rect = where.intersection({0, 0, width_, height_});
    ++version_;
    if (!changes_.empty()) {
        Change& last = changes_.back();
        // A change next to the last one joins it while their box stays tight around both (dots
        // of one stroke); a change far away starts a run of its own.
        const PixelRect both = last.rect.unite(rect);
        // Two 10 × 10 dots 5 pixels apart share a box of 150, within 2 × 200, and join; 100 apart
        // the box is 1100 and they stay separate.
        if (last.to + 1 == version_ && both.area() <= 2 * (last.rect.area() + rect.area())) {
            last.rect = both;
            last.to = version_;
            return;
        }
    }
    changes_.push_back({version_ - 1, version_, rect});
    if (changes_.size() > kRememberedChanges) {
        // The two oldest runs become one: what is remembered only gets coarser, never lost.
        Change first = changes_.front();
        changes_.pop_front();
        changes_.front().from = first.from;
        changes_.front().rect = changes_.front().rect.unite(first.rect);
    }
}

bool Texture2D::changesSince(std::uint64_t version, PixelRect& changed) const {
    changed = {};
    if (version >= version_) return true;
    if (changes_.empty() || changes_.front().from > version) return false;
    // Runs are taken whole: asking since version 5 of a run from 3 to 8 returns its full box,
    // which may be larger than needed but misses nothing.
    for (const Change& c : changes_)
        if (c.to > version) changed = changed.unite(c.rect);
    return true;
}

void Texture2D::setBackendData(void* data, void (*destroy)(void*)) {
    // The texture owns the slot's data, so the previous data is destroyed with its own function
    // before being replaced.
    if (backend_ && backendDestroy_) backendDestroy_(backend_);
    backend_ = data;
    backendDestroy_ = destroy;
}

}  // namespace engine
