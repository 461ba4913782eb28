#include "animals/survival_ai.h"

#include "animals/animal_reflect.h"
#include "animals/frame_rules.h"
#include "animals/platform_parts.h"

namespace hunt {

void SurvivalAI::onUpdate() {
    auto d = measurePlayer();
    if (!d) return;
    const SurvivalMode mode = survivalMode(*d, statics(world()).hunt.OneDeath, kAlarmDistance);
    // Exactly on the radius counts as arrived, so every distance has a rule.
    if (mode == SurvivalMode::Calm) {
        wanderWith(
            wander::Rule{kArrivalRadius, kRows.setUp.waypoints, wander::Arrival::AtRadius, true},
            Motion::Walk, Motion::Idle1);
    } else if (mode == SurvivalMode::Alarmed) {
        // Alarmed: the same plan at a run; idling leaves the destination alone (Idle1 stops
        // the agent).
        wanderWith(
            wander::Rule{kArrivalRadius, kRows.setUp.waypoints, wander::Arrival::AtRadius, false},
            Motion::Run, Motion::Idle1);
    }
}

void registerSurvivalAI() {
    reflectAnimal<SurvivalAI>("SurvivalAI");
}

} // namespace hunt
