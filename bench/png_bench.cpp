// Saving a 512 × 512 picture as PNG (what a snapshot costs). Baseline: cairo's own PNG writer
// (libpng at its default level) on the same pixels in the same run.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRatio.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Texture2D.hpp"

namespace {

constexpr int kSide = 512;

// A picture with smooth areas, edges and transparency, like a cake snapshot.
engine::Texture2D* snapshotLikeTexture() {
    std::vector<std::uint32_t> px(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - kSide / 2, dy = y - kSide / 2;
            // A disc of radius 248 around the centre, which leaves a transparent margin of 8
            // pixels at the top: (256, 8) is just outside and (256, 9) inside.
            const bool inside = dx * dx + dy * dy < (kSide / 2 - 8) * (kSide / 2 - 8);
            // Alpha is either 0 or 255 and the colours are zero outside the disc, so the pixels
            // are valid premultiplied values without any scaling.
            const std::uint32_t a = inside ? 255 : 0;
            const std::uint32_t r = inside ? 180 + (x * 60) / kSide : 0;
            // The exclusive or adds fine detail of 0 to 31 over the smooth red and blue ramps: x =
            // 5, y = 3 gives 90 + 6 = 96.
            const std::uint32_t g = inside ? 90 + ((x ^ y) & 31) : 0;
            const std::uint32_t b = inside ? 60 + (y * 80) / kSide : 0;
            px[y * kSide + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    return engine::Texture2D::createWithPixels(kSide, kSide, std::move(px));
}

std::string scratchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_SavePng512_Tortivo(benchmark::State& state) {
    engine::Ptr<engine::Texture2D> tex = snapshotLikeTexture();
    const std::string path = scratchFile("tortivo_bench_save.png");
    std::string error;
    for (auto _ : state)
        if (!engine::savePng(*tex, path, error)) state.SkipWithError(error.c_str());
    // Read before the file is removed. The size belongs beside the time, since a writer can gain
    // speed by compressing less.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::remove(path.c_str());
}

void BM_SavePng512_Baseline(benchmark::State& state) {
    engine::Ptr<engine::Texture2D> tex = snapshotLikeTexture();
    // The surface uses the texture's pixels in place, without a copy, so the texture must stay
    // alive and its pixel storage unmoved until the surface is destroyed. The stride is 512 * 4 =
    // 2048 bytes, rows with no padding.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(tex->mutablePixels().data()), CAIRO_FORMAT_ARGB32, kSide, kSide, kSide * 4);
    const std::string path = scratchFile("tortivo_bench_cairo.png");
    for (auto _ : state)
        if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) state.SkipWithError("cairo write failed");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    cairo_surface_destroy(s);
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_SavePng512_Baseline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SavePng512_Tortivo)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return benchratio::runAll(argc, argv); }
