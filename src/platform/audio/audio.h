#pragma once
// Sound: clips synthesised from their names, audio sources that play them on game time, the
// process-wide listener volume, and a mixer the window sends to the sound device.
//
//   source->clip = runSound;           // a different clip stops the one playing
//   if (!source->isPlaying()) source->play();
//   source->playOneShot(deathSound);   // on top, without replacing the clip
//
// Playback follows game time: a source's time advances with the scaled frame time times its
// pitch, so a paused game (time scale 0) holds every sound and is-playing ends by the clip's
// length whether or not a device plays it (headless runs have none).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/engine/world.h"

namespace platform {

class Audio;

// Fields: "clip", "volume" (0..1), "pitch", "loop", "playOnAwake", "mute", "spatial" (fades
// with the distance from the listener between "minDistance" and "maxDistance"),
// "ignoreListenerVolume".
class AudioSource : public Component {
public:
    AssetRef<SoundClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    bool spatial = false;
    bool ignoreListenerVolume = false;
    float minDistance = 1;
    float maxDistance = 500;

    // Plays the clip from its start (again from the start when it already plays). Nothing
    // without a clip.
    void play();
    // Plays `sound` once at volume × volumeScale, on top of whatever plays; the clip stays.
    void playOneShot(const AssetRef<SoundClip>& sound, float volumeScale = 1);
    // Stops the clip and every one-shot.
    void stop();
    // Holds the clip where it is; play() starts over, unPause() goes on.
    void pause();
    void unPause();
    // The clip (the one set now) or a one-shot is sounding.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip (0 when it does not play).
    float time() const;
    size_t oneShotCount() const { return oneShots_.size(); }

    void onEnable() override;
    void onDisable() override;

private:
    friend class Audio;
    struct Voice {
        std::shared_ptr<const SoundClip> sound;
        double time = 0;   // seconds into the sound
        float gain = 1;    // volume scale of a one-shot
        uint64_t id = 0;   // what the mixer knows it by
        uint64_t seed = 0; // what an endless clip draws its pieces from
    };
    Voice voice(const AssetRef<SoundClip>& sound, float gain);
    // Game time passed: every voice moves on; ended ones go.
    void advance(float dt);
    bool clipPlaying() const;
    void silenceNow();

    Audio* audio_ = nullptr;
    size_t slot_ = 0;
    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    bool reportedNullShot_ = false;
};

// One sounding voice as the mixer gets it after each frame.
struct MixVoice {
    uint64_t id = 0;
    std::shared_ptr<const SoundClip> sound;
    double time = 0; // seconds into the sound at the end of the frame
    float rate = 1;  // seconds of sound per second of real time (pitch × time scale)
    bool loop = false;
    float gainLeft = 1, gainRight = 1;
    uint64_t seed = 0; // an endless clip's draws
    // Where a spatial source lies: the ear farther from it hears it this much later (seconds),
    // and a source behind the listener comes through muffled (0 clear .. 1 most).
    float delayLeft = 0, delayRight = 0;
    float muffle = 0;
    // Music and ambience (seamless clips looped and not placed): they rise from silence when
    // they start and sink back when they go, and the two ears hear them a moment apart, so
    // that they fill the room.
    bool backdrop = false;
};

// Mixes the voices published after each frame into interleaved float stereo. The game thread
// publishes, the device's thread pulls; each voice plays on from where the mixer has it and is
// put back on the game's time when the two drift apart.
class AudioMixer {
public:
    static constexpr double kResync = 0.15; // seconds of drift tolerated
    // The mix goes through a limiter: louder than this, the whole mix is turned down at once
    // and comes back within a fraction of a second, so nothing clips.
    static constexpr float kCeiling = 0.89f; // about -1 dBFS
    static constexpr double kRelease = 0.25; // seconds to come back most of the way
    // A backdrop that stops being published fades out over this long, unless it was stopped
    // (then it ends at once, smoothed over kStopSeconds); it fades in as long.
    static constexpr double kFadeSeconds = 0.45;
    static constexpr double kStopSeconds = 0.006;
    // The second ear's lag of a backdrop (seconds).
    static constexpr double kBackdropSpread = 0.011;

