#pragma once
// The player's controls, view and display settings: read from the store when the game starts,
// applied to the services that use them (the input's bindings, the kit's field of view, the
// UI scale), and written to the store the moment one changes. The window reads the rest (look
// speeds, invert, fullscreen, resolution, vsync) from here every frame.
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/input/bindings.h"

namespace hunt {
using namespace ::platform;

struct WindowSize {
    int width = 1280, height = 720;
    bool operator==(const WindowSize&) const = default;
};

class GameSettings : public Service {
public:
    static constexpr float kMinFieldOfView = 60, kMaxFieldOfView = 100;
    static constexpr float kDefaultFieldOfView = 60;
    static constexpr float kMaxLookSpeed = 10, kDefaultPadLookSpeed = 5;

    // The world's settings, added (and read from the store) when missing.
    static GameSettings& of(World& world);
    explicit GameSettings(World& world) : world_(&world) {}

    // Reads every setting from the store and applies it; a stored value that is out of range or
    // unreadable is reported, naming the key, and the nearest good value is used.
    void load();

    // The windowed sizes the display page offers, smallest first.
    static const std::vector<WindowSize>& resolutions();
    static std::string sizeText(WindowSize s);

    float padLookSpeed() const { return padLookSpeed_; }
    void setPadLookSpeed(float v);
    bool invertY() const { return invertY_; }
    void setInvertY(bool on);
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    WindowSize resolution() const { return resolution_; }
    void setResolution(WindowSize s);
    bool vsync() const { return vsync_; }
    void setVsync(bool on);
    float uiScale() const { return uiScale_; }
    void setUiScale(float s);

    // Binds a key to an action and stores it; false when that key cannot be bound there.
    bool bind(Action a, Device d, std::string_view key);
    void resetBindings();
    const Bindings& bindings() const;

    // Grows by one each time a setting changes (the window applies the display on a change).
    int revision() const { return revision_; }

private:
    void changed() { ++revision_; }
    void storeBinding(Action a, Device d);

    World* world_;
    float padLookSpeed_ = kDefaultPadLookSpeed;
    bool invertY_ = false;
    float fieldOfView_ = kDefaultFieldOfView;
    bool fullscreen_ = false;
    WindowSize resolution_;
    bool vsync_ = true;
    float uiScale_ = 1;
    int revision_ = 0;
};

// The store key of an action's binding on a device ("KeyFire", "PadJump").
std::string bindingKey(Action a, Device d);

// The bound key or button of an action as the screen names it ("W", "Mouse 1", "RT").
std::string boundLabel(World& world, Action a, Device d);

} // namespace hunt
