/*
 * Draws pictures, fills, clips and erasures onto a texture's pixels through cairo. Each texture
 * carries a CairoTexture in its backend slot, holding a surface laid directly over its pixels plus
 * derived data (tinted version, white and opaque flags, prescaled copy), each stamped with the
 * texture version it was made from. A draw checks the context, places the operation, picks the
 * cheapest route that gives the right pixels, and ends in markDrawn(), which raises the target's
 * version so that stale derived data is noticed. prepareCopies() has to run before the draws that
 * are to profit from prescaled copies. Clips and the redraw region are nested cairo saves, so they
 * must be undone in reverse order.
 */
#include "engine/render/Renderer.hpp"

#include <cairo.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/render/cairo/CairoTexture.hpp"
#include "engine/services/Log.hpp"

namespace engine {
namespace {

// Prescaled copies of all pictures (see Renderer::prepareCopies), kept under kPrescaledBudget bytes.
std::vector<CairoTexture*> gWithCopies;
// Sum of surfaceBytes() over the copies in gWithCopies; prepareCopies() adds to it and
// dropPrescaled() subtracts, so a copy must not be freed any other way.
std::size_t gPrescaledBytes = 0;
// 33,554,432 bytes: four copies of 1920 × 1080 pixels (8,294,400 bytes each) fit, a fifth does
// not.
constexpr std::size_t kPrescaledBudget = std::size_t{32} << 20;
// Smaller pictures resample fast enough; a copy would only cost memory.
constexpr std::int64_t kPrescaleMinPixels = 128 * 128;

std::size_t surfaceBytes(cairo_surface_t* s) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(s)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(s));
}

// Also takes the entry out of gWithCopies, which holds plain pointers; it has to run before a
// CairoTexture is deleted, or the list would point at freed memory.
void dropPrescaled(CairoTexture& ct) {
    if (!ct.prescaled) return;
    gPrescaledBytes -= surfaceBytes(ct.prescaled);
    cairo_surface_destroy(ct.prescaled);
    ct.prescaled = nullptr;
    gWithCopies.erase(std::remove(gWithCopies.begin(), gWithCopies.end(), &ct), gWithCopies.end());
}

// Whether the matrix puts picture pixels on whole target pixels, one for one (an exact copy).
bool onWholePixels(const AffineTransform& m) {
    // The comparisons are exact on purpose: a shift of 10.5 fails because it rounds to 11, and
    // needs resampling. Flips, with a or d at -1, still pass.
    return m.b == 0 && m.c == 0 && std::fabs(m.a) == 1 && std::fabs(m.d) == 1 && m.tx == std::round(m.tx) &&
           m.ty == std::round(m.ty);
}

// Where a copy of the whole picture under m lies on a target of w × h pixels.
PixelRect copyArea(const AffineTransform& m, float tw, float th, int w, int h) {
    // A turned picture is drawn with soft edges that reach past its box, hence one picture pixel
    // of margin before the transform. The result then grows by one target pixel for rounding: an
    // upright 100 × 50 picture doubled at (10, 10) spans 10 to 210 across, and 9 to 211 after
    // growing.
    const bool axisAligned = m.b == 0 && m.c == 0;
    const float margin = axisAligned ? 0.0f : 1.0f;
    return PixelRect::covering(m.applyToRect(Rect(-margin, -margin, tw + 2 * margin, th + 2 * margin)))
        .grown(1)
        .intersection({0, 0, w, h});
}

// The destroy function handed to setBackendData(). The struct is deleted last because the tinted
// surface reads from its tintedPixels.
void destroyCairoTexture(void* p) {
    auto* ct = static_cast<CairoTexture*>(p);
    dropPrescaled(*ct);
    if (ct->tintedPattern) cairo_pattern_destroy(ct->tintedPattern);
    if (ct->tinted) cairo_surface_destroy(ct->tinted);
    if (ct->pattern) cairo_pattern_destroy(ct->pattern);
    if (ct->surface) cairo_surface_destroy(ct->surface);
    delete ct;
}

