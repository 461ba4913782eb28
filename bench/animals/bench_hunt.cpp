// The animals in the real game, built with every module the executable has:
//   hunt_frame   a headless level-10 hunt of the Desert (8 bears, 2 cows, 2 goats, the player)
//                against the engine's frame of an empty scene, in the same run;
//   animals_full N animals of the eight kinds and the two bystanders with their behaviours,
//                navigation agents, bodies, clips and voices on the Desert's navigation mesh,
//                against the same scene without them, so the difference is what the animals cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/launch.h"
#include "app/modules.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/store/store_service.h"

namespace {

using namespace hunt;

std::string tempSave(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("hunt-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "save.db").string();
}

void setStatic(const char* type, const char* field, Value v) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    const StaticInfo* s = t ? t->staticField(field) : nullptr;
    if (!s || !s->set(v).empty()) {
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
    ModuleHooks hooks{registerAllModules, installAllModules, true, true};
    std::string error;
    auto world = makeWorld(launch, hooks, &error);
    if (!world) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    prefs(*world).setText("Animal", animal);
    setStatic("LevelSelection", "Levelno", Value(int64_t(level)));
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
    setStatic("GameManager", "Timer", Value(1.0e6));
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

// N animals of every kind spread over the waypoints of the Desert; N = 0 is the scene alone.
void BM_AnimalsFull(benchmark::State& state) {
    auto world = desert("Bear", 0); // level 0 builds no level: the animals are ours
    keepPlaying(*world);
    static const char* kinds[] = {"Zebra",        "Boar",        "Bear",         "Stag",
                                  "Tiranosaurus", "Triceratops", "Velociraptor", "Apatosaurus",
                                  "Goat",         "Cow"};
    std::vector<Vec3> spots;
    for (int i = 1; i <= 20; ++i) {
        std::string name = "W";
        name += std::to_string(i);
        if (SceneObject* w = world->find(name)) spots.push_back(w->position());
    }
    const int n = int(state.range(0));
    for (int i = 0; i < n && !spots.empty(); ++i) {
        SceneObject* t = world->templateObject(kinds[i % 10]);
        Vec3 at = spots[size_t(i) % spots.size()];
        float a = float(i) * 2.39996f; // golden angle: spread around each waypoint
        float r = 3.f + float(i / int(spots.size())) * 1.5f;
        world->spawn(*t, at + Vec3(std::cos(a) * r, 0, std::sin(a) * r));
    }
    for (int i = 0; i < 30; ++i) world->step(1.f / 60);
    for (auto _ : state) world->step(1.f / 60);
    state.counters["animals"] = double(n);
}
BENCHMARK(BM_AnimalsFull)
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
