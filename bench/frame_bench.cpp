// One frame at 768 × 1024: a full-screen background and 40 sprites drawn through the scene graph.
//   Kitchen:    a third of the sprites turned, a third scaled, a third semi-transparent (and every
//               fourth at opacity 160), ten of them inside a layer squeezed to 0.8 vertically.
//   AllTurned:  the worst case, every sprite turned and scaled.
// Baseline: the same draw list issued straight to cairo — the final matrices and cairo calls
// worked out beforehand, the same surfaces and operators — measured in the same run.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "BenchRatio.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/render/cairo/CairoTexture.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

using namespace engine;

namespace {

constexpr int kWidth = 768, kHeight = 1024, kSprites = 40, kNested = 10;

// A round picture with a soft edge, like most game art.
Texture2D* blob(int w, int h, std::uint32_t rgb) {
    // Zero-filled, so a pixel starts out transparent. The int product w * h is made before the
    // cast and must fit an int; the largest blob here is 200 × 160.
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Measured at the pixel's centre and scaled to -1..1, so the shape is symmetric: at w
            // = 120, x = 0 gives about -0.992 and x = 119 about 0.992.
            const float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Opaque up to 0.85 of the radius, then falling in a straight line to 0 at the rim: d
            // = 0.925 gives an alpha of about 127.
            const unsigned a = d >= 1 ? 0 : d > 0.85f ? static_cast<unsigned>((1 - d) / 0.15f * 255) : 255;
            // Cairo's ARGB32 wants colours premultiplied by alpha. Multiplying before the integer
            // division keeps the precision: 224 at alpha 127 becomes 111.
            const unsigned r = ((rgb >> 16) & 0xFF) * a / 255, g = ((rgb >> 8) & 0xFF) * a / 255, b = (rgb & 0xFF) * a / 255;
            px[static_cast<std::size_t>(y * w + x)] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    return Texture2D::createWithPixels(w, h, std::move(px));
}

// Opaque, so no premultiplying is needed. Red stays within 200..239 and green within 170..219, so
// neither spills into the next channel's bits.
Texture2D* background() {
    std::vector<std::uint32_t> px(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            px[static_cast<std::size_t>(y * kWidth + x)] = 0xFF000000u | ((200 + x % 40) << 16) | ((170 + y % 50) << 8) | 140u;
    return Texture2D::createWithPixels(kWidth, kHeight, std::move(px));
}

// Must outlive the list collect() makes from it: the draw items hold bare pattern pointers taken
// from these textures.
struct Kitchen {
    Ptr<Scene> scene;
    std::vector<Ptr<Texture2D>> textures;
};

// Everything is worked out from the index i, with nothing random, so the baseline and the scene
// graph get the same scene.
Kitchen buildKitchen(bool allTurned) {
    Kitchen k;
    k.scene = Scene::create();
    k.textures = {background(), blob(120, 120, 0xE0A060), blob(180, 90, 0x80C040), blob(64, 64, 0xF0F0F0),
                  blob(200, 160, 0xC06080)};
    Sprite* bg = Sprite::createWithTexture(k.textures[0].get());
    bg->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    k.scene->addChild(bg);
    Layer* squeezed = Layer::create();
    squeezed->setScale(1.0f, 0.8f);
    k.scene->addChild(squeezed, 1);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithTexture(k.textures[1 + i % 4].get());
        s->setPosition(40.0f + (i * 97) % 700, 60.0f + (i * 173) % 920);
        const int kind = allTurned ? 0 : i % 3;
        // The angle runs from 10 to 349 degrees and for these 40 indices never hits a multiple of
        // 90, so a turned sprite always takes the unboxed path in collect().
        if (kind == 0) s->setRotation(static_cast<float>(10 + (i * 37) % 340));
        if (kind == 0 || kind == 1) s->setScale(0.6f + 0.05f * static_cast<float>(i % 12));
        // Kind 2 wins over the every-fourth rule: i = 8 gets 200, i = 4 gets 160. With allTurned
        // only the rule is left, giving ten sprites at 160.
        if (kind == 2 || i % 4 == 0) s->setOpacity(static_cast<std::uint8_t>(kind == 2 ? 200 : 160));
        (i < kNested ? static_cast<Node*>(squeezed) : k.scene.get())->addChild(s, i % 5);
    }
    return k;
}

// The scene's draw list, flattened: what a program without a scene graph would keep, with the
// same cairo calls the renderer makes for each kind of placement.
struct DrawItem {
    cairo_pattern_t* pattern;
    cairo_matrix_t matrix;
    cairo_extend_t extend;
    // True for an unturned picture, drawn as a filled rectangle; a turned one is painted without
    // bounds and relies on CAIRO_EXTEND_NONE to be transparent outside the picture.
    bool boxed;
    double width, height, alpha;
};

// Painter's order: children with a negative z, the node itself, then the other children. A node
// that is no sprite adds only its transform.
void collect(Node* node, const AffineTransform& parentToTarget, std::vector<DrawItem>& out) {
    const AffineTransform m = parentToTarget * node->getNodeToParentTransform();
    for (Node* c : node->getChildren())
        if (c->getLocalZOrder() < 0) collect(c, m, out);
    if (auto* s = dynamic_cast<Sprite*>(node)) {
        Texture2D* t = s->getTexture();
        const float tw = static_cast<float>(t->getPixelsWide()), th = static_cast<float>(t->getPixelsHigh());
        const Size cs = s->getContentSize();
        // Maps texture pixels, rows counted downwards, to the node's space with y upwards: row 0
        // lands at cs.height and row th at 0.
        AffineTransform full = m * AffineTransform{cs.width / tw, 0, 0, -cs.height / th, 0, cs.height};
        const bool axis = std::fabs(full.b) < 1e-4f && std::fabs(full.c) < 1e-4f;
        // At a scale of 1 the offset is rounded to whole pixels, so texture pixels fall exactly on
        // target pixels; the signs are kept, so a flip survives.
        if (axis && std::fabs(std::fabs(full.a) - 1) < 1e-4f && std::fabs(std::fabs(full.d) - 1) < 1e-4f)
            full = {full.a > 0 ? 1.0f : -1.0f, 0, 0, full.d > 0 ? 1.0f : -1.0f, std::round(full.tx), std::round(full.ty)};
        DrawItem item{cairoTextureOf(*t)->pattern, {}, axis ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE, axis, tw, th,
                      s->getOpacity() / 255.0};
        // For an unturned picture the tiny leftover b and c are dropped, so cairo gets an exactly
        // axis-aligned matrix.
        cairo_matrix_init(&item.matrix, full.a, axis ? 0 : full.b, axis ? 0 : full.c, full.d, full.tx, full.ty);
        out.push_back(item);
    }
    for (Node* c : node->getChildren())
        if (c->getLocalZOrder() >= 0) collect(c, m, out);
}

void runBaseline(benchmark::State& state, bool allTurned) {
    Kitchen k = buildKitchen(allTurned);
    Renderer target(kWidth, kHeight);
    std::vector<DrawItem> list;
    // Flattened once, before the timed loop, so the baseline pays for cairo's work alone and not
    // for walking the scene.
    collect(k.scene.get(), target.designToTarget({kWidth, kHeight}), list);
    cairo_t* cr = cairo_create(cairoTextureOf(*target.target())->surface);
    for (auto _ : state) {
        // SOURCE overwrites the last iteration's picture instead of blending with it; the sprites
        // then need OVER.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_identity_matrix(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        for (const DrawItem& d : list) {
            // Comes before cairo_set_source, which ties the pattern to the matrix in force at that
            // moment.
            cairo_set_matrix(cr, &d.matrix);
            // Set for each draw because sprites sharing a texture share its pattern, and a turned
            // one needs another extend than an unturned one.
            cairo_pattern_set_extend(d.pattern, d.extend);
            cairo_set_source(cr, d.pattern);
            if (!d.boxed) {
                if (d.alpha >= 1.0) cairo_paint(cr);
                else cairo_paint_with_alpha(cr, d.alpha);
                continue;
            }
            cairo_rectangle(cr, 0, 0, d.width, d.height);
            if (d.alpha >= 1.0) {
                cairo_fill(cr);
            } else {
                // Cairo has no fill with an alpha, so the rectangle becomes a clip. A clip can
                // only shrink, so without the restore it would cut off the items after it.
                cairo_save(cr);
                cairo_clip(cr);
                cairo_paint_with_alpha(cr, d.alpha);
                cairo_restore(cr);
            }
        }
        // Finishes any pending drawing inside the timed iteration.
        cairo_surface_flush(cairo_get_target(cr));
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    state.counters["draws"] = static_cast<double>(list.size());
}

void runTortivo(benchmark::State& state, bool allTurned) {
    Kitchen k = buildKitchen(allTurned);
    // Every frame drawn whole: this measures drawing, not what a frame can leave out.
    FrameRenderer frames(kWidth, kHeight, {kWidth, kHeight}, FrameRenderer::Mode::Full);
    // Taken before the loop so that only calls made by the timed frames are counted.
    const std::uint64_t before = frames.renderer().drawCalls();
    for (auto _ : state) {
        // Unlike the baseline, each iteration here also pays for what the renderer does to get
        // from the scene to its draw calls.
        frames.render(k.scene.get());
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = static_cast<double>(frames.renderer().drawCalls() - before) /
                              static_cast<double>(state.iterations()) - 1.0;  // minus the clear
}

void BM_FrameKitchen_Baseline(benchmark::State& state) { runBaseline(state, false); }
void BM_FrameKitchen_Tortivo(benchmark::State& state) { runTortivo(state, false); }
void BM_FrameAllTurned_Baseline(benchmark::State& state) { runBaseline(state, true); }
void BM_FrameAllTurned_Tortivo(benchmark::State& state) { runTortivo(state, true); }

}  // namespace

BENCHMARK(BM_FrameKitchen_Baseline)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameKitchen_Tortivo)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameAllTurned_Baseline)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameAllTurned_Tortivo)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return benchratio::runAll(argc, argv); }
