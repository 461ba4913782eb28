#include "platform/engine/layers.h"

#include <array>

namespace platform::layers {
namespace {
// The engine's and the kit's layers; the game names its own in the free slots.
std::array<std::string, kCount>& table() {
    // Slot by slot, eight to a line; the slots after the last name are free.
    // clang-format off
    static std::array<std::string, kCount> t = {
        "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
        "", "Liquid Collision", "World Collision", "", "Player", "Weapon", "Terrain", "Pickup",
        "Projectile", "Effects"};
    // clang-format on
    return t;
}
} // namespace

bool define(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount || name.empty()) return false;
    for (int i = 0; i < kCount; ++i)
        if (i != layer && table()[i] == name) return false;
    std::string& slot = table()[layer];
    if (!slot.empty() && slot != name) return false;
    slot = std::string(name);
    return true;
}

int byName(std::string_view n) {
    // Stops an empty name from being matched to a slot that has no name.
    if (n.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (table()[i] == n) return i;
    return -1;
}
const std::string& name(int layer) {
    static const std::string empty;
    // std::array's operator[] does no range check, so both ends are tested first. The fallback is
    // a static because the function returns a reference, which must outlive the call.
    return (layer >= 0 && layer < kCount) ? table()[layer] : empty;
}
uint32_t mask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names) {
        int l = byName(n);
        // Unknown names add no bit, and a repeated name sets the same bit again. "Water" and
        // "Player" give 16 | 4096 = 4112. The shift is on an unsigned 1 so that layer 31 can use
        // the top bit.
        if (l >= 0) m |= (1u << l);
    }
    return m;
}

} // namespace platform::layers
