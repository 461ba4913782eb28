#pragma once
// The animal behaviours as data: for each behaviour a row per motion operation (clip, agent
// speed, agent stop or resume, voice rule, clip speed, bite), a row per death (texts, colours,
// points, the counter, log line, routine) and the steps all its deaths take (voice, agent,
// what is switched off, removal), read by the one motion routine and the one death routine of
// AnimalBehaviour. The rows themselves are in animal_tables.cpp, one table per behaviour.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/engine/math.h"

namespace hunt {
using namespace ::platform;

// The motion operations, in the order every motion table lists them. The bystander and the
// survival animal have no Attack row.
enum class Motion : uint8_t { Walk, Idle1, Idle2, Run, Attack };

// Which of the behaviour's own sound clips a voice step sets; NoClip clears the source's clip.
enum class Sound : uint8_t { NoClip, Idle, Run, Attack };

// The voice step of a motion; "silent" means the audio source is not playing.
enum class Voice : uint8_t {
    None,                  // no sound step at all
    WhenSilentSet,         // if silent, set the clip; nothing is played
    WhenSilentSetAndPlay,  // if silent, set the clip and play
    SetThenPlayWhenSilent, // set the clip; then, if silent, play
};

enum class AgentStep : uint8_t { Keep, Stop, Resume };

// A row leaves out what its motion does not do: no sound step, no clip speed, the agent kept
// as it is, no bite.
struct MotionRow {
    Motion motion;
    std::string_view op; // the reflected operation
    std::string_view clip;
    float speed; // the agent's speed
    Voice voice = Voice::None;
    Sound sound = Sound::NoClip;
    float clipSpeed = 0; // playback speed given to the clip; 0 leaves it
    AgentStep agent = AgentStep::Keep;
    bool bites = false;       // turns to face the camera and deals the bite
    bool skipsPaused = false; // does nothing at all while the time scale is 0
};

// The counter a death adds to; None counts no kill and leaves OneDeath alone.
enum class Counter : uint8_t { None, BodyShots, HeadShots };

// One death of a behaviour: what it shows and what it counts.
struct DeathRow {
    std::string_view op; // the reflected operation
    std::string_view hitText;
    Color hitColor;
    std::string_view pointsText;
    Color pointsColor;
    int points;
    Counter counter;
    std::string_view logLine = {}; // written to the debug log first; empty: none
    std::string_view routine = {}; // started first (its first step runs at once); empty: none
};

// What a death switches off.
enum SwitchedOff : uint8_t {
    kOffComponent = 1,    // the behaviour itself: no further frames
    kOffBoxCollider = 2,  // the box collider on the animal's own object
    kOffHeadCollider = 4, // HeadCollider
};

// The steps every death of a behaviour takes besides its row's.
struct DeathSteps {
    bool clearsVoice;                 // the audio source's clip is cleared
    bool stopsAgent;                  // besides speed 0, the agent is stopped
    uint8_t off;                      // SwitchedOff bits
    std::optional<float> removeAfter; // seconds until the object is destroyed; none: it stays
    std::string_view clip = "Death";
};

// Finding the camera and the manager before the first frame: which one first.
enum class LookupOrder : uint8_t { CameraFirst, ManagerFirst };

struct SetUpRow {
    LookupOrder order;
    bool clearsOneDeath;
    std::string_view waypointPrefix; // "W" or "P", followed by 1 up to the count
    int waypoints;
};

struct AnimalRows {
    SetUpRow setUp;
    std::span<const MotionRow> motions; // in Motion's order, from Walk
    std::span<const DeathRow> deaths;   // BodyDeath, then HedDeath where there is one
    DeathSteps death;

    const MotionRow* motion(Motion m) const {
        return size_t(m) < motions.size() ? &motions[size_t(m)] : nullptr;
    }
    const DeathRow& bodyDeath() const { return deaths[0]; }
    const DeathRow* headDeath() const { return deaths.size() > 1 ? &deaths[1] : nullptr; }
};

extern const AnimalRows kAttackingRows;
extern const AnimalRows kBeastRows;
extern const AnimalRows kSurvivalRows;
extern const AnimalRows kBystanderRows;

} // namespace hunt
