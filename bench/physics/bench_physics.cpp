// Ray casts against a hunt-sized scene, each figure against a baseline measured in the same run:
//   scene    a 200 x 200 m hilly terrain (129 x 129 samples), 100 trees (capsules) and 50 rocks
//            (rotated boxes) as static colliders, 20 animals with a kinematic body, a box trunk
//            and a sphere head
//   casts    10,000 rays per iteration, fixed by a seed: 40% shots from a standing player at an
//            animal (up to 300 m), 30% animal-to-player sight lines, 30% short ground probes
//   targets  under 1 ms per 1,000 casts; the ratio against a brute-force loop over every
//            collider's bounding box (no exact shape test at all), and against the same casts
//            into an empty scene (the fixed cost of a cast)
//   sweeps   1,000 of the same casts as 0.2 m sphere casts (no target; for the record)
//   frame    one 60 Hz frame of the same scene with every animal moved, against the frame budget
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/layers.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"

namespace {

using namespace hunt;

constexpr int kCasts = 10000;

struct Cast {
    Vec3 origin, dir;
    float maxDistance;
    uint32_t mask;
};

struct HuntScene {
    World world;
    Physics* physics = nullptr;
    Terrain* terrain = nullptr;
    std::vector<SceneObject*> animals;
    std::vector<Cast> casts;

    explicit HuntScene(bool empty) {
        physics_module::registerTypes();
        physics = &Physics::of(world);
        Random rng(42);
        // The terrain is built either way (the casts need its heights); an empty scene
        // leaves its collider off.
        SceneObject* t = world.createObject("Terrain");
        t->setLayer(layers::byName("Terrain"));
        t->setPosition(Vec3(-100, 0, -100));
        terrain = t->add<Terrain>();
        terrain->size = Vec3(200, 20, 200);
        terrain->hilliness = 0.5f;
        terrain->regenerate();
        auto ground = [&](float x, float z) { return terrain->heightAt(x, z); };
        auto spot = [&] { return Vec2(rng.range(-95.f, 95.f), rng.range(-95.f, 95.f)); };
        if (!empty) {
            t->add<TerrainCollider>();
            for (int i = 0; i < 100; ++i) {
                Vec2 p = spot();
                SceneObject* tree = world.createObject("Tree");
                tree->setLayer(layers::byName("World Collision"));
                tree->setPosition(Vec3(p.x, ground(p.x, p.y), p.y));
                auto* c = tree->add<CapsuleCollider>();
                c->radius = rng.range(0.25f, 0.5f);
                c->height = rng.range(5.f, 10.f);
                c->center = Vec3(0, c->height * 0.5f, 0);
            }
            for (int i = 0; i < 50; ++i) {
                Vec2 p = spot();
                SceneObject* rock = world.createObject("Rock");
                rock->setLayer(layers::byName("World Collision"));
                rock->setPosition(Vec3(p.x, ground(p.x, p.y), p.y));
                rock->setRotation(eulerDegrees(Vec3(0, rng.range(0.f, 360.f), 0)));
                rock->add<BoxCollider>()->size =
                    Vec3(rng.range(0.5f, 3.f), rng.range(0.5f, 2.f), rng.range(0.5f, 3.f));
            }
        }
        for (int i = 0; i < 20; ++i) {
            Vec2 p = spot();
            SceneObject* a = world.createObject("Animal");
            a->setLayer(layers::byName("Animal"));
            a->setPosition(Vec3(p.x, ground(p.x, p.y), p.y));
            a->setRotation(eulerDegrees(Vec3(0, rng.range(0.f, 360.f), 0)));
            SceneObject* head = world.createObject("Head", a);
            head->setLayer(layers::byName("Animal"));
            head->setLocalPosition(Vec3(0, 1.6f, 1.2f));
            if (!empty) {
                a->add<RigidBody>()->setKinematic(true);
                auto* trunk = a->add<BoxCollider>();
                trunk->size = Vec3(0.9f, 1.2f, 2.f);
                trunk->center = Vec3(0, 1, 0);
                head->add<SphereCollider>()->radius = 0.35f;
            }
            animals.push_back(a);
        }
        world.step(1.f / 60); // colliders placed, one physics frame done

        uint32_t probeMask = layers::mask({"Terrain", "World Collision"});
        for (int i = 0; i < kCasts; ++i) {
            int kind = rng.range(0, 10);
            Vec2 p = spot();
            Vec3 eye(p.x, ground(p.x, p.y) + 1.7f, p.y);
            SceneObject* a = animals[size_t(rng.range(0, int(animals.size())))];
            if (kind < 4) {
                Vec3 aim = a->position() + Vec3(rng.range(-1.5f, 1.5f), rng.range(0.2f, 2.f),
                                                rng.range(-1.5f, 1.5f));
                casts.push_back({eye, aim - eye, 300, kDefaultCastMask});
            } else if (kind < 7) {
                Vec3 from = a->position() + Vec3(0, 1.9f, 0);
                casts.push_back({from, eye - from, glm::length(eye - from), kDefaultCastMask});
            } else {
                casts.push_back({eye - Vec3(0, 0.7f, 0), Vec3(0, -1, 0), 3, probeMask});
            }
        }
    }
};

HuntScene& scene() {
    static HuntScene s(false);
    return s;
}
HuntScene& emptyScene() {
    static HuntScene s(true);
    return s;
}

void reportPer1000(benchmark::State& state, int hits) {
    state.counters["per1000casts_us"] = benchmark::Counter(
        double(state.iterations()) * kCasts / 1000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.counters["hit_share"] = double(hits) / kCasts;
}

void RaycastHuntScene(benchmark::State& state) {
    HuntScene& s = scene();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Cast& c : s.casts) {
            auto h = s.physics->raycast(c.origin, c.dir, c.maxDistance, c.mask);
            hits += h.has_value();
            benchmark::DoNotOptimize(h);
        }
    }
    reportPer1000(state, hits);
}
BENCHMARK(RaycastHuntScene)->Unit(benchmark::kMicrosecond);