// The surface borrows the pixels without copying them, so the vector behind them must neither be
// resized nor freed while the surface lives.
cairo_surface_t* surfaceOver(std::uint32_t* pixels, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                             CAIRO_FORMAT_ARGB32, w, h, w * 4);
    // On failure cairo returns a surface in an error state, not null, and that object still has to
    // be destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

// The pattern takes its own reference to the surface, and the caller keeps the one it had.
cairo_pattern_t* bilinearPattern(cairo_surface_t* s) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    return p;
}

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Refuses transforms cairo would reject (or pixman could not represent): a collapsed or
// non-finite matrix draws nothing instead of putting the context into an error state.
}  // namespace

// ------------------------------------------------------------------ cached cairo views

CairoTexture* cairoTextureOf(Texture2D& texture) {
    // Returns the texture's cached view, building it on first use. Null means cairo refused the
    // surface.
    if (auto* ct = static_cast<CairoTexture*>(texture.backendData())) {
        if (ct->version != texture.version()) {
            // The pixels are written behind cairo's back, so it must be told to drop whatever it
            // derived from the old ones.
            cairo_surface_mark_dirty(ct->surface);
            ct->version = texture.version();
        }
        return ct;
    }
    cairo_surface_t* s = surfaceOver(texture.mutablePixels().data(), texture.getPixelsWide(),
                                     texture.getPixelsHigh());
    if (!s) return nullptr;
    auto* ct = new CairoTexture;
    ct->surface = s;
    ct->pattern = bilinearPattern(s);
    ct->version = texture.version();
    // From here the texture owns the view and frees it when it is destroyed or its slot is
    // replaced.
    texture.setBackendData(ct, destroyCairoTexture);
    return ct;
}

bool isWhiteTexture(Texture2D& texture) {
    CairoTexture* ct = cairoTextureOf(texture);
    if (!ct) return false;
    if (!ct->whiteKnown || ct->whiteVersion != texture.version()) {
        // In premultiplied pixels, white at any transparency has all channels equal to alpha:
        // 0x80808080 and 0x00000000 pass, 0xFF808080 is an opaque grey and fails. The answer is
        // kept until the version changes, as the scan visits up to every pixel.
        ct->white = std::all_of(texture.pixels().begin(), texture.pixels().end(), [](std::uint32_t v) {
            const std::uint32_t a = v >> 24;
            return ((v >> 16) & 0xFF) == a && ((v >> 8) & 0xFF) == a && (v & 0xFF) == a;
        });
        ct->whiteKnown = true;
        ct->whiteVersion = texture.version();
    }
    return ct->white;
}

bool isOpaqueTexture(Texture2D& texture) {
    CairoTexture* ct = cairoTextureOf(texture);
    if (!ct) return false;
    // Scanned again only after a version change, since coversOpaquely() may ask about the same
    // picture repeatedly.
    if (!ct->opaqueKnown || ct->opaqueVersion != texture.version()) {
        ct->opaque = std::all_of(texture.pixels().begin(), texture.pixels().end(),
                                 [](std::uint32_t v) { return (v >> 24) == 0xFF; });
        ct->opaqueKnown = true;
        ct->opaqueVersion = texture.version();
    }
    return ct->opaque;
}

cairo_pattern_t* tintedPatternOf(Texture2D& texture, Color3B tint) {
    CairoTexture* ct = cairoTextureOf(texture);
    if (!ct) return nullptr;
    // There is one slot, for the latest tint. Drawing a picture in two alternating tints rebuilds
    // the tinted pixels at each switch.
    if (ct->tinted && ct->tint == tint && ct->tintedVersion == texture.version()) return ct->tintedPattern;
    // The old surface points into tintedPixels, so it goes before the resize below, which may move
    // that memory.
    if (ct->tintedPattern) cairo_pattern_destroy(ct->tintedPattern);
    if (ct->tinted) cairo_surface_destroy(ct->tinted);
    ct->tintedPattern = nullptr;
    ct->tinted = nullptr;
    const std::vector<std::uint32_t>& src = texture.pixels();
    ct->tintedPixels.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        const std::uint32_t v = src[i];
        // Scales the premultiplied channel and rounds down: 200 under a tint of 128 becomes 25600
        // / 255 = 100. Alpha is left alone, and as no channel grows, none can exceed it.
        const std::uint32_t r = ((v >> 16) & 0xFF) * tint.r / 255;
        const std::uint32_t g = ((v >> 8) & 0xFF) * tint.g / 255;
        const std::uint32_t b = (v & 0xFF) * tint.b / 255;
        ct->tintedPixels[i] = (v & 0xFF000000u) | (r << 16) | (g << 8) | b;
    }
    ct->tinted = surfaceOver(ct->tintedPixels.data(), texture.getPixelsWide(), texture.getPixelsHigh());
    if (!ct->tinted) return nullptr;
    ct->tintedPattern = bilinearPattern(ct->tinted);
    ct->tint = tint;
    ct->tintedVersion = texture.version();
    return ct->tintedPattern;
}

