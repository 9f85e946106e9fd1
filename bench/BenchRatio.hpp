#pragma once
// A console reporter that also prints, at the end, the ratio of each benchmark's median to the
// median of its raw-library baseline measured in the same run. Pairs are named
// "<Case>_Tortivo" and "<Case>_Baseline" (any suffix after them, such as a size, must match).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace benchratio {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.aggregate_name != "median") continue;
            medians_[r.run_name.str()] = r.GetAdjustedRealTime();
            unit_ = benchmark::GetTimeUnitString(r.time_unit);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, ours] : medians_) {
            const auto pos = name.find("_Tortivo");
            if (pos == std::string::npos) continue;
            std::string base = name;
            base.replace(pos, 8, "_Baseline");
            const auto it = medians_.find(base);
            if (it == medians_.end() || it->second <= 0) continue;
            std::printf("%-44s median %.3f %s, baseline %.3f %s, ratio %.3f\n", name.c_str(), ours, unit_.c_str(),
                        it->second, unit_.c_str(), ours / it->second);
        }
    }

private:
    std::map<std::string, double> medians_;
    std::string unit_;
};

inline int runAll(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratio
