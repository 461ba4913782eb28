#pragma once
// Sounds of the kit: named clips in scene data, played as one-shots on an audio source of the
// object that makes them.
#include "platform/audio/audio.h"

namespace platform {

using SoundRef = AssetRef<SoundClip>;

// Plays `clip` once on the audio source of `on` (or, failing that, of its nearest ancestor).
// An empty clip plays nothing; a clip with no source to play it is reported.
void playKitSound(SceneObject& on, const SoundRef& clip, float volume = 1);

} // namespace platform
