#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/render/render.h"

namespace platform {

namespace {

std::atomic<float>& listenerVolumeStore() {
    static std::atomic<float> v{1.f};
    return v;
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

} // namespace

float Audio::listenerVolume() {
    return listenerVolumeStore().load();
}

void Audio::setListenerVolume(float volume) {
    if (!std::isfinite(volume)) {
        reportError("listener volume must be a number from 0 to 1; kept " +
                    std::to_string(listenerVolume()));
        return;
    }
    listenerVolumeStore().store(clamp01(volume));
}

Audio& Audio::of(World& world) {
    if (auto* a = world.service<Audio>()) return *a;
    return *world.addService(std::make_unique<Audio>(world.config().seed));
}

uint64_t Audio::nextSeed() {
    uint64_t x = seed_ * 0x9e3779b97f4a7c15ull + ++started_;
    x = (x ^ (x >> 31)) * 0xbf58476d1ce4e5b9ull;
    return x ^ (x >> 29);
}

void Audio::add(AudioSource& source) {
    if (source.audio_ == this) return;
    source.audio_ = this;
    source.slot_ = sources_.size();
    sources_.push_back(&source);
}

void Audio::remove(AudioSource& source) {
    if (source.audio_ != this) return;
    size_t i = source.slot_;
    if (i < sources_.size() && sources_[i] == &source) {
        sources_[i] = sources_.back();
        sources_[i]->slot_ = i;
        sources_.pop_back();
    }
    source.audio_ = nullptr;
}

void Audio::beginFrame(World& world) {
    float dt = world.deltaTime();
    for (AudioSource* s : sources_) s->advance(dt);
}

void Audio::endFrame(World& world) {
    if (mixer_.active()) mixer_.publish(voices(world));
}

std::optional<ListenerPose> Audio::listener(World& world) const {
    // The ear is where the view is: the camera that draws, else the object tagged as the main
    // camera (a scene without cameras, as in tests).
    SceneObject* best = nullptr;
    if (Camera* camera = Camera::current(world)) best = &camera->object();
    if (!best) best = world.findWithTag("MainCamera");
    if (!best) return std::nullopt;
    return ListenerPose{best->position(), best->right()};
}

std::vector<MixVoice> Audio::voices(World& world) const {
    std::vector<MixVoice> out;
    std::optional<ListenerPose> ear;
    bool earKnown = false;
    float timeScale = std::max(world.timeScale(), 0.f);
    for (const AudioSource* s : sources_) {
        if (s->paused_ || (!s->clipPlaying() && s->oneShots_.empty())) continue;
        float gain = s->mute ? 0.f : clamp01(s->volume);
        if (!s->ignoreListenerVolume) gain *= listenerVolume();
        float left = gain, right = gain;
        if (s->spatial) {
            if (!earKnown) {
                ear = listener(world);
                earKnown = true;
            }
            if (ear) {
                Vec3 d = s->object().position() - ear->position;
                float dist = glm::length(d);
                float g = distanceGain(dist, s->minDistance, s->maxDistance);
                float pan =
                    dist > 1e-4f ? std::clamp(glm::dot(d / dist, ear->right), -1.f, 1.f) : 0.f;
                left *= g * std::min(1.f, 1.f - pan);
                right *= g * std::min(1.f, 1.f + pan);
            }
        }
        float rate = std::max(s->pitch, 0.f) * timeScale;
        if (s->clipPlaying())
            out.push_back(MixVoice{s->main_->id, s->main_->sound, s->main_->time, rate, s->loop,
                                   left, right, s->main_->seed});
        for (const auto& v : s->oneShots_)
            out.push_back(MixVoice{v.id, v.sound, v.time, rate, false, left * v.gain,
                                   right * v.gain, v.seed});
    }
    return out;
}

float distanceGain(float distance, float minDistance, float maxDistance) {
    float lo = std::max(minDistance, 1e-3f);
    if (distance >= maxDistance) return 0;
    if (distance <= lo) return 1;
    // 1 - u^2 keeps the near field as it was and reaches 0 at the edge.
    float u = (distance - lo) / std::max(maxDistance - lo, 1e-3f);
    return lo / distance * (1 - u * u);
}

// ---- mixer -----------------------------------------------------------------------------------

void AudioMixer::setOutputRate(int framesPerSecond) {
    if (framesPerSecond > 0) rate_.store(framesPerSecond);
}

void AudioMixer::publish(std::vector<MixVoice> voices) {
    std::lock_guard lock(mutex_);
    std::unordered_map<uint64_t, double> kept;
    std::unordered_map<uint64_t, std::unique_ptr<EndlessReader>> readers;
    for (const MixVoice& v : voices) {
        auto it = cursors_.find(v.id);
        double cursor = it == cursors_.end() ? v.time : it->second;
        double drift = std::abs(cursor - v.time);
        double len = v.sound ? v.sound->length() : 0;
        bool endless = v.sound && v.sound->endless();
        // A looped endless voice never wraps round, so its time is compared as it is.
        if (v.loop && !endless && len > 0) drift = std::min(drift, len - std::fmod(drift, len));
        if (drift > kResync) cursor = v.time;
        kept[v.id] = cursor;
        if (endless) {
            auto r = readers_.find(v.id);
            readers[v.id] = r != readers_.end() ? std::move(r->second)
                                                : std::make_unique<EndlessReader>(v.sound, v.seed);
        }
    }
    cursors_ = std::move(kept);
    readers_ = std::move(readers);
    voices_ = std::move(voices);
}

void AudioMixer::pull(float* out, int frames) {
    active_.store(true);
    if (frames <= 0) return;
    std::fill(out, out + 2 * size_t(frames), 0.f);
    std::lock_guard lock(mutex_);
    double outRate = rate_.load();
    for (const MixVoice& v : voices_) {
        double& cursor = cursors_[v.id];
        if (!v.sound || v.rate <= 0) continue;
        const SoundClip& s = *v.sound;
        double len = s.length();
        if (len <= 0) continue;
        double step = double(v.rate) / outRate;
        EndlessReader* endless = nullptr;
        if (s.endless())
            if (auto r = readers_.find(v.id); r != readers_.end()) endless = r->second.get();
        for (int i = 0; i < frames; ++i) {
            if (cursor >= len && !(endless && v.loop)) {
                if (!v.loop) break;
                cursor = std::fmod(cursor, len);
            }
            float x = endless ? endless->at(cursor) : s.sampleAt(cursor);
            out[2 * i] += x * v.gainLeft;
            out[2 * i + 1] += x * v.gainRight;
            cursor += step;
        }
    }
    // Peak limiter: instant attack to the ceiling, exponential release towards unity.
    const float release = float(1 - std::exp(-1 / (kRelease * outRate)));
    for (int i = 0; i < frames; ++i) {
        float peak = std::max(std::abs(out[2 * i]), std::abs(out[2 * i + 1]));
        limiterGain_ += (1 - limiterGain_) * release;
        if (peak * limiterGain_ > kCeiling) limiterGain_ = kCeiling / peak;
        out[2 * i] *= limiterGain_;
        out[2 * i + 1] *= limiterGain_;
    }
}

// ---- reflection ------------------------------------------------------------------------------

void registerAudioTypes() {
    installSoundMaker();
    reflectComponent<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatial", &AudioSource::spatial)
        .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop)
        .op("pause", &AudioSource::pause)
        .op("unPause", &AudioSource::unPause)
        .property("isPlaying", [](AudioSource& s) { return Value(s.isPlaying()); })
        .property("time", [](AudioSource& s) { return Value(s.time()); });
}

} // namespace platform
