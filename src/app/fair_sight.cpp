#include "app/fair_sight.h"

#include <cmath>

#include "animals/attacking_ai.h"
#include "animals/attacking_beast_ai.h"
#include "animals/other_animal_ai.h"
#include "animals/survival_ai.h"
#include "platform/engine/layers.h"
#include "platform/kit/player_body.h"
#include "platform/kit/tree.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/screen_feedback.h"

namespace hunt {
using namespace ::platform;

namespace {

// What hides an animal from the eye: every solid layer but the player's own and the passing
// effects, arrows and pick-ups.
uint32_t sightMask() {
    return kDefaultCastMask & ~layers::mask({"Player", "Projectile", "Effects", "Pickup"});
}

const SceneObject* playerObject(World& world) {
    PlayerBody* body = world.first<PlayerBody>();
    return body ? &body->object() : nullptr;
}

// The first thing the ray from the eye meets, the player's own colliders aside, is the animal;
// or nothing lies before `length`.
bool clearTo(World& world, Vec3 eye, Vec3 dir, float length, const SceneObject& animal) {
    const SceneObject* self = playerObject(world);
    for (const RaycastHit& h :
         Physics::of(world).raycastAll(eye, dir, length, sightMask(), false)) {
        if (self && inTree(h.object(), *self)) continue;
        return inTree(h.object(), animal);
    }
    return length < Physics::kUnlimited;
}

void collidersIn(SceneObject& o, std::vector<Collider*>& out) {
    for (Collider* c : o.getAll<Collider>())
        if (c->enabled() && !c->isTrigger()) out.push_back(c);
    for (SceneObject* child : o.children())
        if (child->activeInHierarchy()) collidersIn(*child, out);
}

// A few points of the body a person would recognise the animal by: the middle of each of its
// colliders (body, head), and the two ends of the body along its length. The middle first.
std::vector<Vec3> bodyPoints(SceneObject& animal) {
    std::vector<Collider*> colliders;
    collidersIn(animal, colliders);
    std::vector<Vec3> points;
    for (Collider* c : colliders) {
        points.push_back(c->worldCenter());
        auto* box = dynamic_cast<BoxCollider*>(c);
        if (box && &c->object() == &animal) {
            Vec3 along = c->object().forward() * (0.35f * box->size.z * c->object().lossyScale().z);
            points.push_back(c->worldCenter() + along);
            points.push_back(c->worldCenter() - along);
        }
    }
    return points;
}

bool insideFrame(const Camera& cam, float aspect, Vec3 point) {
    glm::vec4 v = cam.viewMatrix() * glm::vec4(point, 1);
    float ahead = -v.z; // the view looks down -z
    if (ahead <= cam.nearClip || ahead >= cam.farClip) return false;
    float halfHeight = ahead * std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    return std::abs(v.y) <= halfHeight && std::abs(v.x) <= halfHeight * aspect;
}

template <class T>
void seeAll(World& world, const Camera& cam, float aspect, float range, bool target, Sight& sight) {
    for (T* behaviour : world.components<T>()) {
        SceneObject& animal = behaviour->object();
        // A dead animal drops and its behaviour stops: the eye sees it is no longer a quarry.
        if (animal.dying() || !behaviour->activeAndEnabled()) continue;
        for (Vec3 p : bodyPoints(animal)) {
            if (!insideFrame(cam, aspect, p)) continue;
            Vec3 d = p - sight.eye;
            float len = glm::length(d);
            if (len < 1e-3f || len > range) continue;
            if (!clearTo(world, sight.eye, d / len, len, animal)) continue;
            sight.animals.push_back({Ref<SceneObject>(&animal), target, p, len});
            break;
        }
    }
}

} // namespace

Sight lookAround(World& world, float aspect) {
    Sight sight;
    const Camera* cam = Camera::current(world);
    if (!cam) return sight;
    sight.haveView = true;
    sight.eye = cam->object().position();
    sight.forward = glm::normalize(cam->object().forward());
    sight.visibleRange = std::min(fogVisibleRange(atmosphere(world)), cam->farClip);
    seeAll<AttackingAI>(world, *cam, aspect, sight.visibleRange, true, sight);
    seeAll<AttackingBeastAI>(world, *cam, aspect, sight.visibleRange, true, sight);
    seeAll<SurvivalAI>(world, *cam, aspect, sight.visibleRange, true, sight);
    seeAll<OtherAnimalAI>(world, *cam, aspect, sight.visibleRange, false, sight);

    // The strip as the window draws it: bearings against the view's heading.
    const ScreenFeedback& f = ScreenFeedback::of(world);
    sight.compassShown = f.compass;
    if (f.compass)
        for (const ScreenFeedback::CompassMark& mark : f.compassMarks) {
            float d = std::remainder(mark.bearing - f.heading, 360.f);
            bool beyond = std::abs(d) > 90;
            sight.compass.push_back({beyond ? std::copysign(90.f, d) : d, beyond});
        }
    return sight;
}

bool crosshairOn(World& world, Vec3 eye, Vec3 dir, const SceneObject& animal) {
    return clearTo(world, eye, glm::normalize(dir), Physics::kUnlimited, animal) && !animal.dying();
}

} // namespace hunt
