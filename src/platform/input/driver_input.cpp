/*
 * Checks the words of a script command and passes them to the world's Input only when all are
 * valid, so a refused command changes nothing.
 */
#include "platform/input/driver_input.h"

#include <charconv>
#include <cmath>

#include "platform/input/input.h"

namespace platform {

namespace {
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // A carriage return is dropped at the end only, where a line with CRLF endings leaves one.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}
} // namespace

std::string driverKey(World& world, std::string_view name, std::string_view state) {
    name = trim(name);
    state = trim(state);
    if (name.empty()) return "key: a key name is needed (e.g. key escape down)";
    bool down;
    if (state == "down")
        down = true;
    else if (state == "up")
        down = false;
    else
        return "key " + std::string(name) + ": expected down or up, got '" + std::string(state) +
               "'";
    Input::of(world).setKey(name, down);
    return {};
}

std::string driverAxis(World& world, std::string_view name, std::string_view value) {
    name = trim(name);
    value = trim(value);
    if (name.empty()) return "axis: an axis name is needed (e.g. axis \"Mouse X\" 2.5)";
    // from_chars refuses a leading plus, so "+2.5" is cut to "2.5" first.
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The number must use up the whole word, which refuses "2.5x"; from_chars also accepts "inf"
    // and "nan", so those are refused separately.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
        !std::isfinite(v))
        return "axis " + std::string(name) + ": expected a number, got '" + std::string(value) +
               "'";
    Input::of(world).setAxis(name, v);
    return {};
}

} // namespace platform
