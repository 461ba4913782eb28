#include "animals/module.h"

#include "animals/attacking_ai.h"
#include "animals/attacking_beast_ai.h"
#include "animals/audio_manager.h"
#include "animals/hit_routing.h"
#include "animals/other_animal_ai.h"
#include "animals/survival_ai.h"

namespace hunt::animals_module {

void registerTypes() {
    registerAttackingAI();
    registerAttackingBeastAI();
    registerSurvivalAI();
    registerOtherAnimalAI();
    registerAudioManager();
}

void install(World&, const AppOptions&) {
    installHitRouting();
}

} // namespace hunt::animals_module
