#pragma once
// A large target animal that fights back like AttackingAI but takes five body hits to bring
// down (a head hit still kills at once). At its death its own camera shows it for 4 s.
#include "animals/animal_base.h"

namespace hunt {

class Camera;

class AttackingBeastAI : public AnimalBehaviour {
public:
    AssetRef<SoundClip> RunSound, AttackSound, IdleSound;
    int HitBody = 0; // body hits taken; counted by the hit routing
    Ref<BoxCollider> HeadCollider;
    Ref<Camera> AnimalCam; // the death camera, normally off

    static constexpr int kBodyHitsToKill = 5;
    static constexpr float kDeathCamSeconds = 4;

    void onStart() override;
    void onUpdate() override;

    void BodyDeath();
    void HedDeath();
    void walk();
    void Idle1();
    void Idle2();
    void Run();
    void Attack();
    Routine DeathCam();

private:
    void die(bool head);
};

void registerAttackingBeastAI();

} // namespace hunt
