#include "animals/other_animal_ai.h"

#include "animals/animal_moves.h"
#include "animals/platform_parts.h"

namespace hunt {

void OtherAnimalAI::onStart() {
    Death = false;
    // A bystander leaves GameManager.OneDeath alone.
    setUp(LookupOrder::CameraFirst, false, "P", kWaypointCount);
}

void OtherAnimalAI::onUpdate() {
    if (Death) return;
    // No test of the player's distance: a bystander never flees, chases or attacks.
    wanderWith(
        *this, wander::Rule{kArrivalRadius, kWaypointCount, wander::Arrival::Inside, true},
        [&] { walk(); }, [&] { Idle1(); });
}

void OtherAnimalAI::walk() {
    playClip("Walk");
    if (agent) agent->setSpeed(2);
}

void OtherAnimalAI::Idle1() {
    playClip("Idle1");
    if (agent) agent->setSpeed(0);
}

void OtherAnimalAI::Idle2() {
    playClip("Idle2");
    if (agent) agent->setSpeed(0);
}

void OtherAnimalAI::Run() {
    playClip("Run");
    if (agent) agent->setSpeed(6);
    if (Anim) Anim->setSpeed("Run", 1.5f);
}

void OtherAnimalAI::BodyDeath() {
    // No kill, no alarm and no removal: the carcass stays, and the penalty is all it costs.
    Death = true;
    playClip("Death");
    spawnDeathEffects(DeathLook{"Ooop! YOU HAVE NOT KILLED THE SELECTED ANIMAL ", colors::red,
                                "-10", colors::red, kPenalty});
    stillAndKinematic(false);
    playDeathSound();
    disableBoxCollider();
    setEnabled(false);
}

void registerOtherAnimalAI() {
    reflectComponent<OtherAnimalAI>("OtherAnimalAI")
        .field("agent", &OtherAnimalAI::agent)
        .field("Anim", &OtherAnimalAI::Anim)
        .field("Audio", &OtherAnimalAI::Audio)
        .field("DeathSound", &OtherAnimalAI::DeathSound)
        .field("WayPoints", &OtherAnimalAI::WayPoints)
        .field("index", &OtherAnimalAI::index)
        .field("AnimTime", &OtherAnimalAI::AnimTime)
        .field("ShotText", &OtherAnimalAI::ShotText)
        .field("ScoreText", &OtherAnimalAI::ScoreText)
        .field("MainCam", &OtherAnimalAI::MainCam)
        .field("BloodFX", &OtherAnimalAI::BloodFX)
        .field("_GameManager", &OtherAnimalAI::_GameManager)
        .field("Death", &OtherAnimalAI::Death)
        .op("BodyDeath", &OtherAnimalAI::BodyDeath)
        .op("walk", &OtherAnimalAI::walk)
        .op("Idle1", &OtherAnimalAI::Idle1)
        .op("Idle2", &OtherAnimalAI::Idle2)
        .op("Run", &OtherAnimalAI::Run);
}

} // namespace hunt
