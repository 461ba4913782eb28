#pragma once
#include "platform/engine/app_options.h"

namespace hunt {
class World;
}

namespace hunt::ui_module {
// Canvas, RectLayout, ScrollArea, Text, Image, Picture, Button, Slider, Scrollbar, Text3D and
// the ButtonCall / SliderCall records.
void registerTypes();
// The widgets are plain components and need no service.
void install(World& world, const AppOptions& options);
} // namespace hunt::ui_module
