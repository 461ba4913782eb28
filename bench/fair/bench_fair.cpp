// The fair player (hunt play --autoplay --fair) over many seeds: how often it wins a level
// with a gun, how long it takes to strike its first target, and how many shots a kill costs.
// One line per case: "fair <Animal> level <n> <gun>: won W of N".
//
//   bench_fair [--seeds N] [--jobs J] [--short] [--reaction S] [--aim-error D] [benchmark flags]
//
// Each seed is one hunt from a fresh save, played in a child process so that the game's
// process-wide state starts afresh and J hunts run side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/fair_trial.h"
#include "app/game_modules.h"
#include "core/catalogue.h"

namespace {

namespace fs = std::filesystem;

// These settings are written by takeFlags before any case runs. Forked children get them as part
// of their copy of the process.
int gSeeds = 20;
std::string gOnly; // --case Animal:level:gunButton, one case of one's own
int gJobs = 4;
bool gShort = false;
hunt::FairOptions gPlayer;

struct Gun {
    // Index into the catalogue's guns, and what the hunt is given to choose the gun. `name` serves
    // only the printed line and the benchmark's name.
    int button;
    const char* name;
};
constexpr Gun kShotgun{1, "SHORTGUN"};
constexpr Gun kSniper{5, "SNIPER"};

hunt::ModuleHooks gameHooks() {
    hunt::ModuleHooks h;
    h.registerTypes = hunt::game::registerTypes;
    h.install = hunt::game::install;
    return h;
}

// What a child sends back through its pipe.
struct Outcome {
    // Crosses the pipe as raw bytes, so it must hold no pointers or strings that own memory. It
    // must also stay small enough for the pipe's buffer, because the parent may not read until
    // long after the child has written.
    int won, kills, shots;
    // Fair takes a negative firstHit or allKilled as "did not happen" and leaves it out of the
    // medians.
    double firstHit, huntTime, allKilled;
    // Empty means the hunt ran properly. Longer messages are cut to 199 characters.
    char error[200];
};

Outcome playOne(int animal, int level, Gun gun, uint64_t seed) {
    hunt::FairTrial t;
    t.scenesDir = HUNT_SCENES;
    // The process id and the seed keep the saves of hunts running side by side apart.
    t.savePath = (fs::temp_directory_path() /
                  ("hunt_fair_" + std::to_string(getpid()) + "_" + std::to_string(seed) + ".db"))
                     .string();
    t.animal = animal;
    t.level = level;
    t.gunButton = gun.button;
    t.seed = seed;
    t.player = gPlayer;
    hunt::FairResult r = hunt::runFairTrial(t, gameHooks());
    Outcome o{r.won ? 1 : 0, r.kills, r.shots, r.firstHit, r.huntTime, r.allKilled, {}};
    std::snprintf(o.error, sizeof o.error, "%s", r.error.c_str());
    std::error_code ec;
    // SQLite can leave -wal and -shm files beside the database. Passing `ec` keeps a file that
    // does not exist from raising an exception.
    for (const char* tail : {"", "-wal", "-shm"}) fs::remove(t.savePath + tail, ec);
    return o;
}

// Every seed in a child of its own, at most gJobs at a time.
std::vector<Outcome> playSeeds(int animal, int level, Gun gun, int seeds) {
    // Filled by index, so seed s is at s - 1 whatever order the hunts end in.
    std::vector<Outcome> out(static_cast<size_t>(seeds));
    struct Child {
        pid_t pid;
        int fd, index;
    };
    std::vector<Child> running;
    int next = 0;
    auto reap = [&](const Child& c) {
        Outcome o{};
        // Blocks until the child has written its result or ended. A child that dies first gives
        // end of file, so the short read marks the hunt as crashed.
        ssize_t got = read(c.fd, &o, sizeof o);
        close(c.fd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        if (got != ssize_t(sizeof o)) std::snprintf(o.error, sizeof o.error, "a hunt crashed");
        out[size_t(c.index)] = o;
    };
    // Fills the free places, then waits for the oldest child. With 4 jobs, seeds 1 to 4 start
    // together and seed 5 starts once seed 1 is collected, even if seed 3 finished earlier.
    while (next < seeds || !running.empty()) {
        while (next < seeds && int(running.size()) < gJobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("bench_fair: pipe");
                std::exit(1);
            }
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                Outcome o = playOne(animal, level, gun, uint64_t(next + 1));
                ssize_t n = write(fds[1], &o, sizeof o);
                // _exit skips the exit handlers and the flushing of stdio, so output the parent
                // had buffered before the fork is not printed again by the child.
                _exit(n == ssize_t(sizeof o) ? 0 : 1);
            }
            // The parent must drop its write end, or reading from a crashed child would never
            // reach end of file. Closing it before the next fork also keeps later children from
            // inheriting it.
            close(fds[1]);
            running.push_back({pid, fds[0], next++});
        }
        reap(running.front());
        running.erase(running.begin());
    }
    return out;
}

