#include "platform/nav/module.h"

#include <algorithm>
#include <cmath>

#include "platform/nav/nav.h"
#include "platform/render/render.h"

namespace platform::nav_module {

namespace {

// The shown camera: where it stands, where it looks and how wide (the vertical field of view
// widened for a wide window, with room to spare for turning).
std::optional<NavView> cameraView(World& world) {
    Camera* cam = Camera::current(world);
    if (!cam) return std::nullopt;
    Mat4 toWorld = glm::inverse(cam->viewMatrix());
    NavView v;
    v.position = Vec3(toWorld[3]);
    Vec3 f = Vec3(toWorld * glm::vec4(0, 0, -1, 0));
    if (glm::length(f) < 1e-6f) return std::nullopt;
    v.forward = glm::normalize(f);
    float half = glm::radians(std::clamp(cam->fieldOfView, 1.f, 179.f)) * 0.5f;
    // Up to a 21:9 window, plus some margin for a turn of the head either side.
    float wide = std::atan(std::tan(half) * 2.4f) + glm::radians(20.f);
    v.cosHalfAngle = std::cos(std::min(wide, glm::radians(179.f)));
    v.magnification = std::tan(glm::radians(30.f)) / std::tan(half); // the crowd keeps it >= 1
    return v;
}

} // namespace

void registerTypes() {
    registerNavTypes();
}

void install(World& world) {
    Navigation& nav = Navigation::of(world);
    nav.gatherGeometry = sceneNavGeometry;
    nav.groundHeight = sceneGroundHeight;
    nav.view = cameraView;
}

} // namespace platform::nav_module
