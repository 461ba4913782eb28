#pragma once
// The menu camera that orbits the shown model under drag and zoom.
#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;

struct OrbitSettings {
    static constexpr bool kRecord = true;
    float distance = 10;
    float horizontalSpeed = 5;
    float verticalSpeed = 2.5f;
    float distanceSpeed = 10;
    float minVerticalAngle = -20;
    float maxVerticalAngle = 80;
    float minDistance = 5;
    float maxDistance = 50;
    float orbitDamping = 4;
    float distanceDamping = 4;
};

class CameraMove : public Component {
public:
    Ref<SceneObject> target;
    OrbitSettings orbitSettings;
    Ref<SceneObject> transform;
    float orbitX = 0;
    float orbitY = 0;
    float orbitDistance = 0;

    void onEnable() override;
    // After every frame update, so the camera sees the target where it ended the frame. Speeds
    // are per frame and per axis unit: no frame time on purpose.
    void onLateUpdate() override;
};

void registerCameraMove();

} // namespace hunt
