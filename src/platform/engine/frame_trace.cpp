/*
 * Keeps a stack of marks that the main thread pushes and pops and another thread reads without a
 * lock. The entries are relaxed atomics, and the release store of depth publishes them to the
 * acquire load in describe(). The same push and pop are where a pending hand-over is noticed and
 * run, so a main thread that passes no further mark does not take it.
 */
#include "platform/engine/frame_trace.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/service.h"

namespace platform::frame_trace {

namespace {
// The marks open on the main thread, outermost first; deeper ones are counted, not kept. The
// main thread writes an entry before it counts it, and the watcher reads `depth` first.
struct Entry {
    std::atomic<const Component*> component{nullptr};
    std::atomic<const Service*> service{nullptr};
    std::atomic<const char*> moment{nullptr};
};
// Marks beyond this many still move depth, so pushes and pops stay matched.
constexpr int kKept = 32;
Entry marks[kKept];
std::atomic<int> depth{0};
std::atomic<const std::function<void()>*> pendingEnd{nullptr};

// Runs a pending hand-over; the exchange makes sure it runs once, and not after a withdrawal.
void takeHandOver() {
    if (const auto* end = pendingEnd.exchange(nullptr, std::memory_order_acq_rel)) (*end)();
}

void open(const Component* c, const Service* s, const char* moment) {
    // A cheap look on every mark; the costlier exchange happens only when something is pending.
    if (pendingEnd.load(std::memory_order_relaxed)) [[unlikely]]
        takeHandOver();
    const int d = depth.load(std::memory_order_relaxed);
    if (d < kKept) {
        marks[d].component.store(c, std::memory_order_relaxed);
        marks[d].service.store(s, std::memory_order_relaxed);
        marks[d].moment.store(moment, std::memory_order_relaxed);
    }
    depth.store(d + 1, std::memory_order_release);
}

std::string typeName(const Service& s) {
    const char* raw = typeid(s).name();
    int status = 0;
    // The demangled name comes from malloc, so free has to release it.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(raw);
}

std::string describe(const Entry& e) {
    const char* moment = e.moment.load(std::memory_order_relaxed);
    const Component* c = e.component.load(std::memory_order_relaxed);
    const Service* s = e.service.load(std::memory_order_relaxed);
    if (!moment) return "nothing marked";
    if (c) return c->typeName() + " on " + c->object().path() + " (" + moment + ")";
    if (s) return typeName(*s) + " (" + moment + ")";
    return moment;
}
} // namespace

Mark::Mark(const Component* component, const char* moment) {
    open(component, nullptr, moment);
}

Mark::Mark(const Service* service, const char* moment) {
    open(nullptr, service, moment);
}

Mark::~Mark() {
    // Only the count drops; the entry stays until the next mark at this depth overwrites it. Marks
    // must therefore close in reverse order of opening.
    depth.store(depth.load(std::memory_order_relaxed) - 1, std::memory_order_release);
    if (pendingEnd.load(std::memory_order_relaxed)) [[unlikely]]
        takeHandOver();
}

std::string describe() {
    // At depth 40 this gives 32, so the innermost mark kept is the one described.
    const int d = std::min(depth.load(std::memory_order_acquire), kKept);
    if (d <= 0) return "nothing marked";
    std::string said = describe(marks[d - 1]);
    if (d > 1) said += ", within " + describe(marks[0]);
    return said;
}

void handOver(const std::function<void()>* end) {
    pendingEnd.store(end, std::memory_order_release);
}

bool withdrawHandOver() {
    // Competes with the exchange in takeHandOver(): whichever comes first gets the pointer, and
    // the other sees null.
    return pendingEnd.exchange(nullptr, std::memory_order_acq_rel) != nullptr;
}

} // namespace platform::frame_trace
