#pragma once
// How a picture combines with what is below it: sprites, particles and the renderer share it.

namespace engine {

// GL blend factors, kept as their GL numbers because particle definitions name them so.
struct BlendFunc {
    static constexpr unsigned kZero = 0, kOne = 1, kSrcAlpha = 770, kOneMinusSrcAlpha = 771,
                              kDstAlpha = 772, kOneMinusDstAlpha = 773;
    unsigned src = kOne;
    unsigned dst = kOneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
};
inline constexpr BlendFunc kBlendNormal{BlendFunc::kOne, BlendFunc::kOneMinusSrcAlpha};
inline constexpr BlendFunc kBlendAdditive{BlendFunc::kSrcAlpha, BlendFunc::kOne};
// Multiplies what is there by (1 − source alpha) and adds no colour.
inline constexpr BlendFunc kBlendEraser{BlendFunc::kZero, BlendFunc::kOneMinusSrcAlpha};

}  // namespace engine
