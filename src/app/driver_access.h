#pragma once
// The driver's reach into widgets and the host bridge, with the messages a script shows when
// what it names is not there.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_options.h"
#include "platform/engine/value.h"
#include "platform/engine/world.h"

namespace hunt::driver_access {
using namespace ::platform;

// Widget state of an object: "text", "value", "fill". nullopt with *why when it has none.
std::optional<Value> readWidget(SceneObject& object, std::string_view prop, std::string* why);
// Empty on success, else why not.
std::string writeWidget(SceneObject& object, std::string_view prop, const Value& value);
// Whether the component is a widget whose state .text/.value/.fill reach (writes go through the
// widget, so a slider's listeners hear of them).
bool isWidget(const Component& component);
// The first widget on the object, for its .enabled.
Component* widgetOf(SceneObject& object);
// Presses the button on the object (its click listeners run). Empty on success.
std::string click(SceneObject& object);

// The recorded host calls joined as the driver prints them; empty without a host.
std::string hostCalls(World& world);
std::vector<std::string> hostCallList(World& world);
// Adds the host bridge of the options' kind to the world. Empty on success, else why not.
std::string installHost(World& world, const AppOptions& options);

} // namespace hunt::driver_access
