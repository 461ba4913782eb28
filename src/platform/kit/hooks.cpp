#include "platform/kit/hooks.h"

namespace hunt {

void KitHooks::reset() {
    weaponHit = nullptr;
    arrowHit = nullptr;
    deathFadeEnd = nullptr;
}

} // namespace hunt
