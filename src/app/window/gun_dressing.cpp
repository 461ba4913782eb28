#include "app/window/gun_dressing.h"

#include <algorithm>
#include <cmath>

#include "app/window/gun_models.h"
#include "platform/anim/animation.h"
#include "platform/kit/arrow.h"
#include "platform/render/effect.h"
#include "platform/render/render.h"

namespace hunt::window {

namespace {

// How much larger than their own parts the stand's guns are shown.
constexpr float kStandGunScale = 1.8f;

} // namespace

bool GunDressing::hides(const SceneObject& object) const {
    if (guns_.empty()) return false;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (guns_.count(o)) return true;
    return false;
}

float GunDressing::recoil(double since) {
    // A sharp kick back and up, settling over about a fifth of a second.
    if (since < 0 || since > 0.4) return 0;
    float t = float(since);
    return t < 0.03f ? t / 0.03f : std::exp(-(t - 0.03f) * 16);
}

float GunDressing::bowDraw(double since) {
    // Loosed at once, drawn again over half a second after a short pause.
    if (since < 0) return 1;
    return float(std::clamp((since - 0.35) / 0.5, 0.0, 1.0));
}

void GunDressing::watchShots(const World& world, float now) {
    // A new muzzle flash is a shot; a new arrow in flight a bow's release.
    std::unordered_set<const void*> seen;
    for (Effect* e : world.components<Effect>())
        if (e->kind == "muzzleFlash") {
            seen.insert(e);
            if (!shotMarks_.count(e)) lastShot_ = now;
        }
    for (Arrow* a : world.components<Arrow>()) {
        seen.insert(a);
        if (!shotMarks_.count(a) && a->activeAndEnabled()) lastArrow_ = now;
    }
    shotMarks_ = std::move(seen);
}

void GunDressing::dressGun(const SceneObject& gun, const creatures::BodyPlan& plan, float kick,
                           float draw, const Mat4& shown) {
    guns_.insert(&gun);
    PosedBody p;
    p.plan = &plan;
    gunBones(plan, draw, p.bones);
    Mat4 model = gun.worldMatrix() * shown *
                 glm::translate(Mat4(1), Vec3(0, 0.012f, -0.05f) * kick) *
                 glm::rotate(Mat4(1), glm::radians(-9.f) * kick, Vec3(1, 0, 0));
    creatures::placeBody(p, model, 1);
    if (const creatures::BodyPlan* parts = gunParts(plan)) {
        PosedBody q;
        q.plan = parts;
        gunBones(*parts, draw, q.bones);
        creatures::placeBody(q, model, 1);
        posed_.push_back(std::move(q));
    }
    posed_.push_back(std::move(p));
}

void GunDressing::update(const World& world) {
    guns_.clear();
    posed_.clear();
    const float now = float(world.time());
    // The menu's guns on their stand, beneath its animation.
    for (ClipAnimation* anim : world.components<ClipAnimation>()) {
        if (!anim->activeAndEnabled()) continue;
        for (const SceneObject* child : anim->object().children())
            if (child->activeInHierarchy())
                if (const creatures::BodyPlan* gun = gunPlan(child->name()))
                    dressGun(*child, *gun, 0, 1,
                             creatures::showcase(now, 100, 0) *
                                 glm::scale(Mat4(1), Vec3(kStandGunScale)));
    }
    // The guns in the player's hands, beneath the cameras.
    watchShots(world, now);
    for (Camera* camera : world.components<Camera>()) {
        if (!camera->activeAndEnabled()) continue;
        for (SceneObject* holder : camera->object().children())
            for (SceneObject* g : holder->children())
                if (g->activeInHierarchy())
                    if (const creatures::BodyPlan* gun = gunPlan(g->name()))
                        dressGun(*g, *gun, recoil(now - lastShot_), bowDraw(now - lastArrow_),
                                 Mat4(1));
    }
}

} // namespace hunt::window
