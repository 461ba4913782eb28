#pragma once
// The warning a player gets when an animal starts to charge: a sound of its own, not tied to
// where the animal is, and the animal's compass mark drawn as an alert for a few seconds, so
// that the player knows to turn before the first bite.
#include <vector>

#include "platform/engine/world.h"

namespace platform {
class AudioSource;
class SoundClip;
} // namespace platform

namespace hunt {
using namespace ::platform;

class ThreatCue : public Component {
public:
    Ref<AudioSource> audio;
    AssetRef<SoundClip> warning;
    float volume = 1;
    float markSeconds = 3; // of game time the attacker's mark stays an alert

    // `attacker` has just started its charge.
    void warn(SceneObject& attacker);
    // Whether the object's compass mark is an alert now.
    bool alerted(const SceneObject& object) const;
    // The cue of the running scene, when it has one (a hunt does).
    static void announce(World& world, SceneObject& attacker);
    static const ThreatCue* of(const World& world);

private:
    struct Alert {
        Ref<SceneObject> attacker;
        double until = 0;
    };
    std::vector<Alert> alerts_;
    bool reported_ = false;
};

void registerThreatCue();

} // namespace hunt
