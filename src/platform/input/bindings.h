#pragma once
// The hunt's actions and the keys that work them. Every action has one key of the keyboard (or
// mouse) and one button of the gamepad, both of which the player may change; a few names are
// always the action as well: the action's own name (what touch controls and scripts press) and
// the arrow keys for walking.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Action { Forward, Backward, Left, Right, Sprint, Jump, Fire, Aim, Melee, Pause };
inline constexpr int kActionCount = 10;

enum class Device { Keyboard, Pad };

struct ActionInfo {
    Action action;
    std::string_view id;         // the action's own name, also a key that always works it
    std::string_view keyDefault; // keyboard or mouse
    std::string_view padDefault; // a gamepad button ("pad_a", "pad_rt", ...)
    std::string_view fixed;      // another key that always works it, or empty
};

// Every action in the order the controls page lists them.
const std::array<ActionInfo, kActionCount>& actionTable();
const ActionInfo& actionInfo(Action a);
std::optional<Action> actionNamed(std::string_view id);

// Whether a key name is a gamepad button's ("pad_" followed by the button).
bool isPadKey(std::string_view key);
// What a key or button is called on screen: "W", "Shift", "左键 LMB", "RT", "Start".
std::string keyLabel(std::string_view key);

class Bindings {
public:
    Bindings();

    const std::string& bound(Action a, Device d) const;
    // Binds `key` (lower case) to the action; false, changing nothing, when the key belongs to
    // the other device or cannot be bound (empty, the back key on the keyboard).
    bool bind(Action a, Device d, std::string_view key);
    void resetDefaults();
    bool isDefault() const;

    // The actions that share their key on that device with another action.
    std::vector<Action> conflicts(Device d) const;
    bool conflicted(Action a, Device d) const;

    // Whether `key` works the action (its bindings, its own name, its fixed key).
    bool works(Action a, std::string_view key) const;

private:
    std::array<std::string, kActionCount> keys_, pads_;
};

} // namespace platform
