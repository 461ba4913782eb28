// Frame costs of the store on a real file, each against a baseline measured in the same run:
//   unchanged frame  three writes of values the store already holds + endFrame,
//                    against the same three writes into a std::unordered_map (target: <= 2x)
//   changed frame    three changed values + endFrame with its commit; median per frame
//                    against 1/50 of a 60 Hz frame, 333 us (target: < 1)
//   flush            one changed value + flush (synchronous commit and checkpoint),
//                    against a whole 60 Hz frame
//   commit tail      20,000 changed frames back to back (over five minutes of play at 60 Hz,
//                    the log copied into the file many times over): the 99.9th percentile and
//                    the worst frame, against 1/50 of a 60 Hz frame (targets < 0.5 ms, < 2 ms)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/run_times.h"
#include "platform/store/store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kKeys[3] = {"CurVol", "Sound", "Sensitivity"};

struct ScratchFile {
    fs::path dir;
    std::string path;
    ScratchFile() {
        std::string tmpl = (fs::temp_directory_path() / "hunt-bench-store-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        path = (dir / "save.db").string();
    }
    ~ScratchFile() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::unique_ptr<platform::Store> openOrDie(const std::string& path) {
    std::string error;
    auto s = platform::Store::open(path, &error);
    if (!s) {
        std::fprintf(stderr, "bench_store: %s\n", error.c_str());
        std::abort();
    }
    return s;
}

void MapBaseline(benchmark::State& state) {
    std::unordered_map<std::string, float> map;
    for (const auto& k : kKeys) map[k] = 1.0f;
    float v[3] = {0.8f, 1.0f, 5.0f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        map[kKeys[0]] = v[0];
        map[kKeys[1]] = v[1];
        map[kKeys[2]] = v[2];
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MapBaseline);

void UnchangedFrame(benchmark::State& state) {
    ScratchFile f;
    auto s = openOrDie(f.path);
    float v[3] = {0.8f, 1.0f, 5.0f};
    for (int n = 0; n < 3; ++n) s->setFloat(kKeys[n], v[n]);
    s->endFrame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        s->setFloat(kKeys[0], v[0]);
        s->setFloat(kKeys[1], v[1]);
        s->setFloat(kKeys[2], v[2]);
        s->endFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(UnchangedFrame);

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void ChangedFrame(benchmark::State& state) {
    ScratchFile f;
    auto s = openOrDie(f.path);
    std::vector<double> us;
    us.reserve(1 << 16);
    int i = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ++i;
        s->setFloat(kKeys[0], static_cast<float>(i) * 0.001f);
        s->setInt(kKeys[1], i);
        s->setText(kKeys[2], std::to_string(i));
        s->endFrame();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::vector<double> sorted = us;
    state.counters["median_us"] = median(sorted);
    state.counters["p99_us"] = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
}
BENCHMARK(ChangedFrame)->Unit(benchmark::kMicrosecond);

// The same frames as ChangedFrame, a fixed number of them, so that the tail covers the same
// stretch of play in every run whatever the speed of the disk.
void CommitTail(benchmark::State& state) {
    constexpr int kFrames = 20000;
    std::vector<double> us;
    us.reserve(kFrames);
    for (auto _ : state) {
        ScratchFile f;
        auto s = openOrDie(f.path);
        us.clear();
        for (int i = 1; i <= kFrames; ++i) {
            auto t0 = Clock::now();
            s->setFloat(kKeys[0], static_cast<float>(i) * 0.001f);
            s->setInt(kKeys[1], i);
            s->setText(kKeys[2], std::to_string(i));
            s->endFrame();
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    }
    std::sort(us.begin(), us.end());
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["p999_us"] = us[us.size() * 999 / 1000];
    state.counters["worst_us"] = us.back();
}
BENCHMARK(CommitTail)->Iterations(1)->Unit(benchmark::kMillisecond);

void Flush(benchmark::State& state) {
    ScratchFile f;
    auto s = openOrDie(f.path);
    int i = 0;
    for (auto _ : state) {
        s->setInt("ZL2", ++i);
        s->flush();
    }
}
BENCHMARK(Flush)->Unit(benchmark::kMicrosecond);

// Prints the ratios after the usual table.
class RatioReporter : public hunt::bench::RunTimes {
protected:
    void finish(std::ostream& out) override {
        char line[200];
        if (has("UnchangedFrame") && has("MapBaseline")) {
            std::snprintf(line, sizeof line,
                          "unchanged frame / map writes      = %.2f  (target <= 2)\n",
                          ns("UnchangedFrame") / ns("MapBaseline"));
            out << line;
        }
        if (hasCounter("ChangedFrame", "median_us")) {
            std::snprintf(line, sizeof line,
                          "changed frame median / 333 us     = %.3f (target < 1; median %.1f us)\n",
                          counter("ChangedFrame", "median_us") / 333.0,
                          counter("ChangedFrame", "median_us"));
            out << line;
        }
        const std::string tail = "CommitTail/iterations:1";
        if (hasCounter(tail, "p999_us")) {
            std::snprintf(
                line, sizeof line,
                "commit p99.9 / 333 us             = %.3f (target p99.9 < 0.5 ms: %.0f us)\n"
                "commit worst / 333 us             = %.3f (target worst < 2 ms: %.0f us)\n",
                counter(tail, "p999_us") / 333.0, counter(tail, "p999_us"),
                counter(tail, "worst_us") / 333.0, counter(tail, "worst_us"));
            out << line;
        }
        if (has("Flush")) {
            std::snprintf(line, sizeof line, "flush / 60 Hz frame (16.7 ms)     = %.3f (%.0f us)\n",
                          ns("Flush") / 16.667e6, ns("Flush") / 1e3);
            out << line;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return hunt::bench::runWith(reporter, argc, argv);
}
