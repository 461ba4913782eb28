/*
 * Takes hit points off scene objects and removes them at zero; damageStruck checks the struck
 * object's layer before searching its parents.
 */
#include "platform/kit/damageable.h"

#include <cmath>

#include "platform/kit/kit_layers.h"

namespace platform {

void Damageable::ApplyDamage(float amount) {
    // NaN would otherwise stick in hitPoints, and a broken object must not be destroyed again.
    if (broken() || !std::isfinite(amount) || amount <= 0) return;
    hitPoints -= amount;
    if (broken()) world().destroy(&object());
}

void Damageable::damageStruck(SceneObject& struck, float amount) {
    if (!KitLayers::of(struck.world()).damaged.contains(struck.layer())) return;
    if (Damageable* d = struck.getInParents<Damageable>(); d && d->activeAndEnabled())
        d->ApplyDamage(amount);
}

} // namespace platform
