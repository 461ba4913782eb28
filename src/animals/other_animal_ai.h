#pragma once
// A bystander: roams its own seven waypoints, takes no notice of the player, and costs 10
// points when shot. Its carcass stays in the scene.
#include "animals/animal_base.h"

namespace hunt {

class OtherAnimalAI : public AnimalBehaviour {
public:
    bool Death = false;

    static constexpr int kWaypointCount = 7;
    static constexpr float kArrivalRadius = 5;
    static constexpr int kPenalty = -10;

    void onStart() override;
    void onUpdate() override;

    void BodyDeath();
    void walk();
    void Idle1();
    void Idle2();
    void Run();
};

void registerOtherAnimalAI();

} // namespace hunt
