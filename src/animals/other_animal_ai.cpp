#include "animals/other_animal_ai.h"

#include "animals/animal_reflect.h"

namespace hunt {

void OtherAnimalAI::onUpdate() {
    if (Death) return;
    // No test of the player's distance: a bystander never flees, chases or attacks.
    wanderWith(wander::Rule{kArrivalRadius, kRows.setUp.waypoints, wander::Arrival::Inside, true},
               Motion::Walk, Motion::Idle1);
}

void registerOtherAnimalAI() {
    reflectAnimal<OtherAnimalAI>("OtherAnimalAI").field("Death", &OtherAnimalAI::Death);
}

} // namespace hunt