void Fair(benchmark::State& state, int animal, int level, Gun gun) {
    const int seeds = gShort ? 3 : gSeeds;
    std::vector<Outcome> runs;
    for (auto _ : state) runs = playSeeds(animal, level, gun, seeds);
    int won = 0, kills = 0, shots = 0;
    std::vector<double> firstHits, wins;
    for (const Outcome& o : runs) {
        // One failed hunt voids the whole case: no line is printed and no counters are set.
        if (o.error[0]) {
            state.SkipWithError(o.error);
            return;
        }
        won += o.won;
        kills += o.kills;
        shots += o.shots;
        if (o.firstHit >= 0) firstHits.push_back(o.firstHit);
        if (o.won && o.allKilled >= 0) wins.push_back(o.allKilled);
    }
    // Sorts in place and takes the upper middle for an even count: {3, 5, 8, 9} gives 8. An empty
    // list gives -1, which also goes into the printed line and the counters.
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? -1 : v[v.size() / 2];
    };
    const double medianHit = median(firstHits), medianWin = median(wins);
    const char* name = hunt::catalogue::kAnimals[size_t(animal)].storedName.data();
    // Shots per kill divides the totals of all hunts, lost ones included, and shows 0 when nothing
    // was killed.
    std::printf("fair %s level %d %s: won %d of %d (first hit: median %.1f s in %zu hunts; "
                "last target down: median %.1f s of the wins; shots per kill %.2f)\n",
                name, level, gun.name, won, seeds, medianHit, firstHits.size(), medianWin,
                kills > 0 ? double(shots) / kills : 0.0);
    std::fflush(stdout);
    state.counters["won"] = won;
    state.counters["of"] = seeds;
    state.counters["first_hit_s"] = medianHit;
    state.counters["all_down_s"] = medianWin;
    state.counters["shots_per_kill"] = kills > 0 ? double(shots) / kills : 0.0;
}

void registerCases() {
    auto add = [](int animal, int level, Gun gun) {
        std::string name = std::string("fair/") +
                           std::string(hunt::catalogue::kAnimals[size_t(animal)].storedName) +
                           "/level" + std::to_string(level) + "/" + gun.name;
        // One iteration already plays every seed. Real time is used because the hunts run in child
        // processes, whose processor time is not charged to this thread.
        benchmark::RegisterBenchmark(name.c_str(), Fair, animal, level, gun)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    };
    if (!gOnly.empty()) {
        char name[64] = {};
        int level = 0, button = 0;
        // "Bear:10:5" reads as animal Bear, level 10, gun button 5. Text that does not parse, an
        // unknown animal or a button out of range registers no case at all.
        if (std::sscanf(gOnly.c_str(), "%63[^:]:%d:%d", name, &level, &button) == 3)
            for (int a = 0; a < hunt::catalogue::kAnimalCount; ++a)
                if (hunt::catalogue::kAnimals[size_t(a)].storedName == name)
                    if (button >= 1 && button < hunt::catalogue::kGunCount)
                        add(a, level,
                            Gun{button, hunt::catalogue::kGuns[size_t(button)].matchedText.data()});
        return;
    }
    if (gShort) {
        add(0, 1, kShotgun);
        add(4, 1, kShotgun);
        add(0, 3, kSniper);
        return;
    }
    for (int a = 0; a < hunt::catalogue::kAnimalCount; ++a) add(a, 1, kShotgun);
    // Starts at 2 because the loop above has already added level 1 for animal 0 with this gun.
    for (int level = 2; level <= 10; ++level) add(0, level, kShotgun);
    for (int level = 1; level <= 10; ++level) add(0, level, kSniper);
}

// Takes this program's own flags out of argv, leaving Google Benchmark's.
bool takeFlags(int& argc, char** argv) {
    // Arguments to keep are moved down in place, starting after the program's name. `kept` never
    // passes `i`, so no unread argument is overwritten.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the next argument and accepts it only if all of it is a number within the
        // inclusive bounds: "20x" fails.
        auto value = [&](double lo, double hi, double& v) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            v = std::strtod(argv[++i], &end);
            return end && *end == '\0' && v >= lo && v <= hi;
        };
        double v = 0;
        bool ok = true;
        if (a == "--short") {
            gShort = true;
        } else if (a == "--seeds") {
            ok = value(1, 10000, v);
            // Fractions are dropped: 2.7 seeds become 2.
            gSeeds = int(v);
        } else if (a == "--jobs") {
            ok = value(1, 64, v);
            gJobs = int(v);
        } else if (a == "--case" && i + 1 < argc) {
            gOnly = argv[++i];
        } else if (a == "--reaction") {
            ok = value(0, 60, v);
            gPlayer.reactionSeconds = v;
        } else if (a == "--aim-error") {
            ok = value(0, 45, v);
            gPlayer.aimErrorDegrees = float(v);
        } else {
            // A --case with nothing after it also ends up here, and main then reports it as
            // unrecognised.
            argv[kept++] = argv[i];
            continue;
        }
        if (!ok) {
            std::fprintf(stderr, "bench_fair: %s needs a number in its range\n", a.c_str());
            return false;
        }
    }
    argc = kept;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Must come first: registerCases reads the settings made here, and the library would report
    // this program's own flags as unrecognised.
    if (!takeFlags(argc, argv)) return 2;
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
