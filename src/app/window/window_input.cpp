/*
 * Turns SDL events into keys and axes of the Input service, calls on the UI pointer and taps on 3D
 * objects. Each event enters through handle, which sets keys at once but gathers look and wheel
 * motion and stick positions in members; apply then writes those as axes once per frame and clears
 * the look and wheel. press decides what a mouse press or a finger drives, and the Drag it returns
 * steers the motion and release that follow. Two states choose between game and menu behaviour:
 * whether a look pad is shown, and whether the mouse is captured.
 */
#include "app/window/window_input.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "app/window/ad_overlay.h"
#include "core/keys.h"
#include "platform/kit/look_control.h"
#include "platform/render/render.h"
#include "platform/render/screen_feedback.h"
#include "settings/game_settings.h"
#include "settings/settings_pages.h"

namespace hunt::window {
using namespace ::platform;

namespace {

constexpr float kStickRadius = 70;   // points of finger travel for a full stick
constexpr float kPadDeadZone = 0.2f; // of a stick's travel
constexpr float kTapSlop = 10;       // points a finger may move and still tap

// Rescales the travel beyond the dead zone, so the result starts from 0 at its edge without a jump
// and still reaches 1 at full tilt. A raw 16384 is about 0.5 and gives (0.5 - 0.2) / 0.8 = 0.375.
float deadZone(Sint16 raw) {
    // The raw range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
    float v = std::clamp(float(raw) / 32767.f, -1.f, 1.f);
    if (std::abs(v) < kPadDeadZone) return 0;
    return (v - std::copysign(kPadDeadZone, v)) / (1 - kPadDeadZone);
}

// The walk starts at `o` itself, so the root counts as beneath itself; a null `o` gives false.
bool beneath(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

} // namespace

WindowInput::WindowInput(World& world, SDL_Window* window, AdOverlay& ads)
    : world_(world), window_(window), ads_(ads), input_(Input::of(world)) {
    // Touch and mouse are told apart: a finger never moves the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Only one pad is held at a time, so the search ends with the first that opens.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) openPad(i);
}

WindowInput::~WindowInput() {
    // Both calls may lift keys through `input_`, which is a reference: the Input service must
    // still be alive here.
    setCapture(false);
    closePad();
}

// A look pad that exists but is hidden does not count; null when none is active.
SceneObject* WindowInput::shownLookPad() const {
    for (LookPad* pad : world_.components<LookPad>())
        if (pad->object().activeInHierarchy()) return &pad->object();
    return nullptr;
}

bool WindowInput::inHunt() const {
    // The hunt shows its look pad exactly while the game panel is up.
    return shownLookPad() != nullptr;
}

PointerState WindowInput::pointer() const {
    PointerState p;
    p.position = mouse_;
    // While captured, motion is relative and `mouse_` keeps its old position, so the pointer is
    // reported as off the window.
    p.overWindow = mouseInside_ && !captured_;
    p.held = ui_.heldButton();
    return p;
}

void WindowInput::setCapture(bool on) {
    // Without this return, a repeated setCapture(false) would lift "fire" under a finger that
    // still holds it.
    if (on == captured_) return;
    captured_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    // Once the mouse is free, a left release goes to the UI and not to "mouse1", so keys pressed
    // during the capture must be lifted here or they would stay down.
    if (!on) {
        for (const char* k : {"fire", "aim", "mouse1", "mouse2", "mouse3", "mouse4", "mouse5"})
            input_.setKey(k, false);
    }
    // A drag begun in one mode must not receive motion or a release under the rules of the other.
    mouseDrag_ = Drag::None;
}

void WindowInput::updateCapture() {
    if (!inHunt()) {
        // The refusal lasts for one hunt: the next one captures the mouse without a click.
        captureRefused_ = false;
        setCapture(false);
        return;
    }
    Uint32 flags = SDL_GetWindowFlags(window_);
    bool focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    ScreenFeedback& f = ScreenFeedback::of(world_);
    // All of these must hold together. `touchUsed_` is never set back to false, so after one touch
    // this no longer asks for the mouse.
    bool want = focused && !captureRefused_ && !touchUsed_ && !ads_.modal() &&
                world_.timeScale() > 0 && f.fade() < 0.01f;
    setCapture(want);
}

void WindowInput::toggleFullscreen() {
    // In SDL the desktop fullscreen value contains the plain fullscreen bit, so either kind counts
    // as fullscreen here.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// In a 1280 by 720 window the radius is 64.8 and the centre lies near (1176, 577). The result is a
// square while the painted button is a circle, so a touch just off the circle's edge, in a corner,
// fires too.
Rect WindowInput::fireButton(Vec2 s) const {
    float r = std::max(48.f, s.y * 0.09f);
    Vec2 c(s.x - r * 1.6f, s.y - r * 2.2f);
    return {c - Vec2(r), c + Vec2(r)};
}

// In a 1000 by 500 window: x under 400 and y over 150. press asks this after the widgets, so a
// control inside the zone still works.
bool WindowInput::inStickZone(Vec2 p, Vec2 s) const {
    return p.x < s.x * 0.4f && p.y > s.y * 0.3f;
}

void WindowInput::tap3D(Vec2 p, Vec2 s) {
    Camera* cam = Camera::current(world_);
    // Both sizes are divisors below, so an empty window is turned away along with a missing
    // camera.
    if (!cam || s.x <= 0 || s.y <= 0) return;
    // Window points grow downward from the top left, the ray wants -1..1 with y up: in an 800 by
    // 600 window (200, 150) becomes (-0.5, 0.5).
    Vec2 ndc(p.x / s.x * 2 - 1, 1 - p.y / s.y * 2);
    PointerRay ray = Input::screenRay(cam->object(), cam->fieldOfView, s.x / s.y, ndc);
    input_.tap(ray.origin, ray.dir);
}

// The order of the tests is the order of priority, and the first taker ends the search: ad
// overlay, fire button, controls, move stick, look pad, other UI, and last the 3D scene.
WindowInput::Drag WindowInput::press(Vec2 p, Vec2 s, bool touch) {
    bool exit = false;
    if (ads_.press(p, s, &exit)) {
        if (exit) exit_ = true;
        return Drag::None;
    }
    bool hunt = inHunt();
    // The fire button is painted by paintTouch and is no UI item, so hitTest cannot find it;
    // tested first, it wins over widgets below it.
    if (touch && hunt && fireButton(s).contains(p)) return Drag::Fire;
    auto items = collectUi(world_, s);
    UiHit hit = hitTest(items, p, s);
    bool control = hit.button || hit.slider || hit.scrollbar;
    // Controls come before the stick and the look pad, so a button lying over either can still be
    // pressed.
    if (control) return ui_.down(world_, p, s) ? Drag::Ui : Drag::None;
    if (touch && hunt && inStickZone(p, s)) {
        stickBase_ = p;
        stick_ = {0, 0};
        return Drag::Stick;
    }
    SceneObject* pad = shownLookPad();
    // With an item hit, the hierarchy decides whether it belongs to the pad; with none, the pad's
    // rectangle on the screen does.
    bool onPad =
        pad && (hit.item ? beneath(hit.item->object, pad) : screenRect(*pad, s).contains(p));
    if (hunt && (onPad || !hit.item)) {
        if (touch) return Drag::Look;
        // A click into the view takes back an earlier refusal. The drag stays None because
        // captured motion turns the view without one.
        captureRefused_ = false;
        setCapture(true);
        return Drag::None;
    }
    if (ui_.down(world_, p, s)) return Drag::Ui;
    // The tap goes out on the press itself, and the same press may go on to become an orbit.
    tap3D(p, s);
    return Drag::Orbit;
}

// Look and Orbit need no ending, since they only add motion as it arrives. Fire is lifted by apply
// once no finger holds it.
void WindowInput::release(Drag drag, Vec2 p, Vec2 s) {
    if (drag == Drag::Ui) ui_.up(world_, p, s);
    if (drag == Drag::Stick) stick_ = {0, 0};
}

void WindowInput::key(SDL_Scancode code, SDL_Keycode sym, bool down) {
    std::string name;
    switch (code) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        name = "shift";
        break;
    case SDL_SCANCODE_SPACE:
        name = "space";
        break;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        name = std::string(Input::kBack);
        break;
    case SDL_SCANCODE_UP:
        name = "up";
        break;
    case SDL_SCANCODE_DOWN:
        name = "down";
        break;
    case SDL_SCANCODE_LEFT:
        name = "left";
        break;
    case SDL_SCANCODE_RIGHT:
        name = "right";
        break;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        name = "ctrl";
        break;
    case SDL_SCANCODE_RETURN:
        name = "return";
        break;
    case SDL_SCANCODE_TAB:
        name = "tab";
        break;
    default:
        // Letters and digits by their own name ("w", "r", "1"), wherever the layout puts them.
        if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9))
            name = std::string(1, char(sym));
        break;
    }
    // Keys that got no name above, such as the function keys, never reach Input.
    if (name.empty()) return;
    input_.setKey(name, down);
    // Freeing the mouse alone would not last: without the refusal, updateCapture would take it
    // straight back.
    if (down && name == Input::kBack && captured_) {
        // The back key frees the mouse until the player clicks into the view again.
        captureRefused_ = true;
        setCapture(false);
    }
}

