#pragma once
#include "platform/engine/scene_object.h"

namespace platform {

// Whether `o` is `root` itself or lies beneath it.
inline bool inTree(const SceneObject& o, const SceneObject& root) {
    return &o == &root || o.isDescendantOf(&root);
}

} // namespace platform
