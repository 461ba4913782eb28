#include "core/module.h"

#include "core/sound_words.h"
#include "core/static_state.h"
#include "platform/engine/process_state.h"

namespace hunt::core_module {
using namespace ::platform;

void registerTypes() {
    addProcessReset("core", &resetStatics);
    sound_words::install();
}

void install(World&, const AppOptions&) {}

} // namespace hunt::core_module
