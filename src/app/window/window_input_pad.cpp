// The gamepad's side of the window's input: plugging in and out, its buttons as keys of the
// hunt or as the focus's moves in menus and dialogs, and the hints while it is in use.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/window/ad_overlay.h"
#include "app/window/window_input.h"
#include "settings/game_settings.h"
#include "settings/settings_pages.h"

namespace hunt::window {
using namespace ::platform;

// A pad already in use is kept, and a second one stays closed until closePad makes room.
void WindowInput::openPad(int deviceIndex) {
    if (pad_ || !SDL_IsGameController(deviceIndex)) return;
    pad_ = SDL_GameControllerOpen(deviceIndex);
    // The events name a pad by this id and not by its device index. If opening failed, both
    // members say "no pad" and a later call can try again.
    padId_ = pad_ ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) : -1;
}

// Keys go first, since a pad that is gone sends no more releases; the sticks and triggers are then
// zeroed so the next pad does not inherit a held movement. Also works with no pad open.
void WindowInput::closePad() {
    releasePadKeys();
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
    padUsed_ = false;
    padMove_ = padLook_ = {0, 0};
    padLT_ = padRT_ = false;
    focusDir_ = {0, 0};
}

bool WindowInput::padNavigates() const {
    return !inHunt() || ads_.modal();
}

// The set mirrors the pad keys now down in Input, which is how releasePadKeys knows what to lift.
// The back key is tracked apart, in `backHeldByPad_`.
void WindowInput::padKey(const std::string& name, bool down) {
    if (down)
        padHeld_.insert(name);
    else
        padHeld_.erase(name);
    input_.setKey(name, down);
}

void WindowInput::releasePadKeys() {
    // Calls setKey and not padKey, which would erase from the set while the loop walks it.
    for (const std::string& k : padHeld_) input_.setKey(k, false);
    padHeld_.clear();
    if (backHeldByPad_) input_.setKey(Input::kBack, false);
    backHeldByPad_ = false;
}

namespace {
const char* padButtonKey(SDL_GameControllerButton b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return "pad_a";
    case SDL_CONTROLLER_BUTTON_B:
        return "pad_b";
    case SDL_CONTROLLER_BUTTON_X:
        return "pad_x";
    case SDL_CONTROLLER_BUTTON_Y:
        return "pad_y";
    case SDL_CONTROLLER_BUTTON_BACK:
        return "pad_back";
    case SDL_CONTROLLER_BUTTON_START:
        return "pad_start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return "pad_ls";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return "pad_rs";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return "pad_lb";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return "pad_rb";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "pad_up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "pad_down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "pad_left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "pad_right";
    default:
        return nullptr;
    }
}

// Screen axes, with y down, the opposite of `padMove_`; zero for other buttons.
Vec2 dpadDirection(SDL_GameControllerButton b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return {0, -1};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return {0, 1};
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return {-1, 0};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return {1, 0};
    default:
        return {0, 0};
    }
}
} // namespace

void WindowInput::padButton(SDL_GameControllerButton button, bool down, Vec2 s) {
    const char* name = padButtonKey(button);
    if (!name) return;
    // Waiting for a button to bind: it goes to the wait, whatever the screen.
    if (input_.capturing() || !padNavigates()) {
        padKey(name, down);
        return;
    }
    // Tested before the menu meanings, so a button pressed in the hunt and let go on a panel still
    // lifts its key. The release of Start, pressed just below, comes this way too.
    if (padHeld_.count(name)) { // held since the hunt: let it go
        padKey(name, false);
        return;
    }
    if (button == SDL_CONTROLLER_BUTTON_START) {
        // Start pauses and resumes through the player's binding, on the panels too.
        padKey(name, down);
        return;
    }
    if (button == SDL_CONTROLLER_BUTTON_B) {
        if (!down) {
            // Lifts the back key only if B pressed it, so one held on the keyboard is left alone.
            if (backHeldByPad_) input_.setKey(Input::kBack, false);
            backHeldByPad_ = false;
            return;
        }
        bool exit = false;
        // The overlay answers first, then a back button on the screen, and only then the back key;
        // one press does one of these.
        if (ads_.padPress(false, s, &exit)) return;
        if (focus_.back(world_, s)) return;
        // No back button shown: the device's back key, as the panel answers it.
        input_.setKey(Input::kBack, true);
        backHeldByPad_ = true;
        return;
    }
    // From here on only presses act; letting go of A or the D-pad does nothing in a menu.
    if (!down) return;
    if (button == SDL_CONTROLLER_BUTTON_A) {
        bool exit = false;
        if (ads_.padPress(true, s, &exit)) {
            if (exit) exit_ = true;
            return;
        }
        focus_.press(world_, s);
        return;
    }
    Vec2 d = dpadDirection(button);
    if (d.x != 0 || d.y != 0) focus_.move(world_, d, s);
}

