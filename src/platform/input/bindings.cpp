/*
 * Holds the default keys of the actions and the player's own choice of them, one keyboard or mouse
 * key and one gamepad button per action. Bindings starts from the table's defaults, and bind
 * changes one entry after checking that the key suits the device. Sharing a key is allowed and can
 * be queried through conflicts. Input asks works whether a key drives an action.
 */
#include "platform/input/bindings.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Rows must stand in the order of the Action enum, since actionInfo uses the enum value as the row
// index. The last column is the fixed key, empty where there is none.
const std::array<ActionInfo, kActionCount> kTable{{
    {Action::Forward, "forward", "w", "pad_up", "up"},
    {Action::Backward, "backward", "s", "pad_down", "down"},
    {Action::Left, "leftward", "a", "pad_left", "left"},
    {Action::Right, "rightward", "d", "pad_right", "right"},
    {Action::Sprint, "sprint", "shift", "pad_ls", ""},
    {Action::Jump, "jump", "space", "pad_a", ""},
    {Action::Fire, "fire", "mouse1", "pad_rt", ""},
    {Action::Aim, "aim", "mouse2", "pad_lt", ""},
    {Action::Melee, "melee", "v", "pad_rb", ""},
    {Action::Pause, "pause", "escape", "pad_start", ""},
}};

int index(Action a) {
    return int(a);
}

std::string lower(std::string_view s) {
    std::string k(s);
    // The cast to unsigned char matters: tolower is undefined for negative char values, which
    // bytes of non-ASCII names can be.
    std::transform(k.begin(), k.end(), k.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return k;
}

} // namespace

const std::array<ActionInfo, kActionCount>& actionTable() {
    return kTable;
}

const ActionInfo& actionInfo(Action a) {
    return kTable[size_t(index(a))];
}

std::optional<Action> actionNamed(std::string_view id) {
    for (const ActionInfo& i : kTable)
        if (i.id == id) return i.action;
    return std::nullopt;
}

bool isPadKey(std::string_view key) {
    // Needs at least one character after the prefix, so "pad_" alone is not a pad key and keyLabel
    // can cut four characters and still have a name left.
    return key.size() > 4 && key.substr(0, 4) == "pad_";
}

std::string keyLabel(std::string_view key) {
    if (key.empty()) return "-";
    if (isPadKey(key)) {
        static constexpr std::pair<std::string_view, std::string_view> pad[] = {
            {"pad_a", "A"},           {"pad_b", "B"},          {"pad_x", "X"},
            {"pad_y", "Y"},           {"pad_lb", "LB"},        {"pad_rb", "RB"},
            {"pad_lt", "LT"},         {"pad_rt", "RT"},        {"pad_ls", "LS"},
            {"pad_rs", "RS"},         {"pad_start", "Start"},  {"pad_back", "Back"},
            {"pad_up", "D-pad ↑"},    {"pad_down", "D-pad ↓"}, {"pad_left", "D-pad ←"},
            {"pad_right", "D-pad →"},
        };
        for (auto [k, label] : pad)
            if (k == key) return std::string(label);
        return std::string(key.substr(4));
    }
    if (key == "mouse1") return "左键 LMB";
    if (key == "mouse2") return "右键 RMB";
    if (key == "mouse3") return "中键 MMB";
    // "mouse4" becomes "Mouse 4"; plain "mouse" has no number and falls through to the capitalised
    // form.
    if (key.rfind("mouse", 0) == 0 && key.size() > 5) return "Mouse " + std::string(key.substr(5));
    if (key == "escape") return "Esc";
    std::string s(key);
    // Only the first byte changes, so "space" gives "Space". The string cannot be empty here, as
    // that case returned "-" at the top.
    s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

Bindings::Bindings() {
    resetDefaults();
}

const std::string& Bindings::bound(Action a, Device d) const {
    return (d == Device::Pad ? pads_ : keys_)[size_t(index(a))];
}

bool Bindings::bind(Action a, Device d, std::string_view key) {
    std::string k = lower(key);
    // The key's kind must match the device: "pad_a" for the keyboard is refused, and so is "w" for
    // the pad.
    if (k.empty() || isPadKey(k) != (d == Device::Pad)) return false;
    // The back key stays the way out of every screen, so only the pause action may have it.
    if (d == Device::Keyboard && k == "escape" && a != Action::Pause) return false;
    (d == Device::Pad ? pads_ : keys_)[size_t(index(a))] = k;
    return true;
}

void Bindings::resetDefaults() {
    for (const ActionInfo& i : kTable) {
        keys_[size_t(index(i.action))] = std::string(i.keyDefault);
        pads_[size_t(index(i.action))] = std::string(i.padDefault);
    }
}

bool Bindings::isDefault() const {
    return std::all_of(kTable.begin(), kTable.end(), [&](const ActionInfo& i) {
        return bound(i.action, Device::Keyboard) == i.keyDefault &&
               bound(i.action, Device::Pad) == i.padDefault;
    });
}

// Compares bound keys within one device; action names and fixed keys take no part. When two
// actions share a key, both count as conflicted.
bool Bindings::conflicted(Action a, Device d) const {
    const std::string& k = bound(a, d);
    for (const ActionInfo& i : kTable)
        if (i.action != a && bound(i.action, d) == k) return true;
    return false;
}

std::vector<Action> Bindings::conflicts(Device d) const {
    std::vector<Action> out;
    for (const ActionInfo& i : kTable)
        if (conflicted(i.action, d)) out.push_back(i.action);
    return out;
}

// Compares exactly, so `key` must already be lower case. The test for an empty fixed key keeps an
// empty name from matching actions that have none.
bool Bindings::works(Action a, std::string_view key) const {
    const ActionInfo& i = actionInfo(a);
    return key == i.id || (!i.fixed.empty() && key == i.fixed) || key == keys_[size_t(index(a))] ||
           key == pads_[size_t(index(a))];
}

} // namespace platform
