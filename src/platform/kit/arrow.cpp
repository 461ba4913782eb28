/*
 * Carries an arrow from release to removal and turns a stuck one back into ammunition. Each frame
 * onUpdate takes the velocity from a dynamic body or works it out itself, casts a ray over the
 * stretch ahead and offers the hits to arrowHit, which either refuses a hit or fixes the arrow
 * there. Once struck is set, onUpdate does nothing more. The Pickup on the same object is switched
 * off in onStart and on again by arrowHit, so that it is the stuck arrow that can be collected.
 */
#include "platform/kit/arrow.h"
#include "platform/kit/tree.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/kit/damageable.h"
#include "platform/kit/hooks.h"
#include "platform/kit/player_body.h"
#include "platform/kit/weapon.h"
#include "platform/kit/weapon_holder.h"

namespace platform {

namespace {
constexpr float kGravity = 9.81f; // flight without a rigid body
} // namespace

RigidBody* Arrow::body() const {
    return object().get<RigidBody>();
}

BoxCollider* Arrow::box() const {
    return object().get<BoxCollider>();
}

void Arrow::onCreate() {
    if (BoxCollider* b = box()) initialSize_ = b->size;
    launchedAt_ = world().time();
    lastPosition_ = object().position();
}

void Arrow::onStart() {
    // The pick-up only works once the arrow has stuck.
    if (Pickup* p = object().get<Pickup>(); p && !struck) p->setEnabled(false);
}

void Arrow::launch(Vec3 v) {
    velocity_ = v;
    launchedAt_ = world().time();
    // Both the clock and the ray's start are reset here, so neither the time nor the distance
    // between creation and release counts as flight.
    lastPosition_ = object().position();
    if (RigidBody* b = body()) b->setVelocity(v);
    float speed = glm::length(v);
    if (speed > 1e-4f) object().setRotation(lookRotation(v / speed));
}

void Arrow::onUpdate() {
    if (struck) return;
    const float dt = world().deltaTime();
    if (dt <= 0) return;
    if (world().time() - launchedAt_ > maxFlightTime) {
        world().destroy(&object());
        return;
    }
    RigidBody* b = body();
    Vec3 pos = object().position();
    if (b && !b->isKinematic()) {
        velocity_ = b->velocity(); // the body flies it
    } else {
        // Without a body, or with a kinematic one, gravity changes the velocity before the move:
        // at dt 0.02 the arrow loses 0.196 of upward speed, then travels at the new speed.
        velocity_.y -= kGravity * dt;
        pos += velocity_ * dt;
        object().setPosition(pos);
    }
    const float speed = glm::length(velocity_);
    if (speed < 1e-4f) return;
    const Vec3 dir = velocity_ / speed;
    object().setRotation(lookRotation(dir)); // nose along the flight, down as it falls
    // From where the last ray ended to the tip's next position, so nothing is flown through.
    const Vec3 from = lastPosition_;
    // Half the length reaches the tip and speed * dt covers the coming frame: at length 0.8, speed
    // 50 and dt 0.02 the ray ends 0.4 + 1 = 1.4 ahead of the arrow's position.
    const Vec3 to = pos + dir * (length * 0.5f + speed * dt);
    lastPosition_ = pos;
    Vec3 seg = to - from;
    float segLen = glm::length(seg);
    if (segLen < 1e-5f) return;
    Physics& phys = Physics::of(world());
    for (const RaycastHit& h : phys.raycastAll(from, seg / segLen, segLen, hitMask.bits, false)) {
        if (inTree(h.object(), object())) continue;
        // A refused hit, such as the shooter's capsule or another arrow, does not end the search;
        // the next collider along the ray gets its turn.
        if (arrowHit(h)) break;
    }
}

bool Arrow::arrowHit(const RaycastHit& hit) {
    if (struck || !hit.collider) return false;
    SceneObject& target = hit.object();
    // With no player set, the world's first PlayerBody counts as the shooter. If player is set but
    // has no PlayerBody, no capsule is exempt.
    PlayerBody* shooter = player ? player->get<PlayerBody>() : world().first<PlayerBody>();
    if (shooter && hit.collider == shooter->capsule()) return false;
    if (target.get<Arrow>()) return false;

    lastHit = hit;
    struckCollider.reset(hit.collider);
    if (RigidBody* b = body()) {
        b->setVelocity({0, 0, 0});
        b->setKinematic(true);
    }
    object().setTag("Usable");
    // The box grows sideways only, from the size recorded in onCreate, which makes the stuck arrow
    // easier to walk into.
    if (BoxCollider* bx = box())
        bx->setSize({initialSize_.x * 2, initialSize_.y * 2, initialSize_.z});
    if (Pickup* p = object().get<Pickup>()) p->setEnabled(true);
    object().setPosition(hit.point);

    // Ride along with what was struck, if it moves on its own.
    RigidBody* carrier = target.get<RigidBody>();
    // Only the struck object and its direct parent are asked for a body; one further up does not
    // carry the arrow.
    if (!carrier && target.parent()) carrier = target.parent()->get<RigidBody>();
    if (carrier) {
        carrier->addImpulse(object().forward() * force);
        SceneObject* holder = world().createObject("ArrowHolder");
        holder->setPosition(hit.point);
        holder->setRotation(target.rotation());
        holder->setParent(&target, true);
        object().setParent(holder, true);
        // The holder outlasts the arrow by a second: with waitTime 10 the arrow goes at 10 and the
        // holder at 11.
        world().destroy(holder, waitTime + 1);
    }

    // The hook sees the arrow already placed and parented, with lastHit filled in, but struck is
    // still false and hitTime not yet set.
    if (const auto& hook = KitHooks::of(world()).arrowHit) hook(*this, hit);
    Damageable::damageStruck(target, damage + addedDamage);
    if (impactEffect) world().spawn(*impactEffect, hit.point, lookRotation(hit.normal));
    hitTime = world().time();
    struck = true;
    world().destroy(&object(), waitTime);
    return true;
}

void Pickup::onContactBegin(const Contact& c) {
    if (!activeAndEnabled() || !c.otherObject) return;
    PlayerBody* body = c.otherObject->getInParents<PlayerBody>();
    if (!body || body->dead()) return;
    if (kind == "arrow") {
        WeaponHolder* h = body->object().getInChildren<WeaponHolder>();
        Weapon* archer = nullptr;
        if (h)
            for (auto& w : h->weaponOrder)
                if (Weapon* x = w ? w->get<Weapon>() : nullptr;
                    x && x->firesArrows && x->haveWeapon) {
                    archer = x;
                    break;
                }
        if (!archer) return; // nobody to give the arrow to: it stays
        // Negative ammo is left as it is, yet the arrow is still collected.
        if (archer->ammo >= 0) archer->ammo += amount;
    } else {
        reportError(object().path() + ": unknown pick-up kind '" + kind + "'");
        return;
    }
    // Disabling first makes a further contact return at the top, so one arrow cannot be counted
    // twice.
    setEnabled(false);
    world().destroy(&object());
}

} // namespace platform
