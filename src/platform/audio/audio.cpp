/*
 * Carries playing sounds from the game's sources to the device's sample buffer. At each frame's
 * start the service advances its registered sources; at its end, once a device has pulled, it
 * turns them into voices with gains, ear delays and muffling and publishes the list. The mixer
 * keeps its own position for each voice, fades out departed backdrops and sums everything behind a
 * limiter when the device thread pulls. One mutex guards what publish and pull share, while the
 * output rate, the active flag and the listener volume are atomics.
 */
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
    // A NaN would pass through the clamp, as both its comparisons are false, and spread into the
    // gains. Infinities are refused too, not clamped.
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

void Audio::prefetch(std::vector<std::string> names) {
    // Plain assignment would build the new worker while the old one still existed, so the old one
    // goes first.
    prefetch_.reset();
    prefetch_ = std::make_unique<SoundPrefetch>(std::move(names));
}

// The counter makes each start differ, and the steps after it are reversible (xor-shifts and an
// odd multiplier), so one service repeats no seed until the counter wraps.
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

// Constant time: the last source moves into the freed slot and its slot number is updated, so the
// order of sources is not kept. Removing slot 1 of 4 puts the source from slot 3 there.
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
    if (mixer_.active()) mixer_.publish(voices(world), stopped_);
    // Cleared even when nothing is published, or the list would grow for as long as no device
    // pulls.
    stopped_.clear();
}

std::optional<ListenerPose> Audio::listener(World& world) const {
    // The ear is where the view is: the camera that draws, else the object tagged as the main
    // camera (a scene without cameras, as in tests).
    SceneObject* best = nullptr;
    if (Camera* camera = Camera::current(world)) best = &camera->object();
    if (!best) best = world.findWithTag("MainCamera");
    if (!best) return std::nullopt;
    return ListenerPose{best->position(), best->right(), best->forward()};
}

std::vector<MixVoice> Audio::voices(World& world) const {
    std::vector<MixVoice> out;
    std::optional<ListenerPose> ear;
    // The listener is looked up at most once per call, and only if a spatial source sounds; the
    // flag tells "none found" from "not looked up yet".
    bool earKnown = false;
    float timeScale = std::max(world.timeScale(), 0.f);
    for (const AudioSource* s : sources_) {
        if (s->paused_ || (!s->clipPlaying() && s->oneShots_.empty())) continue;
        // A muted source is still published, at gain 0, so its position in the mix moves on and
        // unmuting picks it up in the right place.
        float gain = s->mute ? 0.f : clamp01(s->volume);
        if (!s->ignoreListenerVolume) gain *= listenerVolume();
        Placement at;
        if (s->spatial) {
            if (!earKnown) {
                ear = listener(world);
                earKnown = true;
            }
            if (ear) {
                Vec3 d = s->object().position() - ear->position;
                at = place(d, *ear);
                float g = distanceGain(glm::length(d), s->minDistance, s->maxDistance);
                at.left *= g;
                at.right *= g;
            }
        }
        // Pitch 1.5 at time scale 0.5 gives rate 0.75. At rate 0 the voice stays listed but the
        // mixer holds it.
        float rate = std::max(s->pitch, 0.f) * timeScale;
        auto voice = [&](const AudioSource::Voice& v, bool loop, float scale) {
            MixVoice m{
                v.id,  v.sound, v.time, rate, loop, gain * at.left * scale, gain * at.right * scale,
                v.seed};
            m.delayLeft = at.delayLeft;
            m.delayRight = at.delayRight;
            m.muffle = at.muffle;
            m.backdrop = loop && !s->spatial && v.sound && v.sound->seamless;
            out.push_back(std::move(m));
        };
        if (s->clipPlaying()) voice(*s->main_, s->loop, 1);
        for (const auto& v : s->oneShots_) voice(v, false, v.gain);
    }
    return out;
}

