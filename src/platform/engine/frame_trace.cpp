#include "platform/engine/frame_trace.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/service.h"

namespace platform::frame_trace {

namespace {
std::atomic<const Component*> runningComponent{nullptr};
std::atomic<const Service*> runningService{nullptr};
std::atomic<const char*> runningMoment{nullptr};

void store(const Component* c, const Service* s, const char* moment) {
    runningComponent.store(c, std::memory_order_relaxed);
    runningService.store(s, std::memory_order_relaxed);
    runningMoment.store(moment, std::memory_order_release);
}

std::string typeName(const Service& s) {
    const char* raw = typeid(s).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(raw);
}
} // namespace

Mark::Mark(const Component* component, const char* moment)
    : component_(runningComponent.load(std::memory_order_relaxed)),
      service_(runningService.load(std::memory_order_relaxed)),
      moment_(runningMoment.load(std::memory_order_relaxed)) {
    store(component, nullptr, moment);
}

Mark::Mark(const Service* service, const char* moment)
    : component_(runningComponent.load(std::memory_order_relaxed)),
      service_(runningService.load(std::memory_order_relaxed)),
      moment_(runningMoment.load(std::memory_order_relaxed)) {
    store(nullptr, service, moment);
}

Mark::~Mark() {
    store(component_, service_, moment_);
}

std::string describe() {
    const char* moment = runningMoment.load(std::memory_order_acquire);
    const Component* c = runningComponent.load(std::memory_order_relaxed);
    const Service* s = runningService.load(std::memory_order_relaxed);
    if (!moment) return "nothing marked";
    if (c) return c->typeName() + " on " + c->object().path() + " (" + moment + ")";
    if (s) return typeName(*s) + " (" + moment + ")";
    return moment;
}

} // namespace platform::frame_trace
