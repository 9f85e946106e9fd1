#pragma once
// A render target on the CPU: a texture's pixels painted through cairo (pixman underneath).
//
// Coordinates: every drawing call takes a transform from the drawn thing's own space to the
// target's pixels, y down, origin at the top-left corner — the space cairo works in. Scene
// drawing starts from bottomLeftOrigin() or designToTarget(), which turn the engine's y-up space
// into it once; nodes only ever multiply on top of that.
//
// Blend functions (GL numbers, see BlendFunc) map onto cairo operators on premultiplied pixels:
//   (ONE | SRC_ALPHA, ONE_MINUS_SRC_ALPHA) → OVER   normal source-over
//   (ONE | SRC_ALPHA, ONE)                 → ADD    additive light (particles)
//   (ZERO, ONE_MINUS_SRC_ALPHA)            → DEST_OUT the eraser: dst × (1 − src alpha), no colour
// Anything else draws as normal source-over.

#include <cstdint>

#include "engine/base/Ref.hpp"
#include "engine/math/AffineTransform.hpp"
#include "engine/math/Geometry.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/scene/Sprite.hpp"  // BlendFunc

struct _cairo;

namespace engine {

class Renderer {
public:
    // A target of its own: width × height transparent pixels.
    Renderer(int width, int height);
    // Draws into the texture's own pixels (a render texture): whoever shows the texture sees
    // every drawing as soon as the call returns.
    explicit Renderer(Texture2D* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The texture drawn into (never null unless allocation failed).
    Texture2D* target() const { return target_.get(); }

    // ------------------------------------------------------------- base transforms
    // y-up space with its origin at the target's bottom-left corner, one unit per pixel:
    // point (x, y) lands on pixel (x, y) counted from the bottom-left.
    AffineTransform bottomLeftOrigin() const;
    // The design space (y up, origin bottom-left) stretched over the whole target.
    AffineTransform designToTarget(Size designSize) const;

    // --------------------------------------------------------------------- drawing
    // Sets every pixel (ignoring clips) to the colour, straight alpha 0..1.
    void clear(Color4F color);
    void clear() { clear(Color4F{0, 0, 0, 0}); }

    // Draws the picture stretched over the rectangle (0, 0, contentSize) of a y-up space that
    // nodeToTarget maps onto the target, with bilinear filtering. opacity multiplies alpha (255 =
    // as is, 0 = nothing drawn); tint multiplies the colour channels (white = as is); flips mirror
    // the picture inside its rectangle. A degenerate transform (scale 0) draws nothing.
    // A picture that lands at its own size and unturned is placed on whole pixels (an exact copy
    // rather than a half-pixel blur); a scaled one keeps solid edges; a turned or skewed one gets
    // a one-pixel soft edge.
    void drawTexture(Texture2D* texture, const AffineTransform& nodeToTarget, Size contentSize,
                     std::uint8_t opacity = 255, Color3B tint = {}, BlendFunc blend = kBlendNormal,
                     bool flipX = false, bool flipY = false);

    // Fills a rectangle of a y-up space (colour layers), straight colour with the opacity as alpha.
    void fillRect(const AffineTransform& nodeToTarget, const Rect& rect, Color3B color,
                  std::uint8_t opacity, BlendFunc blend = kBlendNormal);

    // Restricts drawing to the rectangle (intersected with any clip already pushed) until the
    // matching popClip. Pushes and pops must pair up.
    void pushClip(const AffineTransform& nodeToTarget, const Rect& rect);
    void popClip();
    int clipDepth() const { return clipDepth_; }

    // Makes the pixels complete for readers outside cairo (PNG writing, tests). Drawing is
    // immediate, so this only settles cairo's bookkeeping; it never loses a drawing.
    void flush();

    // Premultiplied ARGB of pixel (x, y) counted from the bottom-left corner; 0 outside.
    std::uint32_t pixelAt(int x, int y);

    // Draw calls that reached cairo since construction (skipped ones — off target, invisible,
    // degenerate — are not counted).
    std::uint64_t drawCalls() const { return drawCalls_; }

private:
    void attach();
    bool ensureUsable();
    void markDrawn();
    void eraseAtOwnSize(const Texture2D& dot, const AffineTransform& m);

    Ptr<Texture2D> target_;
    _cairo* cr_ = nullptr;
    int width_ = 0, height_ = 0;
    int clipDepth_ = 0;
    std::uint64_t drawCalls_ = 0;
};

// Blend function → cairo operator number, as the table above describes (exposed for tests).
int cairoOperatorFor(BlendFunc blend);

}  // namespace engine