// A source straight to the right has side 1: the left ear gets 0.33 of the level, 0.65 ms late,
// with no muffling. One straight behind has side 0 and muffle 1, at full level in both ears.
Placement place(Vec3 toSource, const ListenerPose& ear) {
    Placement p;
    float dist = glm::length(toSource);
    // A source at the ear has no direction, so it keeps the neutral placement; written negated,
    // the test catches NaN as well.
    if (!(dist > 1e-4f)) return p;
    Vec3 d = toSource / dist;
    float side = std::clamp(glm::dot(d, glm::normalize(ear.right)), -1.f, 1.f);
    float ahead = std::clamp(glm::dot(d, glm::normalize(ear.forward)), -1.f, 1.f);
    // The head shades the far ear: a third of the near one's level at the side.
    float far = 1 - 0.67f * std::abs(side);
    (side >= 0 ? p.left : p.right) = far;
    // The sound reaches the far ear later, by the extra way round the head.
    float lag = kEarLagSeconds * std::abs(side);
    (side >= 0 ? p.delayLeft : p.delayRight) = lag;
    // Behind, the outer ear takes the brightness off.
    p.muffle = std::clamp(-ahead, 0.f, 1.f);
    return p;
}

// With a range of 1 to 11, distance 6 gives u = 0.5 and a gain of 1/6 * 0.75 = 0.125.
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
    // The mixer divides by the rate, so zero and negative values are ignored.
    if (framesPerSecond > 0) rate_.store(framesPerSecond);
}

