/*
 * Holds the player's settings in memory, backed by the store. of() creates the service on first
 * use and load() reads it, replacing unusable stored values with ones in range or defaults and
 * reporting them. Each setter updates the member, passes the value to the engine part that needs
 * it where there is one, writes the store and calls changed() last. Key bindings are the
 * exception: they live in Input, and this class only copies them to and from the store.
 */
#include "settings/game_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/keys.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/kit/look_control.h"
#include "platform/store/store_service.h"
#include "platform/ui/rect_layout.h"

namespace hunt {
using namespace ::platform;

namespace {

// The action's name as it sits in a store key: "forward" -> "Forward".
std::string capitalised(std::string_view id) {
    std::string s(id);
    // toupper needs a value in unsigned char range; a negative char would be undefined behaviour.
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// A stored number within [lo, hi]; what lies outside (or is no number) is reported.
float storedWithin(Store& store, std::string_view key, float def, float lo, float hi) {
    float v = store.getFloat(key, def);
    if (std::isfinite(v) && v >= lo && v <= hi) return v;
    // A finite value goes to the nearest limit, so 120 in a range of 0 to 100 becomes 100. NaN and
    // infinities take the default, as clamping can't give NaN a place in the range.
    float use = std::isfinite(v) ? std::clamp(v, lo, hi) : def;
    char buf[160];
    // The key is a string_view that need not end in a null, hence the explicit length.
    std::snprintf(buf, sizeof buf, "settings: the stored %.*s (%g) is outside %g..%g; using %g",
                  int(key.size()), key.data(), double(v), double(lo), double(hi), double(use));
    reportError(buf);
    return use;
}

// `out` is written only on success, so load() keeps the previous resolution when the text is
// refused. "1280x720" gives three matches and passes; "1280x" gives two and fails, and so does any
// separator but a lower-case x.
bool parseSize(std::string_view text, WindowSize& out) {
    int w = 0, h = 0;
    char x = 0;
    std::string s(text);
    if (std::sscanf(s.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x') return false;
    if (w < 640 || h < 360 || w > 7680 || h > 4320) return false;
    out = {w, h};
    return true;
}

} // namespace

// These names are the store's format: changing an action's id or a prefix would orphan the
// bindings players have saved.
std::string bindingKey(Action a, Device d) {
    std::string_view prefix = d == Device::Pad ? keys::PadBindingPrefix : keys::KeyBindingPrefix;
    return std::string(prefix) + capitalised(actionInfo(a).id);
}

std::string boundLabel(World& world, Action a, Device d) {
    return keyLabel(Input::of(world).bindings().bound(a, d));
}

GameSettings& GameSettings::of(World& world) {
    if (auto* s = world.service<GameSettings>()) return *s;
    auto* s = world.addService(std::make_unique<GameSettings>(world));
    // Loaded after being added, so a call to of() made while load() runs finds this instance
    // instead of creating another.
    s->load();
    return *s;
}

const std::vector<WindowSize>& GameSettings::resolutions() {
    static const std::vector<WindowSize> sizes{{800, 600},  {1024, 576},  {1280, 720}, {1366, 768},
                                               {1600, 900}, {1920, 1080}, {2560, 1440}};
    return sizes;
}

std::string GameSettings::sizeText(WindowSize s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

void GameSettings::load() {
    Store& store = prefs(*world_);
    // Loading assigns members directly rather than through the setters, so a corrected value is
    // not written back and the stored one is reported again on the next load.
    padLookSpeed_ = storedWithin(store, keys::PadLookSpeed, kDefaultPadLookSpeed, 0, kMaxLookSpeed);
    invertY_ = store.getInt(keys::InvertY, 0) != 0;
    fieldOfView_ = storedWithin(store, keys::FieldOfView, kDefaultFieldOfView, kMinFieldOfView,
                                kMaxFieldOfView);
    LookControl::setFieldOfView(*world_, fieldOfView_);
    fullscreen_ = store.getInt(keys::Fullscreen, 0) != 0;
    vsync_ = store.getInt(keys::VSync, 1) != 0;
    uiScale_ = storedWithin(store, keys::UiScale, 1, Canvas::kMinUserScale, Canvas::kMaxUserScale);
    Canvas::setUserScale(*world_, uiScale_);
    if (store.exists(keys::Resolution)) {
        std::string text = store.getText(keys::Resolution);
        if (!parseSize(text, resolution_)) {
            reportError("settings: the stored Resolution '" + text +
                        "' is not a window size such as 1280x720; using " + sizeText(resolution_));
        }
    }

    Bindings& b = Input::of(*world_).bindings();
    // Defaults come first so that actions with no stored key have a binding, and bindings from an
    // earlier state don't linger.
    b.resetDefaults();
    for (const ActionInfo& i : actionTable()) {
        for (Device d : {Device::Keyboard, Device::Pad}) {
            std::string key = bindingKey(i.action, d);
            if (!store.exists(key)) continue;
            std::string name = store.getText(key);
            // A refused name is not fatal: the message reads back what the action is bound to now,
            // and the loop goes on.
            if (!b.bind(i.action, d, name))
                reportError("settings: the stored " + key + " '" + name + "' is no " +
                            (d == Device::Pad ? "gamepad button" : "key") +
                            " that can be bound; using '" + b.bound(i.action, d) + "'");
        }
    }
    changed();
}

void GameSettings::setPadLookSpeed(float v) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, 0.f, kMaxLookSpeed);
    // Compared after clamping, so dragging a slider past its end neither writes the store again
    // nor calls changed().
    if (v == padLookSpeed_) return;
    padLookSpeed_ = v;
    prefs(*world_).setFloat(keys::PadLookSpeed, v);
    changed();
}

void GameSettings::setInvertY(bool on) {
    invertY_ = on;
    prefs(*world_).setInt(keys::InvertY, on ? 1 : 0);
    changed();
}

void GameSettings::setFieldOfView(float degrees) {
    if (!std::isfinite(degrees)) return;
    degrees = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
    if (degrees == fieldOfView_) return;
    fieldOfView_ = degrees;
    // The look control gets the value directly, as load() does, so the new angle doesn't wait for
    // a reload.
    LookControl::setFieldOfView(*world_, degrees);
    prefs(*world_).setFloat(keys::FieldOfView, degrees);
    changed();
}

void GameSettings::setFullscreen(bool on) {
    fullscreen_ = on;
    prefs(*world_).setInt(keys::Fullscreen, on ? 1 : 0);
    changed();
}

// Stored in the form parseSize reads, {1280, 720} as "1280x720". The size is taken as given, so
// callers should keep within 640x360 to 7680x4320 for the next load to accept it.
void GameSettings::setResolution(WindowSize s) {
    resolution_ = s;
    prefs(*world_).setText(keys::Resolution, sizeText(s));
    changed();
}

void GameSettings::setVsync(bool on) {
    vsync_ = on;
    prefs(*world_).setInt(keys::VSync, on ? 1 : 0);
    changed();
}

void GameSettings::setUiScale(float s) {
    if (!std::isfinite(s)) return;
    s = std::clamp(s, Canvas::kMinUserScale, Canvas::kMaxUserScale);
    if (s == uiScale_) return;
    uiScale_ = s;
    Canvas::setUserScale(*world_, s);
    prefs(*world_).setFloat(keys::UiScale, s);
    changed();
}

const Bindings& GameSettings::bindings() const {
    return Input::of(*world_).bindings();
}

// Reads the name back from the live bindings, so it must run after the binding has changed.
void GameSettings::storeBinding(Action a, Device d) {
    prefs(*world_).setText(bindingKey(a, d), bindings().bound(a, d));
}

bool GameSettings::bind(Action a, Device d, std::string_view key) {
    // A refused key returns before anything is stored or announced.
    if (!Input::of(*world_).bindings().bind(a, d, key)) return false;
    storeBinding(a, d);
    changed();
    return true;
}

void GameSettings::resetBindings() {
    Input::of(*world_).bindings().resetDefaults();
    // Writes each default out instead of deleting the keys, so the store then names a binding for
    // every action on both devices. changed() waits until the whole set is stored.
    for (const ActionInfo& i : actionTable())
        for (Device d : {Device::Keyboard, Device::Pad}) storeBinding(i.action, d);
    changed();
}

} // namespace hunt
