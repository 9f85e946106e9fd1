// What every drawing target shares: where a drawing lands and what it may touch, the clips'
// bookkeeping, and the recording. The targets (cairo/, webgl/) only put the pixels there.

#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/services/Log.hpp"

namespace engine {

namespace {

std::uint64_t mixKey(std::uint64_t key, std::uint32_t v) {
    std::uint64_t z = key ^ (v + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

Renderer::Renderer(int width, int height) : target_(Texture2D::createTransparent(width, height)) { attach(); }

Renderer::Renderer(Texture2D* target) : target_(target) { attach(); }

Renderer::Renderer(int width, int height, DrawRecorder& recorder)
    : width_(std::max(0, width)), height_(std::max(0, height)), recorder_(&recorder) {}

void Renderer::attach() {
    if (!target_) {
        logError("render", "cannot allocate a render target");
        return;
    }
    width_ = target_->getPixelsWide();
    height_ = target_->getPixelsHigh();
    attachTarget();
}

// A transform that squashes everything to a line or a point (scale 0), or is not finite, draws
// nothing.
bool Renderer::drawable(const AffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    return std::isfinite(det) && std::isfinite(t.tx) && std::isfinite(t.ty) && std::fabs(det) > 1e-9f;
}

bool Renderer::place(DrawOp& op, float margin) {
    const Rect box = op.m.applyToRect(Rect(-margin, -margin, op.width + 2 * margin, op.height + 2 * margin));
    // One pixel more for pixman's fixed-point rounding at the edges.
    op.clip = currentClip();
    op.clipKey = clipKeys_.empty() ? 0 : clipKeys_.back();
    op.bounds = PixelRect::covering(box).grown(1).intersection(op.clip);
    if (op.bounds.empty()) return false;
    if (recorder_) {
        op.node = drawingNode_;
        recorder_->record(op);
        return false;
    }
    if (!restricted_) return true;
    for (const PixelRect& r : region_)
        if (r.intersects(op.bounds)) return true;
    return false;
}

bool Renderer::placePicture(Texture2D* texture, const AffineTransform& nodeToTarget, Size contentSize,
                            std::uint8_t opacity, Color3B tint, BlendFunc blend, bool flipX, bool flipY, DrawOp& op,
                            Placement& placement) {
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    if (tw <= 0 || th <= 0 || contentSize.width <= 0 || contentSize.height <= 0) return false;
    // Texture pixels (x right, y down from the top row) → the node's y-up content rectangle.
    const float sx = contentSize.width / tw, sy = contentSize.height / th;
    const AffineTransform texToNode{flipX ? -sx : sx, 0, 0, flipY ? sy : -sy, flipX ? contentSize.width : 0.0f,
                                    flipY ? 0.0f : contentSize.height};
    AffineTransform m = nodeToTarget * texToNode;
    if (!drawable(m)) return false;

    // Three shapes of placement, each on the targets' fastest path for it:
    //  - at its own size, unturned: placed on whole pixels, an exact copy (a sub-pixel offset
    //    would only blur it, and costs five times as much — an eraser stroke is a thousand of these);
    //  - scaled but unturned: a box filled with the bilinear picture, edges clamped like a GPU's;
    //  - turned or skewed: painted with nothing beyond the picture's edge, which bilinear
    //    filtering turns into a one-pixel soft edge (a filled polygon costs four times as much).
    constexpr float kEps = 1e-4f;
    placement.axisAligned = std::fabs(m.b) < kEps && std::fabs(m.c) < kEps;
    placement.ownSize = placement.axisAligned && std::fabs(std::fabs(m.a) - 1.0f) < kEps &&
                        std::fabs(std::fabs(m.d) - 1.0f) < kEps;
    if (placement.ownSize)
        m = {m.a > 0 ? 1.0f : -1.0f, 0, 0, m.d > 0 ? 1.0f : -1.0f, std::round(m.tx), std::round(m.ty)};
    else if (placement.axisAligned)
        m.b = m.c = 0;

    op = DrawOp{};
    op.texture = texture;
    op.textureId = texture->id();
    op.textureVersion = texture->version();
    op.m = m;
    op.width = tw;
    op.height = th;
    op.opacity = opacity;
    op.color = tint;
    op.blend = blend;
    // A turned picture's soft edge reaches a texel beyond it.
    if (!place(op, placement.axisAligned ? 0.0f : 1.0f)) return false;
    if (!texture->isDecoded()) {
        texture->load();
        // A picture that did not decode is the placeholder now, of another size: place that.
        if (texture->getPixelsWide() != static_cast<int>(tw) || texture->getPixelsHigh() != static_cast<int>(th))
            return placePicture(texture, nodeToTarget, contentSize, opacity, tint, blend, flipX, flipY, op, placement);
    }
    return true;
}

bool Renderer::placeFill(const AffineTransform& nodeToTarget, const Rect& rect, Color3B color, std::uint8_t opacity,
                         BlendFunc blend, DrawOp& op) {
    if (opacity == 0 || rect.empty() || !drawable(nodeToTarget)) return false;
    op = DrawOp{};
    op.kind = DrawOp::Kind::Fill;
    op.m = nodeToTarget * AffineTransform{1, 0, 0, 1, rect.origin.x, rect.origin.y};
    op.width = rect.size.width;
    op.height = rect.size.height;
    op.opacity = opacity;
    op.color = color;
    op.blend = blend;
    return place(op, 0.0f);
}

void Renderer::pushClipBox(const AffineTransform& nodeToTarget, const Rect& rect) {
    const bool degenerate = rect.empty() || !drawable(nodeToTarget);
    const PixelRect box = degenerate ? PixelRect{} : PixelRect::covering(nodeToTarget.applyToRect(rect));
    // The exact clip, not only its box: a clip edge moving within a pixel changes that pixel.
    std::uint64_t key = clipKeys_.empty() ? 0x9E3779B97F4A7C15ull : clipKeys_.back();
    for (float v : {nodeToTarget.a, nodeToTarget.b, nodeToTarget.c, nodeToTarget.d, nodeToTarget.tx, nodeToTarget.ty,
                    rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        key = mixKey(key, bits);
    }
    clips_.push_back(box.intersection(currentClip()));
    clipKeys_.push_back(key);
    ++clipDepth_;
}

bool Renderer::popClipBox() {
    if (clipDepth_ == 0) return false;
    --clipDepth_;
    if (!clips_.empty()) clips_.pop_back();
    if (!clipKeys_.empty()) clipKeys_.pop_back();
    return true;
}

AffineTransform Renderer::bottomLeftOrigin() const { return {1, 0, 0, -1, 0, static_cast<float>(height_)}; }

AffineTransform Renderer::designToTarget(Size designSize) const {
    if (designSize.width <= 0 || designSize.height <= 0) return bottomLeftOrigin();
    const float sx = static_cast<float>(width_) / designSize.width;
    const float sy = static_cast<float>(height_) / designSize.height;
    return {sx, 0, 0, -sy, 0, static_cast<float>(height_)};
}

}  // namespace engine
