// A whole cake, as the autoplay plays it on the real pack from the launch to the last bite, set
// against the game time it covers (its baseline is real time: a child takes that long): the wall
// and CPU time it takes headless, the frames it steps, and the peak memory of the process while
// it plays. Two cases: without drawing (what tests and the autoplay cost) and drawing every
// frame as a window does (the frame renderer, without presenting it).
//
// Reported per case: game_s (the game seconds of one cake), frames, wall_per_game (wall seconds
// per game second: the ratio to real time), x_realtime and x_cpu (game seconds per second of wall
// and of this thread's CPU), ms_per_frame and peak_MB.
//
// Targets: without drawing at least 100× real time; drawing every frame at least 4× (a frame in
// under a quarter of the 16.7 ms a window has for it); peak memory under 120 MB.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "BenchRatio.hpp"
#include "engine/base/Director.hpp"
#include "platform/Paths.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace fs = std::filesystem;

namespace {

std::string gProgramPath;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The process's peak resident memory since the last reset, in MB (Linux: VmHWM; the reset writes
// 5 to clear_refs, and where that is refused the peak is the process's whole life).
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peakMemoryMB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

struct Cake {
    bool ok = false;
    std::string error;
    double gameSeconds = 0;
    double frames = 0;
};

Cake playOneCake(const std::string& dir, bool drawing) {
    platform::HeadlessConfig c;
    c.dataDir = dir + "/data";
    c.picturesDir = dir + "/pictures";
    c.assetsDir = platform::defaultAssetsDir(gProgramPath);
    c.network = true;
    c.epoch = 1700000000;
    platform::HeadlessDriver driver(platform::tortivoHooks(), c);
    Cake cake;
    if (!driver.start()) {
        cake.error = driver.error();
        return cake;
    }
    engine::Director::getInstance()->setRenderEveryFrame(drawing);
    platform::AutoplayRegistry registry;
    platform::tortivoHooks().registerAutoplay(registry);
    platform::AutoplayOptions options;
    options.choices = {3, 4, 5, 6};  // a cake like any other: every stage is played the same way
    platform::Autoplay autoplay(driver, registry, options);
    cake.ok = autoplay.run() == 0;
    cake.error = autoplay.error();
    cake.gameSeconds = driver.now();
    cake.frames = static_cast<double>(driver.frames());
    return cake;
}

// The figures of each case, for the lines printed at the end.
struct Figures {
    double game = 0, wall = 0, cpu = 0, frames = 0, peak = 0;
    int cakes = 0;
};
std::map<std::string, Figures> gFigures;

void runCase(benchmark::State& state, bool drawing, const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("tortivo_cake_bench_" + std::to_string(::getpid()));
    Figures f;
    int& cakes = f.cakes;
    resetPeakMemory();
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const double cpuBefore = threadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        const Cake cake = playOneCake(dir.string(), drawing);
        f.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        f.cpu += threadCpuSeconds() - cpuBefore;
        if (!cake.ok) {
            state.SkipWithError(("the cake was not made: " + cake.error).c_str());
            break;
        }
        f.game += cake.gameSeconds;
        f.frames += cake.frames;
        ++cakes;
    }
    fs::remove_all(dir);
    if (cakes == 0) return;
    f.peak = peakMemoryMB();
    state.counters["game_s"] = f.game / cakes;
    state.counters["frames"] = f.frames / cakes;
    state.counters["wall_per_game"] = f.wall / f.game;
    state.counters["x_realtime"] = f.game / f.wall;
    state.counters["x_cpu"] = f.cpu > 0 ? f.game / f.cpu : 0;
    state.counters["ms_per_frame"] = f.wall * 1e3 / f.frames;
    state.counters["peak_MB"] = f.peak;
    Figures& all = gFigures[name];
    all.game += f.game;
    all.wall += f.wall;
    all.cpu += f.cpu;
    all.frames += f.frames;
    all.cakes += f.cakes;
    all.peak = std::max(all.peak, f.peak);
}

void BM_WholeCake_NoDrawing(benchmark::State& state) { runCase(state, false, "WholeCake_NoDrawing"); }
void BM_WholeCake_DrawingEveryFrame(benchmark::State& state) { runCase(state, true, "WholeCake_DrawingEveryFrame"); }

}  // namespace

BENCHMARK(BM_WholeCake_NoDrawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WholeCake_DrawingEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    gProgramPath = argv[0];
    const int code = benchratio::runAll(argc, argv);
    for (const auto& [name, f] : gFigures) {
        if (f.cakes == 0 || f.game <= 0) continue;
        std::printf("%-32s a cake: %.1f game s in %.3f s wall (ratio %.4f, %.0f× real time; CPU %.0f×), %.0f frames "
                    "at %.3f ms, peak memory %.1f MB (%d cakes)\n",
                    name.c_str(), f.game / f.cakes, f.wall / f.cakes, f.wall / f.game, f.game / f.wall,
                    f.cpu > 0 ? f.game / f.cpu : 0, f.frames / f.cakes, f.wall * 1e3 / f.frames, f.peak, f.cakes);
    }
    std::printf("targets: NoDrawing at least 100× real time, DrawingEveryFrame at least 4×, peak under 120 MB\n");
    return code;
}
