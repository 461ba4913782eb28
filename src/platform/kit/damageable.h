#pragma once
// Objects of the scene that weapons can wear down: crates, bottles, signs. When the hit points
// are gone the object is removed. Animals are the game's business and never carry this.
#include "platform/engine/world.h"

namespace platform {

class Damageable : public Component {
public:
    float hitPoints = 50;

    void ApplyDamage(float amount);
    bool broken() const { return hitPoints <= 0; }

    // Whether weapons damage things on this layer: scenery and characters, not animals.
    static bool layerTakesDamage(int layer);
    // The kit's own damage for a struck object: the Damageable on it or its parents, if the
    // object's layer takes damage.
    static void damageStruck(SceneObject& struck, float amount);
};

} // namespace platform
