// The gallery of kept cakes: what keeping a cake costs the frame it is kept in, and what opening
// a gallery of 200 cakes costs.
//
//   KeepCake      the main thread's part of SettingPanel::KeepCake in the oven stage (the kitchen
//                 drawn unsqueezed, 768 x 1363, its pixels copied, the rest handed to the worker).
//                 Baseline: the same keeping done whole on the main thread (waiting for the
//                 worker's encoding of the cake and its thumbnail, and the folder's pruning).
//                 Target: the main thread's part well under a 60 Hz frame (16.7 ms).
//   OpenGallery200  a gallery of 200 kept cakes (real kitchen pictures) opened: the folder read
//                 and checked, the grid laid out, the thumbnails in view decoded, the first frame
//                 drawn. Baseline: decoding all 200 thumbnails. Target: ratio well under 1.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchRatio.hpp"
#include "app/CakeGallery.hpp"
#include "engine/base/Director.hpp"
#include "engine/core/Worker.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/services/FileUtils.hpp"
#include "home/GalleryScreen.hpp"
#include "panel/SettingPanel.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kCakes = 200;

// The game in the oven stage, its data in a folder of its own, for the whole program.
struct Game {
    fs::path dir = fs::temp_directory_path() / ("tortivo_gallery_bench_" + std::to_string(::getpid()));
    std::unique_ptr<platform::HeadlessDriver> driver;
    SettingPanel* panel = nullptr;

    Game() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        platform::GameHooks hooks = platform::tortivoHooks();
        hooks.startAtStage(4, {});
        platform::HeadlessConfig config;
        config.dataDir = (dir / "data").string();
        config.picturesDir = (dir / "pictures").string();
        config.assetsDir = TORTIVO_ASSET_PACK_DIR;
        config.network = false;
        config.epoch = 1'700'000'000;
        driver = std::make_unique<platform::HeadlessDriver>(hooks, config);
        if (!driver->start()) return;
        driver->run(6.0 + 5.0);  // the splash, then the oven stage's loading overlay
        panel = dynamic_cast<SettingPanel*>(driver->find("stepPanel"));
    }
    ~Game() {
        driver.reset();
        fs::remove_all(dir);
    }
    std::string cakes() const { return CakeGallery::folder(); }
    void clearCakes() const { fs::remove_all(cakes()); }
};

Game& game() {
    static Game g;
    return g;
}

void BM_KeepCake_Tortivo(benchmark::State& state) {
    Game& g = game();
    if (!g.panel) return state.SkipWithError("no kitchen");
    for (auto _ : state) {
        g.panel->KeepCake();
        state.PauseTiming();
        engine::Worker::instance().waitUntilIdle();
        g.driver->step();
        state.ResumeTiming();
    }
    g.clearCakes();
}

void BM_KeepCake_Baseline(benchmark::State& state) {
    Game& g = game();
    if (!g.panel) return state.SkipWithError("no kitchen");
    for (auto _ : state) {
        g.panel->KeepCake();
        engine::Worker::instance().waitUntilIdle();
        state.PauseTiming();
        g.driver->step();
        state.ResumeTiming();
    }
    g.clearCakes();
}

// 200 kept cakes, each a real picture of the kitchen with its thumbnail.
void keep200(Game& g) {
    g.clearCakes();
    g.panel->KeepCake();
    g.driver->step();
    const std::string dir = g.cakes();
    const std::string first = CakeGallery::listCakes().front().name;
    for (int i = 1; i < kCakes; ++i) {
        const std::string name = "cake-2024-01-01-" + std::to_string(100000 + i) + ".png";
        fs::copy_file(dir + first, dir + name);
        fs::copy_file(dir + "thumbs/" + first, dir + "thumbs/" + name);
    }
}

void BM_OpenGallery200_Tortivo(benchmark::State& state) {
    Game& g = game();
    if (!g.panel) return state.SkipWithError("no kitchen");
    keep200(g);
    engine::Director* director = engine::Director::getInstance();
    int decoded = 0;
    for (auto _ : state) {
        director->pushScene(GalleryScreen::createScene());
        g.driver->step();  // the gallery runs
        director->requestFrame();
        g.driver->step();  // its first update, and a picture of it
        state.PauseTiming();
        if (auto* gallery = dynamic_cast<GalleryScreen*>(g.driver->find("GalleryScreen"))) decoded = gallery->thumbnailsDecoded();
        director->popScene();
        g.driver->step();
        g.driver->step();
        state.ResumeTiming();
    }
    state.counters["thumbnails_decoded"] = decoded;
}

void BM_OpenGallery200_Baseline(benchmark::State& state) {
    Game& g = game();
    if (!g.panel) return state.SkipWithError("no kitchen");
    keep200(g);
    const std::vector<CakeGallery::Cake> cakes = CakeGallery::listCakes();
    for (auto _ : state) {
        for (const CakeGallery::Cake& cake : cakes) {
            engine::PngPixels pixels;
            std::string error;
            benchmark::DoNotOptimize(engine::loadPngPixels(cake.thumbPath, pixels, error));
        }
    }
    state.counters["thumbnails_decoded"] = static_cast<double>(cakes.size());
}

}  // namespace

BENCHMARK(BM_KeepCake_Tortivo)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeepCake_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenGallery200_Tortivo)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenGallery200_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(7)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return benchratio::runAll(argc, argv); }