void RaycastEmptyScene(benchmark::State& state) {
    HuntScene& s = emptyScene();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Cast& c : scene().casts) {
            auto h = s.physics->raycast(c.origin, c.dir, c.maxDistance, c.mask);
            hits += h.has_value();
            benchmark::DoNotOptimize(h);
        }
    }
    reportPer1000(state, hits);
}
BENCHMARK(RaycastEmptyScene)->Unit(benchmark::kMicrosecond);

// The naive alternative: test every collider's world bounds (slab test), keep the nearest.
// It is cheaper than a real cast per test, since it never looks at the actual shape.
void BruteForceBounds(benchmark::State& state) {
    HuntScene& s = scene();
    struct Box {
        Vec3 lo, hi;
        uint32_t bit;
    };
    std::vector<Box> boxes;
    for (Collider* c : s.world.components<Collider>()) {
        Bounds b = c->bounds();
        boxes.push_back({b.min, b.max, 1u << c->object().layer()});
    }
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Cast& c : s.casts) {
            Vec3 d = glm::normalize(c.dir);
            Vec3 inv(1.f / d.x, 1.f / d.y, 1.f / d.z);
            float best = c.maxDistance;
            bool hit = false;
            for (const Box& b : boxes) {
                if (!(b.bit & c.mask)) continue;
                Vec3 t0 = (b.lo - c.origin) * inv, t1 = (b.hi - c.origin) * inv;
                Vec3 tmin = glm::min(t0, t1), tmax = glm::max(t0, t1);
                float enter = std::max({tmin.x, tmin.y, tmin.z, 0.f});
                float leave = std::min({tmax.x, tmax.y, tmax.z});
                if (enter <= leave && enter < best) {
                    best = enter;
                    hit = true;
                }
            }
            hits += hit;
            benchmark::DoNotOptimize(best);
        }
    }
    reportPer1000(state, hits);
}
BENCHMARK(BruteForceBounds)->Unit(benchmark::kMicrosecond);

