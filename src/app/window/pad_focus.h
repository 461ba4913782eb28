#pragma once
// Menus on a gamepad: one shown control has the focus; the stick or the pad's arrows move it
// to the nearest control in that direction, A presses it (or steps a slider with left/right),
// B presses the shown "Back" button. Only controls the pointer could reach count, so a dialog
// over a panel keeps the focus to itself.
#include <optional>

#include "platform/ui/ui_view.h"

namespace hunt::window {
using namespace ::platform;

class PadFocus {
public:
    // Moves the focus one step towards `dir` (screen axes: x right, y down). On a focused
    // slider left and right step its value instead.
    void move(World& world, Vec2 dir, Vec2 screen);
    // Clicks the focused button; false when nothing is focused.
    bool press(World& world, Vec2 screen);
    // Clicks the shown button named "Back"; false when there is none.
    bool back(World& world, Vec2 screen);
    // The focused control's screen rect, when one is shown (a new one is chosen when the
    // focused control went away).
    std::optional<Rect> focused(World& world, Vec2 screen);
    SceneObject* focusedObject() const { return focus_.get(); }

private:
    struct Control {
        SceneObject* object;
        Rect rect;
        Button* button;
        Slider* slider;
    };
    static std::vector<Control> reachable(const World& world, Vec2 screen);
    const Control* current(const std::vector<Control>& controls);

    Ref<SceneObject> focus_;
};

// The right stick's look: a dead zone, a response curve that is gentle near the centre, and
// a turn that speeds up while the stick is held far out.
class StickLook {
public:
    static constexpr float kDeadZone = 0.15f;
    static constexpr float kCurve = 2.0f;       // response exponent
    static constexpr float kRampSeconds = 0.6f; // to the full boost
    static constexpr float kBoost = 1.8f;       // rate multiplier at full tilt after the ramp
    static constexpr float kRampFrom = 0.85f;   // tilt beyond which the boost builds

    // The stick's position (-1..1 each axis) to look rate as a fraction of the full rate
    // (up to kBoost), for a frame of `dt` seconds.
    Vec2 step(Vec2 stick, float dt);
    // Without the boost: the curve alone.
    static Vec2 shape(Vec2 stick);

private:
    float held_ = 0; // seconds the stick has been far out
};

} // namespace hunt::window
