#pragma once
// What a shot leaves on a surface of its own kind: splinters on wood, chips on rock. On the
// struck object or one of its ancestors; surfaces without one get the weapon's impact.
#include "platform/engine/world.h"

namespace platform {

class ImpactSurface : public Component {
public:
    Ref<SceneObject> effect; // template spawned where a shot strikes
};

} // namespace platform
