// Arbitrary bytes as a scene file: the load either succeeds or fails with a message, and a
// failed load leaves no object behind.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_modules.h"
#include "platform/engine/log.h"

namespace {
struct Probe : hunt::Component {
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    hunt::Vec3 offset{0, 0, 0};
    hunt::Color tint{1, 1, 1, 1};
    hunt::Ref<hunt::SceneObject> target;
    hunt::Ref<Probe> partner;
    std::vector<hunt::Ref<hunt::SceneObject>> list;
    std::vector<int> numbers;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        hunt::DebugLog::setEnabled(false);
        hunt::setErrorObserver([](const std::string&) {});
        hunt::game::registerTypes();
        hunt::reflectComponent<Probe>("Probe")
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
        return true;
    }();
    (void)ready;
    hunt::World world;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    bool ok = world.addFromSceneData(text, "fuzz.json", &error);
    if (!ok) {
        if (error.empty()) {
            std::fprintf(stderr, "a failed load gave no message\n");
            std::abort();
        }
        if (!world.roots().empty()) {
            std::fprintf(stderr, "a failed load left objects: %s\n", error.c_str());
            std::abort();
        }
    }
    for (int i = 0; i < 3; ++i) world.step(1.f / 60);
    return 0;
}
