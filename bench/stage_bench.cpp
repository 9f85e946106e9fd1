// Real play rendered frame by frame: the autoplay of a cake on the real pack (every kitchen stage
// it has moves for, so later stages join as their moves land), or a touch script given with
// --script FILE (--record FILE writes the autoplay's touches as such a script, to replay later).
// Every frame of a kitchen stage is drawn twice from the same scene in the same run: by the frame
// renderer as the game uses it (only what changed) and by a full redraw (the baseline), in
// alternating order. The two frames are compared on every frame: every channel of every pixel at
// most 1 apart, else the run fails.
//
// Reported: the median and 90th percentile of each (CPU time of this thread, which is what a
// busy machine cannot inflate, and wall time), their ratios, what a frame with no change costs,
// and how much of the frame a window front end uploads (the changed rectangles).
//
// Targets: median ≤ 0.25 × the full redraw, 90th percentile ≤ 0.5 ×.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Director.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/scene/Layer.hpp"
#include "platform/Paths.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/headless/Script.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 768, kHeight = 1024;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Cost {
    double cpu = 0, wall = 0;
};

template <class F>
Cost timed(F&& f) {
    const double c0 = threadCpuMs(), w0 = wallMs();
    f();
    return {threadCpuMs() - c0, wallMs() - w0};
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// Largest difference of one channel between the two frames, and where the pixels more than 1
// apart lie.
struct Comparison {
    int worst = 0;
    long over = 0;  // pixels with a channel more than 1 apart
    engine::PixelRect where;
};

Comparison compare(const engine::Texture2D& a, const engine::Texture2D& b) {
    Comparison c;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    const int w = a.getPixelsWide();
    for (std::size_t i = 0; i < pa.size(); ++i) {
        if (pa[i] == pb[i]) continue;
        int d = 0;
        for (int s = 0; s < 32; s += 8)
            d = std::max(d, std::abs(static_cast<int>((pa[i] >> s) & 0xFF) - static_cast<int>((pb[i] >> s) & 0xFF)));
        c.worst = std::max(c.worst, d);
        if (d > 1) {
            ++c.over;
            c.where = c.where.unite({static_cast<int>(i % static_cast<std::size_t>(w)),
                                     static_cast<int>(i / static_cast<std::size_t>(w)), 1, 1});
        }
    }
    return c;
}

struct Stats {
    std::vector<double> fullCpu, fullWall, oursCpu, oursWall, idleCpu, uploaded;
    long frames = 0, idle = 0, mismatched = 0;
    int worst = 0;
};

class StageRun {
public:
    explicit StageRun(Stats& stats) : stats_(stats) {}

    void frame(engine::Scene* scene, bool kitchen) {
        const bool oursFirst = (count_++ % 2) == 0;
        Cost ours, full;
        const auto drawOurs = [&] { ours = timed([&] { incremental_.render(scene); }); };
        const auto drawFull = [&] { full = timed([&] { baseline_.render(scene); }); };
        if (oursFirst) {
            drawOurs();
            drawFull();
        } else {
            drawFull();
            drawOurs();
        }
        const Comparison c = compare(*incremental_.frame(), *baseline_.frame());
        stats_.worst = std::max(stats_.worst, c.worst);
        if (c.over > 0) {
            if (stats_.mismatched == 0)
                std::fprintf(stderr, "frame %ld: %ld pixels more than 1 apart (worst %d) in %d,%d %dx%d\n", count_,
                             c.over, c.worst, c.where.x, c.where.y, c.where.w, c.where.h);
            ++stats_.mismatched;
        }
        if (!kitchen) return;
        ++stats_.frames;
        stats_.fullCpu.push_back(full.cpu);
        stats_.fullWall.push_back(full.wall);
        stats_.oursCpu.push_back(ours.cpu);
        stats_.oursWall.push_back(ours.wall);
        std::int64_t area = 0;
        for (const engine::PixelRect& r : incremental_.damage()) area += r.area();
        stats_.uploaded.push_back(static_cast<double>(area) / (kWidth * kHeight));
        if (area == 0) {
            ++stats_.idle;
            stats_.idleCpu.push_back(ours.cpu);
        }
    }

private:
    Stats& stats_;
    engine::FrameRenderer incremental_{kWidth, kHeight, {768, 1024}};
    engine::FrameRenderer baseline_{kWidth, kHeight, {768, 1024}, engine::FrameRenderer::Mode::Full};
    long count_ = 0;
};

// The driver's hands, writing down every touch and wait as a touch script. A touch command of a
// script takes one frame, so a touch uses up the first frame of the run that follows it.
class RecordingHands final : public platform::GameHands {
public:
    explicit RecordingHands(platform::HeadlessDriver& d) : d_(d) {}
    void run(double seconds) override {
        d_.run(seconds);
        const double step = platform::HeadlessDriver::kStep;
        const int frames = std::max(1, static_cast<int>(std::lround(seconds / step)));
        waitFrames_ += frames - (pendingTouch_ ? 1 : 0);
        pendingTouch_ = false;
    }
    // The script so far.
    std::string script() {
        flushWait();
        return text_;
    }
    double frameSeconds() const override { return d_.frameSeconds(); }
    void touchDown(engine::Vec2 p) override { touch("down", p, [&] { d_.touchDown(p); }); }
    void touchMove(engine::Vec2 p) override { touch("move", p, [&] { d_.touchMove(p); }); }
    void touchUp(engine::Vec2 p) override { touch("up", p, [&] { d_.touchUp(p); }); }
    void backKey() override {
        d_.backKey();
        flushWait();
        text_ += "key back\n";
        pendingTouch_ = true;
    }
    engine::Node* find(const std::string& n) override { return d_.find(n); }
    platform::ScreenInfo screen() override { return d_.screen(); }
    bool shot(const std::string& path) override { return d_.shot(path); }
    bool stopped() const override { return d_.stopped(); }

private:
    void flushWait() {
        if (waitFrames_ <= 0) return;
        char line[64];
        std::snprintf(line, sizeof line, "wait %.6f\n", waitFrames_ * platform::HeadlessDriver::kStep);
        text_ += line;
        waitFrames_ = 0;
    }
    template <class F>
    void touch(const char* what, engine::Vec2 p, F&& act) {
        act();
        flushWait();
        char line[96];
        std::snprintf(line, sizeof line, "%s %.4f %.4f\n", what, static_cast<double>(p.x), static_cast<double>(p.y));
        text_ += line;
        pendingTouch_ = true;
    }
    platform::HeadlessDriver& d_;
    bool pendingTouch_ = false;
    long waitFrames_ = 0;
    std::string text_ = "# Touches of the autoplay, written down by stage_bench --record\n";
};

int play(const std::string& programPath, const std::string& scriptPath, const std::string& recordPath, Stats& stats,
         std::string& played) {
    const fs::path dir = fs::temp_directory_path() / ("tortivo_stage_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    platform::HeadlessConfig c;
    c.width = kWidth;
    c.height = kHeight;
    c.dataDir = (dir / "data").string();
    c.picturesDir = (dir / "pictures").string();
    c.assetsDir = platform::defaultAssetsDir(programPath);
    c.network = true;
    c.epoch = 1700000000;
    int code = 0;
    {
        platform::HeadlessDriver driver(platform::tortivoHooks(), c);
        if (!driver.start()) {
            std::fprintf(stderr, "the game did not start: %s\n", driver.error().c_str());
            return 1;
        }
        StageRun run(stats);
        engine::Director* d = engine::Director::getInstance();
        int lastStage = -1;
        d->setRenderCallback([&](engine::Scene* s) {
            const platform::ScreenInfo screen = driver.screen();
            const bool kitchen = screen.name == "Tortivo";
            if (kitchen && screen.stage != lastStage) {
                lastStage = screen.stage;
                played += (played.empty() ? "" : ", ") + std::to_string(screen.stage);
            }
            run.frame(s, kitchen);
        });
        d->setRenderEveryFrame(true);
        if (scriptPath.empty()) {
            platform::AutoplayRegistry registry;
            platform::tortivoHooks().registerAutoplay(registry);
            RecordingHands hands(driver);
            platform::Autoplay autoplay(hands, registry, {});
            code = autoplay.run();
            if (code != 0) std::fprintf(stderr, "%s\n", autoplay.error().c_str());
            // The autoplay ends where the game has no moves yet: what came before was played.
            if (code == platform::Autoplay::kNoMovesYet) code = 0;
            if (!recordPath.empty()) {
                std::FILE* f = std::fopen(recordPath.c_str(), "w");
                if (!f || std::fputs(hands.script().c_str(), f) < 0)
                    std::fprintf(stderr, "cannot write %s\n", recordPath.c_str());
                if (f) std::fclose(f);
            }
        } else {
            const platform::ScriptParseResult parsed = platform::loadScript(scriptPath);
            if (!parsed.ok()) {
                std::fprintf(stderr, "%s\n", parsed.error->toString().c_str());
                return 2;
            }
            code = driver.runScript(parsed.script);
        }
    }
    fs::remove_all(dir);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script, record;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
            record = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--script FILE | --record FILE]\n", argv[0]);
            return 2;
        }
    }
    Stats s;
    std::string played;
    const int code = play(argv[0], script, record, s, played);
    if (code != 0) {
        std::fprintf(stderr, "the run did not finish (exit %d)\n", code);
        return 1;
    }
    if (s.frames == 0) {
        std::fprintf(stderr, "no kitchen frame was played\n");
        return 1;
    }
    const double fullMed = percentile(s.fullCpu, 0.5), fullP90 = percentile(s.fullCpu, 0.9);
    const double oursMed = percentile(s.oursCpu, 0.5), oursP90 = percentile(s.oursCpu, 0.9);
    std::printf("played: kitchen stages %s, %ld frames at %dx%d, %ld with no change (%.0f %%)\n", played.c_str(),
                s.frames, kWidth, kHeight, s.idle, 100.0 * static_cast<double>(s.idle) / static_cast<double>(s.frames));
    std::printf("full redraw (baseline):  cpu median %.3f ms, p90 %.3f ms; wall median %.3f ms, p90 %.3f ms\n", fullMed,
                fullP90, percentile(s.fullWall, 0.5), percentile(s.fullWall, 0.9));
    std::printf("what changed (Tortivo):  cpu median %.3f ms, p90 %.3f ms; wall median %.3f ms, p90 %.3f ms\n", oursMed,
                oursP90, percentile(s.oursWall, 0.5), percentile(s.oursWall, 0.9));
    std::printf("ratio: median %.3f (target <= 0.25), p90 %.3f (target <= 0.5); wall median %.3f, p90 %.3f\n",
                oursMed / fullMed, oursP90 / fullP90, percentile(s.oursWall, 0.5) / percentile(s.fullWall, 0.5),
                percentile(s.oursWall, 0.9) / percentile(s.fullWall, 0.9));
    if (!s.idleCpu.empty())
        std::printf("a frame with no change: cpu median %.4f ms, ratio %.4f\n", percentile(s.idleCpu, 0.5),
                    percentile(s.idleCpu, 0.5) / fullMed);
    double mean = 0;
    for (double u : s.uploaded) mean += u;
    mean /= static_cast<double>(s.uploaded.size());
    std::printf("uploaded to a window: median %.2f %% of the frame, p90 %.2f %%, mean %.2f %% "
                "(a full upload: 100 %%)\n",
                100 * percentile(s.uploaded, 0.5), 100 * percentile(s.uploaded, 0.9), 100 * mean);
    if (s.mismatched > 0) {
        std::printf("pixels: %ld frames differ from the full redraw by more than 1 (worst %d): FAILED\n", s.mismatched,
                    s.worst);
        return 1;
    }
    std::printf("pixels: every frame within %d of the full redraw on every channel\n", s.worst);
    return 0;
}
