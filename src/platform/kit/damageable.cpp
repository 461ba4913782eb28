/*
 * Wears hit points down and has the world destroy the object at zero; damageStruck tests the layer
 * of the struck object itself before searching its parents.
 */
#include "platform/kit/damageable.h"

#include <cmath>

#include "platform/engine/layers.h"

namespace platform {

void Damageable::ApplyDamage(float amount) {
    // A NaN let through would make hitPoints NaN, and broken() would then stay false.
    if (broken() || !std::isfinite(amount) || amount <= 0) return;
    hitPoints -= amount;
    if (broken()) world().destroy(&object());
}

bool Damageable::layerTakesDamage(int layer) {
    static const uint32_t kMask = layers::mask({"Default", "World Collision", "NPCs"});
    return layer >= 0 && layer < layers::kCount && (kMask & (1u << layer)) != 0;
}

void Damageable::damageStruck(SceneObject& struck, float amount) {
    if (!layerTakesDamage(struck.layer())) return;
    if (Damageable* d = struck.getInParents<Damageable>(); d && d->activeAndEnabled())
        d->ApplyDamage(amount);
}

} // namespace platform
