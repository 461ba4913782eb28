#include "hunt/hunt_texts.h"

#include <cmath>
#include <limits>

namespace hunt::hunt_texts {
namespace {

// Whole numbers as the panel writes them: no decimal point, and -0 shows as 0.
std::string whole(double v) {
    if (!std::isfinite(v)) return "0";
    // 2^63 itself is one past long long's end (the nearest double to its largest value), so
    // the ends are written out rather than converted.
    constexpr double lo = double(std::numeric_limits<long long>::min());
    constexpr double hi = double(std::numeric_limits<long long>::max());
    if (v <= lo) return std::to_string(std::numeric_limits<long long>::min());
    if (v >= hi) return std::to_string(std::numeric_limits<long long>::max());
    return std::to_string(static_cast<long long>(v));
}

} // namespace

double roundHalfEven(double x) {
    double r = std::round(x); // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    return r;
}

std::string clock(float seconds) {
    // The clock is kept in single precision; the two parts are worked out the same way.
    float minutes = std::floor(seconds / 60.f);
    float rest = std::fmod(seconds, 60.f);
    return whole(minutes) + " : " + whole(roundHalfEven(rest));
}

std::string kills(int killed, int total) {
    return std::to_string(killed) + " / " + std::to_string(total);
}

std::string line(std::string_view label, int number) {
    std::string s(label);
    s += std::to_string(number);
    return s;
}

} // namespace hunt::hunt_texts
