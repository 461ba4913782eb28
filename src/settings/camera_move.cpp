/*
 * Keeps a camera on a sphere around its target. Mouse axes change the stored angles and the wished
 * distance, both are clamped, and the real distance and rotation then move toward them by a damped
 * share. The position is derived last, from the rotation just reached, so the target keeps its
 * place in view while a turn is still catching up. Zooming writes into orbitSettings itself.
 */
#include "settings/camera_move.h"

#include <algorithm>

#include "platform/input/input.h"

namespace hunt {
using namespace ::platform;

void CameraMove::onEnable() {
    m_transform = &object();
}

void CameraMove::onLateUpdate() {
    if (!target) return;
    Input& input = Input::of(world());
    OrbitSettings& s = orbitSettings;
    m_orbitX += input.axis("Mouse X") * s.horizontalSpeed;
    m_orbitY -= input.axis("Mouse Y") * s.verticalSpeed;
    s.distance -= input.axis("Mouse ScrollWheel") * s.distanceSpeed;
    // Clamping the stored angle, not a copy, keeps a drag past the limit from piling up, so
    // turning back responds at once.
    m_orbitY = std::clamp(m_orbitY, s.minVerticalAngle, s.maxVerticalAngle);
    s.distance = std::clamp(s.distance, s.minDistance, s.maxDistance);
    // The share of the gap closed per frame: at 0.25 a distance of 10 goes toward 6 as 9, then
    // 8.25. From 1 up, as with the default 4, it closes at once.
    float distanceT = std::clamp(s.distanceDamping, 0.f, 1.f);
    m_orbitDistance += (s.distance - m_orbitDistance) * distanceT;

    Quat wanted = eulerDegrees(Vec3(m_orbitY, m_orbitX, 0));
    float rotationT = std::clamp(2 * s.orbitDamping, 0.f, 1.f);
    SceneObject& self = m_transform ? *m_transform : object();
    Quat rotation = glm::slerp(self.rotation(), wanted, rotationT);
    self.setRotation(rotation);
    self.setPosition(target->position() + rotation * Vec3(0, 0.25f, -m_orbitDistance));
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
        .field("m_transform", &CameraMove::m_transform)
        .field("m_orbitX", &CameraMove::m_orbitX)
        .field("m_orbitY", &CameraMove::m_orbitY)
        .field("m_orbitDistance", &CameraMove::m_orbitDistance);
}

} // namespace hunt
