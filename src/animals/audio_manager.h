#pragma once
// A small sound selector an animal may carry: picks the voice clip from three flags.
#include "platform/engine/world.h"

namespace platform {
class AudioSource;
class SoundClip;
} // namespace platform

namespace hunt {
using namespace ::platform;

class AudioManager : public Component {
public:
    bool Attack = false, Run = false, Walk = false;
    Ref<AudioSource> Audio;
    AssetRef<SoundClip> WalkSound, RunSound, AttackSound;

    void onStart() override;
    // Sets (without playing) the clip of the first flag set: attack, run, walk.
    void AnimalSounds();
};

void registerAudioManager();

} // namespace hunt
