// Arbitrary bytes as a scene file, loaded into the game's own world (every module installed:
// physics, navigation, the store, the host bridge, and the real scenes' templates to instance)
// and played for a few frames. A load either succeeds or fails with a message and leaves the
// scene that was there; nothing crashes, hangs or trips a sanitizer, in the load or the frames.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_game.h"
#include "platform/engine/scene_data.h"

namespace {
struct Probe : platform::Component {
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    platform::Vec3 offset{0, 0, 0};
    platform::Color tint{1, 1, 1, 1};
    platform::Ref<platform::SceneObject> target;
    platform::Ref<Probe> partner;
    std::vector<platform::Ref<platform::SceneObject>> list;
    std::vector<int> numbers;
};

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

void registerProbe() {
    platform::reflectComponent<Probe>("Probe")
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("target", &Probe::target)
        .field("partner", &Probe::partner)
        .field("list", &Probe::list)
        .field("numbers", &Probe::numbers);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::World& world = hunt::fuzzGameWorld("scene", registerProbe);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string before = world.activeSceneName();
    const size_t rootsBefore = world.roots().size();
    std::string error;
    hunt::Json doc = hunt::Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return 0;
    // As a hunt scene: what the game loads when a level starts.
    const int index = world.sceneIndex("Jungle");
    bool ok = hunt::buildSceneFromDoc(world, index, doc, &error);
    if (!ok) {
        if (error.empty()) fail("a failed load gave no message", text.substr(0, 200));
        if (world.activeSceneName() != before || world.roots().size() != rootsBefore)
            fail("a failed load changed the scene", error);
    }
    // The frames: physics, navigation and every component's moments.
    for (int i = 0; i < 4; ++i) world.step(1.f / 30);
    return 0;
}
