/*
 * Plays a clip on the nearest audio source at or above an object.
 */
#include "platform/kit/kit_sound.h"

#include "platform/engine/log.h"

namespace platform {

void playKitSound(SceneObject& on, const SoundRef& clip, float volume) {
    // Tested before the source lookup, so an object with neither clip nor source reports nothing.
    if (!clip) return;
    AudioSource* source = on.getInParents<AudioSource>();
    if (!source) {
        reportError(on.path() + ": no audio source to play " + clip.name + " on");
        return;
    }
    source->playOneShot(clip, volume);
}

} // namespace platform
