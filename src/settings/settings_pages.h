#pragma once
// The settings panel's own pages beside its sliders: the controls page (every hunt action's key
// and gamepad button, rebound by pressing the new one, conflicts shown) and the view and
// display page. `SettingsPages` shows one page of the panel at a time.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/input/bindings.h"

namespace platform {
class Text;
class Slider;
} // namespace platform

namespace hunt {
using namespace ::platform;

// On the settings panel: its main rows, or one of its pages.
class SettingsPages : public Component {
public:
    std::vector<Ref<SceneObject>> pages; // children of the panel shown one at a time
    std::vector<Ref<SceneObject>> keep;  // children shown on every page (backdrop, title)

    // "Main" (or anything that names no page) shows the panel's own rows.
    void Show(std::string page);

    void onEnable() override;
};

// The bilingual name of a hunt action ("开火 Fire").
std::string_view actionTitle(Action a);

class ControlsPage : public Component {
public:
    // One child per action, named by the action's id ("forward", "fire", ...), each holding a
    // "Key" and a "Pad" button with a "Label" text.
    Ref<SceneObject> rows;
    Ref<Text> status; // the prompt while waiting for a key, else the conflicts

    // "ACTION key" or "ACTION pad": waits for the next key or button to bind to it.
    void Rebind(std::string what);
    void ResetDefaults();

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void show();
    std::optional<Action> waiting_;
    Device device_ = Device::Keyboard;
};

class DisplayPage : public Component {
public:
    Ref<Slider> fieldOfView; // 60..100 degrees
    Ref<Text> fieldOfViewLabel;
    Ref<Slider> padLookSpeed; // 0..10
    Ref<Text> padLookSpeedLabel;
    Ref<Text> invertLabel, fullscreenLabel, resolutionLabel, vsyncLabel, uiScaleLabel;

    void ToggleInvertY();
    void ToggleFullscreen();
    void NextResolution();
    void ToggleVsync();
    void NextUiScale();

    void onEnable() override;
    void onUpdate() override;

private:
    void show();
};

void registerSettingsPages();

} // namespace hunt