void WindowInput::handle(const SDL_Event& e, Vec2 s) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        if (down) padUsed_ = false;
        // Only the first press toggles; the repeats of a held key would flip the window to and
        // fro.
        if (down && !e.key.repeat) {
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                (alt && e.key.keysym.scancode == SDL_SCANCODE_RETURN)) {
                toggleFullscreen();
                return;
            }
        }
        if (!e.key.repeat) key(e.key.keysym.scancode, e.key.keysym.sym, down);
        return;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // `padHeld_` and `backHeldByPad_` record what the pad has pressed in Input, so they
            // are emptied together with it. A stale entry would make padButton take the next press
            // in a menu for an old key's release.
            input_.releaseAll();
            padHeld_.clear();
            backHeldByPad_ = false;
            setCapture(false);
            // Nobody plays while the window is away: a running hunt pauses.
            if (inHunt() && world_.timeScale() > 0 && !ads_.modal()) pauseForFocus_ = true;
        } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
            mouseInside_ = false;
        } else if (e.window.event == SDL_WINDOWEVENT_ENTER) {
            mouseInside_ = true;
        }
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        mouseInside_ = true;
        // A nudge of 2 pixels or less does not end the pad's turn, so its hints stay up.
        if (std::abs(e.motion.xrel) + std::abs(e.motion.yrel) > 2) padUsed_ = false;
        if (captured_) {
            // The look speed setting scales the turn: a quarter turn in 400 pixels at 5.
            float perPixel =
                kHuntUnitsPerPixel * LookControl::lookSpeed() / keys::kSensitivityDefault;
            // SDL counts y downward and the look axis upward, hence the minus. At the default
            // speed 100 pixels to the right add 100 * 0.225 = 22.5.
            look_ += Vec2(float(e.motion.xrel), -float(e.motion.yrel)) * perPixel;
            return;
        }
        mouse_ = Vec2(float(e.motion.x), float(e.motion.y));
        if (mouseDrag_ == Drag::Ui) ui_.move(world_, mouse_, s);
        if (mouseDrag_ == Drag::Orbit || mouseDrag_ == Drag::Look)
            look_ += Vec2(float(e.motion.xrel), -float(e.motion.yrel)) * kMouseUnitsPerPixel;
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        padUsed_ = false;
        // The bindings' names: mouse1 left, mouse2 right, mouse3 middle (SDL numbers the
        // middle button 2 and the right one 3).
        const int number = e.button.button == SDL_BUTTON_RIGHT    ? 2
                           : e.button.button == SDL_BUTTON_MIDDLE ? 3
                                                                  : int(e.button.button);
        const std::string button = "mouse" + std::to_string(number);
        // Waiting for a key to bind, or held by the hunt: every button is a key.
        if (input_.capturing() && down) {
            // The click ends here, so choosing a button to bind presses no widget under the mouse.
            input_.setKey(button, true);
            return;
        }
        if (e.button.button != SDL_BUTTON_LEFT) {
            input_.setKey(button, down);
            return;
        }
        // The click that captures the mouse fires no shot: it went to press while the mouse was
        // still free, and only its release arrives here.
        if (captured_) {
            input_.setKey(button, down);
            return;
        }
        Vec2 p(float(e.button.x), float(e.button.y));
        mouse_ = p;
        if (down) {
            mouseDrag_ = press(p, s, false);
        } else {
            release(mouseDrag_, p, s);
            mouseDrag_ = Drag::None;
        }
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
        // The precise value carries fractions of a notch; when it is 0 the whole steps count.
        float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // A free mouse offers the wheel to the UI first, and only what that leaves reaches the
        // game.
        if (!captured_ && ui_.wheel(world_, mouse_, notches, s)) return;
        wheel_ += notches * kWheelUnitsPerNotch;
        return;
    }
    case SDL_FINGERDOWN: {
        touchUsed_ = true;
        setCapture(false);
        // SDL gives finger positions as fractions of the window: 0.25 across 800 points is 200.
        Vec2 p(e.tfinger.x * s.x, e.tfinger.y * s.y);
        Finger f{e.tfinger.fingerId, Drag::None, p, p};
        // One finger at a time works the widgets.
        bool uiBusy = std::any_of(fingers_.begin(), fingers_.end(),
                                  [](const Finger& g) { return g.drag == Drag::Ui; });
        // A finger turned away is still listed, with Drag::None, so its motion and release find an
        // entry and do nothing.
        f.drag = uiBusy ? Drag::None : press(p, s, true);
        // Pressed now, so a tap shorter than a frame still fires.
        if (f.drag == Drag::Fire) input_.setKey("fire", true);
        fingers_.push_back(f);
        return;
    }
    case SDL_FINGERMOTION: {
        Vec2 p(e.tfinger.x * s.x, e.tfinger.y * s.y);
        for (Finger& f : fingers_) {
            if (f.id != e.tfinger.fingerId) continue;
            Vec2 d = p - f.last;
            f.last = p;
            if (f.drag == Drag::Ui) ui_.move(world_, p, s);
            if (f.drag == Drag::Look || f.drag == Drag::Orbit)
                look_ += Vec2(d.x, -d.y) * kTouchUnitsPerPixel;
            if (f.drag == Drag::Stick) {
                // Measured from where the finger came down, not from its last position: 35 points
                // to the right give 0.5. Beyond the radius only the direction counts.
                Vec2 v = (p - stickBase_) / kStickRadius;
                if (glm::length(v) > 1) v = glm::normalize(v);
                stick_ = Vec2(v.x, -v.y);
            }
        }
        return;
    }
    case SDL_FINGERUP: {
        Vec2 p(e.tfinger.x * s.x, e.tfinger.y * s.y);
        for (auto it = fingers_.begin(); it != fingers_.end(); ++it) {
            if (it->id != e.tfinger.fingerId) continue;
            release(it->drag, p, s);
            // A short touch on the look pad is a tap on what lies beneath it.
            if (it->drag == Drag::Look && glm::length(p - it->start) < kTapSlop) tap3D(p, s);
            // Erasing invalidates the iterator, so the loop has to end right after it.
            fingers_.erase(it);
            break;
        }
        return;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, but in the removal, axis and button events it is an
        // instance id; those are compared with `padId_`.
        openPad(e.cdevice.which);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (pad_ && e.cdevice.which == padId_) {
            closePad();
            // Another pad still plugged in takes over.
            for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) openPad(i);
        }
        return;
    case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.which != padId_) return;
        float v = std::clamp(float(e.caxis.value) / 32767.f, -1.f, 1.f);
        if (std::abs(v) > 0.3f) padUsed_ = true;
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            padMove_.x = deadZone(e.caxis.value);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            padMove_.y = -deadZone(e.caxis.value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            // The right stick is kept without deadZone and goes through `stickLook_` in apply.
            padLook_.x = v;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            padLook_.y = -v;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            // A trigger is a button past half its travel, and up again below 0.4.
            bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            // The gap between the thresholds stops flicker: a trigger resting at 0.45 keeps its
            // state. The state is stored even when no key goes out, so a trigger pulled in a menu
            // does not fire when the hunt returns.
            bool& held = left ? padLT_ : padRT_;
            bool now = held ? v > 0.4f : v > 0.5f;
            if (now == held) break;
            held = now;
            std::string name = left ? "pad_lt" : "pad_rt";
            // In a menu only a trigger still held since the hunt gets through, so that its release
            // is not lost.
            if (input_.capturing() || !padNavigates() || padHeld_.count(name)) padKey(name, now);
            break;
        }
        default:
            break;
        }
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.which != padId_) return;
        padUsed_ = true;
        padButton(SDL_GameControllerButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN,
                  s);
        return;
    default:
        return;
    }
}

