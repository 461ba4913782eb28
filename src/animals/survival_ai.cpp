#include "animals/survival_ai.h"

#include "animals/animal_moves.h"
#include "animals/platform_parts.h"

namespace hunt {

void SurvivalAI::onStart() {
    setUp(LookupOrder::ManagerFirst, true, "W", 20);
}

void SurvivalAI::onUpdate() {
    auto d = measurePlayer();
    if (!d) return;
    const SurvivalMode mode = survivalMode(*d, GameManager::OneDeath, kAlarmDistance);
    // Exactly on the radius counts as arrived, so every distance has a rule.
    if (mode == SurvivalMode::Calm) {
        wanderWith(
            *this, wander::Rule{kArrivalRadius, 20, wander::Arrival::AtRadius, true},
            [&] { walk(); }, [&] { Idle1(); });
    } else if (mode == SurvivalMode::Alarmed) {
        // Alarmed: the same plan at a run; idling leaves the destination alone (Idle1 stops
        // the agent).
        wanderWith(
            *this, wander::Rule{kArrivalRadius, 20, wander::Arrival::AtRadius, false},
            [&] { Run(); }, [&] { Idle1(); });
    }
}

namespace {
void quietVoice(AudioSource* source) {
    if (!source) return;
    clearVoiceClip(*source);
    if (voiceSilent(*source)) playVoice(*source);
}
} // namespace

void SurvivalAI::walk() {
    playClip("Walk");
    if (agent) {
        agent->setSpeed(2);
        agent->resume();
    }
    quietVoice(Audio.get());
}

void SurvivalAI::Idle1() {
    playClip("Idle1");
    if (agent) {
        agent->setSpeed(0);
        agent->stop();
    }
    quietVoice(Audio.get());
}

void SurvivalAI::Idle2() {
    playClip("Idle2");
    if (agent) {
        agent->setSpeed(0);
        agent->stop();
    }
    quietVoice(Audio.get());
}

void SurvivalAI::Run() {
    playClip("Run");
    if (agent) {
        agent->setSpeed(8);
        agent->resume();
    }
    if (Audio) {
        setVoice(*Audio, RunSound);
        if (voiceSilent(*Audio)) playVoice(*Audio);
    }
    if (Anim) Anim->setSpeed("Run", 1.5f);
}

void SurvivalAI::BodyDeath() {
    die(false);
}

void SurvivalAI::HedDeath() {
    die(true);
}

void SurvivalAI::die(bool head) {
    GameManager::OneDeath = true;
    GameManager::AnimalKilled += 1;
    (head ? GameManager::HeadShots : GameManager::BodyShots) += 1;
    playClip("Death");
    spawnDeathEffects(head ? DeathLook{"Head SHOT", colors::red, "+20", colors::green, 20}
                           : DeathLook{"BODY SHOT", colors::yellow, "+10", colors::white, 10});
    stillAndKinematic(true);
    playDeathSound();
    setEnabled(false);
    disableBoxCollider();
    disableCollider(HeadCollider.get());
    world().destroy(&object(), kRemovalSeconds);
}

void registerSurvivalAI() {
    reflectComponent<SurvivalAI>("SurvivalAI")
        .field("agent", &SurvivalAI::agent)
        .field("Anim", &SurvivalAI::Anim)
        .field("Audio", &SurvivalAI::Audio)
        .field("DeathSound", &SurvivalAI::DeathSound)
        .field("RunSound", &SurvivalAI::RunSound)
        .field("IdleSound", &SurvivalAI::IdleSound)
        .field("WayPoints", &SurvivalAI::WayPoints)
        .field("index", &SurvivalAI::index)
        .field("AnimTime", &SurvivalAI::AnimTime)
        .field("PlayerDistance", &SurvivalAI::PlayerDistance)
        .field("ShotText", &SurvivalAI::ShotText)
        .field("ScoreText", &SurvivalAI::ScoreText)
        .field("MainCam", &SurvivalAI::MainCam)
        .field("HeadCollider", &SurvivalAI::HeadCollider)
        .field("BloodFX", &SurvivalAI::BloodFX)
        .field("_GameManager", &SurvivalAI::_GameManager)
        .op("BodyDeath", &SurvivalAI::BodyDeath)
        .op("HedDeath", &SurvivalAI::HedDeath)
        .op("walk", &SurvivalAI::walk)
        .op("Idle1", &SurvivalAI::Idle1)
        .op("Idle2", &SurvivalAI::Idle2)
        .op("Run", &SurvivalAI::Run);
}

} // namespace hunt