// Called each frame, because a stick held over sends no further events and the repeats must be
// timed here.
void WindowInput::stepFocus(float dt, Vec2 s) {
    focus_.focused(world_, s); // onto the new panel or dialog, if the old control went away
    Vec2 dir{0, 0};
    // `padMove_` has been through deadZone, so 0.5 here is 0.6 of the stick's real travel.
    if (std::abs(padMove_.x) > 0.5f || std::abs(padMove_.y) > 0.5f) {
        // The stick's main direction, in screen axes (y down).
        if (std::abs(padMove_.x) > std::abs(padMove_.y))
            dir = {padMove_.x > 0 ? 1.f : -1.f, 0};
        else
            dir = {0, padMove_.y > 0 ? -1.f : 1.f};
    }
    // A new direction moves at once and then waits longer. Held over, the stick steps at about 0,
    // 0.4, 0.55 and 0.7 seconds. Letting it return to the centre also lands here, so the next push
    // counts as new.
    if (dir != focusDir_) {
        focusDir_ = dir;
        focusWait_ = kFocusRepeatDelay;
        if (dir.x != 0 || dir.y != 0) focus_.move(world_, dir, s);
        return;
    }
    if (dir.x == 0 && dir.y == 0) return;
    focusWait_ -= dt;
    if (focusWait_ <= 0) {
        // The wait is set afresh and not added to, so one long frame gives a single step.
        focusWait_ = kFocusRepeat;
        focus_.move(world_, dir, s);
    }
}

void WindowInput::paintPadHints(ImDrawList* dl, UiPainter& painter, Vec2 s) {
    if (!padInUse()) return;
    // The 16 point floor holds up to a window height of about 615; at 1080 the text is 28 points.
    const float size = std::max(16.f, s.y * 0.026f);
    Rect line{{s.x * 0.02f, s.y - size * 2.2f}, {s.x * 0.98f, s.y - size * 0.6f}};
    std::string text;
    if (padNavigates()) {
        // No frame is drawn when nothing has the focus, but the line of hints still is.
        if (auto r = focus_.focused(world_, s)) {
            ImVec2 a(r->min.x - 4, r->min.y - 4), b(r->max.x + 4, r->max.y + 4);
            dl->AddRect(a, b, IM_COL32(255, 200, 40, 255), 6, 0, 4);
        }
        text = "A 确定 Select    B 返回 Back    ←↑↓→ 移动 Move";
    } else {
        // Beside the health bar, not over it.
        line.min.x = s.x * 0.42f;
        // These labels come from the player's bindings, while the menu's line above is fixed, as
        // padButton reads A and B directly there.
        for (Action a : {Action::Fire, Action::Aim, Action::Sprint, Action::Jump, Action::Pause}) {
            if (!text.empty()) text += "    ";
            text += boundLabel(world_, a, Device::Pad) + " " + std::string(actionTitle(a));
        }
    }
    // Drawn before the text, as the draw list paints in order and the panel would otherwise cover
    // it.
    Rect back{{line.min.x - 8, line.min.y - 4}, {line.max.x + 8, line.max.y + 4}};
    dl->AddRectFilled(ImVec2(back.min.x, back.min.y), ImVec2(back.max.x, back.max.y),
                      IM_COL32(0, 0, 0, 110), 6);
    painter.text(dl, text, size, line, Rect{{0, 0}, s}, Color{1, 1, 1, 0.95f},
                 padNavigates() ? TextAlignment::Center : TextAlignment::Right);
}

} // namespace hunt::window