    void setOutputRate(int framesPerSecond);
    // Game thread. `stopped`: the voices that were stopped on purpose since the last publish.
    void publish(std::vector<MixVoice> voices, const std::vector<uint64_t>& stopped = {});
    // Device thread: `frames` stereo frames into out[2 * frames], each sample in -1..1.
    void pull(float* out, int frames);
    // Someone has pulled: voices are worth publishing.
    bool active() const { return active_.load(); }

private:
    struct Ears {
        float left = 0, right = 0; // the muffling filter's state
        double heard = 0;          // seconds mixed of the voice (its fade in)
    };
    // A voice no longer published, still sounding as it fades.
    struct Fading {
        MixVoice voice;
        double left = 0; // seconds of the fade to go
        double length = 0;
    };
    void mixVoice(const MixVoice& v, double& cursor, float* out, int frames, double fadeLeft,
                  double fadeLength);
    mutable std::mutex mutex_;
    std::vector<MixVoice> voices_;
    std::vector<Fading> fading_;
    std::unordered_map<uint64_t, Ears> ears_;
    std::unordered_map<uint64_t, double> cursors_; // seconds into each voice, as mixed
    std::unordered_map<uint64_t, std::unique_ptr<EndlessReader>> readers_; // endless voices
    std::atomic<int> rate_{48000};
    float limiterGain_ = 1; // device thread, under the lock
    std::atomic<bool> active_{false};
};

// Position, right-hand and forward axes of the ear that spatial sources are heard from.
struct ListenerPose {
    Vec3 position{0};
    Vec3 right{1, 0, 0};
    Vec3 forward{0, 0, 1};
};

// How a spatial source at `toSource` (from the listener, in the world) reaches the two ears:
// a pan that keeps the far ear at a third, the far ear's lag (up to about 0.65 ms, as a head
// is wide) and muffling for what lies behind.
struct Placement {
    float left = 1, right = 1;
    float delayLeft = 0, delayRight = 0;
    float muffle = 0;
};
inline constexpr float kEarLagSeconds = 0.00065f;
Placement place(Vec3 toSource, const ListenerPose& ear);

// The audio service: advances every enabled source on game time at the start of each frame
// and hands the sounding voices to the mixer at its end.
class Audio : public Service {
public:
    explicit Audio(uint64_t seed = 1) : seed_(seed) {}

    // The volume of everything heard (0..1), for the whole process.
    static float listenerVolume();
    static void setListenerVolume(float volume);

    // The world's audio service, added when missing.
    static Audio& of(World& world);

    void beginFrame(World& world) override;
    void endFrame(World& world) override;

    AudioMixer& mixer() { return mixer_; }
    // Builds what the mixer gets, as of now (endFrame does this once a device pulls).
    std::vector<MixVoice> voices(World& world) const;
    // The enabled camera on an active object with the highest depth, else the object tagged
    // "MainCamera"; none: spatial sources are not faded.
    std::optional<ListenerPose> listener(World& world) const;
    size_t sourceCount() const { return sources_.size(); }

    void add(AudioSource& source);
    void remove(AudioSource& source);
    // A source stopped (or paused) these voices on purpose: they end at once.
    void stopped(uint64_t voice) { stopped_.push_back(voice); }
    // A seed for the next sound started: from the world's seed and the count of sounds started,
    // so a replayed session hears the same (the game's own random draws are left alone).
    uint64_t nextSeed();

    // Makes these clips ahead on a worker the service owns (see SoundPrefetch); a later call
    // stops the earlier worker first. The worker stops when the service goes.
    void prefetch(std::vector<std::string> names);

private:
    uint64_t seed_;
    uint64_t started_ = 0;
    std::vector<AudioSource*> sources_;
    std::vector<uint64_t> stopped_;
    AudioMixer mixer_;
    std::unique_ptr<SoundPrefetch> prefetch_;
};

// The gain of a source at `distance` metres: 1 within minDistance, then minDistance /
// distance, eased down to 0 at maxDistance so that a sound leaving the range fades out
// instead of stopping short.
float distanceGain(float distance, float minDistance, float maxDistance);

void registerAudioTypes();

} // namespace platform
