/*
 * Turns raw key and axis changes into the state the game reads each frame. setKey updates the held
 * keys at once but gathers presses and releases aside; beginFrame publishes them as that frame's
 * down and up sets. A press can be taken by one reader, which hides the key from the held queries
 * until it is released. Actions are resolved through the bindings, and taps become ray casts into
 * the world.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/physics/physics.h"

namespace platform {

namespace {
bool isStandardAxis(std::string_view name) {
    return name == "Mouse X" || name == "Mouse Y" || name == "Mouse ScrollWheel" ||
           name == "Horizontal" || name == "Vertical";
}
} // namespace

Input& Input::of(World& world) {
    if (auto* in = world.service<Input>()) return *in;
    return *world.addService(std::make_unique<Input>(world));
}

std::string Input::keyName(std::string_view name) {
    std::string k(name);
    std::transform(k.begin(), k.end(), k.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return k;
}

bool Input::keyHeld(std::string_view name) const {
    std::string k = keyName(name);
    return held_.count(k) != 0 && taken_.count(k) == 0;
}

bool Input::keyDown(std::string_view name) const {
    return down_.count(keyName(name)) != 0;
}

bool Input::keyUp(std::string_view name) const {
    return up_.count(keyName(name)) != 0;
}

bool Input::takeKeyDown(std::string_view name) {
    std::string k = keyName(name);
    if (!down_.erase(k)) return false;
    // Marked only while still held: the mark is cleared on release, so one set after the release
    // would hide the next press.
    if (held_.count(k)) taken_.insert(k);
    return true;
}

void Input::beginCapture(Device d) {
    capturing_ = d;
    captured_.reset();
}

std::optional<std::string> Input::takeCaptured() {
    auto k = std::move(captured_);
    // Moving from an optional leaves it engaged, so it needs the reset. The caller gets nothing
    // while no key has come, and an empty string when the back key cancelled.
    captured_.reset();
    return k;
}

void Input::setKey(std::string_view name, bool held) {
    std::string k = keyName(name);
    if (k.empty()) return;
    // Only a fresh press is captured, not a repeat of a held key. A captured key returns before
    // reaching held_, so the game sees neither its press nor its release. A key of the other
    // device falls through and acts as usual.
    if (capturing_ && held && !held_.count(k)) {
        if (k == kBack) {
            captured_ = std::string();
            capturing_.reset();
            return;
        }
        if (isPadKey(k) == (*capturing_ == Device::Pad)) {
            captured_ = k;
            capturing_.reset();
            return;
        }
    }
    if (held) {
        // A repeated down for a held key inserts nothing, so it makes no second press.
        if (held_.insert(k).second) pressed_.insert(k);
    } else if (held_.erase(k)) {
        taken_.erase(k);
        released_.insert(k);
    }
}

void Input::releaseAll() {
    for (const auto& k : held_) released_.insert(k);
    held_.clear();
    taken_.clear();
}

bool Input::actionHeld(Action a) const {
    for (const std::string& k : held_)
        if (!taken_.count(k) && bindings_.works(a, k)) return true;
    return false;
}

bool Input::actionDown(Action a) const {
    for (const std::string& k : down_)
        if (bindings_.works(a, k)) return true;
    return false;
}

void Input::beginFrame(World&) {
    // After the swap pressed_ and released_ hold last frame's keys and must be cleared. A key
    // pressed and released between two frames shows as both down and up, but not held.
    down_.swap(pressed_);
    up_.swap(released_);
    pressed_.clear();
    released_.clear();
}

float Input::axis(std::string_view name) const {
    float v = 0;
    bool known = isStandardAxis(name);
    if (auto it = axes_.find(std::string(name)); it != axes_.end()) {
        v = it->second;
        known = true;
    }
    auto held = [&](Action a) { return actionHeld(a) ? 1.f : 0.f; };
    // Keys add to the stored axis value: 0.6 with Right held makes 1.6, clamped to 1. Left and
    // Right together cancel out.
    if (name == "Horizontal")
        v = std::clamp(v + held(Action::Right) - held(Action::Left), -1.f, 1.f);
    if (name == "Vertical")
        v = std::clamp(v + held(Action::Forward) - held(Action::Backward), -1.f, 1.f);
    if (!known && reportedUnknown_.insert(std::string(name)).second)
        reportError("input: no axis named '" + std::string(name) + "'; it reads as 0");
    return v;
}

void Input::setAxis(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        reportError("input: axis '" + std::string(name) + "' cannot be set to a value that is " +
                    "not a finite number; it reads as 0");
        value = 0;
    }
    // The value stays until set again, as beginFrame does not reset axes.
    axes_[std::string(name)] = value;
}

SceneObject* Input::tap(Vec3 rayOrigin, Vec3 rayDir) {
    auto hit = Physics::of(*world_).raycast(rayOrigin, rayDir, Physics::kUnlimited,
                                            kDefaultCastMask, true);
    if (!hit) return nullptr;
    SceneObject& o = hit->object();
    world_->sendTap(o);
    return &o;
}

PointerRay Input::screenRay(const SceneObject& camera, float fieldOfView, float aspect,
                            Vec2 screen) {
    // Takes `screen` as -1 to 1 from the centre and the field of view as vertical degrees. At 90
    // degrees and aspect 2, the corner (1, 1) gives the local direction (2, 1, 1) before
    // normalizing.
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    Vec3 local(screen.x * tanHalf * aspect, screen.y * tanHalf, 1);
    return {camera.position(), glm::normalize(camera.rotation() * local)};
}

} // namespace platform
