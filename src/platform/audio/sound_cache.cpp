// Sounds made once: per process (one maker per name, whichever thread asks first), and across
// runs through the disk cache. The samples are stored bit for bit, so a cached sound is the
// synthesised one.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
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

namespace platform {

namespace {

constexpr const char* kKind = "sounds";

// Layout 2 begins with the name's tag.
std::string cacheKey(const std::string& name) {
    return "synth " + std::to_string(kSoundSynthVersion) + " layout 2\n" + name;
}

// Names the sound inside its own payload, so that another sound's samples copied in (checksum
// and all) are told apart.
uint64_t nameTag(const std::string& name) {
    return file_cache::checksum(name.data(), name.size()) ^ 0x736f756e64ull;
}

// Minutes of samples: far more than any clip, far less than memory.
constexpr size_t kMaxEntryBytes = size_t(32) << 20;

// An endless clip's layers follow its samples, after a mark that no sample can be (it reads
// as a float far outside -1..1); other clips end with their samples. Anything out of place
// reads as no entry.
constexpr uint32_t kLayersMark = 0x5259414c;

bool readLayers(file_cache::Reader& in, SoundClip& clip) {
    if (in.atEnd()) return true;
    uint32_t mark = 0, layers = 0;
    if (!in.get(mark) || mark != kLayersMark || !in.get(layers) || layers == 0 || layers > 64)
        return false;
    clip.layers.resize(layers);
    for (SoundLayer& l : clip.layers) {
        uint32_t pieces = 0;
        if (!in.get(l.slot) || !in.get(l.chance) || !in.get(l.delayMax) || !in.get(l.delayStep) ||
            !in.get(l.gainMin) || !in.get(l.gainMax) || !in.get(pieces) || pieces > 4096)
            return false;
        if (!(l.slot > 0) || !std::isfinite(l.slot) || !std::isfinite(l.delayMax) ||
            !std::isfinite(l.delayStep) || !std::isfinite(l.gainMin) || !std::isfinite(l.gainMax))
            return false;
        l.pieces.resize(pieces);
        for (SoundLayer::Piece& p : l.pieces)
            if (!in.get(p.begin) || !in.get(p.end) || p.begin > p.end ||
                p.end > clip.samples.size())
                return false;
    }
    return true;
}

void writeLayers(file_cache::Writer& out, const SoundClip& clip) {
    if (clip.layers.empty()) return;
    out.put(kLayersMark);
    out.put(uint32_t(clip.layers.size()));
    for (const SoundLayer& l : clip.layers) {
        out.put(l.slot);
        out.put(l.chance);
        out.put(l.delayMax);
        out.put(l.delayStep);
        out.put(l.gainMin);
        out.put(l.gainMax);
        out.put(uint32_t(l.pieces.size()));
        for (const SoundLayer::Piece& p : l.pieces) {
            out.put(p.begin);
            out.put(p.end);
        }
    }
}

// An endless clip's pieces lie one after another over all of its samples, as they were made.
bool piecesFillSamples(const SoundClip& clip) {
    std::vector<SoundLayer::Piece> pieces;
    for (const SoundLayer& l : clip.layers)
        pieces.insert(pieces.end(), l.pieces.begin(), l.pieces.end());
    std::sort(pieces.begin(), pieces.end(),
              [](const auto& a, const auto& b) { return a.begin < b.begin; });
    uint64_t end = 0;
    for (const auto& p : pieces) {
        if (p.begin != end) return false;
        end = p.end;
    }
    return end == clip.samples.size();
}

// The clip an entry holds, or null and why not: it must be the named sound, at the rate and
// the length that name is made with, every sample a number within full scale.
std::shared_ptr<const SoundClip>
fromBytes(const std::string& name, const std::vector<unsigned char>& bytes, std::string* why) {
    file_cache::Reader in(bytes);
    uint64_t tag = 0;
    int32_t rate = 0;
    uint8_t flags = 0; // 1: seamless, 2: samples in 16 bits
    uint64_t count = 0;
    if (!in.get(tag) || !in.get(rate) || !in.get(flags) || !in.get(count) || flags > 3)
        return *why = "cut short or of another layout", nullptr;
    if (tag != nameTag(name)) return *why = "the samples of another sound", nullptr;
    const SoundShape shape = soundShape(name);
    if (rate != shape.sampleRate)
        return *why = "made at " + std::to_string(rate) + " samples a second, not " +
                      std::to_string(shape.sampleRate),
               nullptr;
    const bool pcm16 = flags & 2;
    const size_t width = pcm16 ? sizeof(int16_t) : sizeof(float);
    if (count > bytes.size() / width) return *why = "fewer samples than it says", nullptr;
    if (shape.samples != 0 && count != shape.samples)
        return *why = std::to_string(count) + " samples where the sound has " +
                      std::to_string(shape.samples),
               nullptr;
    const unsigned char* samples = in.take(size_t(count) * width);
    if (!samples) return *why = "fewer samples than it says", nullptr;
    auto clip = std::make_shared<SoundClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->seamless = flags & 1;
    clip->pcm16 = pcm16;
    clip->samples.reserve(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i) {
        if (pcm16) {
            int16_t k;
            std::memcpy(&k, samples + i * sizeof k, sizeof k);
            if (k == INT16_MIN)
                return *why = "a sample beyond full scale", nullptr; // never written
            clip->samples.push_back(float(k) / 32767.f);
        } else {
            float v;
            std::memcpy(&v, samples + i * sizeof v, sizeof v);
            if (!std::isfinite(v)) return *why = "a sample that is not a number", nullptr;
            if (std::fabs(v) > 1.f) return *why = "a sample beyond full scale", nullptr;
            clip->samples.push_back(v);
        }
    }
    if (!readLayers(in, *clip) || !in.atEnd()) return *why = "bad layers", nullptr;
    if (shape.samples == 0 && !piecesFillSamples(*clip))
        return *why = "pieces that do not cover its samples", nullptr;
    return clip;
}

std::shared_ptr<const SoundClip> fromCache(const std::string& name) {
    const std::string key = cacheKey(name);
    auto bytes = file_cache::read(kKind, key, kMaxEntryBytes);
    if (!bytes) return nullptr;
    std::string why;
    auto clip = fromBytes(name, *bytes, &why);
    if (!clip) file_cache::discard(kKind, key, why);
    return clip;
}

std::vector<unsigned char> toBytes(const SoundClip& clip) {
    file_cache::Writer out;
    out.put(nameTag(clip.name));
    out.put(int32_t(clip.sampleRate));
    out.put(uint8_t((clip.seamless ? 1 : 0) | (clip.pcm16 ? 2 : 0)));
    out.put(uint64_t(clip.samples.size()));
    if (clip.pcm16) {
        std::vector<int16_t> steps(clip.samples.size());
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i] = int16_t(std::lrint(clip.samples[i] * 32767.f));
        out.raw(steps.data(), steps.size() * sizeof(int16_t));
    } else {
        out.raw(clip.samples.data(), clip.samples.size() * sizeof(float));
    }
    writeLayers(out, clip);
    return out.bytes();
}

void toCache(const SoundClip& clip) {
    std::vector<unsigned char> bytes = toBytes(clip);
    file_cache::write(kKind, cacheKey(clip.name), bytes.data(), bytes.size());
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

// One maker per name: later askers share the first one's result. Every thread that asks is
// joined before the process exits (see SoundPrefetch), so the table may go with the statics.
struct Works {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_future<std::shared_ptr<const SoundClip>>> made;
};
Works& works() {
    static Works w;
    return w;
}

} // namespace

std::shared_ptr<const SoundClip>
soundFromEntry(const std::string& name, const std::vector<unsigned char>& bytes, std::string* why) {
    return fromBytes(name, bytes, why);
}

std::string soundEntryKey(const std::string& name) {
    return cacheKey(name);
}

std::vector<unsigned char> soundEntryBytes(const SoundClip& clip) {
    return toBytes(clip);
}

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

SoundPrefetch::SoundPrefetch(std::vector<std::string> names) {
    // Made first, the tables the worker fills outlive even a prefetch that a static holds.
    works();
    Assets<SoundClip>::all();
#ifdef __EMSCRIPTEN__
    // No threads in a browser: each sound is made when first played (or read from the cache).
    (void)names;
#else
    worker_ = std::thread(&SoundPrefetch::work, this, std::move(names));
#endif
}

SoundPrefetch::~SoundPrefetch() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    if (worker_.joinable()) worker_.join();
}

void SoundPrefetch::work(std::vector<std::string> names) {
#ifndef __EMSCRIPTEN__
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);
#endif
    for (const std::string& n : names) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
        }
        auto clip = obtainSound(n);
        std::lock_guard lock(mutex_);
        if (stop_) return;
        if (clip) Assets<SoundClip>::add(n, clip);
    }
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
    // The music and the ambience first: they take longest to make or read, so a load would
    // wait longest for them.
    std::vector<std::string> out(names.begin(), names.end());
    std::stable_partition(out.begin(), out.end(), [](const std::string& n) {
        SoundFamily f = soundFamily(n);
        return f == SoundFamily::Music || f == SoundFamily::Ambience ||
               f == SoundFamily::OpenAmbience;
    });
    return out;
}

} // namespace platform
