// Ray casts against a hunt-sized scene, each figure against a baseline measured in the same run:
//   scene    a 200 x 200 m hilly terrain (129 x 129 samples), 100 trees (capsules) and 50 rocks
//            (rotated boxes) as static colliders, 20 animals with a kinematic body, a box trunk
//            and a sphere head; two seconds of game have run
//   casts    10,000 rays per iteration, fixed by a seed, in the shares the game casts them:
//            40% shots from a standing player at an animal (up to 300 m, the longest weapon
//            range), 30% ground probes under the player (3 m), 30% arrow flight steps (a few
//            metres along a falling path)
//   long     10,000 long rays only: shots as above and animal-to-player lines across the level
//            (no target; the worst case for the tree walk and the ground)
//   targets  under 1 ms per 1,000 casts; the ratio against a brute-force loop over every
//            collider's bounding box (no exact shape test at all), and against the same casts
//            into an empty scene (the fixed cost of a cast)
//   sweeps   1,000 shots as 0.2 m sphere casts, as the kit fires (no target; for the record)
//   frame    one 60 Hz frame of the same scene with every animal moved, against the frame budget
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/run_times.h"
#include "platform/engine/layers.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"

namespace {

using namespace platform;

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
    std::vector<Cast> casts;     // the game's mix
    std::vector<Cast> longCasts; // long rays only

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
        // Two seconds of game first: as in a running hunt, Bullet has sorted still objects
        // from moving ones by then.
        for (int i = 0; i < 120; ++i) world.step(1.f / 60);

        uint32_t probeMask = layers::mask({"Terrain", "World Collision"});
        auto shot = [&](Vec3 eye) {
            SceneObject* a = animals[size_t(rng.range(0, int(animals.size())))];
            Vec3 aim = a->position() +
                       Vec3(rng.range(-1.5f, 1.5f), rng.range(0.2f, 2.f), rng.range(-1.5f, 1.5f));
            return Cast{eye, aim - eye, 300, kDefaultCastMask};
        };
        for (int i = 0; i < kCasts; ++i) {
            int kind = rng.range(0, 10);
            Vec2 p = spot();
            Vec3 eye(p.x, ground(p.x, p.y) + 1.7f, p.y);
            if (kind < 4) {
                casts.push_back(shot(eye));
            } else if (kind < 7) {
                casts.push_back({eye - Vec3(0, 0.7f, 0), Vec3(0, -1, 0), 3, probeMask});
            } else {
                // An arrow 1-12 m up, one frame of flight at 20-60 m/s, dropping as it goes.
                Vec3 at(p.x, ground(p.x, p.y) + rng.range(1.f, 12.f), p.y);
                float yaw = rng.range(0.f, 6.2831f), speed = rng.range(20.f, 60.f) / 60.f;
                Vec3 step(std::cos(yaw) * speed, -rng.range(0.f, 0.3f), std::sin(yaw) * speed);
                casts.push_back({at, step, glm::length(step), kDefaultCastMask});
            }
        }
        for (int i = 0; i < kCasts; ++i) {
            Vec2 p = spot();
            Vec3 eye(p.x, ground(p.x, p.y) + 1.7f, p.y);
            if (rng.range(0, 2) == 0) {
                longCasts.push_back(shot(eye));
            } else {
                SceneObject* a = animals[size_t(rng.range(0, int(animals.size())))];
                Vec3 from = a->position() + Vec3(0, 1.9f, 0);
                longCasts.push_back({from, eye - from, glm::length(eye - from), kDefaultCastMask});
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

int castAll(Physics& physics, const std::vector<Cast>& casts) {
    int hits = 0;
    for (const Cast& c : casts) {
        auto h = physics.raycast(c.origin, c.dir, c.maxDistance, c.mask);
        hits += h.has_value();
        benchmark::DoNotOptimize(h);
    }
    return hits;
}

// The naive alternative: test every collider's world bounds (slab test), keep the nearest.
// It is cheaper than a real cast per test, since it never looks at the actual shape.
int bruteForce(HuntScene& s, const std::vector<Cast>& casts) {
    struct Box {
        Vec3 lo, hi;
        uint32_t bit;
    };
    static std::vector<Box> boxes;
    if (boxes.empty())
        for (Collider* c : s.world.components<Collider>()) {
            Bounds b = c->bounds();
            boxes.push_back({b.min, b.max, 1u << c->object().layer()});
        }
    int hits = 0;
    for (const Cast& c : casts) {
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
    return hits;
}

void RaycastHuntScene(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) hits = castAll(*scene().physics, scene().casts);
    reportPer1000(state, hits);
}
BENCHMARK(RaycastHuntScene)->Unit(benchmark::kMicrosecond);

void RaycastEmptyScene(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) hits = castAll(*emptyScene().physics, scene().casts);
    reportPer1000(state, hits);
}
BENCHMARK(RaycastEmptyScene)->Unit(benchmark::kMicrosecond);

void BruteForceBounds(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) hits = bruteForce(scene(), scene().casts);
    reportPer1000(state, hits);
}
BENCHMARK(BruteForceBounds)->Unit(benchmark::kMicrosecond);

void RaycastLongRays(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) hits = castAll(*scene().physics, scene().longCasts);
    reportPer1000(state, hits);
}
BENCHMARK(RaycastLongRays)->Unit(benchmark::kMicrosecond);

