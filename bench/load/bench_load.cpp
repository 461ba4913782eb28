// Scene loads: the first and the second entry to each hunt scene and to the menu.
//
//   in_process   a fresh process (this program started again as a child) makes its world as the
//                executable does, loads the start-up scene, enters the menu, spends a second
//                there, then enters the hunt at level 10 through the background load the level
//                buttons use, goes back to the menu and enters the hunt again. Each entry is
//                timed from the request to the switch, and its longest frame is kept.
//   process      the executable run as a whole on a script that loads the scene and quits.
//
// Each is measured with the disk cache cold (an empty cache directory: the first run after an
// install or an update) and warm (what every later run finds). With HUNT_BASELINE_BENCH (this
// program built from another commit) and HUNT_BASELINE_BIN (that commit's executable) set, every
// iteration runs the baseline right after the current build, and the ratios come out in the
// counters: the two alternate over the same minutes of a noisy machine.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_modules.h"
#include "app/launch.h"
#include "common/run_times.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/store/store_service.h"
#if __has_include("platform/engine/file_cache.h")
#include "platform/engine/file_cache.h"
#define HUNT_HAS_FILE_CACHE 1
#endif

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace hunt;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

fs::path scratch(const std::string& tag) {
    fs::path dir =
        fs::temp_directory_path() / ("hunt-bench-load-" + std::to_string(::getpid()) + "-" + tag);
    fs::create_directories(dir);
    return dir;
}

// ---- the child: one process's loads -----------------------------------------------------------

struct Entry {
    double ms = 0, longestFrame = 0;
};

void setStatic(const char* type, const char* field, Value v) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    const StaticInfo* s = t ? t->staticField(field) : nullptr;
    if (!s || !s->set(v).empty()) {
        std::fprintf(stderr, "bench_load: cannot set %s.%s\n", type, field);
        std::exit(1);
    }
}

// The load a button starts: the scene is read and built over the next frames, which go on at
// 60 Hz meanwhile.
Entry enter(World& world, const std::string& scene) {
    Entry e;
    Clock::time_point start = Clock::now();
    auto load = world.loadSceneAsync(scene);
    for (int frames = 0; !load->done || world.activeSceneName() != scene; ++frames) {
        Clock::time_point f = Clock::now();
        world.step(1.f / 60);
        e.longestFrame = std::max(e.longestFrame, msSince(f));
        if (!load->error.empty() || frames > 600) {
            std::fprintf(stderr, "bench_load: %s did not load: %s\n", scene.c_str(),
                         load->error.c_str());
            std::exit(1);
        }
    }
    e.ms = msSince(start);
    return e;
}

int child(const std::string& scene, const std::string& animal, const std::string& cacheDir) {
#ifdef HUNT_HAS_FILE_CACHE
    file_cache::setDirectory(cacheDir);
#else
    (void)cacheDir;
#endif
    DebugLog::setEnabled(false);
    setErrorObserver([](const std::string&) {});
    Launch launch;
    launch.options.savePath = (scratch("child") / "save.db").string();
    launch.options.host = "none";
    // Found as the executable finds them: the scenes beside it, and what was baked with them.
    launch.exePath = HUNT_BIN;
    ModuleHooks hooks{game::registerTypes, game::install};
    std::string error;
    auto world = makeWorld(launch, hooks, &error);
    if (!world || !loadStartScene(*world, &error)) {
        std::fprintf(stderr, "bench_load: %s\n", error.c_str());
        return 1;
    }
    Entry menu1 = enter(*world, "Menu");
    // A second in the menu at 60 Hz, as a player would spend at the least before a level.
    for (int i = 0; i < 60; ++i) {
        Clock::time_point f = Clock::now();
        world->step(1.f / 60);
        std::this_thread::sleep_until(f + std::chrono::microseconds(16667));
    }
    prefs(*world).setText("Animal", animal);
    setStatic("LevelSelection", "Levelno", Value(int64_t(10)));
    Entry hunt1 = enter(*world, scene);
    Entry menu2 = enter(*world, "Menu");
    Entry hunt2 = enter(*world, scene);
    std::printf("%f %f %f %f %f %f %f %f\n", menu1.ms, menu1.longestFrame, hunt1.ms,
                hunt1.longestFrame, menu2.ms, menu2.longestFrame, hunt2.ms, hunt2.longestFrame);
    world.reset();
    std::error_code ec;
    fs::remove_all(fs::path(launch.options.savePath).parent_path(), ec);
    return 0;
}

