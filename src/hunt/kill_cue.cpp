/*
 * Plays one clip for each kill announced and keeps the count of bystanders that the loss text
 * reads later. Callers need no reference to the cue, since announce looks it up in the world.
 */
#include "hunt/kill_cue.h"

#include "platform/audio/audio.h"
#include "platform/engine/log.h"

namespace hunt {
using namespace ::platform;

void KillCue::play(Kill kill) {
    // Counted before the sound is tried, so a missing source or clip does not lose the kill.
    if (kill == Kill::Bystander) ++bystanders_;
    AudioSource* source = audio.get();
    const AssetRef<SoundClip>* clip = &bodyKill;
    if (kill == Kill::Bystander) clip = &bystanderKill;
    // Without a head clip the body clip stays chosen, which is why the report below never names
    // headKill.
    if (kill == Kill::Head && headKill) clip = &headKill;
    if (source && *clip) {
        source->playOneShot(*clip, volume);
        return;
    }
    // Said once: the hunt plays on without the cue, but the scene data wants putting right.
    if (reported_) return;
    reported_ = true;
    std::string missing = !source                   ? "audio"
                          : kill == Kill::Bystander ? "bystanderKill"
                                                    : "bodyKill";
    reportError("KillCue on " + object().path() + ": " + missing +
                " is not set, so a kill goes unheard");
}

void KillCue::announce(World& world, Kill kill) {
    // An inactive or disabled cue neither sounds nor counts the kill.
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
