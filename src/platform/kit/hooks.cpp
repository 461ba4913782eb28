/*
 * Empties each hook, so callbacks installed earlier are no longer called.
 */
#include "platform/kit/hooks.h"

namespace platform {

void KitHooks::reset() {
    weaponHit = nullptr;
    arrowHit = nullptr;
    deathFadeEnd = nullptr;
}

} // namespace platform
