// Frames per second of the headless runner: on the game's start-up scene and on an empty
// scene, each against World::step called directly on the same world in the same run (what the
// runner adds), and against the 60 Hz frame budget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

#include "app/game_modules.h"
#include "app/launch.h"
#include "app/runner.h"
#include "common/run_times.h"
#include "platform/engine/log.h"

namespace {

namespace fs = std::filesystem;

hunt::ModuleHooks gameHooks() {
    hunt::ModuleHooks h;
    h.registerTypes = hunt::game::registerTypes;
    h.install = hunt::game::install;
    return h;
}

// A scene directory holding one scene without objects.
std::string emptySceneDir() {
    // Written once per process and shared by both empty-scene benchmarks; the process id keeps
    // concurrent runs apart. Each stream is a temporary, so its file is closed before the path is
    // returned.
    static std::string dir = [] {
        fs::path d = fs::temp_directory_path() / ("hunt_bench_empty_" + std::to_string(getpid()));
        fs::create_directories(d);
        std::ofstream(d / "scenes.json") << "{\"scenes\": [\"Empty\"]}";
        std::ofstream(d / "Empty.json") << "{\"objects\": []}";
        return d.string();
    }();
    return dir;
}

// On failure the benchmark is already marked as skipped and the result is null, so the caller only
// has to return.
std::unique_ptr<platform::World> startWorld(benchmark::State& state, const std::string& scenes) {
    hunt::Launch launch;
    launch.scenesDir = scenes;
    launch.options.savePath =
        (fs::temp_directory_path() / ("hunt_bench_" + std::to_string(getpid()) + ".db")).string();
    std::string why;
    auto world = hunt::makeWorld(launch, gameHooks(), &why);
    if (!world || !hunt::loadStartScene(*world, &why)) {
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    platform::DebugLog::setEcho(false);
    return world;
}

// The start-up scene moves on after a few seconds; reload it outside the timing before it does.
constexpr int kFramesPerLoad = 240;

// Both variants share this loop and its reloads, so the difference between their times is what the
// runner adds.
void run(benchmark::State& state, const std::string& scenes, bool throughRunner) {
    auto world = startWorld(state, scenes);
    if (!world) return;
    hunt::HeadlessRunner runner(*world, 1.f / 60);
    int frames = 0;
    for (auto _ : state) {
        // The reload comes before the 240th frame and resets the count, so the first load gets 239
        // frames and later ones 240, at most 4 s of game time at 1/60 s.
        if (++frames == kFramesPerLoad) {
            // Pausing keeps the scene load out of the frame time.
            state.PauseTiming();
            std::string why;
            world->loadSceneNow("0", &why);
            frames = 0;
            state.ResumeTiming();
        }
        if (throughRunner)
            runner.frame();
        else
            world->step(1.f / 60);
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    world->quit();
}

void BM_RunnerStartupScene(benchmark::State& s) {
    run(s, HUNT_SCENES, true);
}
void BM_StepStartupScene(benchmark::State& s) {
    run(s, HUNT_SCENES, false);
}
void BM_RunnerEmptyScene(benchmark::State& s) {
    run(s, emptySceneDir(), true);
}
void BM_StepEmptyScene(benchmark::State& s) {
    run(s, emptySceneDir(), false);
}
// main looks results up by these exact names; an Arg would add a suffix to the name and its ratio
// lines would no longer print.
BENCHMARK(BM_RunnerStartupScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepStartupScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunnerEmptyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepEmptyScene)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Keeps the time of each run that did not fail, by name, while still printing the usual table.
    hunt::bench::RunTimes keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    std::map<std::string, double> t; // seconds per frame
    for (const auto& [name, ns] : keeper.allNs()) t[name] = ns * 1e-9;
    // Prints nothing when a needed benchmark is absent, for instance filtered out on the command
    // line. A nonzero bSeconds replaces b, which may then be null because it is never read.
    // Checking with count first also stops t[] from inserting zero entries that the
    // frames-per-second loop below would divide by.
    auto ratio = [&](const char* what, const char* a, const char* b, double bSeconds = 0) {
        if (!t.count(a) || (!bSeconds && !t.count(b))) return;
        double base = bSeconds ? bSeconds : t[b];
        std::printf("%-52s %.3g\n", what, t[a] / base);
    };
    std::printf("\nratios (same run)\n");
    ratio("runner frame / World::step, start-up scene", "BM_RunnerStartupScene",
          "BM_StepStartupScene");
    ratio("runner frame / World::step, empty scene", "BM_RunnerEmptyScene", "BM_StepEmptyScene");
    ratio("start-up scene frame / empty scene frame", "BM_RunnerStartupScene",
          "BM_RunnerEmptyScene");
    // The share of the budget used: a frame of 0.5 ms gives 0.0005 * 60 = 0.03.
    ratio("start-up scene frame / 60 Hz frame (16.7 ms)", "BM_RunnerStartupScene", nullptr,
          1.0 / 60);
    for (auto& [name, s] : t) std::printf("%-52s %.0f frames/s\n", name.c_str(), 1.0 / s);
    benchmark::Shutdown();
    return 0;
}
