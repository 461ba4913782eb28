#pragma once
// How far the world reaches, and the checks every way in (scene data, the driver, forces,
// navigation targets) makes of the numbers it hands on. Bullet, Detour and the terrain grids
// misbehave far from the origin (a double free in the broadphase at 1e38, an endless nearest-
// polygon search at 1e308), so such values are refused where they enter, with a reason.
#include <limits>
#include <string>

#include "platform/engine/math.h"

namespace platform::bounds {

// A kilometre from the origin along each axis: the levels span a few hundred metres.
inline constexpr float kWorld = 1000.f;
// The largest push a force, impulse or torque may give (N, N s, N m): a few hundred tonnes
// thrown at a hundred metres a second, far beyond anything the game does.
inline constexpr float kForce = 1e7f;
// Objects nested deeper than this are refused by the scene loader.
inline constexpr int kNesting = 64;

// A float turned into an int within [lo, hi], clamped while still a float: a value beyond
// int's range never reaches the conversion (undefined behaviour), and NaN gives lo.
inline int clampedInt(double v, int lo, int hi) {
    if (!(v > double(lo))) return lo;
    if (v >= double(hi)) return hi;
    return int(v);
}

// a + b, held at int's ends instead of overflowing (a score or a count pushed to the edge by
// a driver or a long run stays at the largest value it can show).
inline int saturatingAdd(int a, int b) {
    int sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// Each returns an empty text when the value fits, else why it does not.
std::string finite(float v);
std::string finite(Vec3 v);
// Every axis finite and within the world.
std::string position(Vec3 p);
// Every axis finite and within the world either way (0 flattens, as flat buttons do).
std::string scale(Vec3 s);
// Finite, above 0 and within the world.
std::string size(float s);
// Finite and at most `limit` on every axis either way.
std::string within(Vec3 v, float limit);
std::string within(float v, float limit);
// Euler angles: finite and within a few turns either way.
std::string rotation(Vec3 degrees);
// A force, impulse or torque.
std::string force(Vec3 f);

} // namespace platform::bounds
