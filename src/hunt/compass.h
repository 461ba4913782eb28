#pragma once
// The hunter's compass: a strip at the top of the hunt's view with a mark for each target
// animal still alive. On unless the player turned it off in the settings; the choice is kept
// in the store under keys::ShowCompass.
#include <string_view>
#include <vector>

#include "core/keys.h"
#include "platform/engine/world.h"

namespace hunt::compass {
using namespace ::platform;

bool shown(World& world);
void setShown(World& world, bool on);

// Each frame of a running hunt: the strip follows the current camera, marks on the targets
// that are still alive (object there, body collider still on), each with its distance over
// the ground and, while the threat cue says so, as an alert. `on` false (a panel over the
// view) hides it, and the crosshair and scope with it.
void update(World& world, const std::vector<Ref<SceneObject>>& targets, bool on);

} // namespace hunt::compass
