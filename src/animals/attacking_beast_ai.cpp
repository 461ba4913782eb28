/*
 * Runs the beast's frame, fighter logic first and the body hit count after it; the count is
 * checked even on a frame that yields no distance to the player.
 */
#include "animals/attacking_beast_ai.h"

#include "animals/animal_reflect.h"
#include "animals/platform_parts.h"

namespace hunt {

void AttackingBeastAI::onUpdate() {
    if (auto d = measurePlayer()) fighterFrame(*d);
    // Body hits only count; the fifth kills on the beast's next frame.
    if (HitBody >= kBodyHitsToKill) BodyDeath();
}

Routine AttackingBeastAI::DeathCam() {
    if (present(AnimalCam.get(), "AnimalCam")) AnimalCam->setEnabled(true);
    co_await waitSeconds(kDeathCamSeconds);
    // The reference is read again after the wait, since the camera may be gone by then and there
    // is nothing left to switch off.
    if (Camera* cam = AnimalCam.get()) cam->setEnabled(false);
}

void registerAttackingBeastAI() {
    reflectAnimal<AttackingBeastAI>("AttackingBeastAI")
        .field("AttackSound", &AttackingBeastAI::AttackSound)
        .field("HitBody", &AttackingBeastAI::HitBody)
        .field("AnimalCam", &AttackingBeastAI::AnimalCam)
        .routine("DeathCam", &AttackingBeastAI::DeathCam);
}

} // namespace hunt
