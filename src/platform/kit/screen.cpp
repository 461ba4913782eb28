/*
 * Passes the kit's screen effects to the world's ScreenFeedback and reads them back; nothing is
 * stored here. Turning something on goes through ScreenFeedback::of, which adds the service if
 * needed, while clearing the fade, scope or crosshair only looks it up, so a world without the
 * service stays without it.
 */
#include "platform/kit/screen.h"

#include <algorithm>
#include <cmath>

#include "platform/render/screen_feedback.h"

namespace platform::kit_screen {

void install(World& world) {
    ScreenFeedback::of(world);
}

void pain(World& world, float strength) {
    // Zero or less wipes the flash at once.
    if (strength <= 0) {
        ScreenFeedback::of(world).painFlash = 0;
        return;
    }
    ScreenFeedback::of(world).hurt(strength);
}

void hurtFrom(World& world, Vec3 d) {
    if (d.x * d.x + d.z * d.z < 1e-8f) return; // from straight above or below: no side
    // Degrees from +z towards +x, brought into 0 to 360: (1, 0, 0) gives 90, and (-1, 0, 0) gives
    // -90 and so 270.
    float deg = glm::degrees(std::atan2(d.x, d.z));
    ScreenFeedback::of(world).hurtFrom(deg < 0 ? deg + 360 : deg);
}

float painLevel(World& world) {
    return ScreenFeedback::of(world).flash();
}

void fade(World& world, float alpha) {
    // Clearing needs no service; a world being torn down may have none left to add.
    ScreenFeedback* s = world.service<ScreenFeedback>();
    if (!s && alpha <= 0) return;
    (s ? *s : ScreenFeedback::of(world)).fadeAlpha = std::clamp(alpha, 0.f, 1.f);
}

float fadeLevel(World& world) {
    ScreenFeedback* s = world.service<ScreenFeedback>();
    return s ? s->fade() : 0.f;
}

void scope(World& world, bool on) {
    ScreenFeedback* s = world.service<ScreenFeedback>();
    if (!s && !on) return;
    (s ? *s : ScreenFeedback::of(world)).zoom = on;
}

bool scopeShown(World& world) {
    ScreenFeedback* s = world.service<ScreenFeedback>();
    return s && s->zoom;
}

void crosshair(World& world, bool on) {
    ScreenFeedback* s = world.service<ScreenFeedback>();
    if (!s && !on) return;
    (s ? *s : ScreenFeedback::of(world)).crosshair = on;
}

bool crosshairShown(World& world) {
    ScreenFeedback* s = world.service<ScreenFeedback>();
    return s && s->crosshair;
}

} // namespace platform::kit_screen
