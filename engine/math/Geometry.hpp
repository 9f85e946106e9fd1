/*
 * Small value types for positions, sizes, areas and colours, with no checking of the values put
 * into them. Rect stores a corner and a size and derives its other edges on demand, so its hit and
 * overlap tests rest on minX() to maxY(). Equality is member by member and exact, with no
 * tolerance for rounding.
 */
#pragma once
// Points, sizes, rectangles and colours of the design space (origin bottom-left, y up).

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Zero is not checked for: with IEEE floats the result is infinite or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    // Distance from the origin.
    float length() const { return std::hypot(x, y); }
    // Distance to another point.
    float distance(Vec2 o) const { return (*this - o).length(); }
};

// Negative values are kept as given; Rect::empty() counts them as empty.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// Axis-aligned rectangle: origin is the lower-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    // Rect(2, 3, 4, 5) has maxX 6, maxY 8, midX 4 and midY 5.5.
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    constexpr bool empty() const { return size.width <= 0.0f || size.height <= 0.0f; }

    // Edges count as inside, as the game's hit tests expect.
    constexpr bool containsPoint(Vec2 p) const {
        // A zero-sized rectangle still contains its origin although empty() is true; with a
        // negative width or height no point is inside.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Touching edges count as intersecting.
    constexpr bool intersectsRect(const Rect& r) const {
        // Two rectangles are apart only when one ends strictly before the other starts: for x
        // ranges 0 to 10 and 10 to 15 the test 10 < 10 is false, so they meet.
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

// Starts with every channel zero, alpha included, whereas Color3B starts white.
struct Color4B {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4F&) const = default;
};

}  // namespace engine
