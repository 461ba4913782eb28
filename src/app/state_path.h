#pragma once
// The driver's paths into the running game's state:
//   Type, Type#k               the first / k-th live component of a type (creation order)
//   /a/b/c                     an object by path from the scene roots
//   .name                      a field, property or static field; on objects and components
//                              also .active .enabled .text .value .fill .position
//   [i]                        an element of a list
//   scene, timescale, host.calls, log
// Stored keys (`key NAME`) are read through the store, not here.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/value.h"
#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;

struct PathValue {
    Value value;
    // Writes a new value; returns an empty text on success, else why it does not fit. Empty
    // function for read-only state, with the reason in readOnly.
    std::function<std::string(const Value&)> set;
    std::string readOnly;
};

struct PathTarget {
    SceneObject* object = nullptr;
    Component* component = nullptr; // when the path names a component
};

class StatePaths {
public:
    explicit StatePaths(World& world) : world_(world) {}

    std::optional<PathValue> resolve(std::string_view path, std::string* error) const;
    // A path that names an object or a component (call, click, aim, teleport).
    std::optional<PathTarget> target(std::string_view path, std::string* error) const;

    // Live (not destroyed) components of a registered type, in creation order.
    std::vector<Component*> live(const TypeInfo& type) const;

private:
    World& world_;
};

// Text form of a value for get/expect (records as JSON).
std::string formatDriverValue(const Value& v);
// Whether `actual` equals the script's text: numbers (also inside positions and colours)
// within 1e-4, everything else by its printed form.
bool driverValueMatches(const Value& actual, std::string_view expected);
// Reads the script's text as a value of the same kind as `current` (for set).
std::optional<Value> parseDriverValue(const Value& current, const std::string& text,
                                      const StatePaths& paths, std::string* error);

} // namespace hunt
