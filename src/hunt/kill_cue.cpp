#include "hunt/kill_cue.h"

#include "platform/audio/audio.h"

namespace hunt {
using namespace ::platform;

void KillCue::play(Kill kill) {
    AudioSource* source = audio.get();
    if (!source) return;
    const AssetRef<SoundClip>& clip = kill == Kill::Bystander          ? bystanderKill
                                      : kill == Kill::Head && headKill ? headKill
                                                                       : bodyKill;
    if (clip) source->playOneShot(clip, volume);
}

void KillCue::announce(World& world, Kill kill) {
    if (KillCue* cue = world.first<KillCue>(); cue && cue->activeAndEnabled()) cue->play(kill);
}

void registerKillCue() {
    reflectComponent<KillCue>("KillCue")
        .field("audio", &KillCue::audio)
        .field("bodyKill", &KillCue::bodyKill)
        .field("headKill", &KillCue::headKill)
        .field("bystanderKill", &KillCue::bystanderKill)
        .field("volume", &KillCue::volume);
}

} // namespace hunt
