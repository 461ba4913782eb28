/*
 * Holds short-lived screen signals as levels from 0 to 1: events raise them, afterUpdate lets them
 * decay, and sceneLoaded clears them so that nothing carries into the next scene.
 */
#include "platform/render/screen_feedback.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
float unit(float v) {
    // std::clamp would pass NaN through, and it would then stick in the decaying levels.
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}
} // namespace

ScreenFeedback& ScreenFeedback::of(World& world) {
    if (auto* s = world.service<ScreenFeedback>()) return *s;
    return *world.addService(std::make_unique<ScreenFeedback>());
}

void ScreenFeedback::hurt(float strength) {
    // Takes the stronger value instead of adding: 0.3 during a flash of 0.6 leaves 0.6.
    painFlash = std::max(unit(painFlash), unit(strength));
}

float ScreenFeedback::flash() const {
    return unit(painFlash);
}

float ScreenFeedback::fade() const {
    return unit(fadeAlpha);
}

void ScreenFeedback::hit(bool head) {
    hitMarker = 1;
    hitMarkerHead = head;
}

void ScreenFeedback::hurtFrom(float bearing) {
    // A bearing that is NaN or infinite gives no direction, so any arc already showing is left
    // alone.
    if (!std::isfinite(bearing)) return;
    hurtArc = 1;
    hurtBearing = bearing;
}

void ScreenFeedback::afterUpdate(World& world) {
    // Runs on game time, unlike the two below; a negative decay counts as 0, so the flash cannot
    // grow.
    painFlash = std::max(0.f, unit(painFlash) - std::max(0.f, painDecay) * world.deltaTime());
    // Real time: the marker fades the same while the clock runs double after a resume.
    hitMarker =
        std::max(0.f, unit(hitMarker) - std::max(0.f, hitMarkerDecay) * world.unscaledDeltaTime());
    hurtArc =
        std::max(0.f, unit(hurtArc) - std::max(0.f, hurtArcDecay) * world.unscaledDeltaTime());
}

void ScreenFeedback::sceneLoaded(World&) {
    painFlash = 0;
    fadeAlpha = 0;
    zoom = false;
    crosshair = false;
    aimHidden = false;
    compass = false;
    compassMarks.clear();
    hitMarker = 0;
    hurtArc = 0;
    aiming = false;
    aimOnAnimal = false;
    aimDistance = -1;
}

} // namespace platform
