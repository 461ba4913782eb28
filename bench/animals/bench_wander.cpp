// wander_step: N animals running only the waypoint-wander frame logic (distance to the player,
// the wander budget, a straight move toward the current waypoint; no navigation mesh, no
// physics), against the engine frame of N components whose step does nothing but count, in
// the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "animals/waypoint_wander.h"
#include "platform/engine/world.h"

namespace {

using namespace hunt;
using namespace ::platform;

// The wander part of an animal's frame, with the navigation agent replaced by a straight walk.
class WanderOnly : public Component {
public:
    Ref<SceneObject> MainCam;
    // The step resolves these by position, so `index` must stay below the size of this list.
    std::vector<Ref<SceneObject>> WayPoints;
    int index = 0;
    float AnimTime = 0;
    float PlayerDistance = 0;
    Vec3 destination{0, 0, 0};
    float speed = 0;

    Vec3 here() const { return object().position(); }
    // Returns false and leaves `at` untouched when the referenced object is gone. `i` is not
    // range-checked here.
    bool waypoint(int i, Vec3& at) const {
        SceneObject* w = WayPoints[size_t(i)].get();
        if (!w) return false;
        at = w->position();
        return true;
    }
    // Only records the target. The position changes later in the frame, when
    // StraightMover::afterUpdate reads `destination` and `speed`.
    void goTo(Vec3 p) { destination = p; }
    void walk() { speed = 2; }
    void idle() { speed = 0; }

    void onUpdate() override {
        const float dt = world().deltaTime();
        // MainCam is dereferenced unchecked, so it must be set before the world's first step. The
        // distance is three-dimensional: the camera's 1.6 of height above the player counts too.
        PlayerDistance = glm::distance(here(), MainCam->position());
        static const wander::Rule rule{5, 20, wander::Arrival::Inside, true};
        wander::step(*this, rule, AnimTime, index, dt, world().random());
    }
};

// Moves every animal straight at its destination after the frame steps, as the navigation
// service moves its agents.
class StraightMover : public Service {
public:
    // Plain pointers that the service does not own. Nothing takes an entry out, so an animal
    // listed here must live as long as the stepping goes on.
    std::vector<WanderOnly*> animals;
    void afterUpdate(World& world) override {
        const float dt = world.deltaTime();
        for (WanderOnly* a : animals) {
            if (a->speed == 0) continue;
            SceneObject& o = a->object();
            Vec3 at = o.position();
            Vec3 to = a->destination - at;
            float len = glm::length(to);
            float stepLen = a->speed * dt;
            // The length check avoids dividing by zero once an animal has arrived. The step is
            // capped at the destination: at speed 2 and 1/60 s it is about 0.033, so an animal
            // 0.02 away lands exactly on its target instead of passing it.
            if (len > 1e-6f)
                o.setPosition(len <= stepLen ? a->destination : at + to / len * stepLen);
        }
    }
};

struct Counter : Component {
    int ticks = 0;
    void onUpdate() override { ++ticks; }
};

void registerOnce() {
    // The library may enter a benchmark function several times, and both benchmarks call this. The
    // initialiser of a local static runs once per process, so the types are registered once.
    static bool done = [] {
        reflectComponent<WanderOnly>("WanderOnly");
        reflectComponent<Counter>("Counter");
        return true;
    }();
    (void)done;
}

void BM_WanderStep(benchmark::State& state) {
    registerOnce();
    World world;
    SceneObject* player = world.createObject("Player");
    SceneObject* cam = world.createObject("Camera", player);
    cam->setLocalPosition(Vec3(0, 1.6f, 0));
    std::vector<Ref<SceneObject>> points;
    // Twenty points on a ring of radius 80: 0.314 is about a twentieth of a full turn, so i = 5
    // gives roughly (0, 0, 80).
    for (int i = 0; i < 20; ++i) {
        std::string name = "W";
        name += std::to_string(i + 1);
        SceneObject* w = world.createObject(name);
        w->setPosition(Vec3(std::cos(i * 0.314f) * 80, 0, std::sin(i * 0.314f) * 80));
        points.emplace_back(w);
    }
    auto* mover = world.addService(std::make_unique<StraightMover>());
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject* o = world.createObject("Animal");
        // Rows of 100, one unit apart: animal 250 stands at x = 0, z = -48. Even 10000 animals
        // fill only -50 to 49 on both axes, so each starts inside the ring of waypoints.
        o->setPosition(Vec3(float(i % 100) - 50, 0, float(i / 100) - 50));
        auto* a = o->add<WanderOnly>();
        a->MainCam.reset(cam);
        a->WayPoints = points;
        // Random budgets and waypoints spread the animals out, so they do not all reach the same
        // decision in the same frame.
        a->AnimTime = world.random().range(10.f, 20.f);
        a->index = world.random().range(0, 20);
        mover->animals.push_back(a);
    }
    // One untimed step keeps the work of the first frame out of the measurement.
    world.step(1.f / 60);
    for (auto _ : state) world.step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
    // An inverted rate is time divided by count, in seconds: 1000 animals in a 200 us frame give
    // 2e-7, which the console prints as 200n.
    state.counters["ns_per_animal"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WanderStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Takes the same counts as BM_WanderStep, so subtracting the rows of equal N leaves the cost of
// the wander logic and the mover.
void BM_CountingFrame(benchmark::State& state) {
    registerOnce();
    World world;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) world.createObject("Animal")->add<Counter>();
    world.step(1.f / 60);
    for (auto _ : state) world.step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_animal"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CountingFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
