#pragma once
// 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.

#include "engine/math/Geometry.hpp"

namespace engine {

struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (this * o) applies o first, then this.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        return {a * o.a + c * o.b,        b * o.a + d * o.b,
                a * o.c + c * o.d,        b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    // Inverse; a singular transform (scale 0) inverts to a collapse onto its translation.
    AffineTransform inverse() const;

    // Axis-aligned bounds of a rectangle under this transform.
    Rect applyToRect(const Rect& r) const;

    constexpr bool operator==(const AffineTransform&) const = default;
};

}  // namespace engine
