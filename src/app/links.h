#pragma once
// The driver's reach into folders a build may or may not contain (widgets, the first-person
// kit, input, the host bridge). Each call says plainly when its part is missing, so a
// script fails with a message instead of silently doing nothing.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/app_options.h"
#include "platform/engine/value.h"
#include "platform/engine/world.h"

namespace hunt::links {

bool haveWidgets();
bool haveKit();
bool haveInput();
bool haveHost();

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

// The point `aim` turns to: the centre of the object's body collider, else its position.
Vec3 aimPoint(SceneObject& object);
// The kit's driver actions; each returns an empty text when done, else why not.
std::string aim(World& world, Vec3 point);
std::string fire(World& world);
std::string teleport(World& world, Vec3 point);
std::string teleportNear(World& world, SceneObject& target, float distance);

std::string setKey(World& world, std::string_view name, bool held);
std::string setAxis(World& world, std::string_view name, float value);

// The recorded host calls joined as the driver prints them; empty without a host.
std::string hostCalls(World& world);
std::vector<std::string> hostCallList(World& world);
// Adds the host bridge of the options' kind to the world. Empty on success, else why not.
std::string installHost(World& world, const AppOptions& options);

} // namespace hunt::links
