#pragma once
// A target animal that never attacks: it walks between the waypoints while the player is
// farther than 40 m, and runs between them once the player is closer or any target has died.
// Its motions and deaths are the rows of kSurvivalRows; IdleSound is carried but never played.
#include "animals/animal_base.h"

namespace hunt {

class SurvivalAI : public TargetAnimal {
public:
    static constexpr const AnimalRows& kRows = kSurvivalRows;

    static constexpr float kAlarmDistance = 40;
    static constexpr float kArrivalRadius = 4;

    SurvivalAI() : TargetAnimal(kRows) {}

    void onUpdate() override;
};

void registerSurvivalAI();

} // namespace hunt
