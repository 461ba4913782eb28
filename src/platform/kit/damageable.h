#pragma once
// Objects of the scene that weapons can wear down: crates, bottles, signs. When the hit points
// are gone the object is removed. What is hunted is the game's business and never carries this.
#include "platform/engine/world.h"

namespace platform {

class Damageable : public Component {
public:
    float hitPoints = 50;

    void ApplyDamage(float amount);
    bool broken() const { return hitPoints <= 0; }

    // The kit's own damage for a struck object: the Damageable on it or its parents, if the
    // object's layer takes damage (KitLayers::damaged).
    static void damageStruck(SceneObject& struck, float amount);
};

} // namespace platform