int cairoOperatorFor(BlendFunc blend) {
    // Pixels are already multiplied by their alpha, so a source factor of kSrcAlpha is treated
    // like kOne; applying alpha again would darken soft edges.
    const bool srcOne = blend.src == BlendFunc::kOne || blend.src == BlendFunc::kSrcAlpha;
    if (blend.src == BlendFunc::kZero && blend.dst == BlendFunc::kOneMinusSrcAlpha) return CAIRO_OPERATOR_DEST_OUT;
    if (srcOne && blend.dst == BlendFunc::kOne) return CAIRO_OPERATOR_ADD;
    // Any pair of factors not matched above is drawn as plain source-over.
    return CAIRO_OPERATOR_OVER;
}

// ----------------------------------------------------------------------- Renderer

void Renderer::attachTarget() {
    CairoTexture* ct = cairoTextureOf(*target_);
    if (!ct) {
        logError("render", "cairo refused a render target of " + std::to_string(width_) + " x " +
                               std::to_string(height_));
        return;
    }
    // The context keeps its own reference to the surface, but the pixels under it still belong to
    // the target texture.
    cr_ = cairo_create(ct->surface);
}

Renderer::~Renderer() {
    if (cr_) {
        cairo_surface_flush(cairo_get_target(cr_));
        cairo_destroy(cr_);
    }
}

// The drawing methods ask this first, because a cairo error is sticky: once a context has failed,
// later drawing calls on it do nothing.
bool Renderer::ensureUsable() {
    if (!cr_) return false;
    if (cairo_status(cr_) == CAIRO_STATUS_SUCCESS) return true;
    // Should never happen (inputs are checked), but a context in error would silently stop
    // drawing for good: report it once and start a fresh one.
    logError("render", std::string("drawing context failed: ") + cairo_status_to_string(cairo_status(cr_)));
    cairo_surface_t* s = cairo_get_target(cr_);
    cairo_surface_reference(s);
    cairo_destroy(cr_);
    cr_ = cairo_create(s);
    cairo_surface_destroy(s);
    clipDepth_ = 0;
    clips_.clear();
    clipKeys_.clear();
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return false;
    if (restricted_) {
        // A partial redraw must stay inside its region, or it would draw over what it did not clear.
        cairo_save(cr_);
        cairo_new_path(cr_);
        for (const PixelRect& r : region_) cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
        cairo_clip(cr_);
    }
    return true;
}

// Takes the rectangle in target pixels from the top-left corner. Without this call, views of the
// target and whoever follows its changes would go on using old pixels.
void Renderer::markDrawn(const PixelRect& where) {
    ++drawCalls_;
    target_->pixelsChanged(where);
}

void Renderer::clear(Color4F color) {
    if (!ensureUsable()) return;
    cairo_save(cr_);
    // Clearing covers the whole target even under a clip or a restriction; the surrounding save
    // and restore bring the clip back afterwards.
    cairo_reset_clip(cr_);
    // SOURCE replaces what is there, alpha included. With source-over, clearing to a transparent
    // colour would change nothing.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
                          std::clamp(color.b, 0.0f, 1.0f), std::clamp(color.a, 0.0f, 1.0f));
    cairo_paint(cr_);
    cairo_restore(cr_);
    markDrawn({0, 0, width_, height_});
}

