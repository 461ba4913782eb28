/*
 * Runs the settings panel's page switching, its key rebinding and its view and display rows. The
 * pages keep no settings of their own: handlers change GameSettings, and show then redraws the
 * labels from GameSettings or from the input's live bindings. Rebinding spans several frames:
 * Rebind starts a capture, onUpdate polls it until a key arrives or the wait ends, and onDisable
 * cancels it. The display page's sliders work the other way round: onEnable loads them from the
 * settings, and from then on onUpdate copies them back every frame.
 */
#include "settings/settings_pages.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "settings/game_settings.h"

namespace hunt {
using namespace ::platform;

namespace {

constexpr Color kConflict{1, 0.35f, 0.3f, 1};
constexpr Color kWaiting{1, 0.78f, 0.2f, 1};

std::string onOff(bool on) {
    return on ? "开 On" : "关 Off";
}

// Gives null when the button, its "Label" child or that child's Text is missing; show then skips
// that cell, so a row may leave out a device.
Text* labelOf(SceneObject* button) {
    if (!button) return nullptr;
    SceneObject* label = button->find("Label");
    return label ? label->get<Text>() : nullptr;
}

} // namespace

// ---- pages -------------------------------------------------------------------------------------

void SettingsPages::Show(std::string page) {
    SceneObject& panel = object();
    bool anyPage = false;
    // Whether the name matches a page has to be known before the loop below, since the panel's own
    // rows are shown only when none does. Empty references are passed over.
    for (const Ref<SceneObject>& p : pages)
        if (p && p->name() == page) anyPage = true;
    for (SceneObject* child : panel.children()) {
        bool isPage = std::any_of(pages.begin(), pages.end(),
                                  [&](const Ref<SceneObject>& p) { return p.get() == child; });
        bool kept = std::any_of(keep.begin(), keep.end(),
                                [&](const Ref<SceneObject>& k) { return k.get() == child; });
        if (kept) continue;
        // With pages A and B, Show("B") turns B on and turns A and the panel's own rows off.
        // Show("Main") matches neither, so both pages go off and the rows come on. Only direct
        // children are switched.
        child->setActive(isPage ? child->name() == page : !anyPage);
    }
}

void SettingsPages::onEnable() {
    // The panel always opens on its own rows.
    Show("Main");
}

// ---- controls ----------------------------------------------------------------------------------

std::string_view actionTitle(Action a) {
    switch (a) {
    case Action::Forward:
        return "前进 Forward";
    case Action::Backward:
        return "后退 Back";
    case Action::Left:
        return "左移 Left";
    case Action::Right:
        return "右移 Right";
    case Action::Sprint:
        return "冲刺 Sprint";
    case Action::Jump:
        return "跳跃 Jump";
    case Action::Fire:
        return "开火 Fire";
    case Action::Aim:
        return "瞄准 Aim";
    case Action::Melee:
        return "近战 Melee";
    case Action::Pause:
        return "暂停 Pause";
    }
    // Reached only by a value outside the cases above, which gets an empty title.
    return "";
}

void ControlsPage::Rebind(std::string what) {
    // Splits at the first blank: "fire key" gives "fire" and "key". Without a blank the device is
    // empty and the request is refused below, as is "fire  key" with two blanks, whose device
    // would be " key". A refused request leaves a wait already under way untouched.
    auto blank = what.find(' ');
    std::string id = what.substr(0, blank);
    std::string device = blank == std::string::npos ? "" : what.substr(blank + 1);
    auto action = actionNamed(id);
    if (!action || (device != "key" && device != "pad")) {
        reportError("ControlsPage.Rebind: expected an action and key or pad (\"fire key\"), got '" +
                    what + "'");
        return;
    }
    // Both members are set before show, which uses them to mark the waiting cell and word the
    // prompt. A second Rebind during a wait replaces the action, so the earlier one keeps its
    // binding.
    waiting_ = action;
    device_ = device == "pad" ? Device::Pad : Device::Keyboard;
    Input::of(world()).beginCapture(device_);
    show();
}

void ControlsPage::ResetDefaults() {
    GameSettings::of(world()).resetBindings();
    show();
}

void ControlsPage::onEnable() {
    show();
}

void ControlsPage::onDisable() {
    // Leaving the page gives up the wait, so the next key is the game's again.
    if (waiting_) Input::of(world()).cancelCapture();
    waiting_.reset();
}

void ControlsPage::onUpdate() {
    if (!waiting_) return;
    Input& in = Input::of(world());
    // No value means no key has arrived: the wait goes on while the input is still capturing and
    // ends if it is not. An empty string ends the wait without binding anything.
    std::optional<std::string> key = in.takeCaptured();
    if (!key) {
        if (!in.capturing())
            waiting_.reset(); // someone else ended the wait
        else
            return;
    } else if (!key->empty()) {
        // If bind refuses the key the wait ends all the same, and show draws the binding still in
        // force.
        GameSettings::of(world()).bind(*waiting_, device_, *key);
    }
    waiting_.reset();
    show();
}

void ControlsPage::show() {
    const Bindings& b = Input::of(world()).bindings();
    if (rows) {
        // Rows are found by action id, so their order in the scene does not matter, and an action
        // without a row is skipped.
        for (const ActionInfo& i : actionTable()) {
            SceneObject* row = rows->find(i.id);
            if (!row) continue;
            if (SceneObject* name = row->find("Name"))
                if (Text* t = name->get<Text>()) t->text = std::string(actionTitle(i.action));
            for (Device d : {Device::Keyboard, Device::Pad}) {
                Text* t = labelOf(row->find(d == Device::Pad ? "Pad" : "Key"));
                if (!t) continue;
                // An empty waiting_ equals no action, so no cell is marked when nothing is
                // awaited. The waiting colour takes precedence over the conflict colour.
                bool asked = waiting_ == i.action && device_ == d;
                t->text = asked ? "..." : keyLabel(b.bound(i.action, d));
                t->color = asked ? kWaiting : b.conflicted(i.action, d) ? kConflict : colors::white;
            }
        }
    }
    if (!status) return;
    if (waiting_) {
        status->text = device_ == Device::Pad
                           ? "请按手柄按钮 Press a gamepad button (Esc: 取消 cancel)"
                           : "请按新按键 Press a key (Esc: 取消 cancel)";
        status->color = kWaiting;
        return;
    }
    // The first entry brings the heading and later ones a comma, across both devices. If Fire and
    // Jump are listed, the line reads "冲突 Conflict: 开火 Fire (...), 跳跃 Jump (...)". Without
    // conflicts it stays empty, which clears an old prompt.
    std::string line;
    for (Device d : {Device::Keyboard, Device::Pad}) {
        for (Action a : b.conflicts(d)) {
            line += line.empty() ? "冲突 Conflict: " : ", ";
            line += std::string(actionTitle(a)) + " (" + keyLabel(b.bound(a, d)) + ")";
        }
    }
    status->text = line;
    status->color = kConflict;
}

// ---- view and display --------------------------------------------------------------------------

void DisplayPage::ToggleInvertY() {
    GameSettings& s = GameSettings::of(world());
    s.setInvertY(!s.invertY());
    show();
}

void DisplayPage::ToggleFullscreen() {
    GameSettings& s = GameSettings::of(world());
    s.setFullscreen(!s.fullscreen());
    show();
}

void DisplayPage::NextResolution() {
    GameSettings& s = GameSettings::of(world());
    const auto& sizes = GameSettings::resolutions();
    auto it = std::find(sizes.begin(), sizes.end(), s.resolution());
    // The last size wraps to the first, and a current size that is not in the list also goes to
    // the first. The end test comes first because it + 1 is not valid on end().
    s.setResolution(it == sizes.end() || it + 1 == sizes.end() ? sizes.front() : *(it + 1));
    show();
}

void DisplayPage::ToggleVsync() {
    GameSettings& s = GameSettings::of(world());
    s.setVsync(!s.vsync());
    show();
}

void DisplayPage::NextUiScale() {
    static constexpr float steps[] = {0.8f, 0.9f, 1.0f};
    GameSettings& s = GameSettings::of(world());
    float next = steps[0];
    // Takes the first step above the current scale: 0.8 gives 0.9, an in-between 0.85 also gives
    // 0.9, and 1.0 finds none and falls back to 0.8. The 1e-3 margin keeps a rounding difference
    // from making the current step count as the next.
    for (float v : steps)
        if (v > s.uiScale() + 1e-3f) {
            next = v;
            break;
        }
    s.setUiScale(next);
    show();
}

void DisplayPage::onEnable() {
    GameSettings& s = GameSettings::of(world());
    // The sliders must hold the stored values before onUpdate runs, because it writes whatever
    // they hold into the settings. Setting them without notifying keeps this load from passing as
    // a change by the player.
    if (fieldOfView) fieldOfView->setValueWithoutNotify(s.fieldOfView());
    if (padLookSpeed) padLookSpeed->setValueWithoutNotify(s.padLookSpeed());
    show();
}

void DisplayPage::onUpdate() {
    GameSettings& s = GameSettings::of(world());
    // Comparing revisions redraws the labels only when a setter really changed something. The
    // field of view is rounded to whole degrees first, so dragging from 72.1 to 72.4 changes
    // nothing.
    int before = s.revision();
    if (fieldOfView) s.setFieldOfView(std::round(fieldOfView->value));
    if (padLookSpeed) s.setPadLookSpeed(padLookSpeed->value);
    if (s.revision() != before) show();
}

void DisplayPage::show() {
    GameSettings& s = GameSettings::of(world());
    auto set = [](const Ref<Text>& t, std::string text) {
        if (t) t->text = std::move(text);
    };
    set(fieldOfViewLabel,
        "视野 Field of view " + std::to_string(int(std::lround(s.fieldOfView()))) + "°");
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.1f", double(s.padLookSpeed()));
    set(padLookSpeedLabel, std::string("手柄灵敏度 Pad look ") + speed);
    set(invertLabel, "反转Y轴 Invert Y: " + onOff(s.invertY()));
    set(fullscreenLabel, s.fullscreen() ? "全屏 Fullscreen" : "窗口 Windowed");
    set(resolutionLabel, "分辨率 Resolution: " + GameSettings::sizeText(s.resolution()));
    set(vsyncLabel, "垂直同步 VSync: " + onOff(s.vsync()));
    set(uiScaleLabel,
        "界面缩放 UI scale: " + std::to_string(int(std::lround(s.uiScale() * 100))) + "%");
}

void registerSettingsPages() {
    reflectComponent<SettingsPages>("SettingsPages")
        .field("pages", &SettingsPages::pages)
        .field("keep", &SettingsPages::keep)
        .op("Show", &SettingsPages::Show);
    reflectComponent<ControlsPage>("ControlsPage")
        .field("rows", &ControlsPage::rows)
        .field("status", &ControlsPage::status)
        .op("Rebind", &ControlsPage::Rebind)
        .op("ResetDefaults", &ControlsPage::ResetDefaults);
    reflectComponent<DisplayPage>("DisplayPage")
        .field("fieldOfView", &DisplayPage::fieldOfView)
        .field("fieldOfViewLabel", &DisplayPage::fieldOfViewLabel)
        .field("padLookSpeed", &DisplayPage::padLookSpeed)
        .field("padLookSpeedLabel", &DisplayPage::padLookSpeedLabel)
        .field("invertLabel", &DisplayPage::invertLabel)
        .field("fullscreenLabel", &DisplayPage::fullscreenLabel)
        .field("resolutionLabel", &DisplayPage::resolutionLabel)
        .field("vsyncLabel", &DisplayPage::vsyncLabel)
        .field("uiScaleLabel", &DisplayPage::uiScaleLabel)
        .op("ToggleInvertY", &DisplayPage::ToggleInvertY)
        .op("ToggleFullscreen", &DisplayPage::ToggleFullscreen)
        .op("NextResolution", &DisplayPage::NextResolution)
        .op("ToggleVsync", &DisplayPage::ToggleVsync)
        .op("NextUiScale", &DisplayPage::NextUiScale);
}

} // namespace hunt
