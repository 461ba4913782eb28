#pragma once
// The script driver's input commands, `key NAME down|up` and `axis NAME VALUE`, applied to a
// world's Input. Each returns an error message naming what was wrong, empty when applied.
#include <string>
#include <string_view>

namespace platform {

class World;

std::string driverKey(World& world, std::string_view name, std::string_view state);
std::string driverAxis(World& world, std::string_view name, std::string_view value);

} // namespace platform
