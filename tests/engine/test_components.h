/*
 * Gives the engine tests a component that writes its lifecycle moments and routine steps to one
 * shared journal as label:moment, for instance hub:wait3-end. Its fields, methods and routines are
 * registered by name, so registerTestTypes has to run before scene data or reflection can reach
 * them. Nothing here empties the journal, so a test clears it first.
 */
#pragma once
// Small components that record their moments, shared by the engine tests.
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace hunt::test {
using namespace ::platform;

inline std::vector<std::string>& journal() {
    // One vector for the whole program, since the function is inline, made on first use.
    static std::vector<std::string> j;
    return j;
}

class Recorder : public Component {
public:
    // Label given to the next Recorder constructed, so its creation moments carry it.
    static inline std::string nextLabel = "r";
    Recorder() : label(nextLabel) {}
    std::string label;
    int counter = 0;
    float speed = 1.5f;
    Ref<SceneObject> buddy;
    Ref<Recorder> peer;
    std::vector<Ref<SceneObject>> list;
    bool disableSelfInUpdate = false;
    bool spawnChildInUpdate = false;

    void log(const std::string& m) { journal().push_back(label + ":" + m); }
    void onCreate() override { log("create"); }
    void onEnable() override { log("enable"); }
    void onDisable() override { log("disable"); }
    void onStart() override { log("start"); }
    void onUpdate() override {
        log("update");
        if (disableSelfInUpdate) setEnabled(false);
        if (spawnChildInUpdate) {
            // Cleared first, so one child is made per request and not one per update.
            spawnChildInUpdate = false;
            auto* o = world().createObject("late");
            // The constructor reads nextLabel, so it is set just before add and put back right
            // after; otherwise later Recorders would be called late too.
            nextLabel = "late";
            o->add<Recorder>();
            nextLabel = "r";
        }
    }
    void onLateUpdate() override { log("late"); }
    void onDestroy() override { log("destroy"); }
    void onQuit() override { log("quit"); }
    void Bump() { ++counter; }
    void Add(int n) { counter += n; }
    Routine Wait3() {
        log("wait3-begin");
        co_await waitSeconds(3);
        log("wait3-end");
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            log("frame" + std::to_string(i));
            co_await nextFrame();
        }
    }
    // A class-wide count, kept in the world's session state.
    static int& Count(World& world) { return world.session<RecorderCount>().count; }

private:
    struct RecorderCount {
        int count = 0;
    };
};

// The two update switches are left out, so scene data cannot set them; a test does so on the
// object.
inline void registerTestTypes() {
    reflectComponent<Recorder>("Recorder")
        .field("label", &Recorder::label)
        .field("counter", &Recorder::counter)
        .field("speed", &Recorder::speed)
        .field("buddy", &Recorder::buddy)
        .field("peer", &Recorder::peer)
        .field("list", &Recorder::list)
        .op("Bump", &Recorder::Bump)
        .op("Add", &Recorder::Add)
        .routine("Wait3", &Recorder::Wait3)
        .routine("Frames", &Recorder::Frames)
        .staticField("Count", [](World& w) -> int& { return Recorder::Count(w); });
}

} // namespace hunt::test
