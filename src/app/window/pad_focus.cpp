/*
 * Moves a focus between on-screen buttons and sliders for a gamepad, and turns a stick's position
 * into a look speed. PadFocus gathers the usable controls afresh on every call, and apart from
 * back, its actions then let current settle which one has the focus. Only the focused object is
 * carried over between those calls, while StickLook carries over how long the stick has been
 * pushed far.
 */
#include "app/window/pad_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hunt::window {
using namespace ::platform;

std::vector<PadFocus::Control> PadFocus::reachable(const World& world, Vec2 screen) {
    std::vector<UiItem> items = collectUi(world, screen);
    std::vector<Control> out;
    for (const UiItem& item : items) {
        Button* b = item.button && item.button->pressable() ? item.button : nullptr;
        Slider* s = item.slider && item.slider->draggable() ? item.slider : nullptr;
        if (!b && !s) continue;
        Rect shown = item.rect.intersect(item.clip);
        if (shown.width() < 4 || shown.height() < 4) continue; // scrolled out of its list
        // Covered by something in front (a dialog): the pointer would not reach it.
        UiHit hit = hitTest(items, shown.center(), screen);
        if ((b && hit.button != b) || (s && hit.slider != s)) continue;
        out.push_back({item.object, shown, b, s});
    }
    return out;
}

// Keeps the focus while its object is still listed, otherwise picks a new one. The result points
// into `controls`, so that vector must outlive it.
const PadFocus::Control* PadFocus::current(const std::vector<Control>& controls) {
    for (const Control& c : controls)
        if (c.object == focus_.get()) return &c;
    if (controls.empty()) {
        focus_.reset();
        return nullptr;
    }
    // A new panel: its top-most, then left-most control.
    const Control* best = &controls.front();
    for (const Control& c : controls) {
        // Centres within 4 units in height count as one row: of two at y 100 and 103, the one
        // further left wins.
        Vec2 a = c.rect.center(), b = best->rect.center();
        if (a.y < b.y - 4 || (std::abs(a.y - b.y) <= 4 && a.x < b.x)) best = &c;
    }
    focus_.reset(best->object);
    return best;
}

void PadFocus::move(World& world, Vec2 dir, Vec2 screen) {
    auto controls = reachable(world, screen);
    const Control* from = current(controls);
    if (!from || glm::length(dir) < 1e-3f) return;
    dir = glm::normalize(dir);
    // A mostly sideways push on a slider changes its value and never leaves it. A range of 0 to 10
    // moves by 0.5 a push.
    if (from->slider && std::abs(dir.x) > std::abs(dir.y)) {
        Slider& s = *from->slider;
        float step = s.wholeNumbers ? 1.f : (s.maxValue - s.minValue) / 20;
        s.setValue(s.value + (dir.x > 0 ? step : -step));
        return;
    }
    const Control* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    Vec2 origin = from->rect.center();
    for (const Control& c : controls) {
        if (&c == from) continue;
        Vec2 d = c.rect.center() - origin;
        float along = glm::dot(d, dir);
        if (along <= 1) continue;
        float across = std::abs(d.x * dir.y - d.y * dir.x);
        if (across > along * 2.5f) continue; // too far to the side to be "that way"
        // Sideways offset costs double: a control 100 ahead and 40 aside scores 180 and loses to
        // one 150 straight ahead.
        float score = along + across * 2;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    if (best) focus_.reset(best->object);
}

bool PadFocus::press(World& world, Vec2 screen) {
    auto controls = reachable(world, screen);
    const Control* c = current(controls);
    if (!c || !c->button) return false;
    c->button->press();
    return true;
}

bool PadFocus::back(World& world, Vec2 screen) {
    // Looks through the reachable controls only, so a "Back" button covered by a dialog is passed
    // over. The focus plays no part.
    for (const Control& c : reachable(world, screen)) {
        if (c.button && c.object->name() == "Back") {
            c.button->press();
            return true;
        }
    }
    return false;
}

std::optional<Rect> PadFocus::focused(World& world, Vec2 screen) {
    auto controls = reachable(world, screen);
    const Control* c = current(controls);
    if (!c) return std::nullopt;
    return c->rect;
}

Vec2 StickLook::shape(Vec2 stick) {
    float len = glm::length(stick);
    if (len <= kDeadZone) return {0, 0};
    // Rescaled to start from 0 at the dead zone's edge, so the speed does not jump there; the min
    // holds lengths above 1 to full speed.
    float t = std::min(1.f, (len - kDeadZone) / (1 - kDeadZone));
    return stick / len * std::pow(t, kCurve);
}

Vec2 StickLook::step(Vec2 stick, float dt) {
    Vec2 v = shape(stick);
    // Judged on the raw stick, not the shaped one. The time is capped, so the factor below climbs
    // from 1 to kBoost, and easing off drops it back to 1 at once.
    if (glm::length(stick) >= kRampFrom)
        held_ = std::min(kRampSeconds, held_ + std::max(dt, 0.f));
    else
        held_ = 0;
    return v * (1 + (kBoost - 1) * held_ / kRampSeconds);
}

} // namespace hunt::window
