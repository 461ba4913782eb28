#include "platform/audio/module.h"

#include "platform/audio/audio.h"

namespace hunt::audio_module {

void registerTypes() {
    registerAudioTypes();
}

void install(World& world, const AppOptions&) {
    Audio::of(world);
}

} // namespace hunt::audio_module
