/*
 * Finds a world's layer sets, adding them with their defaults on first use.
 */
#include "platform/kit/kit_layers.h"

#include <memory>

#include "platform/engine/world.h"

namespace platform {

KitLayers& KitLayers::of(World& world) {
    if (auto* k = world.service<KitLayers>()) return *k;
    return *world.addService(std::make_unique<KitLayers>());
}

} // namespace platform