void SphereCastHuntScene(benchmark::State& state) {
    HuntScene& s = scene();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (size_t i = 0; i < s.casts.size(); i += 10) {
            const Cast& c = s.casts[i];
            auto h = s.physics->sphereCast(c.origin, 0.2f, c.dir, c.maxDistance, c.mask);
            hits += h.has_value();
            benchmark::DoNotOptimize(h);
        }
    }
    state.counters["per1000casts_us"] = benchmark::Counter(
        double(state.iterations()) * (kCasts / 10) / 1000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.counters["hit_share"] = double(hits) / (kCasts / 10);
}
BENCHMARK(SphereCastHuntScene)->Unit(benchmark::kMicrosecond);

// A frame of the hunt: every animal walks a little, then the frame (with its physics step)
// runs and a shot plus twenty sight lines are cast, as the game would.
void FrameWithMovingAnimals(benchmark::State& state) {
    HuntScene& s = scene();
    float t = 0;
    for (auto _ : state) {
        t += 1.f / 60;
        for (size_t i = 0; i < s.animals.size(); ++i) {
            SceneObject* a = s.animals[i];
            Vec3 p = a->position();
            Vec3 step(std::sin(t + float(i)) * 0.05f, 0, std::cos(t + float(i)) * 0.05f);
            Vec3 q = p + step;
            q.y = s.terrain->heightAt(q.x, q.z);
            a->setPosition(q);
        }
        s.world.step(1.f / 60);
        for (int k = 0; k < 21; ++k) {
            const Cast& c = s.casts[size_t(k)];
            benchmark::DoNotOptimize(s.physics->raycast(c.origin, c.dir, c.maxDistance, c.mask));
        }
    }
}
BENCHMARK(FrameWithMovingAnimals)->Unit(benchmark::kMicrosecond);

// Prints the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            ns_[r.benchmark_name()] = r.GetAdjustedRealTime() * unitToNs(r.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto& out = GetOutputStream();
        char line[200];
        auto per1000 = [&](const char* name) { return ns_[name] / (kCasts / 1000.0) / 1e3; };
        if (ns_.count("RaycastHuntScene")) {
            std::snprintf(line, sizeof line,
                          "hunt scene casts: %.0f us per 1,000 = %.3f of 1 ms   (target < 1)\n",
                          per1000("RaycastHuntScene"), per1000("RaycastHuntScene") / 1e3);
            out << line;
        }
        if (ns_.count("RaycastHuntScene") && ns_.count("BruteForceBounds")) {
            std::snprintf(line, sizeof line, "hunt scene / brute-force bounds loop = %.2f\n",
                          ns_["RaycastHuntScene"] / ns_["BruteForceBounds"]);
            out << line;
        }
        if (ns_.count("RaycastHuntScene") && ns_.count("RaycastEmptyScene")) {
            std::snprintf(line, sizeof line, "hunt scene / empty scene             = %.2f\n",
                          ns_["RaycastHuntScene"] / ns_["RaycastEmptyScene"]);
            out << line;
        }
        if (ns_.count("SphereCastHuntScene")) {
            std::snprintf(line, sizeof line, "sphere casts: %.1f us each\n",
                          ns_["SphereCastHuntScene"] / (kCasts / 10) / 1e3);
            out << line;
        }
        if (ns_.count("FrameWithMovingAnimals")) {
            std::snprintf(
                line, sizeof line, "frame with 20 moving animals / 60 Hz frame = %.4f (%.0f us)\n",
                ns_["FrameWithMovingAnimals"] / 16.667e6, ns_["FrameWithMovingAnimals"] / 1e3);
            out << line;
        }
    }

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
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
