#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/engine/log.h"

namespace platform {

namespace {

// A source that fires a one-shot every frame keeps only the newest this many.
constexpr size_t kMaxOneShots = 32;

uint64_t nextVoiceId() {
    // The mixer keys its cursors by id, so a restarted clip needs a new one to begin at its start.
    static std::atomic<uint64_t> next{1};
    return next++;
}

} // namespace

bool AudioSource::clipPlaying() const {
    // A swapped clip reads as not playing at once, even before advance drops the old voice.
    if (!main_ || paused_ || clip.asset != main_->sound) return false;
    return loop || main_->time < double(main_->sound->length());
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    return clipPlaying() || !oneShots_.empty();
}

float AudioSource::time() const {
    return (main_ && clip.asset == main_->sound) ? float(main_->time) : 0.f;
}

AudioSource::Voice AudioSource::voice(const AssetRef<SoundClip>& sound, float gain) {
    return Voice{sound.asset, 0, gain, nextVoiceId(), audio_ ? audio_->nextSeed() : 0};
}

void AudioSource::play() {
    paused_ = false;
    if (!clip) {
        main_.reset();
        return;
    }
    main_ = voice(clip, 1);
}

void AudioSource::playOneShot(const AssetRef<SoundClip>& sound, float volumeScale) {
    if (!sound) {
        if (!reportedNullShot_)
            reportError(object().path() + ": AudioSource asked to play a one-shot without a " +
                        "sound clip" + (sound.name.empty() ? "" : " ('" + sound.name + "')"));
        reportedNullShot_ = true;
        return;
    }
    // New shots go to the back, so the front one is the oldest.
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    oneShots_.push_back(voice(sound, std::max(volumeScale, 0.f)));
}

// What a stop or a pause silences ends at once in the mix, without the fade of a sound that
// merely goes away (its object destroyed with a scene).
void AudioSource::silenceNow() {
    if (!audio_) return;
    if (main_) audio_->stopped(main_->id);
    for (const Voice& v : oneShots_) audio_->stopped(v.id);
}

void AudioSource::stop() {
    silenceNow();
    main_.reset();
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::pause() {
    silenceNow();
    paused_ = true;
}

void AudioSource::unPause() {
    paused_ = false;
}

void AudioSource::advance(float dt) {
    // Another clip put in (or the clip taken out) ends the one that played.
    if (main_ && clip.asset != main_->sound) main_.reset();
    // Comes after the swap check, so changing the clip ends the old voice even while paused.
    if (paused_) return;
    double step = double(dt) * double(std::max(pitch, 0.f));
    if (main_) {
        double len = main_->sound->length();
        // A plain loop keeps its overshoot: 2.03 in a 2 s clip becomes 0.03.
        main_->time += step;
        if (len <= 0)
            main_.reset();
        else if (main_->time >= len) {
            if (!loop)
                main_.reset();
            else if (!main_->sound->endless()) // an endless clip plays on, never round again
                main_->time = std::fmod(main_->time, len);
        }
    }
    for (Voice& v : oneShots_) v.time += step;
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(),
                       [](const Voice& v) { return v.time >= double(v.sound->length()); }),
        oneShots_.end());
}

void AudioSource::onEnable() {
    // Registering comes first because play draws its voice's seed from the audio service.
    Audio::of(world()).add(*this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    if (audio_) audio_->remove(*this);
}

} // namespace platform
