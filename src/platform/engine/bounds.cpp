/*
 * Tells whether a number or vector fits, giving an empty text when it does and a reason when it
 * does not. The vector checks go axis by axis and stop at the first failure, so a reason names one
 * axis. Finiteness is tested ahead of a limit because NaN compares false with everything and would
 * slip past it.
 */
#include "platform/engine/bounds.h"

#include <cmath>
#include <cstdio>

namespace platform::bounds {

namespace {
std::string text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}
const char* const kAxis[] = {"x", "y", "z"};
} // namespace

std::string finite(float v) {
    // JSON's 1e308 or a driver's 1e39 become infinity as a float.
    if (!std::isfinite(v)) return "is not a finite number (" + text(v) + ")";
    return {};
}

std::string finite(Vec3 v) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]))
            return std::string(kAxis[i]) + " is not a finite number (" + text(v[i]) + ")";
    return {};
}

std::string within(float v, float limit) {
    if (auto e = finite(v); !e.empty()) return e;
    // The limit itself passes.
    if (std::abs(v) > limit) return text(v) + " is beyond " + text(limit) + " either way";
    return {};
}

std::string within(Vec3 v, float limit) {
    // With a limit of 1000, (0, 1200, 0) gives "y 1200 is beyond 1000 either way".
    for (int i = 0; i < 3; ++i)
        if (auto e = within(v[i], limit); !e.empty()) return std::string(kAxis[i]) + " " + e;
    return {};
}

std::string position(Vec3 p) {
    if (auto e = within(p, kWorld); !e.empty()) return e + " (the world's bounds)";
    return {};
}

std::string size(float s) {
    if (auto e = finite(s); !e.empty()) return e;
    if (!(s > 0) || s > kWorld)
        return text(s) + " is not above 0 and at most " + text(kWorld) + " (the world's bounds)";
    return {};
}

std::string scale(Vec3 s) {
    if (auto e = within(s, kWorld); !e.empty()) return e + " (the world's bounds)";
    return {};
}

std::string rotation(Vec3 degrees) {
    return within(degrees, 3600.f);
}

std::string force(Vec3 f) {
    return within(f, kForce);
}

} // namespace platform::bounds
