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
constexpr auto relaxed = std::memory_order_relaxed;
constexpr auto acquire = std::memory_order_acquire;
constexpr auto release = std::memory_order_release;

// The marks open on the main thread, outermost first; deeper ones are counted, not kept. Each
// kept mark is published to watchers under a sequence number of its own (odd while it is being
// written), so a watcher reads a mark whole or tries again.
struct Slot {
    std::atomic<uint64_t> seq{0};
    std::atomic<const char*> type{nullptr};
    std::atomic<bool> service{false};
    std::atomic<const char*> moment{nullptr};
};
constexpr int kKept = 32;
Slot slots[kKept];
std::atomic<int> depth{0};

// The main thread's own side of the same marks: what only it may follow.
struct Open {
    const Component* component = nullptr;
    uint64_t serial = 0;
};
Open opened[kKept];
uint64_t lastSerial = 0;

std::atomic<const std::function<void()>*> pendingEnd{nullptr};

// Runs a pending hand-over; the exchange makes sure it runs once, and not after a withdrawal.
void takeHandOver() {
    if (const auto* end = pendingEnd.exchange(nullptr, std::memory_order_acq_rel)) (*end)();
}

void publish(Slot& s, uint64_t serial, const char* type, bool service, const char* moment) {
    // The release stores keep the odd number ahead of the words, and the words ahead of the
    // even one.
    s.seq.store(serial - 1, relaxed);
    s.type.store(type, release);
    s.service.store(service, release);
    s.moment.store(moment, release);
    s.seq.store(serial, release);
}

bool read(const Slot& s, Published& out) {
    for (int tries = 0; tries < 64; ++tries) {
        const uint64_t before = s.seq.load(acquire);
        if (before & 1) continue;
        out.type = s.type.load(acquire);
        out.service = s.service.load(acquire);
        out.moment = s.moment.load(acquire);
        if (s.seq.load(relaxed) == before) {
            out.serial = before;
            return true;
        }
    }
    return false;
}

void open(const Component* c, const Service* s, const char* moment) {
    if (pendingEnd.load(relaxed)) [[unlikely]]
        takeHandOver();
    const int d = depth.load(relaxed);
    if (d < kKept) {
        lastSerial += 2;
        opened[d] = {c, lastSerial};
        // The registry keeps a type's name for the process; a compiler's type name is static.
        const char* type = c ? c->typeName().c_str() : s ? typeid(*s).name() : nullptr;
        publish(slots[d], lastSerial, type, s != nullptr, moment);
    }
    depth.store(d + 1, release);
}

std::string demangled(const char* raw) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(raw);
}

std::string words(const Published& p) {
    if (!p.moment) return "nothing marked";
    if (!p.type) return p.moment;
    return (p.service ? demangled(p.type) : std::string(p.type)) + " (" + p.moment + ")";
}

// A mark at `at` that is still the one seen is open, so its component can be followed.
std::string wordsOnMain(const Published& p, int at) {
    const int d = std::min(depth.load(relaxed), kKept);
    if (p.moment && at < d && opened[at].serial == p.serial)
        if (const Component* c = opened[at].component)
            return c->typeName() + " on " + c->object().path() + " (" + p.moment + ")";
    return words(p);
}

std::string said(const Snapshot& seen, auto&& name) {
    if (seen.depth <= 0) return "nothing marked";
    const int inner = std::min(seen.depth, kKept) - 1;
    std::string text = name(seen.inner, inner);
    if (seen.depth > 1) text += ", within " + name(seen.outer, 0);
    return text;
}
} // namespace

Mark::Mark(const Component* component, const char* moment) {
    open(component, nullptr, moment);
}

Mark::Mark(const Service* service, const char* moment) {
    open(nullptr, service, moment);
}

Mark::~Mark() {
    // Taken before the mark closes, so that what ran long is still the mark named.
    if (pendingEnd.load(relaxed)) [[unlikely]]
        takeHandOver();
    depth.store(depth.load(relaxed) - 1, release);
}

Snapshot published() {
    Snapshot seen;
    for (int tries = 0; tries < 64; ++tries) {
        seen.depth = depth.load(acquire);
        const int kept = std::min(seen.depth, kKept);
        if (kept <= 0) return Snapshot{};
        if (read(slots[kept - 1], seen.inner) && read(slots[0], seen.outer) &&
            depth.load(acquire) == seen.depth)
            return seen;
    }
    // The main thread is opening and closing marks faster than they can be read: it is not
    // stuck anywhere worth naming.
    return Snapshot{};
}

std::string describe(const Snapshot& seen) {
    return said(seen, [](const Published& p, int) { return words(p); });
}

std::string describeOnMain(const Snapshot& seen) {
    return said(seen, wordsOnMain);
}

std::string describe() {
    return describeOnMain(published());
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