void BruteForceLongRays(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) hits = bruteForce(scene(), scene().longCasts);
    reportPer1000(state, hits);
}
BENCHMARK(BruteForceLongRays)->Unit(benchmark::kMicrosecond);

void SphereCastHuntScene(benchmark::State& state) {
    HuntScene& s = scene();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (size_t i = 0; i < 1000; ++i) {
            const Cast& c = s.longCasts[i * 2]; // every other long cast is a shot
            auto h = s.physics->sphereCast(c.origin, 0.2f, c.dir, c.maxDistance, c.mask);
            hits += h.has_value();
            benchmark::DoNotOptimize(h);
        }
    }
    state.counters["hit_share"] = double(hits) / 1000;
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
class RatioReporter : public hunt::bench::RunTimes {
protected:
    void finish(std::ostream& out) override {
        char line[200];
        auto per1000 = [&](const char* name) { return ns(name) / (kCasts / 1000.0) / 1e3; };
        if (has("RaycastHuntScene")) {
            std::snprintf(line, sizeof line,
                          "hunt scene casts: %.0f us per 1,000 = %.3f of 1 ms   (target < 1)\n",
                          per1000("RaycastHuntScene"), per1000("RaycastHuntScene") / 1e3);
            out << line;
        }
        if (has("RaycastHuntScene") && has("BruteForceBounds")) {
            std::snprintf(line, sizeof line, "hunt scene / brute-force bounds loop = %.2f\n",
                          ns("RaycastHuntScene") / ns("BruteForceBounds"));
            out << line;
        }
        if (has("RaycastHuntScene") && has("RaycastEmptyScene")) {
            std::snprintf(line, sizeof line, "hunt scene / empty scene             = %.2f\n",
                          ns("RaycastHuntScene") / ns("RaycastEmptyScene"));
            out << line;
        }
        if (has("RaycastLongRays") && has("BruteForceLongRays")) {
            std::snprintf(line, sizeof line,
                          "long rays: %.0f us per 1,000; / brute-force bounds loop = %.2f\n",
                          per1000("RaycastLongRays"),
                          ns("RaycastLongRays") / ns("BruteForceLongRays"));
            out << line;
        }
        if (has("SphereCastHuntScene")) {
            std::snprintf(line, sizeof line, "sphere casts: %.1f us each\n",
                          ns("SphereCastHuntScene") / 1000 / 1e3);
            out << line;
        }
        if (has("FrameWithMovingAnimals")) {
            std::snprintf(
                line, sizeof line, "frame with 20 moving animals / 60 Hz frame = %.4f (%.0f us)\n",
                ns("FrameWithMovingAnimals") / 16.667e6, ns("FrameWithMovingAnimals") / 1e3);
            out << line;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    layers::define(8, "Animal"); // as the game names its layer
    RatioReporter reporter;
    return hunt::bench::runWith(reporter, argc, argv);
}
