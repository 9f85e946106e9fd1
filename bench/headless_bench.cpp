// How fast the headless front end plays the game on its real picture and sound pack: game
// seconds simulated per wall-clock second (the baseline is real time itself: 1×), without
// drawing and with a screenshot every game second, and the peak memory of the process. A run is
// the autoplay of a whole cake as far as the game has moves for it (it stops at the first
// kitchen stage without moves, so later stages join the run as their moves land); the stand-in
// game, which has no moves, plays its first 90 seconds.
//
// Targets: at least 1000× real time without drawing, 300× with a shot every second; peak memory
// under 120 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchRatio.hpp"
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

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    bool ok = false;
    std::string played;  // the screens played
};

RunResult playOnce(const std::string& dir, bool withShots) {
    platform::HeadlessConfig c;
    c.dataDir = dir + "/data";
    c.picturesDir = dir + "/pictures";
    c.assetsDir = platform::defaultAssetsDir(gProgramPath);
    c.network = true;
    c.epoch = 1700000000;
    platform::HeadlessDriver driver(gameHooks(), c);
    RunResult r;
    if (!driver.start()) return r;
    platform::GameHooks hooks = gameHooks();
    platform::AutoplayRegistry registry;
    if (hooks.registerAutoplay) hooks.registerAutoplay(registry);
    ShotEverySecond shooting(driver, dir);
    platform::GameHands& hands = withShots ? static_cast<platform::GameHands&>(shooting) : driver;
    if (registry.keys().empty()) {
        hands.run(kIdleRunSeconds);
        r.ok = true;
    } else {
        platform::Autoplay autoplay(hands, registry, {});
        const int code = autoplay.run();
        // Stopping at a stage that has no moves yet is the end of what can be played.
        r.ok = code == 0 || code == platform::Autoplay::kNoMovesYet;
        for (const std::string& key : autoplay.played()) r.played += (r.played.empty() ? "" : " ") + key;
    }
    r.gameSeconds = driver.now();
    return r;
}

void runCase(benchmark::State& state, bool withShots) {
    const fs::path dir = fs::temp_directory_path() / ("tortivo_headless_bench_" + std::to_string(::getpid()));
    double game = 0, cpu = 0;
    std::string played;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const double cpuBefore = threadCpuSeconds();
        const RunResult r = playOnce(dir.string(), withShots);
        cpu += threadCpuSeconds() - cpuBefore;
        if (!r.ok) state.SkipWithError("the run did not finish");
        game += r.gameSeconds;
        played = r.played;
    }
    state.SetLabel(played);
    fs::remove_all(dir);
    // Game seconds per wall second: the speed-up over real time. The same per second of this
    // thread's own CPU time, which the machine's other work and its disk do not stretch.
    state.counters["x_realtime"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
    state.counters["x_cpu"] = benchmark::Counter(cpu > 0 ? game / cpu : 0);
    state.counters["game_s"] = benchmark::Counter(game, benchmark::Counter::kAvgIterations);
}

void BM_HeadlessRun_NoDrawing(benchmark::State& state) { runCase(state, false); }
void BM_HeadlessRun_ShotEachSecond(benchmark::State& state) { runCase(state, true); }

}  // namespace

BENCHMARK(BM_HeadlessRun_NoDrawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_HeadlessRun_ShotEachSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    gProgramPath = argv[0];
    const int code = benchratio::runAll(argc, argv);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("headless runs of %s on %s: peak memory of the process %.1f MB (target: under 120 MB; "
                "speed targets: x_realtime (x_cpu on one core) of NoDrawing at least 1000, of ShotEachSecond at least "
                "300)\n",
                kGameName, platform::defaultAssetsDir(gProgramPath).empty() ? "no pack" : "the pack",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return code;
}
