// Navigation costs on a hunt-sized field: 200 x 200 m of hills with 150 trees and rocks.
//
// Crowd update: one frame of 12, 100 and 1,000 agents roaming between random destinations;
// the figure is the cost per agent, whose baseline is the same cost at 12 agents in the same
// run. Bake: the scene's mesh from its terrain and colliders, against building the same scene
// without navigation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/engine/random.h"
#include "platform/nav/module.h"
#include "platform/nav/nav.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"

namespace hunt {
using namespace ::platform;
namespace {

constexpr float kSide = 200;
constexpr int kObstacles = 150;

// The hunt field as scene objects: a hilly terrain (the scene default of 129 samples a side,
// 1.6 m apart) with a flat middle, trees (capsules) and rocks (boxes, some turned).
void buildField(World& world, uint64_t seed) {
    SceneObject* ground = world.createObject("Ground");
    ground->setActive(false);
    ground->setPosition(Vec3(-kSide / 2, 0, -kSide / 2));
    auto* t = ground->add<Terrain>();
    t->size = Vec3(kSide, 20, kSide);
    t->resolution = 129;
    t->seed = 7;
    t->hilliness = 0.5f;
    t->flatten = 30;
    ground->add<TerrainCollider>();
    ground->setActive(true);
    Random r(seed);
    for (int i = 0; i < kObstacles; ++i) {
        float x = r.range(-kSide / 2 + 5, kSide / 2 - 5),
              z = r.range(-kSide / 2 + 5, kSide / 2 - 5);
        float y = t->heightAt(x, z);
        SceneObject* o = world.createObject(i % 3 ? "Tree" : "Rock");
        o->setActive(false);
        if (i % 3) {
            o->setPosition(Vec3(x, y + 3, z));
            auto* c = o->add<CapsuleCollider>();
            c->radius = r.range(0.3f, 0.8f);
            c->height = 6;
        } else {
            o->setPosition(Vec3(x, y + 0.5f, z));
            o->setRotation(glm::angleAxis(r.range(0.f, 3.f), Vec3(0, 1, 0)));
            auto* c = o->add<BoxCollider>();
            c->size = Vec3(r.range(1.f, 4.f), r.range(1.f, 3.f), r.range(1.f, 4.f));
        }
        o->setActive(true);
    }
}

struct Field {
    World world;
    Navigation* nav;
    Field() {
        physics_module::registerTypes();
        nav_module::registerTypes();
        physics_module::install(world);
        nav_module::install(world);
        nav = world.service<Navigation>();
        buildField(world, 11);
    }
};

void BM_CrowdUpdate(benchmark::State& state) {
    Field f;
    std::string error;
    if (!f.nav->bakeScene(f.world, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int n = int(state.range(0));
    Random r(5);
    auto anywhere = [&] {
        return Vec3(r.range(-kSide / 2 + 2, kSide / 2 - 2), 0,
                    r.range(-kSide / 2 + 2, kSide / 2 - 2));
    };
    std::vector<NavAgent*> agents;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = f.world.createObject("Animal");
        o->setPosition(f.nav->nearestPoint(anywhere()));
        auto* a = o->add<NavAgent>();
        a->speed = r.range(2.f, 6.f);
        a->setDestination(anywhere());
        agents.push_back(a);
    }
    // Everyone on the mesh with a path before timing.
    for (int i = 0; i < 120; ++i) f.world.step(1.f / 60);
    size_t k = 0;
    for (auto _ : state) {
        // A few new destinations a frame, as roaming animals give them.
        for (int i = 0; i < std::max(1, n / 60); ++i) {
            NavAgent* a = agents[k++ % agents.size()];
            a->setDestination(anywhere());
        }
        f.world.step(1.f / 60);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["agents_on_mesh"] = double(f.nav->crowdCount());
    state.counters["ns_per_agent"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdUpdate)->Arg(12)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Gathering the scene's geometry and baking it, as a scene load does (no reuse).
void BM_SceneBake(benchmark::State& state) {
    Field f;
    NavBakeSettings s = f.nav->settings();
    s.threads = int(state.range(0));
    f.nav->setSettings(s);
    double polygons = 0;
    for (auto _ : state) {
        std::string error;
        NavGeometry g = sceneNavGeometry(f.world);
        NavBakeResult r = bakeNavMesh(g, s);
        if (!r.mesh) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        polygons = r.mesh->polygonCount();
        benchmark::DoNotOptimize(r.mesh);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_SceneBake)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene loaded again (a restarted level): geometry gathered, the mesh reused.
void BM_SceneBakeReused(benchmark::State& state) {
    Field f;
    std::string error;
    f.nav->bakeScene(f.world, &error);
    for (auto _ : state) {
        f.nav->bakeScene(f.world, &error);
        if (!f.nav->lastBakeReused()) state.SkipWithError("the mesh was baked again");
    }
}
BENCHMARK(BM_SceneBakeReused)->Unit(benchmark::kMillisecond);

// Baseline of the bake: building the same scene without navigation (objects, the terrain's
// height field, the colliders in the physics world), which a scene load does anyway.
void BM_SceneBuild(benchmark::State& state) {
    physics_module::registerTypes();
    for (auto _ : state) {
        World world;
        physics_module::install(world);
        buildField(world, 11);
        Physics::of(world).sync();
        benchmark::DoNotOptimize(world.roots().size());
    }
}
BENCHMARK(BM_SceneBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace hunt

BENCHMARK_MAIN();
