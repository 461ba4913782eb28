#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// 32 named layers; a mask is a set of them.
namespace layers {
constexpr int kCount = 32;
int byName(std::string_view name);  // -1 when no layer has that name
const std::string& name(int layer); // "" for unnamed layers
uint32_t mask(std::initializer_list<std::string_view> names);
} // namespace layers

} // namespace platform
