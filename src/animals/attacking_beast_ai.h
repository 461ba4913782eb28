#pragma once
// A large target animal that fights back like AttackingAI but takes five body hits to bring
// down (a head hit still kills at once). At its death its own camera shows it for 4 s. Its
// motions and deaths are the rows of kBeastRows.
#include "animals/animal_base.h"

namespace platform {
class Camera;
} // namespace platform

namespace hunt {
using namespace ::platform;

class AttackingBeastAI : public TargetAnimal {
public:
    static constexpr const AnimalRows& kRows = kBeastRows;

    AssetRef<SoundClip> AttackSound;
    int HitBody = 0;       // body hits taken; counted by the hit routing
    Ref<Camera> AnimalCam; // the death camera, normally off

    static constexpr int kBodyHitsToKill = 5;
    static constexpr float kDeathCamSeconds = 4;

    AttackingBeastAI() : TargetAnimal(kRows) {}

    void onUpdate() override;
    Routine DeathCam();

protected:
    const AssetRef<SoundClip>* attackSound() const override { return &AttackSound; }
};

void registerAttackingBeastAI();

} // namespace hunt