void Renderer::clearRect(const PixelRect& rect, Color4F color) {
    const PixelRect r = rect.intersection({0, 0, width_, height_});
    // Does nothing while a recorder is set or when the rectangle lies wholly outside the target.
    if (recorder_ || r.empty() || !ensureUsable()) return;
    cairo_save(cr_);
    cairo_reset_clip(cr_);
    // Draws leave their matrix in the context, and the rectangle is in target pixels, so the
    // leftover has to be neutralised.
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
                          std::clamp(color.b, 0.0f, 1.0f), std::clamp(color.a, 0.0f, 1.0f));
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_fill(cr_);
    cairo_restore(cr_);
    markDrawn(r);
}

// Limits later drawing to the given target rectangles until unrestrict(). The region is also kept
// in region_, so that a fresh context can be clipped the same way.
void Renderer::restrictTo(const std::vector<PixelRect>& region) {
    if (recorder_) return;
    // Removes the previous restriction, and any clips still open on top of it, so that
    // restrictions replace each other and do not nest.
    unrestrict();
    if (!ensureUsable()) return;
    region_.clear();
    const PixelRect whole{0, 0, width_, height_};
    // Parts outside the target are cut off. If no rectangle survives, the path below is empty and
    // the clip lets nothing through.
    for (const PixelRect& r : region)
        if (PixelRect c = r.intersection(whole); !c.empty()) region_.push_back(c);
    restricted_ = true;
    // Paired with the restore in unrestrict().
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    for (const PixelRect& r : region_) cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_clip(cr_);
}

void Renderer::unrestrict() {
    if (!restricted_) return;
    while (clipDepth_ > 0) popClip();
    restricted_ = false;
    region_.clear();
    // The clips pushed after restrictTo() have each restored their own save by now, so this
    // restore undoes the restriction itself.
    if (cr_) cairo_restore(cr_);
}

// Whether the operation certainly hides all that lies under rect. A false answer only means it
// could not be shown, so each doubtful case returns false.
bool Renderer::coversOpaquely(const DrawOp& op, const PixelRect& rect) {
    if (op.kind != DrawOp::Kind::Picture || !op.texture || op.opacity != 255 || !(op.color == Color3B{}) ||
        cairoOperatorFor(op.blend) != CAIRO_OPERATOR_OVER || !op.clip.contains(rect))
        return false;
    // Only an unturned picture fills its box with whole pixels inside.
    constexpr float kEps = 1e-4f;
    if (std::fabs(op.m.b) >= kEps || std::fabs(op.m.c) >= kEps) return false;
    const Rect box = op.m.applyToRect(Rect(0, 0, op.width, op.height));
    // The rectangle must lie wholly inside the box: a picture spanning 10.5 to 110.5 covers 11 to
    // 110 but not 10 to 50, because pixel 10 is only half covered.
    if (box.minX() > static_cast<float>(rect.x) || box.minY() > static_cast<float>(rect.y) ||
        box.maxX() < static_cast<float>(rect.right()) || box.maxY() < static_cast<float>(rect.bottom()))
        return false;
    // The cast is needed because asking about opacity may build the cached view. The version is
    // compared first, as the operation may describe pixels that have changed since.
    auto* texture = const_cast<Texture2D*>(op.texture);
    return texture->version() == op.textureVersion && isOpaqueTexture(*texture);
}

