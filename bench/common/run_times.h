#pragma once
// A console reporter that also keeps each benchmark's real time per iteration and its counters,
// by benchmark name, so a program can print ratios between benchmarks of the same run after the
// usual table (override finish()).
#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace hunt::bench {

class RunTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // Aggregates carry their own names ("..._median"); repetitions keep the last.
            const std::string name = r.benchmark_name();
            ns_[name] = r.GetAdjustedRealTime() * unitToNs(r.time_unit);
            for (const auto& [key, counter] : r.counters) counters_[name][key] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        finish(GetOutputStream());
    }

    bool has(const std::string& name) const { return ns_.count(name) > 0; }
    // Real time per iteration in nanoseconds; 0 for a benchmark that did not run.
    double ns(const std::string& name) const {
        auto it = ns_.find(name);
        return it == ns_.end() ? 0 : it->second;
    }
    bool hasCounter(const std::string& name, const std::string& key) const {
        auto it = counters_.find(name);
        return it != counters_.end() && it->second.count(key) > 0;
    }
    double counter(const std::string& name, const std::string& key) const {
        return hasCounter(name, key) ? counters_.at(name).at(key) : 0;
    }
    const std::map<std::string, double>& allNs() const { return ns_; }

protected:
    virtual void finish(std::ostream&) {}

private:
    static double unitToNs(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }
    std::map<std::string, double> ns_;
    std::map<std::string, std::map<std::string, double>> counters_;
};

// The usual benchmark main with `reporter` in place of the console's.
inline int runWith(benchmark::BenchmarkReporter& reporter, int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace hunt::bench
