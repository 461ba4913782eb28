#pragma once
// A target animal that never attacks: it walks between the waypoints while the player is
// farther than 40 m, and runs between them once the player is closer or any target has died.
#include "animals/animal_base.h"

namespace hunt {

class SurvivalAI : public AnimalBehaviour {
public:
    AssetRef<SoundClip> RunSound, IdleSound; // IdleSound is carried but never played
    Ref<BoxCollider> HeadCollider;

    static constexpr float kAlarmDistance = 40;
    static constexpr float kArrivalRadius = 4;

    void onStart() override;
    void onUpdate() override;

    void BodyDeath();
    void HedDeath();
    void walk();
    void Idle1();
    void Idle2();
    void Run();

private:
    void die(bool head);
};

void registerSurvivalAI();

} // namespace hunt
