// What the creatures cost the window: building a species' three meshes (once per species, on
// its first showing, against the hunt's 100 ms load target), posing one animal for a frame,
// and skinning its mesh on the processor at each level of detail.
#include <benchmark/benchmark.h>

#include "animals/body/body_mesh.h"
#include "animals/body/body_pose.h"
#include "animals/body/body_poser.h"

namespace {

using namespace platform;
using namespace hunt;
using namespace hunt::creatures;

const std::string& speciesAt(int64_t i) {
    return speciesNames()[size_t(i)];
}

// The three levels of detail as the window builds them, without the cache.
void BM_BuildMeshes(benchmark::State& state) {
    const BodyPlan& plan = *bodyPlan(speciesAt(state.range(0)));
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (int level = 0; level < kDetailLevels; ++level) {
            BodyMesh m = buildBodyMesh(plan, detailCells(plan, level));
            triangles += m.indices.size() / 3;
            benchmark::DoNotOptimize(m.vertices.data());
        }
    }
    state.SetLabel(plan.name);
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_BuildMeshes)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

// One walking animal's pose and bone matrices for a frame.
void BM_PoseWalk(benchmark::State& state) {
    const BodyPlan& plan = *bodyPlan(speciesAt(state.range(0)));
    std::vector<Mat4> bones;
    PoseInput in;
    in.motion = Motion::Walk;
    in.speed = plan.walkSpeed;
    float phase = 0;
    for (auto _ : state) {
        in.phase = phase;
        phase = phase > 0.99f ? 0 : phase + 0.01f;
        boneMatrices(plan, posePlan(plan, in), bones);
        benchmark::DoNotOptimize(bones.data());
    }
    state.SetLabel(plan.name);
}
BENCHMARK(BM_PoseWalk)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

// Skinning the zebra's mesh into world vertices, as the renderer does each frame.
void BM_SkinZebra(benchmark::State& state) {
    const BodyPlan& plan = *bodyPlan("Zebra");
    const BodyMesh& mesh = speciesMesh(plan, int(state.range(0)));
    std::vector<Mat4> bones;
    PoseInput in;
    in.motion = Motion::Run;
    in.speed = plan.runSpeed;
    boneMatrices(plan, posePlan(plan, in), bones);
    std::vector<Vec3> out(mesh.vertices.size() * 2);
    for (auto _ : state) {
        size_t k = 0;
        for (const SkinVertex& v : mesh.vertices) {
            skin(v, bones, out[k], out[k + 1]);
            k += 2;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["vertices"] = double(mesh.vertices.size());
}
BENCHMARK(BM_SkinZebra)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
