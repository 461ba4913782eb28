#pragma once

namespace platform {
class World;
}

namespace platform::ui_module {
// Canvas, RectLayout, ScrollArea, Text, Image, Picture, Button, Slider, Scrollbar, Text3D and
// the ButtonCall / SliderCall records.
void registerTypes();
// The widgets are plain components and need no service.
void install(World& world);
} // namespace platform::ui_module
