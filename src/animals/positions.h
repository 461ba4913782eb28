#pragma once
// Positions the animals read every frame, kept cheap: a root object's own position without the
// matrix walk, and the player's camera computed once for all animals as long as no pose in the
// world has changed since. The camera sits beneath the player, so its world position costs a chain
// of matrix products; every animal asks for it every frame, and between two pose changes
// (the navigation moves the animals after the frame steps) the answer is the same.
#include "platform/engine/scene_object.h"

namespace hunt {
using namespace ::platform;

// The world position; a root object's is its local one.
inline Vec3 worldPosition(const SceneObject& o) {
    return o.parent() ? o.position() : o.localPosition();
}

class CameraPoint {
public:
    Vec3 of(const SceneObject& camera) {
        const uint64_t version = SceneObject::transformVersion();
        if (camera_.get() != &camera || version != version_) {
            camera_.reset(const_cast<SceneObject*>(&camera));
            version_ = version;
            position_ = camera.position();
        }
        return position_;
    }

    // The one the animals share.
    static CameraPoint& shared() {
        static CameraPoint point;
        return point;
    }

private:
    Ref<SceneObject> camera_;
    uint64_t version_ = 0;
    Vec3 position_{0, 0, 0};
};

} // namespace hunt
