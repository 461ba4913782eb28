#include "animals/attacking_ai.h"

#include "animals/animal_moves.h"
#include "animals/clip_names.h"
#include "animals/platform_parts.h"

namespace hunt {

void AttackingAI::onCreate() {
    if (!m_animator) m_animator.reset(object().getInChildren<Animator>());
}

void AttackingAI::onStart() {
    setUp(LookupOrder::CameraFirst, true, "W", 20);
}

void AttackingAI::onUpdate() {
    if (auto d = measurePlayer()) fighterFrame(*this, *d);
}

std::string AttackingAI::GetAnimName(std::string na) {
    if (animList.empty() && m_animator) animList = m_animator->states;
    return matchClipName(animList, na);
}

void AttackingAI::playState(const std::string& wanted) {
    std::string state = GetAnimName(wanted);
    if (Animator* a = m_animator.get()) a->play(state);
}

void AttackingAI::walk() {
    playState("Walk");
    if (agent) agent->setSpeed(2);
    if (Audio && voiceSilent(*Audio)) clearVoiceClip(*Audio);
}

void AttackingAI::Idle1() {
    playState("Idle1");
    if (agent) agent->setSpeed(0);
    if (Audio) {
        setVoice(*Audio, IdleSound);
        if (voiceSilent(*Audio)) playVoice(*Audio);
    }
}

void AttackingAI::Idle2() {
    playState("Idle2");
    if (agent) agent->setSpeed(0);
    if (Audio && voiceSilent(*Audio)) {
        setVoice(*Audio, IdleSound);
        playVoice(*Audio);
    }
}

void AttackingAI::Run() {
    playState("Run");
    if (agent) agent->setSpeed(6);
    if (Audio) {
        setVoice(*Audio, RunSound);
        if (voiceSilent(*Audio)) playVoice(*Audio);
    }
    if (Anim) Anim->setSpeed(GetAnimName("Run"), 1.5f);
}

void AttackingAI::Attack() {
    // A paused game stops the attack altogether; the beast has no such test.
    if (world().timeScale() == 0) return;
    if (Audio) {
        setVoice(*Audio, Attacksound);
        if (voiceSilent(*Audio)) playVoice(*Audio);
    }
    playState("Attack");
    if (agent) agent->setSpeed(0);
    if (MainCam) object().lookAt(MainCam->position());
    biteThePlayer(kBiteDamage);
}

void AttackingAI::BodyDeath() {
    die(false);
}

void AttackingAI::HedDeath() {
    die(true);
}

void AttackingAI::die(bool head) {
    if (!head) DebugLog::write("BodyDeath");
    clearVoice();
    GameManager::OneDeath = true;
    GameManager::AnimalKilled += 1;
    (head ? GameManager::HeadShots : GameManager::BodyShots) += 1;
    playState("Death");
    spawnDeathEffects(head ? DeathLook{"命中头部", colors::red, "+40", colors::green, 40}
                           : DeathLook{"命中身体", colors::yellow, "+20", colors::white, 20});
    stillAndKinematic(false);
    playDeathSound();
    setEnabled(false);
    disableBoxCollider();
    disableCollider(HeadCollider.get());
    world().destroy(&object(), kRemovalSeconds);
}

void registerAttackingAI() {
    reflectComponent<AttackingAI>("AttackingAI")
        .field("agent", &AttackingAI::agent)
        .field("Anim", &AttackingAI::Anim)
        .field("m_animator", &AttackingAI::m_animator)
        .field("Audio", &AttackingAI::Audio)
        .field("DeathSound", &AttackingAI::DeathSound)
        .field("RunSound", &AttackingAI::RunSound)
        .field("Attacksound", &AttackingAI::Attacksound)
        .field("IdleSound", &AttackingAI::IdleSound)
        .field("WayPoints", &AttackingAI::WayPoints)
        .field("index", &AttackingAI::index)
        .field("AnimTime", &AttackingAI::AnimTime)
        .field("PlayerDistance", &AttackingAI::PlayerDistance)
        .field("ShotText", &AttackingAI::ShotText)
        .field("ScoreText", &AttackingAI::ScoreText)
        .field("MainCam", &AttackingAI::MainCam)
        .field("HeadCollider", &AttackingAI::HeadCollider)
        .field("BloodFX", &AttackingAI::BloodFX)
        .field("_GameManager", &AttackingAI::_GameManager)
        .field("animList", &AttackingAI::animList)
        .op("BodyDeath", &AttackingAI::BodyDeath)
        .op("HedDeath", &AttackingAI::HedDeath)
        .op("walk", &AttackingAI::walk)
        .op("Idle1", &AttackingAI::Idle1)
        .op("Idle2", &AttackingAI::Idle2)
        .op("Run", &AttackingAI::Run)
        .op("Attack", &AttackingAI::Attack);
}

} // namespace hunt
