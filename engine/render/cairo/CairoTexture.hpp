#pragma once
// Engine-internal: the cairo view of a texture, cached in the texture's backend slot.

#include <cairo.h>

#include "engine/math/AffineTransform.hpp"
#include "engine/math/PixelRect.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {

struct CairoTexture {
    cairo_surface_t* surface = nullptr;  // over the texture's own pixels (no copy)
    cairo_pattern_t* pattern = nullptr;  // bilinear, no repeat
    std::uint64_t version = 0;
    // Whether every pixel is white at some alpha (r = g = b = a): such pictures are tinted
    // exactly by using them as a mask under the tint colour.
    bool whiteKnown = false, white = false;
    std::uint64_t whiteVersion = 0;
    // The last tinted copy asked for.
    cairo_surface_t* tinted = nullptr;
    cairo_pattern_t* tintedPattern = nullptr;
    std::vector<std::uint32_t> tintedPixels;
    Color3B tint;
    std::uint64_t tintedVersion = 0;
    // Whether every pixel is fully opaque.
    bool opaqueKnown = false, opaque = false;
    std::uint64_t opaqueVersion = 0;
    // The picture resampled (and faded) once under one placement onto transparent pixels, in the
    // target's own pixel coordinates; it lies in `prescaledAt`. Drawn under the same matrix and
    // fade at the same version, it gives the same pixels as resampling again, copied (see
    // Renderer::prepareCopies).
    cairo_surface_t* prescaled = nullptr;
    AffineTransform prescaledMatrix;
    PixelRect prescaledAt;
    std::uint64_t prescaledVersion = 0;
    std::uint8_t prescaledOpacity = 255;  // the fade it was drawn with
};

// The cached cairo view of the texture (created on first use); null when cairo refuses.
CairoTexture* cairoTextureOf(Texture2D& texture);
// True when every pixel of the texture is white at some alpha.
bool isWhiteTexture(Texture2D& texture);
// True when every pixel of the texture is fully opaque.
bool isOpaqueTexture(Texture2D& texture);
// A pattern of the texture with colour channels multiplied by the tint.
cairo_pattern_t* tintedPatternOf(Texture2D& texture, Color3B tint);

}  // namespace engine
