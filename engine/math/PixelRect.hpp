#pragma once
// A rectangle of whole pixels of a render target or texture: origin at the top-left corner,
// y down (the space cairo, the frame's pixel rows and the window's texture share). Used for
// what changed in a picture and what a frame redraws.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/math/Geometry.hpp"

namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr int right() const { return x + w; }
    constexpr int bottom() const { return y + h; }
    constexpr std::int64_t area() const { return empty() ? 0 : static_cast<std::int64_t>(w) * h; }
    // Shared pixels (edges that only touch share none).
    constexpr bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    constexpr bool contains(const PixelRect& o) const {
        return o.empty() || (!empty() && o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom());
    }
    constexpr PixelRect intersection(const PixelRect& o) const {
        const int l = std::max(x, o.x), t = std::max(y, o.y), r = std::min(right(), o.right()),
                  b = std::min(bottom(), o.bottom());
        return r > l && b > t ? PixelRect{l, t, r - l, b - t} : PixelRect{};
    }
    // The smallest rectangle holding both (an empty one adds nothing).
    constexpr PixelRect unite(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        const int l = std::min(x, o.x), t = std::min(y, o.y), r = std::max(right(), o.right()),
                  b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    constexpr PixelRect grown(int margin) const {
        return empty() ? PixelRect{} : PixelRect{x - margin, y - margin, w + 2 * margin, h + 2 * margin};
    }
    constexpr bool operator==(const PixelRect&) const = default;

    // Every pixel a box of real coordinates touches, even partly. Non-finite or absurd boxes
    // (a node parked far away) are clamped, never overflow.
    static PixelRect covering(const Rect& r) {
        static constexpr float kFar = 1.0e7f;
        const auto clampf = [](float v) { return std::isfinite(v) ? std::clamp(v, -kFar, kFar) : 0.0f; };
        const int l = static_cast<int>(std::floor(clampf(r.minX())));
        const int t = static_cast<int>(std::floor(clampf(r.minY())));
        const int rr = static_cast<int>(std::ceil(clampf(r.maxX())));
        const int b = static_cast<int>(std::ceil(clampf(r.maxY())));
        return rr > l && b > t ? PixelRect{l, t, rr - l, b - t} : PixelRect{};
    }
};

}  // namespace engine
