/*
 * Gives the driver a narrow way to a scene object's widgets and to the host. Widget reads and
 * writes are passed on to functions of the same name in the enclosing namespace, a click goes to
 * the object's Button, and host calls come from the world's HostBridge if it has one. Failures
 * come back as text, empty on success.
 */
#include "app/driver_access.h"

#include "platform/host/desktop_host.h"
#include "platform/host/host_bridge.h"
#include "platform/ui/widget_state.h"
#include "platform/ui/widgets.h"
#include "services/services_config.h"

namespace hunt::driver_access {
using namespace ::platform;

std::optional<Value> readWidget(SceneObject& object, std::string_view prop, std::string* why) {
    // Fully qualified, because the function of the same name in this namespace hides the outer
    // one.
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
    // dynamic_cast also accepts classes derived from these.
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
    // Without a bridge the list is empty, just as when no call was recorded.
    if (auto* h = world.service<HostBridge>()) return h->recordedCalls();
    return {};
}

std::string hostCalls(World& world) {
    return joinHostCalls(hostCallList(world));
}

std::string installHost(World& world, const AppOptions& options) {
    HostOptions h;
    std::string why;
    // Options that do not convert return here, before anything is installed in the world.
    if (!hostOptionsFrom(options, h, &why)) return why;
    HostBridge::install(world, makeHostBridge(h));
    return {};
}

} // namespace hunt::driver_access