void Renderer::drawTexture(Texture2D* texture, const AffineTransform& nodeToTarget, Size contentSize,
                           std::uint8_t opacity, Color3B tint, BlendFunc blend, bool flipX, bool flipY) {
    // A target cannot be drawn onto itself, as its pixels would be read while they are being
    // overwritten.
    if (!texture || opacity == 0 || (target_ && texture == target_.get())) return;
    if (!recorder_ && !ensureUsable()) return;
    DrawOp op;
    Placement placement;
    if (!placePicture(texture, nodeToTarget, contentSize, opacity, tint, blend, flipX, flipY, op, placement)) return;
    AffineTransform m = op.m;
    const float tw = op.width, th = op.height;
    const bool axisAligned = placement.axisAligned, ownSize = placement.ownSize;
    CairoTexture* ct = cairoTextureOf(*texture);
    if (!ct) return;

    // eraseAtOwnSize() writes straight into memory, past cairo's clip, and knows neither opacity
    // nor tint. An open clip or restriction therefore has to take the cairo route.
    if (ownSize && blend == kBlendEraser && opacity == 255 && tint == Color3B{} && clipDepth_ == 0 && !restricted_) {
        eraseAtOwnSize(*texture, m);
        markDrawn(op.bounds);
        return;
    }
    const bool tinted = !(tint == Color3B{});
    if (prescale_ && !ownSize && !tinted && drawFromCopy(*texture, m, opacity, blend)) {
        markDrawn(op.bounds);
        return;
    }
    const cairo_matrix_t cm = toCairo(m);
    cairo_set_matrix(cr_, &cm);
    cairo_set_operator(cr_, static_cast<cairo_operator_t>(cairoOperatorFor(blend)));

    // A white picture can serve as a mask for the tint colour, which saves building a tinted
    // version of its pixels.
    const bool maskByWhite = tinted && isWhiteTexture(*texture);
    cairo_pattern_t* pattern = ct->pattern;
    if (tinted && !maskByWhite) pattern = tintedPatternOf(*texture, tint);
    if (!pattern) return;
    // Set at each draw because the pattern is shared between draws. PAD repeats the border pixels
    // so that an upright picture keeps full edges when scaled, while NONE blends the edges of a
    // turned picture into transparency.
    cairo_pattern_set_extend(pattern, axisAligned ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);

    if (axisAligned) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, 0, 0, tw, th);
    }
    if (maskByWhite) {
        // colour × picture alpha is exactly the tinted white picture.
        if (axisAligned) {
            // cairo_mask ignores the path and PAD makes the pattern endless, so only the clip
            // keeps the colour inside the picture's box.
            cairo_save(cr_);
            cairo_clip(cr_);
        }
        cairo_set_source_rgba(cr_, tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, opacity / 255.0);
        cairo_mask(cr_, pattern);
        if (axisAligned) cairo_restore(cr_);
    } else {
        cairo_set_source(cr_, pattern);
        if (axisAligned && opacity == 255) {
            cairo_fill(cr_);
        } else if (axisAligned) {
            // cairo_paint_with_alpha ignores the path as well, so a faded upright picture is
            // bounded by a clip, where an unfaded one can simply be filled.
            cairo_save(cr_);
            cairo_clip(cr_);
            cairo_paint_with_alpha(cr_, opacity / 255.0);
            cairo_restore(cr_);
        } else if (opacity == 255) {
            // No box is needed here: with NONE the pattern is transparent outside the turned
            // picture.
            cairo_paint(cr_);
        } else {
            cairo_paint_with_alpha(cr_, opacity / 255.0);
        }
    }
    markDrawn(op.bounds);
}

// A copy holds the picture resampled and faded exactly as a source-over draw does it, onto
// nothing; composited unfaded it gives that draw's pixels. (Fading the copy while compositing
// it would round one apart.) A tint or another blend is drawn the usual way.
bool copyDrawsAlike(const DrawOp& op) {
    return op.kind == DrawOp::Kind::Picture && op.texture && op.color == Color3B{} &&
           cairoOperatorFor(op.blend) == CAIRO_OPERATOR_OVER;
}

// The size that counts is the one on the target, after scaling and cutting: an area of 200 × 80 =
// 16,000 pixels is under the limit of 16,384, one of 200 × 82 = 16,400 is over it.
bool Renderer::worthACopy(const DrawOp& op) const {
    return copyDrawsAlike(op) && !onWholePixels(op.m) &&
           copyArea(op.m, op.width, op.height, width_, height_).area() >= kPrescaleMinPixels;
}

