/*
 * Looks up the hooks in the given world's session data.
 */
#include "platform/kit/hooks.h"

#include "platform/engine/world.h"

namespace platform {

KitHooks& KitHooks::of(World& world) {
    return world.session<KitHooks>();
}

} // namespace platform
