#pragma once
// The first-person view: the body turns left and right, the camera tilts up and down. Look
// input from the mouse, the touch look pad and a gamepad stick moves a target view; the
// actual view follows it at a rate set by the process-wide look speed, and stays put at 0.
#include "platform/engine/world.h"

namespace platform {

class LookControl : public Component {
public:
    // ---- scene data ----------------------------------------------------------------------------
    Ref<SceneObject> camera;           // the child that tilts (tagged "MainCamera")
    float sensitivity = 1;             // degrees per unit of "Mouse X" / "Mouse Y"
    float stickDegreesPerSecond = 120; // full stick deflection
    float minPitch = -80;              // looking up (degrees)
    float maxPitch = 80;               // looking down

    // The player's choices for every look control of a world (reflected as the statics
    // "lookSpeed" and "fieldOfView"). The look speed is 0 until the settings set it; the
    // smoothing follows the look input faster the larger it is. The field of view (vertical
    // degrees) is every first-person camera's from its start on; 0 keeps the scene's.
    struct Choices {
        float lookSpeed = 0;
        float fieldOfView = 0;
    };
    static Choices& choices(World& world);
    static float lookSpeed(World& world) { return choices(world).lookSpeed; }
    static void setLookSpeed(World& world, float s) { choices(world).lookSpeed = s; }
    static float fieldOfView(World& world) { return choices(world).fieldOfView; }
    static void setFieldOfView(World& world, float degrees) {
        choices(world).fieldOfView = degrees;
    }

    // Extra look input this frame, in the units of "Mouse X" / "Mouse Y" (touch pad drags).
    void addLookInput(Vec2 delta) { pending_ += delta; }
    // A gamepad stick, -1..1 on each axis; kept until changed.
    void setStick(Vec2 s) { stick_ = s; }

    // Turns the view at once, no smoothing, so the camera looks at `point`.
    void lookAtNow(Vec3 point);
    // Turns the view at once to these angles (degrees).
    void setViewNow(float yaw, float pitch);
    // Narrows the camera's field of view to `fieldOfView` degrees (a scope); 0 restores it.
    // The look input is scaled down with the view, so aiming stays steady.
    void setZoom(float fieldOfView);
    float zoom() const { return zoomFov_; }

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    float targetYaw() const { return targetYaw_; }
    float targetPitch() const { return targetPitch_; }

    void onStart() override;
    void onUpdate() override;

private:
    void apply();
    void adoptExternalTurn();

    float yaw_ = 0, pitch_ = 0;
    float targetYaw_ = 0, targetPitch_ = 0;
    Vec2 pending_{0, 0};
    Vec2 stick_{0, 0};
    Quat written_{1, 0, 0, 0};
    bool haveWritten_ = false;
    float zoomFov_ = 0;
    float baseFov_ = 0;
};

// The on-screen look pad of touch devices: the window hands it the drags that start on it,
// and it turns the player's view while its object is active (the hunt hides it on pause).
class LookPad : public Component {
public:
    float unitsPerPixel = 0.15f;
    void drag(Vec2 pixels);
    // Script driver and buttons: a horizontal and a vertical drag in pixels.
    void DragX(float pixels) { drag({pixels, 0}); }
    void DragY(float pixels) { drag({0, pixels}); }
};

} // namespace platform
