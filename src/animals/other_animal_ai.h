#pragma once
// A bystander: roams its own seven waypoints, takes no notice of the player, and costs 10
// points when shot. Its carcass stays in the scene. Its motions and its death are the rows of
// kBystanderRows.
#include "animals/animal_base.h"

namespace hunt {

class OtherAnimalAI : public AnimalBehaviour {
public:
    static constexpr const AnimalRows& kRows = kBystanderRows;

    static constexpr float kArrivalRadius = 5;

    OtherAnimalAI() : AnimalBehaviour(kRows) {}

    void onUpdate() override;
};

void registerOtherAnimalAI();

} // namespace hunt
