#include "animals/attacking_beast_ai.h"

#include "animals/animal_moves.h"
#include "animals/platform_parts.h"

namespace hunt {

void AttackingBeastAI::onStart() {
    setUp(LookupOrder::CameraFirst, true, "W", 20);
}

void AttackingBeastAI::onUpdate() {
    if (auto d = measurePlayer()) fighterFrame(*this, *d);
    // Body hits only count; the fifth kills on the beast's next frame.
    if (HitBody >= kBodyHitsToKill) BodyDeath();
}

void AttackingBeastAI::walk() {
    playClip("Walk");
    if (agent) agent->setSpeed(2);
    if (Audio) {
        clearVoiceClip(*Audio);
        if (voiceSilent(*Audio)) playVoice(*Audio);
    }
}

void AttackingBeastAI::Idle1() {
    playClip("Idle1");
    if (agent) agent->setSpeed(0);
    if (Audio) {
        setVoice(*Audio, IdleSound);
        if (voiceSilent(*Audio)) playVoice(*Audio);
    }
}

void AttackingBeastAI::Idle2() {
    playClip("Idle2");
    if (agent) agent->setSpeed(0);
    if (Audio) {
        setVoice(*Audio, IdleSound);
        if (voiceSilent(*Audio)) playVoice(*Audio);
    }
}

void AttackingBeastAI::Run() {
    playClip("Run");
    if (agent) agent->setSpeed(6);
    if (Audio) {
        setVoice(*Audio, RunSound);
        if (voiceSilent(*Audio)) playVoice(*Audio);
    }
    if (Anim) Anim->setSpeed("Run", 1.5f);
}

void AttackingBeastAI::Attack() {
    // No time-scale test: the beast keeps biting while the game is paused.
    if (Audio) {
        setVoice(*Audio, AttackSound);
        if (voiceSilent(*Audio)) playVoice(*Audio);
    }
    playClip("Attack");
    if (agent) agent->setSpeed(0);
    if (MainCam) object().lookAt(MainCam->position());
    biteThePlayer(kBiteDamage);
}

void AttackingBeastAI::BodyDeath() {
    die(false);
}

void AttackingBeastAI::HedDeath() {
    die(true);
}

void AttackingBeastAI::die(bool head) {
    startRoutine("DeathCam");
    clearVoice();
    GameManager::OneDeath = true;
    GameManager::AnimalKilled += 1;
    (head ? GameManager::HeadShots : GameManager::BodyShots) += 1;
    playClip("Death");
    spawnDeathEffects(head ? DeathLook{"Head SHOT", colors::red, "+40", colors::green, 40}
                           : DeathLook{"BODY SHOT", colors::yellow, "+20", colors::white, 20});
    stillAndKinematic(false);
    playDeathSound();
    setEnabled(false);
    disableBoxCollider();
    disableCollider(HeadCollider.get());
    world().destroy(&object(), kRemovalSeconds);
}

Routine AttackingBeastAI::DeathCam() {
    if (present(AnimalCam.get(), "AnimalCam")) AnimalCam->setEnabled(true);
    co_await waitSeconds(kDeathCamSeconds);
    if (Camera* cam = AnimalCam.get()) cam->setEnabled(false);
}

void registerAttackingBeastAI() {
    reflectComponent<AttackingBeastAI>("AttackingBeastAI")
        .field("agent", &AttackingBeastAI::agent)
        .field("Anim", &AttackingBeastAI::Anim)
        .field("Audio", &AttackingBeastAI::Audio)
        .field("DeathSound", &AttackingBeastAI::DeathSound)
        .field("RunSound", &AttackingBeastAI::RunSound)
        .field("AttackSound", &AttackingBeastAI::AttackSound)
        .field("IdleSound", &AttackingBeastAI::IdleSound)
        .field("WayPoints", &AttackingBeastAI::WayPoints)
        .field("index", &AttackingBeastAI::index)
        .field("HitBody", &AttackingBeastAI::HitBody)
        .field("AnimTime", &AttackingBeastAI::AnimTime)
        .field("PlayerDistance", &AttackingBeastAI::PlayerDistance)
        .field("ShotText", &AttackingBeastAI::ShotText)
        .field("ScoreText", &AttackingBeastAI::ScoreText)
        .field("MainCam", &AttackingBeastAI::MainCam)
        .field("HeadCollider", &AttackingBeastAI::HeadCollider)
        .field("BloodFX", &AttackingBeastAI::BloodFX)
        .field("_GameManager", &AttackingBeastAI::_GameManager)
        .field("AnimalCam", &AttackingBeastAI::AnimalCam)
        .op("BodyDeath", &AttackingBeastAI::BodyDeath)
        .op("HedDeath", &AttackingBeastAI::HedDeath)
        .op("walk", &AttackingBeastAI::walk)
        .op("Idle1", &AttackingBeastAI::Idle1)
        .op("Idle2", &AttackingBeastAI::Idle2)
        .op("Run", &AttackingBeastAI::Run)
        .op("Attack", &AttackingBeastAI::Attack)
        .routine("DeathCam", &AttackingBeastAI::DeathCam);
}

} // namespace hunt