// ---- the parent -------------------------------------------------------------------------------

std::string self;

// Runs a command; its standard output, or nothing when it failed. `ms` gets its wall time.
std::string run(const std::string& command, double* ms) {
    Clock::time_point start = Clock::now();
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = ::pclose(p);
    if (ms) *ms = msSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

struct Figures {
    std::vector<double> v[8];
    void add(const std::string& line) {
        std::istringstream in(line);
        for (auto& x : v) {
            double d = 0;
            in >> d;
            x.push_back(d);
        }
    }
    static double median(std::vector<double> x) {
        if (x.empty()) return 0;
        std::sort(x.begin(), x.end());
        return x[x.size() / 2];
    }
    static double worst(const std::vector<double>& x) {
        return x.empty() ? 0 : *std::max_element(x.begin(), x.end());
    }
};

// A warm cache directory shared by the warm runs of one benchmark: filled by a first run.
std::string childCommand(const std::string& bench, const std::string& scene,
                         const std::string& animal, const std::string& cache) {
    return "'" + bench + "' --child '" + scene + "' '" + animal + "' '" + cache + "'";
}

void InProcess(benchmark::State& state, std::string scene, std::string animal, bool warm) {
    const std::string baseline = env("HUNT_BASELINE_BENCH");
    fs::path dir = scratch("in-" + scene + (warm ? "-warm" : "-cold"));
    std::string warmCache = (dir / "warm").string();
    if (warm) run(childCommand(self, scene, animal, warmCache), nullptr); // fills it
    Figures now, base;
    int n = 0;
    for (auto _ : state) {
        std::string cache = warm ? warmCache : (dir / ("cold" + std::to_string(n++))).string();
        std::string out = run(childCommand(self, scene, animal, cache), nullptr);
        if (out.empty()) {
            state.SkipWithError("the child failed");
            break;
        }
        now.add(out);
        state.SetIterationTime(now.v[2].back() / 1000);
        if (!baseline.empty()) {
            std::string b = run(childCommand(baseline, scene, animal, cache), nullptr);
            if (!b.empty()) base.add(b);
        }
        if (!warm) fs::remove_all(cache);
    }
    const char* names[8] = {"menu1_ms", "menu1_frame_ms", "hunt1_ms", "hunt1_frame_ms",
                            "menu2_ms", "menu2_frame_ms", "hunt2_ms", "hunt2_frame_ms"};
    for (int i = 0; i < 8; ++i) {
        // Entries are medians; longest frames the worst of all iterations.
        bool frame = std::strstr(names[i], "frame") != nullptr;
        double mine = frame ? Figures::worst(now.v[i]) : Figures::median(now.v[i]);
        state.counters[names[i]] = mine;
        if (!base.v[i].empty()) {
            double theirs = frame ? Figures::worst(base.v[i]) : Figures::median(base.v[i]);
            state.counters[std::string("base_") + names[i]] = theirs;
            if (!frame && theirs > 0)
                state.counters[std::string("ratio_") + names[i]] = mine / theirs;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void WholeProcess(benchmark::State& state, std::string scene, bool twice, bool warm) {
    const std::string baselineBin = env("HUNT_BASELINE_BIN");
    const std::string bin = env("HUNT_BIN").empty() ? HUNT_BIN : env("HUNT_BIN");
    fs::path dir = scratch("proc-" + scene + (twice ? "-twice" : "") + (warm ? "-warm" : "-cold"));
    fs::path script = dir / "load.hunt";
    {
        std::ofstream s(script);
        s << "load " << scene << "\nstep 1\n";
        if (twice) s << "load Menu\nstep 1\nload " << scene << "\nstep 1\n";
    }
    auto command = [&](const std::string& b, const std::string& cache) {
        return "XDG_CACHE_HOME='" + cache + "' HUNT_SOURCE_DIR='" HUNT_SOURCE_DIR "' '" + b +
               "' run --host none --script '" + script.string() + "' --save '" +
               (dir / "save.db").string() + "' >/dev/null 2>&1 && echo ok";
    };
    std::string warmCache = (dir / "warm").string();
    if (warm) run(command(bin, warmCache), nullptr);
    std::vector<double> mine, theirs;
    int n = 0;
    for (auto _ : state) {
        std::string cache = warm ? warmCache : (dir / ("cold" + std::to_string(n++))).string();
        double ms = 0;
        if (run(command(bin, cache), &ms).empty()) {
            state.SkipWithError("the executable failed");
            break;
        }
        mine.push_back(ms);
        state.SetIterationTime(ms / 1000);
        if (!baselineBin.empty()) {
            double b = 0;
            if (!run(command(baselineBin, cache), &b).empty()) theirs.push_back(b);
        }
        if (!warm) fs::remove_all(cache);
    }
    state.counters["ms"] = Figures::median(mine);
    if (!theirs.empty()) {
        state.counters["base_ms"] = Figures::median(theirs);
        state.counters["ratio"] = Figures::median(mine) / Figures::median(theirs);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void registerAll() {
    struct Hunt {
        const char* scene;
        const char* animal;
    } hunts[] = {{"Jungle", "Zebra"}, {"Desert", "Bear"}};
    for (bool warm : {false, true}) {
        const char* cache = warm ? "warm" : "cold";
        for (const Hunt& h : hunts)
            benchmark::RegisterBenchmark(
                (std::string("in_process/") + h.scene + "/" + cache).c_str(), InProcess, h.scene,
                h.animal, warm)
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
        for (const char* scene : {"Menu", "Jungle", "Desert"})
            for (bool twice : {false, true})
                benchmark::RegisterBenchmark(
                    (std::string("process/") + scene + (twice ? "/twice/" : "/once/") + cache)
                        .c_str(),
                    WholeProcess, scene, twice, warm)
                    ->UseManualTime()
                    ->Iterations(5)
                    ->Unit(benchmark::kMillisecond);
    }
}

// After the table: one line a benchmark with the figures side by side.
class Summary : public hunt::bench::RunTimes {
protected:
    void finish(std::ostream& out) override {
        out << "\n";
        char line[400];
        for (const auto& [name, ns] : allNs()) {
            (void)ns;
            auto c = [&](const char* key) { return counter(name, key); };
            std::string shortName = name.substr(0, name.find("/iterations"));
            if (hasCounter(name, "hunt1_ms")) {
                std::snprintf(
                    line, sizeof line,
                    "%-22s first hunt %6.1f ms (longest frame %6.1f), baseline %6.1f "
                    "(%6.1f), ratio %.3f; second %5.1f, baseline %5.1f; menu first "
                    "%5.1f (%5.1f), baseline %5.1f (%5.1f); second %5.1f, baseline %5.1f\n",
                    shortName.c_str(), c("hunt1_ms"), c("hunt1_frame_ms"), c("base_hunt1_ms"),
                    c("base_hunt1_frame_ms"), c("ratio_hunt1_ms"), c("hunt2_ms"),
                    c("base_hunt2_ms"), c("menu1_ms"), c("menu1_frame_ms"), c("base_menu1_ms"),
                    c("base_menu1_frame_ms"), c("menu2_ms"), c("base_menu2_ms"));
                out << line;
            } else if (hasCounter(name, "ms")) {
                std::snprintf(line, sizeof line, "%-22s %6.1f ms, baseline %6.1f, ratio %.3f\n",
                              shortName.c_str(), c("ms"), c("base_ms"), c("ratio"));
                out << line;
            }
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return child(argv[2], argv[3], argv[4]);
    self = fs::canonical("/proc/self/exe").string();
    registerAll();
    Summary reporter;
    return hunt::bench::runWith(reporter, argc, argv);
}