// Takes the operations about to be drawn, makes or keeps a copy for those worth one, and drops the
// copies of pictures not among them.
void Renderer::prepareCopies(const std::vector<const DrawOp*>& draws) {
    if (recorder_) return;
    std::vector<CairoTexture*> wanted;
    for (const DrawOp* op : draws) {
        if (!worthACopy(*op)) continue;
        auto* texture = const_cast<Texture2D*>(op->texture);
        // Loaded before the checks below, because a picture that fails to decode shrinks to the
        // placeholder and no longer has the size the operation was placed with.
        texture->load();
        if (texture->version() != op->textureVersion || texture->getPixelsWide() != static_cast<int>(op->width) ||
            texture->getPixelsHigh() != static_cast<int>(op->height))
            continue;
        CairoTexture* ct = cairoTextureOf(*texture);
        if (!ct) continue;
        wanted.push_back(ct);
        const PixelRect at = copyArea(op->m, op->width, op->height, width_, height_);
        // The copy is reusable only if matrix, place, pixels and fade are all unchanged, since
        // each of them is baked into it.
        if (ct->prescaled && ct->prescaledMatrix == op->m && ct->prescaledAt == at &&
            ct->prescaledVersion == texture->version() && ct->prescaledOpacity == op->opacity)
            continue;
        // The outdated copy goes first so that its bytes count as free in the budget check.
        dropPrescaled(*ct);
        // The copy shares the target's pixel coordinates (it reaches from the target's corner to
        // the far corner of the picture): cairo fits its sampling to where a picture lands, and
        // a copy drawn anywhere else would sample a fraction of a unit off.
        const std::size_t bytes = static_cast<std::size_t>(at.right()) * static_cast<std::size_t>(at.bottom()) * 4;
        // Over budget the picture goes without a copy and is drawn the usual way. Copies no longer
        // wanted still count here, as they are dropped only after this loop.
        if (gPrescaledBytes + bytes > kPrescaledBudget) continue;
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, at.right(), at.bottom());
        if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(copy);
            continue;
        }
        // Drawn onto nothing, exactly as a draw onto the target resamples it (source-over onto
        // transparent pixels leaves the source as it is).
        const bool axisAligned = op->m.b == 0 && op->m.c == 0;
        cairo_t* c = cairo_create(copy);
        const cairo_matrix_t cm = toCairo(op->m);
        cairo_set_matrix(c, &cm);
        cairo_pattern_set_extend(ct->pattern, axisAligned ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        cairo_set_source(c, ct->pattern);
        // The same calls as drawTexture makes for this placement and fade.
        if (axisAligned) {
            cairo_rectangle(c, 0, 0, op->width, op->height);
            if (op->opacity == 255) {
                cairo_fill(c);
            } else {
                cairo_clip(c);
                cairo_paint_with_alpha(c, op->opacity / 255.0);
            }
        } else if (op->opacity == 255) {
            cairo_paint(c);
        } else {
            cairo_paint_with_alpha(c, op->opacity / 255.0);
        }
        cairo_destroy(c);
        cairo_surface_flush(copy);
        // These fields are the key that drawFromCopy() and drawsAlikeWhenClipped() compare;
        // whatever else comes to influence the copy's pixels must be stored and compared too.
        ct->prescaled = copy;
        ct->prescaledMatrix = op->m;
        ct->prescaledAt = at;
        ct->prescaledVersion = texture->version();
        ct->prescaledOpacity = op->opacity;
        gPrescaledBytes += surfaceBytes(copy);
        gWithCopies.push_back(ct);
    }
    // Copies of pictures that moved, changed or went are only memory now.
    for (CairoTexture* ct : std::vector<CairoTexture*>(gWithCopies))
        if (std::find(wanted.begin(), wanted.end(), ct) == wanted.end()) dropPrescaled(*ct);
}

// Whether drawing the operation in clipped pieces gives the same pixels as drawing it whole. That
// holds for fills and whole-pixel pictures, and for others only while a matching copy is ready.
bool Renderer::drawsAlikeWhenClipped(const DrawOp& op) const {
    if (op.kind == DrawOp::Kind::Fill || onWholePixels(op.m)) return true;
    if (!prescale_ || !copyDrawsAlike(op)) return false;
    // Only looks at an existing view and does not create one, so a picture without a view counts
    // as having no copy.
    const auto* ct = static_cast<const CairoTexture*>(op.texture->backendData());
    return ct && ct->prescaled && ct->prescaledMatrix == op.m && ct->prescaledVersion == op.texture->version() &&
           op.textureVersion == op.texture->version() && ct->prescaledOpacity == op.opacity &&
           ct->prescaledAt == copyArea(op.m, op.width, op.height, width_, height_);
}

