#include "core/module.h"

#include "core/sound_words.h"
#include "core/static_state.h"
#include "platform/engine/layers.h"
#include "platform/engine/process_state.h"

namespace hunt::core_module {
using namespace ::platform;

void registerTypes() {
    addProcessReset("core", &resetStatics);
    sound_words::install();
    // The layers of the hunted (the scenes' "Animal") and of bystander characters.
    layers::define(kAnimalLayer, "Animal");
    layers::define(kCharacterLayer, "NPCs");
}

void install(World&) {}

} // namespace hunt::core_module
