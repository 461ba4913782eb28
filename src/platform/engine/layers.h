#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// 32 named layers; a mask is a set of them. The engine and the kit name theirs; a game names its
// own in the free slots before it loads a scene (scene data names layers by name).
namespace layers {
constexpr int kCount = 32;
// Names a free slot; again with the same name does nothing. False when the slot is taken by
// another name, the name by another slot, or the slot is out of range.
bool define(int layer, std::string_view name);
int byName(std::string_view name);  // -1 when no layer has that name
const std::string& name(int layer); // "" for unnamed layers
uint32_t mask(std::initializer_list<std::string_view> names);
} // namespace layers

} // namespace platform
