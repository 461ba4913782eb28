#include "core/module.h"

#include "core/sound_words.h"
#include "platform/engine/layers.h"

namespace hunt::core_module {
using namespace ::platform;

void registerTypes() {
    sound_words::install();
    // The layers of the hunted (the scenes' "Animal") and of bystander characters.
    layers::define(kAnimalLayer, "Animal");
    layers::define(kCharacterLayer, "NPCs");
}

void install(World&) {}

} // namespace hunt::core_module