void WindowInput::apply(float dt, Vec2 s) {
    bool hunt = inHunt();
    // The pause asked for when the window lost the focus: the back key for one frame.
    if (pausePressed_) {
        input_.setKey(Input::kBack, false);
        pausePressed_ = false;
    }
    if (pauseForFocus_) {
        // The state is tested again because the hunt may have ended or paused since the event, and
        // the back key would then reach another screen.
        pauseForFocus_ = false;
        if (hunt && world_.timeScale() > 0) {
            input_.setKey(Input::kBack, true);
            pausePressed_ = true;
        }
    }
    if (pad_ && padNavigates()) stepFocus(dt, s);
    const GameSettings& settings = GameSettings::of(world_);
    const float invert = settings.invertY() ? -1.f : 1.f;
    // Only mouse and touch motion is in `look_` so far; the stick is added below with its own
    // factor, so neither is flipped twice.
    look_.y *= invert;
    Vec2 stick = stickLook_.step(padLook_, dt);
    // A stick gives a speed, so it is scaled by the frame time, unlike the mouse's distance: a
    // step of 1 at the default speed adds 150 * 0.02 = 3 in a frame of 0.02 s.
    look_ += Vec2(stick.x, stick.y * invert) * kStickLookRate *
             (settings.padLookSpeed() / GameSettings::kDefaultPadLookSpeed) * dt;
    input_.setAxis("Mouse X", look_.x);
    input_.setAxis("Mouse Y", look_.y);
    input_.setAxis("Mouse ScrollWheel", wheel_);
    // Cleared once written, or the same motion would count again next frame. The sticks stay, as
    // they hold a position.
    look_ = {0, 0};
    wheel_ = 0;
    // Outside a hunt the pad's stick moves the focus instead. Touch and pad add up, so 0.8 and 0.5
    // are clamped to 1.
    Vec2 move = stick_ + (hunt ? padMove_ : Vec2(0));
    input_.setAxis("Horizontal", std::clamp(move.x, -1.f, 1.f));
    input_.setAxis("Vertical", std::clamp(move.y, -1.f, 1.f));
    bool touchFire = std::any_of(fingers_.begin(), fingers_.end(),
                                 [](const Finger& f) { return f.drag == Drag::Fire; });
    // Written on each call from the fingers still down, so lifting one of two Fire fingers does
    // not stop the shooting.
    input_.setKey("fire", touchFire);
    // A release the window never heard of (the button let go outside it) still lets go.
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (!(buttons & SDL_BUTTON_LMASK) && captured_) input_.setKey("mouse1", false);
    if (!(buttons & SDL_BUTTON_RMASK)) input_.setKey("mouse2", false);
}

