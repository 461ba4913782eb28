/*
 * Turns mouse movement and the wheel into an orbit around the target. Each late update adds input
 * to the yaw, pitch and wanted distance, limits them, eases the current rotation and distance
 * towards them, and then places the object behind the target along the eased rotation. Without a
 * target the camera stays where it is and input is not accumulated.
 */
#include "settings/camera_move.h"

#include <algorithm>

#include "platform/input/input.h"

namespace hunt {
using namespace ::platform;

void CameraMove::onEnable() {
    transform = &object();
}

void CameraMove::onLateUpdate() {
    if (!target) return;
    Input& input = Input::of(world());
    OrbitSettings& s = orbitSettings;
    orbitX += input.axis("Mouse X") * s.horizontalSpeed;
    // Subtracted, so a positive Mouse Y lowers the pitch. Yaw is left unlimited, while pitch is
    // held between the two vertical angles below.
    orbitY -= input.axis("Mouse Y") * s.verticalSpeed;
    // `s` is a reference, so zooming changes the component's own orbitSettings.distance.
    s.distance -= input.axis("Mouse ScrollWheel") * s.distanceSpeed;
    orbitY = std::clamp(orbitY, s.minVerticalAngle, s.maxVerticalAngle);
    s.distance = std::clamp(s.distance, s.minDistance, s.maxDistance);
    float distanceT = std::clamp(s.distanceDamping, 0.f, 1.f);
    // Covers a fraction of the gap each frame: with damping 0.25, going from 10 to 20 first gives
    // 12.5. The default of 4 clamps to 1 and arrives at once.
    orbitDistance += (s.distance - orbitDistance) * distanceT;

    Quat wanted = eulerDegrees(Vec3(orbitY, orbitX, 0));
    // Doubled before clamping, so a damping of 0.5 or more already reaches the wanted rotation in
    // one frame.
    float rotationT = std::clamp(2 * s.orbitDamping, 0.f, 1.f);
    SceneObject& self = transform ? *transform : object();
    Quat rotation = glm::slerp(self.rotation(), wanted, rotationT);
    self.setRotation(rotation);
    // The offset turns with the camera: with no rotation and distance 10 it is (0, 0.25, -10) from
    // the target.
    self.setPosition(target->position() + rotation * Vec3(0, 0.25f, -orbitDistance));
}

void registerCameraMove() {
    reflectRecord<OrbitSettings>("OrbitSettings")
        .field("distance", &OrbitSettings::distance)
        .field("horizontalSpeed", &OrbitSettings::horizontalSpeed)
        .field("verticalSpeed", &OrbitSettings::verticalSpeed)
        .field("distanceSpeed", &OrbitSettings::distanceSpeed)
        .field("minVerticalAngle", &OrbitSettings::minVerticalAngle)
        .field("maxVerticalAngle", &OrbitSettings::maxVerticalAngle)
        .field("minDistance", &OrbitSettings::minDistance)
        .field("maxDistance", &OrbitSettings::maxDistance)
        .field("orbitDamping", &OrbitSettings::orbitDamping)
        .field("distanceDamping", &OrbitSettings::distanceDamping);
    reflectComponent<CameraMove>("CameraMove")
        .field("target", &CameraMove::target)
        .field("orbitSettings", &CameraMove::orbitSettings)
        .field("m_transform", &CameraMove::transform)
        .field("m_orbitX", &CameraMove::orbitX)
        .field("m_orbitY", &CameraMove::orbitY)
        .field("m_orbitDistance", &CameraMove::orbitDistance);
}

} // namespace hunt
