#pragma once
// The engine's 2D vector as ImGui's draw lists take it, for the painters.
#include <imgui.h>

#include "platform/engine/math.h"

namespace hunt::window {

inline ImVec2 iv(platform::Vec2 v) {
    return {v.x, v.y};
}

} // namespace hunt::window
