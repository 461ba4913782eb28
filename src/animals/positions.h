#pragma once
// Positions the animals read every frame, kept cheap: a root object's own position without the
// matrix walk, and the world positions of the player's camera and of the waypoints (each beneath
// a parent, so a chain of matrix products) worked out again only when something from the object
// up to the root has moved since. Thousands of animals ask for them every frame, while other
// objects move in between (their clips, the navigation), so asking whether anything at all in
// the world moved would find that something always had.
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;

// The world position; a root object's is its local one.
inline Vec3 worldPosition(const SceneObject& o) {
    return o.parent() ? o.position() : o.localPosition();
}

// One object's world position, worked out again when it or an ancestor moved.
class KeptPosition {
public:
    Vec3 of(const SceneObject& o) {
        if (object_ != &o || o.movedSince(version_)) {
            object_ = &o;
            version_ = SceneObject::transformVersion();
            position_ = worldPosition(o);
        }
        return position_;
    }

private:
    const SceneObject* object_ = nullptr; // compared, never followed
    uint64_t version_ = 0;
    Vec3 position_{0, 0, 0};
};

class CameraPoint {
public:
    Vec3 of(const SceneObject& camera) {
        // The handle tells a camera torn down (and another made at its address) from this one.
        if (camera_.get() != &camera) {
            camera_.reset(const_cast<SceneObject*>(&camera));
            kept_ = KeptPosition();
        }
        return kept_.of(camera);
    }

    // The one the animals of a world share.
    static CameraPoint& shared(World& world) { return world.session<CameraPoint>(); }

private:
    Ref<SceneObject> camera_;
    KeptPosition kept_;
};

} // namespace hunt
