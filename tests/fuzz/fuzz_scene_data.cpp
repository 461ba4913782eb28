// Arbitrary bytes as a scene file, loaded into the game's own world (every module installed:
// physics, navigation, the store, the host bridge, and the real scenes' templates to instance)
// and played for a few frames. A load either succeeds or fails with a message and leaves the
// scene that was there; nothing crashes, hangs or trips a sanitizer, in the load or the frames.
// Two more kinds of input go through the disk cache the loads use: a forged navigation entry
// ("\0nav\n" + payload) and a forged sound entry ("\0sound NAME\n" + payload).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_game.h"
#include "platform/audio/sound_clip.h"
#include "platform/engine/file_cache.h"
#include "platform/engine/scene_data.h"

namespace {
namespace fs = std::filesystem;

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

// The disk cache of this process: a scratch folder, so that loads read and write entries as the
// game's do.
void useScratchCache() {
    static bool set = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("hunt-fuzz-cache-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        platform::file_cache::setDirectory(dir.string());
        platform::file_cache::setReport([](const std::string&) {});
        return true;
    }();
    (void)set;
}

// The keys of the navigation meshes the loads so far have kept in the cache.
std::vector<std::string> navigationKeys() {
    std::vector<std::string> keys;
    std::error_code ec;
    const fs::path folder = fs::path(platform::file_cache::directory()) / "navmesh";
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.path().extension() != ".bin") continue;
        std::ifstream in(e.path(), std::ios::binary);
        char head[32];
        if (!in.read(head, sizeof head)) continue;
        uint32_t keyBytes = 0;
        std::memcpy(&keyBytes, head + 12, sizeof keyBytes);
        std::string key(keyBytes, '\0');
        if (keyBytes < 4096 && in.read(key.data(), std::streamsize(keyBytes))) keys.push_back(key);
    }
    return keys;
}

// "\0nav\n" then bytes: a forged navigation entry (its checksum made to match) under every
// mesh key the cache holds, then the Jungle hunt loaded over it and played. The load must take
// the mesh or make it again; Detour never sees what does not hold together.
void forgedNavigation(platform::World& world, const std::string& payload) {
    if (navigationKeys().empty()) world.loadSceneNow("Jungle", nullptr); // the real entries
    for (const std::string& key : navigationKeys())
        platform::file_cache::write("navmesh", key, payload.data(), payload.size());
    std::string error;
    if (!world.loadSceneNow("Jungle", &error)) fail("the hunt did not load", error);
    for (int i = 0; i < 4; ++i) world.step(1.f / 30);
}

// "\0sound NAME\n" then bytes: a forged entry of that sound. Taken, it is that sound as the
// mixer plays it: samples within full scale at its rate; else it is refused with a reason.
void forgedSound(const std::string& name, const std::string& payload) {
    std::string why;
    std::vector<unsigned char> bytes(payload.begin(), payload.end());
    auto clip = platform::soundFromEntry(name, bytes, &why);
    if (!clip) {
        if (why.empty()) fail("a refused sound gave no reason", name);
        return;
    }
    if (clip->sampleRate != platform::soundShape(name).sampleRate) fail("a rate taken", name);
    for (float v : clip->samples)
        if (!(std::fabs(v) <= 1.f)) fail("a sample beyond full scale taken", name);
    if (clip->endless()) {
        platform::EndlessReader reader(clip, 7);
        for (double t = 0; t < 120; t += 0.37) (void)reader.at(t);
    } else {
        for (double t = 0; t < double(clip->length()) + 0.1; t += 0.001) (void)clip->sampleAt(t);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    useScratchCache();
    platform::World& world = hunt::fuzzGameWorld("scene", registerProbe);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.rfind(std::string("\0nav\n", 5), 0) == 0) {
        forgedNavigation(world, text.substr(5));
        return 0;
    }
    if (text.rfind(std::string("\0sound ", 7), 0) == 0) {
        const size_t nl = text.find('\n');
        if (nl != std::string::npos) forgedSound(text.substr(7, nl - 7), text.substr(nl + 1));
        return 0;
    }
    const std::string before = world.activeSceneName();
    const size_t rootsBefore = world.roots().size();
    // Parsed as the loader parses a scene file: nesting beyond what scenes need is cut there.
    hunt::Json doc;
    try {
        doc = platform::parseSceneText(text, "fuzz.json");
    } catch (const platform::SceneDataError&) {
        return 0;
    }
    // As a hunt scene: what the game loads when a level starts.
    const int index = world.sceneIndex("Jungle");
    try {
        hunt::buildSceneFromDoc(world, index, doc);
    } catch (const platform::SceneDataError& e) {
        if (std::string_view(e.what()).empty())
            fail("a failed load gave no message", text.substr(0, 200));
        if (world.activeSceneName() != before || world.roots().size() != rootsBefore)
            fail("a failed load changed the scene", e.what());
    }
    // The frames: physics, navigation and every component's moments.
    for (int i = 0; i < 4; ++i) world.step(1.f / 30);
    return 0;
}
