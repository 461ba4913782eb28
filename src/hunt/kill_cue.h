#pragma once
// The sound a player hears for a kill however far away the animal fell: a chime for a target
// (a brighter one for a head shot) and a dull buzz for a bystander. The bystander gets a sound
// of its own rather than none: its penalty and warning would otherwise pass unheard at range,
// and a buzz cannot be taken for a good shot. Played on a source of its own that does not fade
// with distance; the animal's own death cry still comes from where it fell.
#include "platform/engine/world.h"

namespace platform {
class AudioSource;
class SoundClip;
} // namespace platform

namespace hunt {
using namespace ::platform;

class KillCue : public Component {
public:
    enum class Kill { Body, Head, Bystander };

    Ref<AudioSource> audio;
    AssetRef<SoundClip> bodyKill, headKill, bystanderKill;
    float volume = 1;

    void play(Kill kill);
    // Bystanders killed in this hunt (the cue lives as long as its scene).
    int bystandersKilled() const { return bystanders_; }
    // The cue of the running scene, when it has one (a hunt does).
    static void announce(World& world, Kill kill);

private:
    bool reported_ = false;
    int bystanders_ = 0;
};

void registerKillCue();

} // namespace hunt