// Rebuilds the mixer's state around the new list, under the lock so that a pull sees either the
// old set or the new one. Positions, readers and filter states carry over by voice id; those of
// voices neither listed nor fading are dropped.
void AudioMixer::publish(std::vector<MixVoice> voices, const std::vector<uint64_t>& stopped) {
    std::lock_guard lock(mutex_);
    // Music and ambience gone from the list fade out from where the mix has them; stopped
    // ones end now, and other sounds simply end.
    for (const MixVoice& old : voices_) {
        if (!old.backdrop) continue;
        bool still = std::any_of(voices.begin(), voices.end(),
                                 [&](const MixVoice& v) { return v.id == old.id; });
        if (still) continue;
        bool stop = std::find(stopped.begin(), stopped.end(), old.id) != stopped.end();
        Fading f{old, stop ? kStopSeconds : kFadeSeconds, stop ? kStopSeconds : kFadeSeconds};
        auto c = cursors_.find(old.id);
        // The voice's own time is the game's; the cursor is what was last heard, and fading from
        // there avoids a jump.
        if (c != cursors_.end()) f.voice.time = c->second;
        fading_.push_back(std::move(f));
    }
    std::unordered_map<uint64_t, double> kept;
    std::unordered_map<uint64_t, std::unique_ptr<EndlessReader>> readers;
    for (const MixVoice& v : voices) {
        auto it = cursors_.find(v.id);
        double cursor = it == cursors_.end() ? v.time : it->second;
        // On a loop the drift is taken the short way round: with a length of 10, cursor 9.95
        // against time 0.02 differs by 9.93, which becomes 0.07 and is tolerated.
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
    // The fading keep their readers until they are done.
    for (const Fading& f : fading_)
        if (auto r = readers_.find(f.voice.id); r != readers_.end() && !readers.count(f.voice.id))
            readers[f.voice.id] = std::move(r->second);
    // Carrying the fade-in time over lets a backdrop dropped halfway through its rise sink from
    // that level instead of from full.
    std::unordered_map<uint64_t, Ears> ears;
    for (const MixVoice& v : voices)
        if (auto e = ears_.find(v.id); e != ears_.end()) ears[v.id] = e->second;
    for (const Fading& f : fading_)
        if (auto e = ears_.find(f.voice.id); e != ears_.end()) ears[f.voice.id] = e->second;
    ears_ = std::move(ears);
    cursors_ = std::move(kept);
    readers_ = std::move(readers);
    voices_ = std::move(voices);
}

// Adds one voice into `out`, which the caller has cleared, and moves `cursor` on. The caller holds
// the lock. A fadeLength of 0 means no fade.
void AudioMixer::mixVoice(const MixVoice& v, double& cursor, float* out, int frames,
                          double fadeLeft, double fadeLength) {
    // Returning before the cursor moves is what holds a sound while the game is paused.
    if (!v.sound || v.rate <= 0) return;
    const SoundClip& s = *v.sound;
    double len = s.length();
    if (len <= 0) return;
    const double outRate = rate_.load();
    const double step = double(v.rate) / outRate;
    EndlessReader* endless = nullptr;
    if (s.endless())
        if (auto r = readers_.find(v.id); r != readers_.end()) endless = r->second.get();
    Ears& ears = ears_[v.id];
    // One pole each ear: fully open at 0, down to about 2.5 kHz when most muffled.
    const float cutoff = float(20000.0 - 17500.0 * std::clamp(double(v.muffle), 0.0, 1.0));
    // The share of the gap to the input closed per sample: at 48000 frames per second and muffle 1
    // it is about 0.28.
    const float pole = float(1 - std::exp(-2 * 3.14159265 * cutoff / outRate));
    // The ears' lag in the sound's own seconds; a backdrop's right ear a moment behind.
    const double lagLeft = v.delayLeft * v.rate;
    // Multiplying by the rate keeps the lag constant in real time: 0.011 s at rate 2 is 0.022 s of
    // sound.
    const double lagRight = (v.backdrop ? kBackdropSpread : v.delayRight) * v.rate;
    const double fadeStep = 1 / outRate;
    auto read = [&](double t) -> float {
        // At the start of a sound the lagging ear reads before time 0 and gets silence until its
        // lag has passed.
        if (t < 0) return 0;
        if (t >= len) {
            if (!v.loop) return 0;
            if (!endless) t = std::fmod(t, len);
        }
        return endless ? endless->at(t) : s.sampleAt(t);
    };
    for (int i = 0; i < frames; ++i) {
        if (cursor >= len && !(endless && v.loop)) {
            if (!v.loop) break;
            cursor = std::fmod(cursor, len);
        }
        float gain = 1;
        if (fadeLength > 0) {
            if (fadeLeft <= 0) break;
            // A linear ramp: a stop of 0.006 s at 48000 frames per second takes about 288 frames
            // to reach silence.
            gain = float(fadeLeft / fadeLength);
            fadeLeft -= fadeStep;
        }
        if (v.backdrop && ears.heard < kFadeSeconds) gain *= float(ears.heard / kFadeSeconds);
        // Counted after use, so a backdrop's first frame has gain 0.
        ears.heard += fadeStep;
        float l = read(cursor - lagLeft);
        float r = lagRight == lagLeft ? l : read(cursor - lagRight);
        if (v.muffle > 0) {
            ears.left += (l - ears.left) * pole;
            ears.right += (r - ears.right) * pole;
            l = ears.left;
            r = ears.right;
        }
        out[2 * i] += l * v.gainLeft * gain;
        out[2 * i + 1] += r * v.gainRight * gain;
        cursor += step;
    }
}

void AudioMixer::pull(float* out, int frames) {
    // Set even for an empty pull; from then on endFrame publishes. Until the first publish the
    // output is silence.
    active_.store(true);
    if (frames <= 0) return;
    std::fill(out, out + 2 * size_t(frames), 0.f);
    std::lock_guard lock(mutex_);
    double outRate = rate_.load();
    for (const MixVoice& v : voices_) mixVoice(v, cursors_[v.id], out, frames, 0, 0);
    const double pulled = double(frames) / outRate;
    for (auto it = fading_.begin(); it != fading_.end();) {
        double cursor = it->voice.time;
        mixVoice(it->voice, cursor, out, frames, it->left, it->length);
        it->voice.time = cursor;
        // mixVoice gets the remaining time by value, so the whole block is taken off here. A fade
        // also runs out when its voice is held at rate 0.
        it->left -= pulled;
        if (it->left > 0) {
            ++it;
            continue;
        }
        readers_.erase(it->voice.id);
        ears_.erase(it->voice.id);
        it = fading_.erase(it);
    }
    // Peak limiter: instant attack to the ceiling, exponential release towards unity.
    const float release = float(1 - std::exp(-1 / (kRelease * outRate)));
    for (int i = 0; i < frames; ++i) {
        // The louder ear sets one gain for both, so limiting does not shift the stereo balance.
        float peak = std::max(std::abs(out[2 * i]), std::abs(out[2 * i + 1]));
        // Recovery comes before the ceiling test, so the raised gain is checked against this very
        // frame. In 0.25 s about 63% of the way back to 1 is covered.
        limiterGain_ += (1 - limiterGain_) * release;
        // A peak of 1.78 at gain 1 sets the gain to 0.5 and comes out at 0.89. Division by zero
        // cannot occur, as a zero peak fails the test.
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
