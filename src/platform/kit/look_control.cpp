/*
 * Turns look input into body yaw and camera pitch. Mouse, pad and stick input move the target
 * angles, the actual angles close in on them each frame, and apply writes the result to the body
 * and camera. lookAtNow and setViewNow set both pairs at once, so no smoothing follows. The
 * rotation last written is remembered, which lets onUpdate notice when something else has turned
 * the body.
 */
#include "platform/kit/look_control.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/kit/player_body.h"
#include "platform/render/render.h"

namespace platform {

namespace {
// How much faster than the look speed the view closes the gap to where the input points.
constexpr float kFollowRate = 2;

float headingOf(const Quat& q) {
    Vec3 f = q * Vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}
} // namespace

LookControl::Choices& LookControl::choices(World& world) {
    return world.session<Choices>();
}

void LookControl::onStart() {
    if (!camera) {
        for (SceneObject* c : object().children())
            if (c->tag() == "MainCamera") camera.reset(c);
    }
    yaw_ = targetYaw_ = headingOf(object().rotation());
    const float chosenFov = fieldOfView(world());
    if (Camera* cam = camera ? camera->get<Camera>() : nullptr; cam && chosenFov > 0)
        cam->fieldOfView = chosenFov;
    if (camera) {
        Vec3 f = camera->localRotation() * Vec3(0, 0, 1);
        // Pitch is positive downwards, hence the minus: a camera whose forward y is 0.5 starts at
        // -30. The clamp keeps rounding from pushing asin out of its range.
        pitch_ = targetPitch_ = -glm::degrees(std::asin(std::clamp(f.y, -1.f, 1.f)));
    }
}

// The absolute dot treats q and -q as the same rotation. The threshold lets differences under
// about 0.16 degrees pass as the control's own rotation.
void LookControl::adoptExternalTurn() {
    // A spawn point or a teleport may turn the body; take that heading over as the view's.
    if (haveWritten_ && std::abs(glm::dot(object().rotation(), written_)) > 0.999999f) return;
    yaw_ = targetYaw_ = headingOf(object().rotation());
    haveWritten_ = true;
    written_ = object().rotation();
}

void LookControl::onUpdate() {
    if (PlayerBody* body = object().get<PlayerBody>(); body && body->dead()) return;
    adoptExternalTurn();
    float dt = world().deltaTime();
    Input& in = Input::of(world());
    Vec2 look = Vec2(in.axis("Mouse X"), in.axis("Mouse Y")) + pending_;
    // Cleared before the early return below, so pad drags made during a pause do not pile up.
    pending_ = {0, 0};
    const float speed = lookSpeed(world());
    if (!(speed > 0) || dt <= 0) {
        // A look speed of 0 (or a paused game) keeps the view where it is and drops the input,
        // so the view does not jump once it may move again.
        targetYaw_ = yaw_;
        targetPitch_ = pitch_;
        return;
    }
    // Zooming from 60 to 15 degrees gives 0.25, so the same drag turns the view a quarter as far.
    const float scale = (zoomFov_ > 0 && baseFov_ > 0) ? zoomFov_ / baseFov_ : 1.f;
    // Mouse and pad input are already amounts per frame; the stick is a rate and needs dt: 120
    // degrees per second at 0.02 is 2.4 degrees.
    float dx = (look.x * sensitivity + stick_.x * stickDegreesPerSecond * dt) * scale;
    float dy = (look.y * sensitivity + stick_.y * stickDegreesPerSecond * dt) * scale;
    targetYaw_ += dx;
    // Clamping only on vertical input leaves a steeper pitch from setViewNow alone until the
    // player looks up or down.
    if (dy != 0) targetPitch_ = std::clamp(targetPitch_ - dy, minPitch, maxPitch);
    // The exponential makes the pace independent of frame rate: speed 5 and dt 0.02 close 1 -
    // exp(-0.2), about 18 percent of the gap, the same as two steps of 0.01. For positive input k
    // stays below 1, so the view does not overshoot.
    float k = 1 - std::exp(-speed * kFollowRate * dt);
    yaw_ += (targetYaw_ - yaw_) * k;
    pitch_ += (targetPitch_ - pitch_) * k;
    apply();
}

void LookControl::apply() {
    object().setRotation(eulerDegrees({0, yaw_, 0}));
    // Read back after the write, so the later comparison uses the rotation as the object holds it.
    written_ = object().rotation();
    haveWritten_ = true;
    if (camera) camera->setLocalRotation(eulerDegrees({pitch_, 0, 0}));
}

void LookControl::setViewNow(float yaw, float pitch) {
    yaw_ = targetYaw_ = yaw;
    pitch_ = targetPitch_ = std::clamp(pitch, -89.9f, 89.9f);
    apply();
}

void LookControl::lookAtNow(Vec3 point) {
    Vec3 eye = camera ? camera->position() : object().position();
    Vec3 d = point - eye;
    float flatLen = std::sqrt(d.x * d.x + d.z * d.z);
    if (flatLen < 1e-6f && std::abs(d.y) < 1e-6f) return;
    // A point straight above or below has no heading, so the current yaw is kept.
    float yaw = flatLen < 1e-6f ? yaw_ : glm::degrees(std::atan2(d.x, d.z));
    float pitch = -glm::degrees(std::atan2(d.y, flatLen));
    setViewNow(yaw, pitch);
}

void LookControl::setZoom(float fieldOfView) {
    if (fieldOfView < 0) fieldOfView = 0;
    if (fieldOfView == zoomFov_) return;
    Camera* cam = camera ? camera->get<Camera>() : nullptr;
    if (cam) {
        // Recorded only on entering zoom; going from one zoom to another must not save the
        // narrowed angle as the one to restore.
        if (zoomFov_ <= 0) baseFov_ = cam->fieldOfView; // what to go back to
        cam->fieldOfView = fieldOfView > 0 ? fieldOfView : baseFov_;
    }
    zoomFov_ = fieldOfView;
}

void LookPad::drag(Vec2 pixels) {
    if (!activeAndEnabled()) return;
    PlayerBody* body = world().first<PlayerBody>();
    // The fallback applies only when the world has no PlayerBody; a player without a LookControl
    // ignores the drag.
    LookControl* look = body ? body->object().get<LookControl>() : world().first<LookControl>();
    if (look) look->addLookInput(pixels * unitsPerPixel);
}

} // namespace platform
