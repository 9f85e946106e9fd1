#pragma once
// A console reporter that also prints, at the end, the ratio of each benchmark's median to the
// median of its raw-library baseline measured in the same run, in wall-clock and in CPU time
// (the CPU figure is the one to trust on a busy machine). Pairs are named "<Case>_Tortivo" and
// "<Case>_Baseline" (any suffix after them, such as the repetitions, must match).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text (no colours): the figures are read in logs and copied into the README.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.aggregate_name != "median") continue;
            medians_[r.run_name.str()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            unit_ = benchmark::GetTimeUnitString(r.time_unit);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, ours] : medians_) {
            const auto pos = name.find("_Tortivo");
            if (pos == std::string::npos) continue;
            std::string baseName = name;
            baseName.replace(pos, 8, "_Baseline");
            const auto it = medians_.find(baseName);
            if (it == medians_.end() || it->second.real <= 0 || it->second.cpu <= 0) continue;
            const Median& base = it->second;
            std::printf("%-40s median wall %.3f %s (baseline %.3f, ratio %.3f), cpu %.3f %s (baseline %.3f, ratio %.3f)\n",
                        name.c_str(), ours.real, unit_.c_str(), base.real, ours.real / base.real, ours.cpu,
                        unit_.c_str(), base.cpu, ours.cpu / base.cpu);
        }
    }

private:
    struct Median {
        double real = 0, cpu = 0;
    };
    std::map<std::string, Median> medians_;
    std::string unit_;
};

// Repetitions of a case and of its baseline are interleaved in random order by default, so that
// a neighbour's load drifting during the run weighs on both alike (a flag given on the command
// line overrides it).
inline int runAll(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratio
