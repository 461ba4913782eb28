#include "app/driver_access.h"

#include "platform/host/desktop_host.h"
#include "platform/host/host_bridge.h"
#include "platform/ui/widget_state.h"
#include "platform/ui/widgets.h"

namespace hunt::driver_access {

std::optional<Value> readWidget(SceneObject& object, std::string_view prop, std::string* why) {
    if (auto v = ::hunt::readWidget(object, prop)) return v;
    if (why) {
        const char* kind = prop == "text"    ? "text widget"
                           : prop == "value" ? "slider or scrollbar"
                                             : "image";
        *why = object.path() + " has no " + kind + " (for ." + std::string(prop) + ")";
    }
    return std::nullopt;
}

std::string writeWidget(SceneObject& object, std::string_view prop, const Value& value) {
    return ::hunt::writeWidget(object, prop, value);
}

bool isWidget(const Component& component) {
    const Component* c = &component;
    return dynamic_cast<const Text*>(c) || dynamic_cast<const Text3D*>(c) ||
           dynamic_cast<const Image*>(c) || dynamic_cast<const Slider*>(c) ||
           dynamic_cast<const Scrollbar*>(c) || dynamic_cast<const Button*>(c) ||
           dynamic_cast<const Picture*>(c);
}

Component* widgetOf(SceneObject& object) {
    for (auto& c : object.components())
        if (c && c->alive() && isWidget(*c)) return c.get();
    return nullptr;
}

std::string click(SceneObject& object) {
    Button* b = object.get<Button>();
    if (!b) return object.path() + " has no button";
    b->click();
    return {};
}

std::vector<std::string> hostCallList(World& world) {
    if (auto* h = world.service<HostBridge>()) return h->recordedCalls();
    return {};
}

std::string hostCalls(World& world) {
    return joinHostCalls(hostCallList(world));
}

std::string installHost(World& world, const AppOptions& options) {
    auto kind = parseHostKind(options.host);
    if (!kind) return "unknown host kind '" + options.host + "' (none, recording, simulated)";
    auto outcome = parseRewardOutcome(options.rewardOutcome);
    if (!outcome) return "unknown reward outcome '" + options.rewardOutcome + "' (reward, fail)";
    HostOptions h;
    h.kind = *kind;
    if (!options.storePlatform.empty()) h.storePlatform = options.storePlatform;
    h.rewardOutcome = *outcome;
    HostBridge::install(world, makeHostBridge(h));
    return {};
}

} // namespace hunt::driver_access