void WindowInput::paintTouch(ImDrawList* dl, Vec2 s) const {
    if (!touchUsed_ || !inHunt()) return;
    Rect fire = fireButton(s);
    bool firing = std::any_of(fingers_.begin(), fingers_.end(),
                              [](const Finger& f) { return f.drag == Drag::Fire; });
    ImVec2 c(fire.center().x, fire.center().y);
    dl->AddCircleFilled(c, fire.width() / 2,
                        firing ? IM_COL32(220, 60, 40, 200) : IM_COL32(180, 40, 30, 140), 48);
    dl->AddCircle(c, fire.width() / 2, IM_COL32(255, 255, 255, 160), 48, 3);
    dl->AddCircle(c, fire.width() / 5, IM_COL32(255, 255, 255, 200), 32, 2);
    for (const Finger& f : fingers_) {
        if (f.drag != Drag::Stick) continue;
        ImVec2 base(stickBase_.x, stickBase_.y);
        dl->AddCircleFilled(base, kStickRadius, IM_COL32(255, 255, 255, 40), 48);
        dl->AddCircle(base, kStickRadius, IM_COL32(255, 255, 255, 120), 48, 2);
        // `stick_` counts y upward and the screen downward, hence the minus; its length is at most
        // 1, so the knob's centre stays within the ring.
        ImVec2 knob(stickBase_.x + stick_.x * kStickRadius, stickBase_.y - stick_.y * kStickRadius);
        dl->AddCircleFilled(knob, kStickRadius * 0.4f, IM_COL32(255, 255, 255, 140), 32);
    }
}

} // namespace hunt::window
