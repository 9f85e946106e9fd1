// A whole cake as the headless front end plays it on the real picture and sound pack, set
// against the game time it covers (the baseline is real time itself, 1×: a child takes that
// long): a run is the autoplay of one cake from the launch to the last bite; the stand-in game,
// which has no moves, plays its first 90 seconds. Three ways: drawing nothing (what tests and the
// autoplay cost), drawing every frame as a window does (the frame renderer, nothing presented),
// and a screenshot every game second.
//
// Reported per case: game_s and frames (of one run), x_realtime, x_cpu and x_cpu_all (game
// seconds per second of wall time, of this thread's CPU time and of every thread's: screenshots
// compress on helper threads too), wall_per_game (its inverse: the ratio to
// the game time covered), ms_per_frame, and peak_MB (the process's peak resident memory while the
// case runs, counting what it still holds from a case before it: run one case alone with
// --benchmark_filter for its own); at the end, the peak of the whole process.
//
// Targets: at least 1000× real time without drawing, 10× drawing every frame (a frame in a tenth
// of the 16.7 ms a window has for it), 300× with a shot every second; peak memory under 120 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchRatio.hpp"
#include "engine/base/Director.hpp"
#include "platform/Paths.hpp"
#include "platform/headless/HeadlessDriver.hpp"

#if TORTIVO_HAVE_GAME
#include "platform/game/TortivoHooks.hpp"
static platform::GameHooks gameHooks() { return platform::tortivoHooks(); }
static const char* kGameName = "the game";
#else
#include "platform/standin/StandInApp.hpp"
static platform::GameHooks gameHooks() { return platform::standin::standInHooks(); }
static const char* kGameName = "the stand-in";
#endif

namespace fs = std::filesystem;

namespace {

constexpr double kIdleRunSeconds = 90.0;

std::string gProgramPath;

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double threadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
// Every thread's: screenshots compress on helper threads too.
double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// The process's peak resident memory since the last reset, in MB (Linux: VmHWM; the reset writes
// 5 to clear_refs; where that is refused the peak covers the process's whole life).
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

enum class Drawing { None, EveryFrame, ShotEachSecond };

// The driver's hands, taking a screenshot at every whole game second that passes.
class ShotEverySecond final : public platform::GameHands {
public:
    ShotEverySecond(platform::HeadlessDriver& d, std::string dir) : d_(d), dir_(std::move(dir)) {}
    void run(double seconds) override {
        const int frames = std::max(1, static_cast<int>(std::lround(seconds / d_.kStep)));
        for (int i = 0; i < frames && !d_.stopped(); ++i) {
            d_.step();
            if (d_.frames() % 60 == 0) {
                d_.shot(dir_ + "/shot.png");
                ++shots;
            }
        }
    }
    double frameSeconds() const override { return d_.frameSeconds(); }
    void touchDown(engine::Vec2 p) override { d_.touchDown(p); }
    void touchMove(engine::Vec2 p) override { d_.touchMove(p); }
    void touchUp(engine::Vec2 p) override { d_.touchUp(p); }
    void backKey() override { d_.backKey(); }
    engine::Node* find(const std::string& n) override { return d_.find(n); }
    platform::ScreenInfo screen() override { return d_.screen(); }
    bool shot(const std::string& path) override { return d_.shot(path); }
    bool stopped() const override { return d_.stopped(); }
    int shots = 0;

private:
    platform::HeadlessDriver& d_;
    std::string dir_;
};

struct RunResult {
    double gameSeconds = 0;
    double frames = 0;
    bool ok = false;
    std::string played;  // the screens played
};

RunResult playOnce(const std::string& dir, Drawing drawing) {
    platform::HeadlessConfig c;
    c.dataDir = dir + "/data";
    c.picturesDir = dir + "/pictures";
    c.assetsDir = platform::defaultAssetsDir(gProgramPath);
    c.network = true;
    c.epoch = 1700000000;
    platform::HeadlessDriver driver(gameHooks(), c);
    RunResult r;
    if (!driver.start()) return r;
    engine::Director::getInstance()->setRenderEveryFrame(drawing == Drawing::EveryFrame);
    platform::GameHooks hooks = gameHooks();
    platform::AutoplayRegistry registry;
    if (hooks.registerAutoplay) hooks.registerAutoplay(registry);
    ShotEverySecond shooting(driver, dir);
    platform::GameHands& hands =
        drawing == Drawing::ShotEachSecond ? static_cast<platform::GameHands&>(shooting) : driver;
    if (registry.keys().empty()) {
        hands.run(kIdleRunSeconds);
        r.ok = true;
    } else {
        platform::Autoplay autoplay(hands, registry, {});
        r.ok = autoplay.run() == 0;  // the cake made and eaten
        for (const std::string& key : autoplay.played()) r.played += (r.played.empty() ? "" : " ") + key;
    }
    r.gameSeconds = driver.now();
    r.frames = static_cast<double>(driver.frames());
    return r;
}

void runCase(benchmark::State& state, Drawing drawing) {
    const fs::path dir = fs::temp_directory_path() / ("tortivo_headless_bench_" + std::to_string(::getpid()));
    double game = 0, cpu = 0, allCpu = 0, wall = 0, frames = 0;
    std::string played;
    resetPeakMemory();
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const double cpuBefore = threadCpuSeconds(), allCpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        const RunResult r = playOnce(dir.string(), drawing);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpu += threadCpuSeconds() - cpuBefore;
        allCpu += processCpuSeconds() - allCpuBefore;
        if (!r.ok) state.SkipWithError("the run did not finish");
        game += r.gameSeconds;
        frames += r.frames;
        played = r.played;
    }
    state.SetLabel(played);
    fs::remove_all(dir);
    // Game seconds per wall second: the speed-up over real time. The same per second of this
    // thread's own CPU time, which the machine's other work and its disk do not stretch.
    state.counters["x_realtime"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
    state.counters["x_cpu"] = benchmark::Counter(cpu > 0 ? game / cpu : 0);
    state.counters["x_cpu_all"] = benchmark::Counter(allCpu > 0 ? game / allCpu : 0);
    state.counters["wall_per_game"] = benchmark::Counter(game > 0 ? wall / game : 0);
    state.counters["game_s"] = benchmark::Counter(game, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["ms_per_frame"] = benchmark::Counter(frames > 0 ? wall * 1e3 / frames : 0);
    state.counters["peak_MB"] = benchmark::Counter(peakMemoryMB());
}

void BM_HeadlessRun_NoDrawing(benchmark::State& state) { runCase(state, Drawing::None); }
void BM_HeadlessRun_DrawingEveryFrame(benchmark::State& state) { runCase(state, Drawing::EveryFrame); }
void BM_HeadlessRun_ShotEachSecond(benchmark::State& state) { runCase(state, Drawing::ShotEachSecond); }

}  // namespace

BENCHMARK(BM_HeadlessRun_NoDrawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_HeadlessRun_DrawingEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_HeadlessRun_ShotEachSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    gProgramPath = argv[0];
    const int code = benchratio::runAll(argc, argv);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("headless runs of %s on %s: peak memory of the process %.1f MB (target: under 120 MB; "
                "speed targets: x_realtime (x_cpu on one core) of NoDrawing at least 1000, of DrawingEveryFrame at "
                "least 10, of ShotEachSecond at least 300)\n",
                kGameName, platform::defaultAssetsDir(gProgramPath).empty() ? "no pack" : "the pack",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return code;
}
