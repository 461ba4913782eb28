// Sounds made once: per process (one maker per name, whichever thread asks first), and across
// runs through the disk cache. The samples are stored bit for bit, so a cached sound is the
// synthesised one.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "platform/audio/sound_clip.h"
#include "platform/engine/file_cache.h"

namespace hunt {

namespace {

constexpr const char* kKind = "sounds";

std::string cacheKey(const std::string& name) {
    return "synth " + std::to_string(kSoundSynthVersion) + "\n" + name;
}

std::shared_ptr<const SoundClip> fromCache(const std::string& name) {
    auto bytes = file_cache::read(kKind, cacheKey(name));
    if (!bytes) return nullptr;
    file_cache::Reader in(*bytes);
    int32_t rate = 0;
    uint8_t seamless = 0;
    uint64_t count = 0;
    if (!in.get(rate) || !in.get(seamless) || !in.get(count) || rate <= 0 || seamless > 1 ||
        count > bytes->size() / sizeof(float))
        return nullptr;
    const unsigned char* samples = in.take(size_t(count) * sizeof(float));
    if (!samples || !in.atEnd()) return nullptr;
    auto clip = std::make_shared<SoundClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->seamless = seamless != 0;
    clip->samples.resize(size_t(count));
    std::memcpy(clip->samples.data(), samples, size_t(count) * sizeof(float));
    return clip;
}

void toCache(const SoundClip& clip) {
    file_cache::Writer out;
    out.put(int32_t(clip.sampleRate));
    out.put(uint8_t(clip.seamless ? 1 : 0));
    out.put(uint64_t(clip.samples.size()));
    out.raw(clip.samples.data(), clip.samples.size() * sizeof(float));
    file_cache::write(kKind, cacheKey(clip.name), out.bytes().data(), out.bytes().size());
}

std::shared_ptr<const SoundClip> make(const std::string& name) {
    if (soundFamily(name) == SoundFamily::None) return nullptr;
    bool cached = !file_cache::directory().empty();
    if (cached)
        if (auto clip = fromCache(name)) return clip;
    auto clip = synthesizeSound(name);
    if (clip && cached) toCache(*clip);
    return clip;
}

// One maker per name: later askers share the first one's result.
struct Works {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_future<std::shared_ptr<const SoundClip>>> made;
};
Works& works() {
    static Works w;
    return w;
}

class Prefetcher {
public:
    ~Prefetcher() { stopAndJoin(); }
    void start(std::vector<std::string> names) {
        stopAndJoin();
        stop_ = false;
        thread_ = std::thread([this, names = std::move(names)] {
            for (const std::string& n : names) {
                if (stop_) break;
                Assets<SoundClip>::find(n);
            }
        });
    }

private:
    void stopAndJoin() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

std::shared_ptr<const SoundClip> obtainSound(const std::string& name) {
    Works& w = works();
    std::promise<std::shared_ptr<const SoundClip>> promise;
    std::shared_future<std::shared_ptr<const SoundClip>> result;
    {
        std::lock_guard lock(w.mutex);
        auto it = w.made.find(name);
        if (it != w.made.end()) {
            result = it->second;
        } else {
            w.made.emplace(name, promise.get_future().share());
        }
    }
    if (result.valid()) return result.get();
    std::shared_ptr<const SoundClip> clip;
    try {
        clip = make(name);
    } catch (...) {
        promise.set_exception(std::current_exception());
        throw;
    }
    promise.set_value(clip);
    return clip;
}

void installSoundMaker() {
    Assets<SoundClip>::setMaker([](const std::string& name) { return obtainSound(name); });
}

void prefetchSounds(std::vector<std::string> names) {
    // The tables the worker fills must outlive it: made before it, they are destroyed after.
    Assets<SoundClip>::all();
    works();
    static Prefetcher prefetcher;
    prefetcher.start(std::move(names));
}

std::vector<std::string> soundNamesInScenes(const std::string& sceneDir) {
    namespace fs = std::filesystem;
    std::set<std::string> names;
    const std::string quote = "\"sounds/";
    std::error_code ec;
    for (const fs::path& dir : {fs::path(sceneDir), fs::path(sceneDir) / "templates"}) {
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            for (size_t at = text.find(quote); at != std::string::npos;
                 at = text.find(quote, at + 1)) {
                size_t end = text.find('"', at + 1);
                if (end == std::string::npos) break;
                std::string name = text.substr(at + 1, end - at - 1);
                if (name.find('\\') == std::string::npos && soundFamily(name) != SoundFamily::None)
                    names.insert(std::move(name));
            }
        }
    }
    return {names.begin(), names.end()};
}

} // namespace hunt
