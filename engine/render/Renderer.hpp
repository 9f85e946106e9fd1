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
//
// Recording: a renderer made with a DrawRecorder draws nothing and owns no pixels; each drawing
// call that would reach the target hands the recorder what it would draw (a DrawOp), and which
// pixels it may touch. The frame renderer compares the recordings of two frames to find what
// changed (see FrameRenderer).

#include <cstdint>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/AffineTransform.hpp"
#include "engine/math/Geometry.hpp"
#include "engine/math/PixelRect.hpp"
#include "engine/render/BlendFunc.hpp"
#include "engine/render/Texture2D.hpp"

struct _cairo;

namespace engine {

class Node;

// One drawing call as the target would receive it: everything that decides its pixels.
struct DrawOp {
    enum class Kind : std::uint8_t { Picture, Fill };
    Kind kind = Kind::Picture;
    const Node* node = nullptr;           // the node whose drawing made it
    const Texture2D* texture = nullptr;   // pictures
    std::uint64_t textureId = 0;
    std::uint64_t textureVersion = 0;
    AffineTransform m;                    // picture pixels (or the filled rectangle) → target pixels
    float width = 0, height = 0;          // the picture's pixel size, or the rectangle's
    std::uint8_t opacity = 255;
    Color3B color;                        // the tint of a picture, the colour of a fill
    BlendFunc blend;
    PixelRect clip;                       // the box of the clip in force (the target while none is)
    std::uint64_t clipKey = 0;            // tells the exact clips in force apart (0: none)
    PixelRect bounds;                     // every target pixel it may touch

    // Whether the two draw alike, pixels of the picture aside (bounds follow from the rest).
    bool drawsLike(const DrawOp& o) const {
        return kind == o.kind && textureId == o.textureId && m == o.m && width == o.width && height == o.height &&
               opacity == o.opacity && color == o.color && blend == o.blend && clip == o.clip &&
               clipKey == o.clipKey;
    }
};

class DrawRecorder {
public:
    virtual ~DrawRecorder() = default;
    virtual void record(const DrawOp& op) = 0;
};

class Renderer {
public:
    // A target of its own: width × height transparent pixels.
    Renderer(int width, int height);
    // Records instead of drawing, for a target of width × height pixels (see the top).
    Renderer(int width, int height, DrawRecorder& recorder);
    // Draws into the texture's own pixels (a render texture): whoever shows the texture sees
    // every drawing as soon as the call returns.
    explicit Renderer(Texture2D* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRecording() const { return recorder_ != nullptr; }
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

    // ------------------------------------------------------------ partial redraws
    // Limits every drawing to these rectangles of target pixels (drawing calls that miss them
    // all are skipped) until unrestrict(); clips pushed meanwhile intersect with them.
    void restrictTo(const std::vector<PixelRect>& region);
    void unrestrict();
    // Sets the pixels of the rectangle to the colour (straight alpha 0..1), whatever the clips.
    void clearRect(const PixelRect& rect, Color4F color);
    // With copies on, a picture that has a prescaled copy for its placement (see prepareCopies)
    // is composited from it instead of being resampled: the same pixels for a fraction of the
    // cost. Off unless asked for.
    void setPrescaledCopies(bool on) { prescale_ = on; }
    // Makes sure each of these picture draws has its prescaled copy (as memory allows) and lets
    // go of every other copy. Called before a frame with the draws of big pictures that stay
    // where they were (a background); nothing made or dropped while drawing, so what
    // drawsAlikeWhenClipped says holds for the whole frame.
    void prepareCopies(const std::vector<const DrawOp*>& draws);
    // Whether a picture draw is worth a prescaled copy: resampled (not at its own size on whole
    // pixels), big, and drawn untinted source-over (the draws a copy reproduces exactly).
    bool worthACopy(const DrawOp& op) const;
    // Whether the op paints every pixel of the rectangle with opaque colours of its own, so that
    // whatever was under it does not matter (decodes its picture to find out).
    static bool coversOpaquely(const DrawOp& op, const PixelRect& rect);
    // Whether drawing the op clipped to part of it gives exactly the pixels of drawing it whole
    // there: true for fills, pictures at their own size on whole pixels and pictures drawn from
    // a prescaled copy. A resampled picture does not: cairo fits its sampling to the area drawn,
    // which moves samples by a fraction of a unit (a partial redraw then draws it whole).
    bool drawsAlikeWhenClipped(const DrawOp& op) const;
    // Nodes tell the renderer whose drawing calls come next (for recordings).
    void setDrawingNode(const Node* node) { drawingNode_ = node; }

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
    // The drawing target's own part of attaching to target_ (its size known).
    void attachTarget();
    bool ensureUsable();
    void markDrawn(const PixelRect& where);
    void eraseAtOwnSize(const Texture2D& dot, const AffineTransform& m);
    // Records the op (with its bounds) when recording; false when it touches nothing that is
    // drawn (off the target, outside the clips or the restricted region).
    bool place(DrawOp& op, float margin);
    // How a picture lands: unturned, and at its own size on whole pixels.
    struct Placement {
        bool axisAligned = false, ownSize = false;
    };
    // Works out the op of a picture or a fill and places it (see place); false when there is
    // nothing to draw. A waiting picture is decoded here, and one that turns out to be the
    // placeholder is placed at the placeholder's size.
    bool placePicture(Texture2D* texture, const AffineTransform& nodeToTarget, Size contentSize, std::uint8_t opacity,
                      Color3B tint, BlendFunc blend, bool flipX, bool flipY, DrawOp& op, Placement& placement);
    bool placeFill(const AffineTransform& nodeToTarget, const Rect& rect, Color3B color, std::uint8_t opacity,
                   BlendFunc blend, DrawOp& op);
    // The clips' boxes and keys; popClipBox is false when no clip was pushed.
    void pushClipBox(const AffineTransform& nodeToTarget, const Rect& rect);
    bool popClipBox();
    static bool drawable(const AffineTransform& t);
    PixelRect currentClip() const { return clips_.empty() ? PixelRect{0, 0, width_, height_} : clips_.back(); }
    bool drawFromCopy(Texture2D& texture, const AffineTransform& m, std::uint8_t opacity, BlendFunc blend);

    Ptr<Texture2D> target_;
    _cairo* cr_ = nullptr;
    int width_ = 0, height_ = 0;
    int clipDepth_ = 0;
    std::uint64_t drawCalls_ = 0;
    DrawRecorder* recorder_ = nullptr;
    const Node* drawingNode_ = nullptr;
    std::vector<PixelRect> clips_;   // boxes of the clips pushed, each within the one before
    std::vector<std::uint64_t> clipKeys_;
    std::vector<PixelRect> region_;  // restrictTo's rectangles; empty: the whole target
    bool restricted_ = false;
    bool prescale_ = false;
};

// Blend function → cairo operator number, as the table above describes (exposed for tests).
int cairoOperatorFor(BlendFunc blend);

}  // namespace engine
