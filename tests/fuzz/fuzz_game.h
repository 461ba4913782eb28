#pragma once
// The game's own world for the fuzz targets, made once per process the way the executable makes
// it: the real scenes, the store (a scratch save), the recording host, every module; `extraTypes`
// registers a target's own component types beside the modules'.
#include <functional>

#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;
World& fuzzGameWorld(const char* name, const std::function<void()>& extraTypes = {});
} // namespace hunt
