// The animals in the real game, built with every module the executable has:
//   hunt_frame   a headless level-10 hunt of the Desert (8 bears, 2 cows, 2 goats, the player)
//                against the engine's frame of an empty scene, in the same run;
//   animals_full N animals of the eight kinds and the two bystanders with their behaviours,
//                navigation agents, bodies, clips and voices, spread evenly over a square of
//                the Desert that grows with N (about 6 m apart) until it fills the map inside
//                its rim; the same 600 frames after set-up for every N. frame_ms is the mean
//                frame (the thread's processor time); us_per_animal what a frame costs over the
//                same scene's frame without animals (measured in the same run, before they come),
//                per animal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/game_modules.h"
#include "app/launch.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/store/store_service.h"

namespace {

using namespace hunt;

std::string tempSave(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("hunt-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "save.db").string();
}

void setStatic(World& world, const char* type, const char* field, Value v) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    const StaticInfo* s = t ? t->staticField(field) : nullptr;
    if (!s || !s->set(world, v).empty()) {
        std::fprintf(stderr, "bench: cannot set %s.%s\n", type, field);
        std::exit(1);
    }
}

// A world as the executable makes it, in the Desert with `animal` stored and level `level`.
std::unique_ptr<World> desert(const char* animal, int level) {
    DebugLog::setEnabled(false);
    setErrorObserver([](const std::string&) {});
    Launch launch;
    launch.options.savePath = tempSave(animal);
    launch.options.host = "none";
    launch.scenesDir = HUNT_SOURCE_DIR "/scenes";
    ModuleHooks hooks{game::registerTypes, game::install};
    std::string error;
    auto world = makeWorld(launch, hooks, &error);
    if (!world) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    prefs(*world).setText("Animal", animal);
    setStatic(*world, "LevelSelection", "Levelno", Value(int64_t(level)));
    if (!world->loadSceneNow("Desert", &error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    for (int i = 0; i < 30; ++i) world->step(1.f / 60); // set-up, first paths, settled clips
    return world;
}

size_t liveOf(World& w, const char* type) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    return t ? w.components(*t).size() : 0;
}

void BM_EmptySceneFrame(benchmark::State& state) {
    World world;
    world.step(1.f / 60);
    for (auto _ : state) world.step(1.f / 60);
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

// Play goes on for the whole measurement: the player cannot die and the clock does not run out,
// so the bears keep roaming, chasing and biting as in a level being played.
void keepPlaying(World& world) {
    setStatic(world, "GameManager", "Timer", Value(1.0e6));
    const TypeInfo* body = TypeRegistry::instance().find("PlayerBody");
    for (Component* c : body ? world.components(*body) : std::vector<Component*>{})
        if (const FieldInfo* f = body->field("invulnerable")) f->set(c, Value(true));
}

void BM_HuntFrame(benchmark::State& state) {
    auto world = desert("Bear", 10);
    keepPlaying(*world);
    state.counters["targets"] = double(liveOf(*world, "AttackingAI"));
    state.counters["bystanders"] = double(liveOf(*world, "OtherAnimalAI"));
    for (auto _ : state) world->step(1.f / 60);
    // The frame time over a 60 Hz frame: time / (iterations / 60).
    state.counters["share_of_60Hz"] =
        benchmark::Counter(double(state.iterations()) / 60.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HuntFrame)->Unit(benchmark::kMicrosecond);

// The thread's own processor time: on a shared box a wall clock also counts the time other
// programs had the core.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double meanFrameMs(World& world, int frames) {
    const double start = threadMs();
    for (int i = 0; i < frames; ++i) world.step(1.f / 60);
    return (threadMs() - start) / frames;
}

constexpr int kFrames = 600;

void BM_AnimalsFull(benchmark::State& state) {
    auto world = desert("Bear", 0); // level 0 builds no level: the animals are ours
    keepPlaying(*world);
    static const char* kinds[] = {"Zebra",        "Boar",        "Bear",         "Stag",
                                  "Tiranosaurus", "Triceratops", "Velociraptor", "Apatosaurus",
                                  "Goat",         "Cow"};
    const int n = int(state.range(0));
    const double sceneMs = meanFrameMs(*world, 120);
    // A square grid, about 6 m apart, no wider than the map inside its rim.
    const Terrain* ground = world->first<Terrain>();
    const int side = int(std::ceil(std::sqrt(double(n))));
    const float width = std::min(6.f * float(side), 230.f);
    const float step = width / float(side);
    for (int i = 0; i < n; ++i) {
        SceneObject* t = world->templateObject(kinds[i % 10]);
        float x = -width / 2 + step * (float(i % side) + 0.5f);
        float z = -width / 2 + step * (float(i / side) + 0.5f);
        world->spawn(*t, Vec3(x, ground->heightAt(x, z), z));
    }
    for (int i = 0; i < 30; ++i) world->step(1.f / 60);
    double frameMs = 0;
    for (auto _ : state) frameMs = meanFrameMs(*world, kFrames);
    state.counters["animals"] = double(n);
    if (Navigation* nav = world->service<Navigation>())
        state.counters["far"] = double(nav->farCount());
    state.counters["frame_ms"] = frameMs;
    state.counters["us_per_animal"] = (frameMs - sceneMs) * 1000.0 / double(n);
}
BENCHMARK(BM_AnimalsFull)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
