/*
 * Forwards the driver's requests to the widget, kit, input and host folders, each of which is
 * compiled in only when its HUNT_HAVE_ macro is defined. Every function exists in every build, so
 * callers need no conditions of their own. Without the folder, an action returns a text saying
 * what is missing, while queries fall back to a neutral answer such as false, an empty list or the
 * object's position. An empty text means success throughout the actions.
 */
#include "app/links.h"

#ifdef HUNT_HAVE_UI
#include "platform/ui/widget_state.h"
#include "platform/ui/widgets.h"
#endif
#ifdef HUNT_HAVE_KIT
#include "platform/kit/driver_actions.h"
#endif
#ifdef HUNT_HAVE_INPUT
#include "platform/input/driver_input.h"
#endif
#ifdef HUNT_HAVE_HOST
#include "platform/host/desktop_host.h"
#include "platform/host/host_bridge.h"
#endif

namespace hunt::links {

namespace {
// Marked maybe_unused because a build with all folders has no caller for it. missing("widgets",
// "ui") gives "this build has no widgets (ui is not built in)".
[[maybe_unused]] std::string missing(const char* what, const char* folder) {
    return std::string("this build has no ") + what + " (" + folder + " is not built in)";
}
} // namespace

// This and the next three answers are fixed when the program is compiled; they say nothing about
// what a given world contains.
bool haveWidgets() {
#ifdef HUNT_HAVE_UI
    return true;
#else
    return false;
#endif
}
bool haveKit() {
#ifdef HUNT_HAVE_KIT
    return true;
#else
    return false;
#endif
}
bool haveInput() {
#ifdef HUNT_HAVE_INPUT
    return true;
#else
    return false;
#endif
}
bool haveHost() {
#ifdef HUNT_HAVE_HOST
    return true;
#else
    return false;
#endif
}

std::optional<Value> readWidget([[maybe_unused]] SceneObject& object, std::string_view prop,
                                std::string* why) {
#ifdef HUNT_HAVE_UI
    // The leading :: is needed because plain lookup would stop at the function of the same name in
    // this namespace.
    if (auto v = ::hunt::readWidget(object, prop)) return v;
    if (why) {
        // Anything but "text" and "value" is described as an image, so .value on /Menu/Title
        // without a slider reads "/Menu/Title has no slider or scrollbar (for .value)".
        const char* kind = prop == "text"    ? "text widget"
                           : prop == "value" ? "slider or scrollbar"
                                             : "image";
        *why = object.path() + " has no " + kind + " (for ." + std::string(prop) + ")";
    }
    return std::nullopt;
#else
    if (why) *why = "cannot read ." + std::string(prop) + ": " + missing("widgets", "ui");
    return std::nullopt;
#endif
}

std::string writeWidget([[maybe_unused]] SceneObject& object, std::string_view prop,
                        [[maybe_unused]] const Value& value) {
#ifdef HUNT_HAVE_UI
    return ::hunt::writeWidget(object, prop, value);
#else
    return "cannot set ." + std::string(prop) + ": " + missing("widgets", "ui");
#endif
}

bool isWidget([[maybe_unused]] const Component& component) {
#ifdef HUNT_HAVE_UI
    // Casting a pointer gives null on a mismatch, where casting the reference would throw. Derived
    // classes of these types match too.
    const Component* c = &component;
    return dynamic_cast<const Text*>(c) || dynamic_cast<const Text3D*>(c) ||
           dynamic_cast<const Image*>(c) || dynamic_cast<const Slider*>(c) ||
           dynamic_cast<const Scrollbar*>(c) || dynamic_cast<const Button*>(c) ||
           dynamic_cast<const Picture*>(c);
#else
    return false;
#endif
}

// Takes the components in the object's own order and passes over empty and dead entries. Without
// the ui folder isWidget is false for all of them, so the result is null.
Component* widgetOf(SceneObject& object) {
    for (auto& c : object.components())
        if (c && c->alive() && isWidget(*c)) return c.get();
    return nullptr;
}

std::string click([[maybe_unused]] SceneObject& object) {
#ifdef HUNT_HAVE_UI
    Button* b = object.get<Button>();
    if (!b) return object.path() + " has no button";
    b->click();
    return {};
#else
    return missing("buttons", "ui");
#endif
}

// Has no way to report a missing kit, so it falls back to the object's position; aim then gives
// the reason.
Vec3 aimPoint(SceneObject& object) {
#ifdef HUNT_HAVE_KIT
    return kitAimPoint(object);
#else
    return object.position();
#endif
}

std::string aim([[maybe_unused]] World& world, [[maybe_unused]] Vec3 point) {
#ifdef HUNT_HAVE_KIT
    return kitAim(world, point);
#else
    return missing("first-person player to aim", "kit");
#endif
}

std::string fire([[maybe_unused]] World& world) {
#ifdef HUNT_HAVE_KIT
    return kitFire(world);
#else
    return missing("first-person player to fire", "kit");
#endif
}

std::string teleport([[maybe_unused]] World& world, [[maybe_unused]] Vec3 point) {
#ifdef HUNT_HAVE_KIT
    return kitTeleport(world, point);
#else
    return missing("first-person player to move", "kit");
#endif
}

std::string teleportNear([[maybe_unused]] World& world, [[maybe_unused]] SceneObject& target,
                         [[maybe_unused]] float distance) {
#ifdef HUNT_HAVE_KIT
    return kitTeleportNear(world, target, distance);
#else
    return missing("first-person player to move", "kit");
#endif
}

std::string setKey([[maybe_unused]] World& world, [[maybe_unused]] std::string_view name,
                   [[maybe_unused]] bool held) {
#ifdef HUNT_HAVE_INPUT
    // The input driver takes the state as a word, the same two words a script writes.
    return driverKey(world, name, held ? "down" : "up");
#else
    return missing("input", "input");
#endif
}

std::string setAxis([[maybe_unused]] World& world, [[maybe_unused]] std::string_view name,
                    [[maybe_unused]] float value) {
#ifdef HUNT_HAVE_INPUT
    // The axis value travels as text, so the number is formatted first.
    return driverAxis(world, name, formatFloat(value));
#else
    return missing("input", "input");
#endif
}

std::vector<std::string> hostCallList([[maybe_unused]] World& world) {
#ifdef HUNT_HAVE_HOST
    // A world without a bridge falls through to the empty list, so callers cannot tell "no host"
    // from "no calls yet".
    if (auto* h = world.service<HostBridge>()) return h->recordedCalls();
#endif
    return {};
}

std::string hostCalls([[maybe_unused]] World& world) {
#ifdef HUNT_HAVE_HOST
    return joinHostCalls(hostCallList(world));
#else
    return {};
#endif
}

std::string installHost([[maybe_unused]] World& world, [[maybe_unused]] const AppOptions& options) {
#ifdef HUNT_HAVE_HOST
    // Both names are checked before anything is installed, so a bad option leaves the world as it
    // was.
    auto kind = parseHostKind(options.host);
    if (!kind) return "unknown host kind '" + options.host + "' (none, recording, simulated)";
    auto outcome = parseRewardOutcome(options.rewardOutcome);
    if (!outcome) return "unknown reward outcome '" + options.rewardOutcome + "' (reward, fail)";
    HostOptions h;
    h.kind = *kind;
    // An empty option keeps the default that HostOptions starts with.
    if (!options.storePlatform.empty()) h.storePlatform = options.storePlatform;
    h.rewardOutcome = *outcome;
    HostBridge::install(world, makeHostBridge(h));
    return {};
#else
    // A build without the host folder reports success and does not check the options, so a world
    // can still be made.
    return {};
#endif
}

} // namespace hunt::links
