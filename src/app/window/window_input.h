#pragma once
// The player's devices to the game: keyboard and mouse, a gamepad and touch become the Input
// service's keys and axes, presses on widgets go through the UI pointer, other presses tap the
// 3D objects under them. In a hunt the mouse is held by the window (relative motion looks).
// Mouse buttons are the keys "mouse1".."mouse5" and gamepad buttons "pad_a", "pad_rt", ...,
// which the player's bindings turn into the hunt's actions; in menus, on the pause panel and
// over dialogs the gamepad moves a focus between the controls instead (pad_focus.h).
#include <SDL.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/window/pad_focus.h"
#include "app/window/ui_painter.h"
#include "platform/input/input.h"
#include "platform/ui/ui_view.h"

namespace hunt::window {
using namespace ::platform;

class AdOverlay;

class WindowInput {
public:
    // "Mouse X" / "Mouse Y" per pixel of mouse motion, and "Mouse ScrollWheel" per notch.
    static constexpr float kMouseUnitsPerPixel = 0.1f;
    // In a hunt, per pixel at the default look speed (5): a quarter turn in 400 pixels.
    static constexpr float kHuntUnitsPerPixel = 90.f / 400.f;
    static constexpr float kTouchUnitsPerPixel = 0.15f;
    static constexpr float kWheelUnitsPerNotch = 0.1f;
    // Gamepad right stick at full tilt (before its boost), in "Mouse X" units per second at
    // the default pad look speed (5).
    static constexpr float kStickLookRate = 150;
    // Focus steps while the stick is held over: the first after this long, then each repeat.
    static constexpr float kFocusRepeatDelay = 0.4f, kFocusRepeat = 0.15f;

    WindowInput(World& world, SDL_Window* window, AdOverlay& ads);
    ~WindowInput();

    // One event; `screen` is the window's size in points.
    void handle(const SDL_Event& e, Vec2 screen);
    // After the events of a frame, before the world steps: the axes of this frame.
    void apply(float dt, Vec2 screen);
    // Holds or frees the mouse as the game's state asks (a hunt in progress holds it).
    void updateCapture();

    bool captured() const { return captured_; }
    bool inHunt() const;
    bool touchUsed() const { return touchUsed_; }
    PointerState pointer() const;
    // The on-screen move stick and fire button of touch play.
    void paintTouch(ImDrawList* dl, Vec2 screen) const;
    // While the gamepad is in use: the focused control's frame and a line of what its buttons
    // do (the bound buttons in a hunt).
    void paintPadHints(ImDrawList* dl, UiPainter& painter, Vec2 screen);
    bool padInUse() const { return pad_ && padUsed_; }
    bool padConnected() const { return pad_ != nullptr; }
    // The control the pad's focus is on (none off the menus).
    SceneObject* padFocus() const { return focus_.focusedObject(); }
    // The window lost the focus during a hunt: the game pauses on the next frame.
    bool pausePending() const { return pauseForFocus_; }
    // The player chose to leave (the quit ad, closing the window).
    bool exitChosen() const { return exit_; }
    void toggleFullscreen();

private:
    enum class Drag { None, Ui, Look, Orbit, Stick, Fire };
    struct Finger {
        SDL_FingerID id = 0;
        Drag drag = Drag::None;
        Vec2 start{0}, last{0};
    };

    // A press (mouse or finger) at a point; returns what the drag becomes.
    Drag press(Vec2 p, Vec2 screen, bool touch);
    void release(Drag drag, Vec2 p, Vec2 screen);
    void setCapture(bool on);
    void tap3D(Vec2 p, Vec2 screen);
    Rect fireButton(Vec2 screen) const;
    bool inStickZone(Vec2 p, Vec2 screen) const;
    SceneObject* shownLookPad() const;
    void key(SDL_Scancode code, SDL_Keycode sym, bool down);
    // Whether the pad works the focus (menus, panels, dialogs) rather than the hunt.
    bool padNavigates() const;
    void padButton(SDL_GameControllerButton button, bool down, Vec2 screen);
    void padKey(const std::string& name, bool down);
    void releasePadKeys();
    void openPad(int deviceIndex);
    void closePad();
    void stepFocus(float dt, Vec2 screen);

    World& world_;
    SDL_Window* window_;
    AdOverlay& ads_;
    Input& input_;
    UiPointer ui_;
    bool captured_ = false;
    bool captureRefused_ = false; // the player freed the mouse with Escape during this hunt
    bool exit_ = false;
    Drag mouseDrag_ = Drag::None;
    Vec2 mouse_{-1, -1};
    bool mouseInside_ = false;
    Vec2 look_{0}; // "Mouse X" / "Mouse Y" gathered this frame
    float wheel_ = 0;
    std::vector<Finger> fingers_;
    bool touchUsed_ = false;
    Vec2 stick_{0}; // touch move stick, -1..1
    Vec2 stickBase_{0};
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
    bool padUsed_ = false; // the last input came from the pad
    Vec2 padMove_{0}, padLook_{0};
    bool padLT_ = false, padRT_ = false;
    std::set<std::string> padHeld_; // pad keys given to the game
    StickLook stickLook_;
    PadFocus focus_;
    Vec2 focusDir_{0};    // the direction the stick held for the focus
    float focusWait_ = 0; // seconds to the next repeat
    bool backHeldByPad_ = false;
    bool pauseForFocus_ = false;
    bool pausePressed_ = false;
};

} // namespace hunt::window
