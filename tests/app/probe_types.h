#pragma once
// Small component types that give the driver tests every kind of field, operation, routine,
// property and static to reach.
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_modules.h"
#include "app/launch.h"
#include "hunt/game_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/host/host_bridge.h"
#include "platform/input/input.h"
#include "platform/store/store_service.h"

namespace hunt::apptest {
using namespace ::platform;

enum class Mood { Calm, Alert, Angry };

} // namespace hunt::apptest

namespace platform {
template <> struct EnumNames<hunt::apptest::Mood> {
    // Names are matched to enumerators by position: index 1 is both Alert and Mood::Alert. A new
    // mood needs its name at the same place in this list.
    static constexpr std::array names{"Calm", "Alert", "Angry"};
};
} // namespace platform

namespace hunt::apptest {

struct Spot {
    static constexpr bool kRecord = true;
    Vec3 at{0, 0, 0};
    float radius = 1;
};

class Probe : public Component {
public:
    int count = 0;
    float speed = 1.5f;
    bool armed = false;
    std::string label;
    Mood mood = Mood::Calm;
    Vec3 offset{0, 0, 0};
    Color tint = colors::white;
    Ref<SceneObject> buddy;
    Ref<Probe> peer;
    std::vector<Ref<SceneObject>> marks;
    std::vector<int> numbers;
    Spot spot;
    int frames = 0;
    int starts = 0;
    bool escapeHeld = false; // what the input said at the last frame
    float mouseX = 0;

    // The class-wide values, kept per world as the game keeps its own.
    struct Statics {
        int Total = 0;
        std::string Banner = "none";
    };
    static Statics& statics(World& w) { return w.session<Statics>(); }

    void onStart() override { ++starts; }
    void onUpdate() override {
        ++frames;
        // Sampled once per update, so a script sees a changed key or axis only after the next
        // frame.
        escapeHeld = Input::of(world()).keyHeld("escape");
        mouseX = Input::of(world()).axis("Mouse X");
    }
    // Quit moments run before the store closes: what they write must reach the file.
    void onQuit() override { prefs(world()).setInt("ProbeQuit." + label, count); }

    void Bump() {
        ++count;
        ++statics(world()).Total;
    }
    static void Ring(World& w) { ++statics(w).Total; }
    static void SetTotal(World& w, int n) { statics(w).Total = n; }
    void Add(int n) { count += n; }
    void Scale(float f) { speed *= f; }
    void Arm(bool on) { armed = on; }
    void Say(std::string text) {
        label = text;
        DebugLog::write("said " + text);
    }
    void Point(SceneObject* o) { buddy.reset(o); }
    void Vanish() { world().destroy(&object()); }
    void Throw() { throw std::runtime_error("probe trouble"); }
    void Roll() { count = world().random().range(0, 1000000); }
    void Ask(std::string method) {
        if (auto* host = world().service<HostBridge>()) {
            try {
                HostHandle cls = host->findClass(kHostPlayerClass);
                HostHandle activity = host->staticObjectField(cls, kHostActivityField);
                if (method.find('(') == std::string::npos)
                    host->callMethod(activity, method);
                else
                    host->callMethod(
                        activity, method.substr(0, method.find('(')),
                        method.substr(method.find('(') + 1, method.size() - method.find('(') - 2));
            } catch (const HostError&) {
            }
        }
    }
    Routine Later() {
        co_await waitSeconds(1);
        count += 100;
    }
};

class Marker : public Component {
public:
    int id = 0;
};

// Beside a hunt's manager that has no level to build: runs its clock down from 70 s, as a level
// would, for the hunt panel printer to show.
class HuntClock : public Component {
public:
    void onCreate() override { hunt::statics(world()).hunt.Timer = 70; }
    void onUpdate() override { hunt::statics(world()).hunt.Timer -= world().deltaTime(); }
};

// The whole game's types (the hunt panel reads a real GameManager) and the probes, with the
// process's one debug log on and empty.
inline void registerProbeTypes() {
    game::registerTypes();
    DebugLog::restart();
    reflectRecord<Spot>("Spot").field("at", &Spot::at).field("radius", &Spot::radius);
    reflectComponent<Probe>("Probe")
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("armed", &Probe::armed)
        .field("label", &Probe::label)
        .field("mood", &Probe::mood)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("buddy", &Probe::buddy)
        .field("peer", &Probe::peer)
        .field("marks", &Probe::marks)
        .field("numbers", &Probe::numbers)
        .field("spot", &Probe::spot)
        .field("frames", &Probe::frames)
        .field("starts", &Probe::starts)
        .field("escapeHeld", &Probe::escapeHeld)
        .field("mouseX", &Probe::mouseX)
        .op("Bump", &Probe::Bump)
        .op("Add", &Probe::Add)
        .op("Scale", &Probe::Scale)
        .op("Arm", &Probe::Arm)
        .op("Say", &Probe::Say)
        .op("Point", &Probe::Point)
        .op("Vanish", &Probe::Vanish)
        .op("Throw", &Probe::Throw)
        .op("Roll", &Probe::Roll)
        .op("Ask", &Probe::Ask)
        .routine("Later", &Probe::Later)
        .property("Double", [](Probe& p) { return Value(p.count * 2); })
        .staticField("Total", [](World& w) -> int& { return Probe::statics(w).Total; })
        .staticField("Banner", [](World& w) -> std::string& { return Probe::statics(w).Banner; })
        .staticOp("Ring", &Probe::Ring)
        .staticOp("SetTotal", &Probe::SetTotal);
    reflectComponent<Marker>("Marker").field("id", &Marker::id);
    reflectComponent<HuntClock>("HuntClock");
}

inline ModuleHooks probeHooks() {
    ModuleHooks h;
    h.registerTypes = registerProbeTypes;
    return h;
}

} // namespace hunt::apptest
