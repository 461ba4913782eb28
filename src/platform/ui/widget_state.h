#pragma once
// Widget state as the script driver reads and writes it: "text" (a Text or Text3D on the
// object), "value" (a Slider, else a Scrollbar) and "fill" (an Image's fill amount).
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/value.h"

namespace platform {

class SceneObject;

// The widget's value, or nothing when the object has no widget of that kind (or the
// property is not one of the three).
std::optional<Value> readWidget(SceneObject& object, std::string_view prop);

// Writes the widget's value; an empty string on success, else what did not fit. A slider's
// or scrollbar's value goes through setValue, so it is clamped and its listeners run; a fill
// is clamped to 0..1; a text takes text, or a number or true/false written out.
std::string writeWidget(SceneObject& object, std::string_view prop, const Value& value);

} // namespace platform
