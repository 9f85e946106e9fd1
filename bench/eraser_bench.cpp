// An eraser stroke: 1000 dots of a 40 × 40 picture, one unit apart along a slanted line (as a
// finger stroke lays them, at fractional positions), drawn into a 768 × 1024 render texture
// and flushed. Baseline: the same dots drawn straight to cairo with DEST_OUT on the same pixels,
// placed on whole pixels as the renderer places unscaled, unturned pictures.
//
// A rub stroke as the kitchen draws it: one eraser dot stamped at each of the 1000 points
// (RenderTexture::drawNodeAt). Baseline: a sprite of its own for each dot, each drawn.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <vector>

#include "BenchRatio.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/render/cairo/CairoTexture.hpp"
#include "engine/scene/Sprite.hpp"

using namespace engine;

namespace {

constexpr int kDots = 1000, kDot = 40;

Texture2D* whiteDot() {
    std::vector<std::uint32_t> px(kDot * kDot);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            const float dx = (x + 0.5f) / kDot * 2 - 1, dy = (y + 0.5f) / kDot * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const unsigned a = d >= 1 ? 0 : static_cast<unsigned>((1 - d * d) * 255);
            px[static_cast<std::size_t>(y * kDot + x)] = (a << 24) | (a << 16) | (a << 8) | a;
        }
    return Texture2D::createWithPixels(kDot, kDot, std::move(px));
}

Vec2 dotPosition(int j) {
    // A stroke from (100.3, 150.6) towards the upper right, one unit per dot.
    const float t = static_cast<float>(j);
    return {100.3f + t * 0.6f, 150.6f + t * 0.8f};
}

void fillCover(RenderTexture* rt) { rt->clear(0.9f, 0.8f, 0.7f, 1.0f); }

void BM_EraserStroke1000_Baseline(benchmark::State& state) {
    Ptr<RenderTexture> rt = RenderTexture::create(768, 1024);
    Ptr<Texture2D> dot = whiteDot();
    cairo_t* cr = cairo_create(cairoTextureOf(*rt->getTexture())->surface);
    cairo_pattern_t* pattern = cairoTextureOf(*dot)->pattern;
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    for (auto _ : state) {
        state.PauseTiming();
        fillCover(rt.get());
        state.ResumeTiming();
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        for (int j = 0; j < kDots; ++j) {
            const Vec2 p = dotPosition(j);
            // Centre of the dot on p, y flipped (the texture's row 0 is its top).
            cairo_matrix_t m;
            cairo_matrix_init(&m, 1, 0, 0, 1, std::round(p.x - kDot / 2.0), std::round(1024 - p.y - kDot / 2.0));
            cairo_set_matrix(cr, &m);
            cairo_set_source(cr, pattern);
            cairo_rectangle(cr, 0, 0, kDot, kDot);
            cairo_fill(cr);  // the renderer's call for an unscaled, unturned picture
        }
        cairo_surface_flush(cairo_get_target(cr));
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
}

void BM_EraserStroke1000_Tortivo(benchmark::State& state) {
    Ptr<RenderTexture> rt = RenderTexture::create(768, 1024);
    Ptr<Texture2D> dot = whiteDot();
    std::vector<Ptr<Sprite>> dots;
    for (int j = 0; j < kDots; ++j) {
        Sprite* s = Sprite::createWithTexture(dot.get());
        s->setBlendFunc(kBlendEraser);
        s->setPosition(dotPosition(j));
        dots.emplace_back(s);
    }
    for (auto _ : state) {
        state.PauseTiming();
        fillCover(rt.get());
        state.ResumeTiming();
        rt->begin();
        for (const Ptr<Sprite>& s : dots) rt->drawNode(s.get());
        rt->end();
        benchmark::ClobberMemory();
    }
}

std::vector<Vec2> strokeLine() {
    std::vector<Vec2> line;
    for (int j = 0; j < kDots; ++j) line.push_back(dotPosition(j));
    return line;
}

void BM_RubStroke1000_Baseline(benchmark::State& state) { BM_EraserStroke1000_Tortivo(state); }

void BM_RubStroke1000_Tortivo(benchmark::State& state) {
    Ptr<RenderTexture> rt = RenderTexture::create(768, 1024);
    Ptr<Texture2D> dotPicture = whiteDot();
    Ptr<Sprite> dot = Sprite::createWithTexture(dotPicture.get());
    dot->setBlendFunc(kBlendEraser);
    for (auto _ : state) {
        state.PauseTiming();
        fillCover(rt.get());
        state.ResumeTiming();
        const std::vector<Vec2> line = strokeLine();
        rt->begin();
        rt->drawNodeAt(dot.get(), line);
        rt->end();
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_EraserStroke1000_Baseline)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EraserStroke1000_Tortivo)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RubStroke1000_Baseline)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RubStroke1000_Tortivo)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return benchratio::runAll(argc, argv); }
