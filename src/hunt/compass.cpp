/*
 * Rebuilds the compass strip from nothing on each update: a heading from the current camera, then
 * one mark per live target. Heading and marks use the same bearing helper, so the two can be
 * compared directly. The player's choice is read from the store each time, so a change through
 * setShown shows at the next update.
 */
#include "hunt/compass.h"

#include <cmath>

#include "hunt/threat_cue.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/screen_feedback.h"
#include "platform/store/store_service.h"

namespace hunt::compass {
using namespace ::platform;

namespace {
// Passing x before z makes +z 0 and +x 90 degrees; -x comes out of atan2 as -90 and is shifted to
// 270.
float bearing(Vec3 d) {
    float deg = glm::degrees(std::atan2(d.x, d.z));
    return deg < 0 ? deg + 360 : deg;
}
} // namespace

bool shown(World& world) {
    auto* store = world.service<StoreService>();
    return !store || store->store().getInt(keys::ShowCompass, 1) != 0;
}

void setShown(World& world, bool on) {
    if (auto* store = world.service<StoreService>())
        store->store().setInt(keys::ShowCompass, on ? 1 : 0);
}

void update(World& world, const std::vector<Ref<SceneObject>>& targets, bool on) {
    ScreenFeedback& f = ScreenFeedback::of(world);
    f.compassMarks.clear();
    // Set before the early return and from `on` alone: turning off just the strip leaves the
    // crosshair visible.
    f.aimHidden = !on;
    const Camera* cam = Camera::current(world);
    f.compass = on && cam && shown(world);
    if (!f.compass) return;
    Vec3 eye = cam->object().position();
    f.heading = bearing(cam->object().forward());
    const ThreatCue* threats = ThreatCue::of(world);
    for (const Ref<SceneObject>& t : targets) {
        const SceneObject* o = t.get();
        if (!o || !o->activeInHierarchy()) continue;
        const BoxCollider* body = o->get<BoxCollider>();
        if (body && !body->enabled()) continue; // dead, waiting to be removed
        const Vec3 d = o->position() - eye;
        f.compassMarks.push_back(
            {bearing(d), glm::length(Vec2(d.x, d.z)), threats && threats->alerted(*o)});
    }
}

} // namespace hunt::compass
