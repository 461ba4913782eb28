#include "platform/audio/module.h"

#include "platform/audio/audio.h"
#include "platform/engine/process_state.h"

namespace hunt::audio_module {

void registerTypes() {
    addProcessReset("audio", [] { Audio::setListenerVolume(1); });
    registerAudioTypes();
}

void install(World& world, const AppOptions&) {
    Audio::of(world);
}

} // namespace hunt::audio_module
