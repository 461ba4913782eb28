#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color yellow{1, 0.92156863f, 0.015686275f, 1};
} // namespace colors

// Euler angles in degrees, applied roll (z), then pitch (x), then yaw (y).
Quat eulerDegrees(Vec3 pitchYawRoll);
// Rotation whose forward axis (+z) points along dir with the given up.
Quat lookRotation(Vec3 dir, Vec3 up = Vec3(0, 1, 0));

} // namespace platform
