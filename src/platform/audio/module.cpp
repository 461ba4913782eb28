#include "platform/audio/module.h"

#include "platform/audio/audio.h"
#include "platform/engine/file_cache.h"
#include "platform/engine/process_state.h"

namespace platform::audio_module {

void registerTypes() {
    addProcessReset("audio", [] { Audio::setListenerVolume(1); });
    registerAudioTypes();
}

void install(World& world) {
    Audio& audio = Audio::of(world);
    // With a disk cache (the game, not tests), every sound the scenes name is made on a worker
    // from the start, so the first hunt's load finds them ready.
    if (!file_cache::directory().empty())
        audio.prefetch(soundNamesInScenes(world.config().sceneDir.string()));
}

} // namespace platform::audio_module
