// Cost of one frame for N components with a trivial frame step, against a plain loop of
// virtual calls over the same component objects, measured in the same run. A loop over small
// packed heap objects shows what the memory layout of components costs on its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/world.h"

namespace {

struct Ticker : platform::Component {
    int ticks = 0;
    void onUpdate() override { ++ticks; }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void tick() = 0;
};
struct PlainTicker : PlainBase {
    int ticks = 0;
    void tick() override { ++ticks; }
};

void registerOnce() {
    static bool done = [] {
        platform::reflectComponent<Ticker>("Ticker").field("ticks", &Ticker::ticks);
        return true;
    }();
    (void)done;
}

void BM_EngineFrame(benchmark::State& state) {
    registerOnce();
    platform::World world;
    for (int i = 0; i < state.range(0); ++i) world.createObject("t")->add<Ticker>();
    world.step(1.f / 60); // before-first-frame steps
    for (auto _ : state) world.step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_PlainVirtualLoop(benchmark::State& state) {
    registerOnce();
    platform::World world;
    std::vector<platform::Component*> objects;
    for (int i = 0; i < state.range(0); ++i)
        objects.push_back(world.createObject("t")->add<Ticker>());
    for (auto _ : state) {
        for (platform::Component* c : objects) c->onUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_PackedObjectsLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<PlainTicker>());
    for (auto _ : state) {
        for (auto& o : objects) o->tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PackedObjectsLoop)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