// A copy resampled under the same matrix at the same version is composited on whole pixels in
// its place: no resampling, the same pixels.
bool Renderer::drawFromCopy(Texture2D& texture, const AffineTransform& m, std::uint8_t opacity, BlendFunc blend) {
    if (cairoOperatorFor(blend) != CAIRO_OPERATOR_OVER) return false;
    const auto* ct = static_cast<const CairoTexture*>(texture.backendData());
    const float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    // Any mismatch returns false before the context is touched, and drawTexture() goes on with its
    // normal route.
    if (!ct || !ct->prescaled || !(ct->prescaledMatrix == m) || ct->prescaledVersion != texture.version() ||
        ct->prescaledOpacity != opacity ||
        !(ct->prescaledAt == copyArea(m, tw, th, width_, height_)))
        return false;
    const PixelRect at = ct->prescaledAt;
    // The copy is laid out in target coordinates, so it is drawn with no matrix and at offset (0,
    // 0). Its fade is already in the pixels, so no opacity is applied again.
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, static_cast<cairo_operator_t>(cairoOperatorFor(blend)));
    cairo_set_source_surface(cr_, ct->prescaled, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_new_path(cr_);
    // Only the picture's own area is composited; the rest of the copy, towards the target's
    // corner, is transparent.
    cairo_rectangle(cr_, at.x, at.y, at.w, at.h);
    cairo_fill(cr_);
    return true;
}

// A paint stroke lays its eraser dot by the hundred, each a small picture at its own size on
// whole pixels: one pass over the pixels does what cairo's DEST_OUT does there (every channel
// times one minus the dot's alpha, rounded as pixman rounds) without cairo's per-call set-up,
// which costs more than the few hundred pixels of a dot.
void Renderer::eraseAtOwnSize(const Texture2D& dot, const AffineTransform& m) {
    cairo_surface_t* surface = cairo_get_target(cr_);
    // Pending cairo drawing has to reach memory before the pixels are changed directly.
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    if (!data) return;
    // Cairo gives the stride in bytes; the pointers here step in 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    const int dw = dot.getPixelsWide(), dh = dot.getPixelsHigh();
    // Relies on the caller having established a scale of one and whole offsets; a fraction would
    // be cut off here.
    const int tx = static_cast<int>(m.tx), ty = static_cast<int>(m.ty);
    // Texture pixel (x, y) covers target pixel (tx + x, ty + y); a flip mirrors it to tx − 1 − x.
    const bool mirrorX = m.a < 0, mirrorY = m.d < 0;
    // A dot 8 wide mirrored at tx = 20 covers columns 12 to 19, so x0 is 12; column 12 then reads
    // dot pixel 7 and column 19 reads pixel 0.
    const int x0 = mirrorX ? tx - dw : tx, y0 = mirrorY ? ty - dh : ty;
    const int left = std::max(0, x0), right = std::min(width_, x0 + dw);
    const int firstRow = std::max(0, y0), endRow = std::min(height_, y0 + dh);  // rows from the top
    if (left >= right || firstRow >= endRow) return;
    const std::uint32_t* src = dot.pixels().data();
    for (int py = firstRow; py < endRow; ++py) {
        const int sy = mirrorY ? ty - 1 - py : py - ty;
        const std::uint32_t* srcRow = src + static_cast<std::size_t>(sy) * dw;
        std::uint32_t* dstRow = data + static_cast<std::size_t>(py) * stride;
        // Starts at the first visible pixel of the row: with tx = -3 and no mirroring, column 0
        // reads dot pixel 3.
        const std::uint32_t* s = srcRow + (mirrorX ? tx - 1 - left : left - tx);
        const int step = mirrorX ? -1 : 1;
        int px = left;
#if defined(__SSE2__)
        // Four pixels at a time in 16-bit lanes; the same arithmetic as the scalar tail below.
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255), half = _mm_set1_epi16(0x80);
        for (; px + 4 <= right; px += 4, s += 4 * step) {
            // Mirrored rows are read backwards, so the four pixels ending at s are loaded and
            // their order reversed.
            __m128i src4 = mirrorX ? _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s - 3)), 0x1B)
                                   : _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i keep32 = _mm_sub_epi32(full, _mm_srli_epi32(src4, 24));
            // Copies the factor into both halves of its 32-bit lane; the unpacking below doubles
            // it again, giving one factor for each of a pixel's four channels.
            const __m128i keep16 = _mm_or_si128(keep32, _mm_slli_epi32(keep32, 16));
            const __m128i keepLo = _mm_unpacklo_epi32(keep16, keep16), keepHi = _mm_unpackhi_epi32(keep16, keep16);
            __m128i* out = reinterpret_cast<__m128i*>(dstRow + px);
            const __m128i d = _mm_loadu_si128(out);
            // The largest value is 255 × 255 + 128 = 65,153, and the correction below adds at most
            // 254, so unsigned 16-bit lanes do not overflow.
            __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keepLo), half);
            __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keepHi), half);
            lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
            _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
        }
#endif
        for (; px < right; ++px, s += step) {
            const std::uint32_t keep = 255 - (*s >> 24);
            const std::uint32_t d = dstRow[px];
            // Red and blue are handled together, each with 16 bits of room. For a channel of 200
            // and a keep of 127: 25,400 + 128 = 25,528, plus its upper byte 99 makes 25,627, and
            // the upper byte of that is 100, which is 99.6 rounded.
            std::uint32_t rb = (d & 0x00ff00ffu) * keep + 0x00800080u;
            rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
            std::uint32_t ag = ((d >> 8) & 0x00ff00ffu) * keep + 0x00800080u;
            // Alpha and green were shifted down before multiplying, so their results already sit
            // in the right bytes and need masking but no shift.
            ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
            dstRow[px] = rb | ag;
        }
    }
    // Tells cairo which pixels changed without its knowledge, so that later drawing uses the new
    // ones.
    cairo_surface_mark_dirty_rectangle(surface, left, firstRow, right - left, endRow - firstRow);
}

void Renderer::fillRect(const AffineTransform& nodeToTarget, const Rect& rect, Color3B color,
                        std::uint8_t opacity, BlendFunc blend) {
    if (!recorder_ && !ensureUsable()) return;
    DrawOp op;
    if (!placeFill(nodeToTarget, rect, color, opacity, blend, op)) return;
    const AffineTransform& m = op.m;
    const cairo_matrix_t cm = toCairo(m);
    cairo_set_matrix(cr_, &cm);
    cairo_set_operator(cr_, static_cast<cairo_operator_t>(cairoOperatorFor(blend)));
    cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0, opacity / 255.0);
    // The rectangle starts at (0, 0), so its position on the target comes from op.m alone.
    cairo_rectangle(cr_, 0, 0, rect.size.width, rect.size.height);
    cairo_fill(cr_);
    markDrawn(op.bounds);
}

void Renderer::pushClip(const AffineTransform& nodeToTarget, const Rect& rect) {
    if (!recorder_ && !ensureUsable()) return;
    // The box is tracked while recording too, but the cairo save below is not made then; popClip()
    // follows the same split to stay balanced.
    pushClipBox(nodeToTarget, rect);
    if (recorder_) return;
    cairo_save(cr_);
    // An empty rectangle or an unusable matrix gives a clip of no area, which hides everything
    // until popClip(). The save has been made either way, so pushes and pops still pair up.
    if (rect.empty() || !drawable(nodeToTarget)) {
        cairo_identity_matrix(cr_);
        cairo_rectangle(cr_, 0, 0, 0, 0);
    } else {
        const cairo_matrix_t cm = toCairo(nodeToTarget);
        cairo_set_matrix(cr_, &cm);
        cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    }
    // cairo_clip intersects with the clip already in force, so a nested clip can narrow the
    // visible area but not widen it.
    cairo_clip(cr_);
}

void Renderer::popClip() {
    // Restoring also brings back the matrix and operator that were set when the clip was pushed.
    if (popClipBox() && cr_ && !recorder_) cairo_restore(cr_);
}

void Renderer::flush() {
    if (cr_) cairo_surface_flush(cairo_get_target(cr_));
}

std::uint32_t Renderer::pixelAt(int x, int y) {
    if (!target_) return 0;
    flush();
    // Here y counts from the bottom while the texture counts rows from the top: on a target 100
    // high, y = 0 reads row 99.
    return target_->pixelAt(x, height_ - 1 - y);
}

}  // namespace engine
