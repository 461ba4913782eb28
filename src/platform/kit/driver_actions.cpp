/*
 * Carries out script commands on the player: turning the view, firing, and moving to a point or
 * near an object. Each command finds the player through thePlayer and reports the first thing that
 * stops it as text. The two teleports share groundAt for the height to stand at and finish with
 * placeAt, so a failed one leaves the player where it was. kitTeleportNear also tests each spot
 * for standing room and for a free line to the point kitAimPoint picks.
 */
#include "platform/kit/driver_actions.h"
#include "platform/kit/tree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/engine/bounds.h"
#include "platform/kit/kit_layers.h"
#include "platform/kit/look_control.h"
#include "platform/kit/player_body.h"
#include "platform/kit/weapon.h"
#include "platform/kit/weapon_holder.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_group.h"

namespace platform {

namespace {
constexpr float kPi = 3.14159265358979f;

// A tagged object without a PlayerBody does not count; the search then falls back to the first
// body in the world.
PlayerBody* thePlayer(World& world) {
    if (SceneObject* p = world.findWithTag("Player"))
        if (PlayerBody* b = p->get<PlayerBody>()) return b;
    return world.first<PlayerBody>();
}

std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

// The ground surface at (x, z): the highest one at most a little above `nearY`, else the top
// surface there.
std::optional<Vec3> groundAt(World& world, PlayerBody& body, float x, float z, float nearY) {
    Physics& phys = Physics::of(world);
    // The player's own colliders are skipped, or the body would count as its own ground.
    auto firstGround = [&](Vec3 from) -> std::optional<Vec3> {
        for (const RaycastHit& h : phys.raycastAll(from, Vec3(0, -1, 0), Physics::kUnlimited,
                                                   PlayerBody::groundMask(), false))
            if (!inTree(h.object(), body.object())) return h.point;
        return std::nullopt;
    };
    // Starting 3 above nearY keeps a high roof out of it: for nearY 10 the ray starts at 13 and
    // misses a roof at 15. Only when nothing lies below that is the cast repeated from far up.
    if (auto g = firstGround({x, nearY + 3, z})) return g;
    return firstGround({x, Physics::kUnlimited * 0.5f, z});
}

float eyeHeight(const PlayerBody& body) {
    return body.camera ? body.camera->localPosition().y : 1.6f;
}
} // namespace

Vec3 kitAimPoint(const SceneObject& target) {
    Collider* best = nullptr;
    for (Collider* c : target.getAll<Collider>()) {
        if (!c->enabled() || c->isTrigger()) continue;
        // The first usable collider is kept until a box turns up; after that nothing replaces it,
        // so a box wins whatever the order.
        if (!best || (dynamic_cast<BoxCollider*>(c) && !dynamic_cast<BoxCollider*>(best))) best = c;
    }
    // While a finer shape answers for the collider (a creature's drawn body), a point of it.
    if (const ShapeGroup* finer = best ? best->finerShape() : nullptr)
        if (std::optional<Vec3> on = finer->aimPoint(*best)) return *on;
    return best ? best->bounds().center() : target.position();
}

std::string kitAim(World& world, Vec3 point) {
    PlayerBody* body = thePlayer(world);
    if (!body) return "no player in the scene (no PlayerBody)";
    LookControl* look = body->object().get<LookControl>();
    if (!look) return body->object().path() + " has no LookControl";
    look->lookAtNow(point);
    return {};
}

std::string kitFire(World& world) {
    PlayerBody* body = thePlayer(world);
    if (!body) return "no player in the scene (no PlayerBody)";
    WeaponHolder* holder = body->object().getInChildren<WeaponHolder>();
    if (!holder) return body->object().path() + " has no PlayerWeapons";
    Weapon* w = holder->current();
    if (!w) return "the player holds no weapon";
    return w->tryFire(true);
}

std::string kitTeleport(World& world, Vec3 point) {
    if (auto why = bounds::position(point); !why.empty()) return "cannot go there: " + why;
    PlayerBody* body = thePlayer(world);
    if (!body) return "no player in the scene (no PlayerBody)";
    // The point's height only chooses between surfaces above one another; the player ends up on
    // the ground found, not at point.y.
    auto g = groundAt(world, *body, point.x, point.z, point.y);
    if (!g) return "no ground beneath " + fmt(point.x) + " " + fmt(point.z);
    body->placeAt(*g);
    return {};
}

std::string kitTeleportNear(World& world, SceneObject& target, float distance) {
    if (!bounds::size(distance).empty())
        return "the distance must be above 0 and at most " + fmt(bounds::kWorld);
    if (auto why = bounds::position(target.position()); !why.empty())
        return target.path() + " is out of the world: " + why;
    PlayerBody* body = thePlayer(world);
    if (!body) return "no player in the scene (no PlayerBody)";
    Physics& phys = Physics::of(world);
    SceneObject& self = body->object();
    const Vec3 aim = kitAimPoint(target);
    const Vec3 centre = target.position();
    float radius = 0.4f, height = 1.8f;
    if (CapsuleCollider* c = body->capsule()) {
        radius = c->radius;
        height = c->height;
    }
    // The player, projectiles, effects and pick-ups do not count as blocking the view.
    const uint32_t sightMask =
        kDefaultCastMask & ~layers::mask({"Player", "Projectile", "Effects", "Pickup"});
    // The occupied layers are added because a creature can fill a spot without being ground.
    const uint32_t roomMask = PlayerBody::groundMask() | KitLayers::of(world).occupied.bits;

    // Start on the side the player is on, then try further round both ways.
    Vec3 from = self.position() - centre;
    // The angle runs from +z towards +x, matching the sin for x and cos for z below. A player
    // straight above or below the target has no side, so the search starts at +z.
    float base = (std::abs(from.x) + std::abs(from.z) > 1e-4f) ? std::atan2(from.x, from.z) : 0;
    const int kTries = 36;
    for (int k = 0; k < kTries; ++k) {
        int side = (k % 2) ? -1 : 1;
        // Steps of 10 degrees, alternating sides: k = 0 gives base, 1 gives -10, 2 gives +10, 3
        // gives -20, and 35 ends at -180. The whole circle is covered once, nearest directions
        // first.
        float a = base + side * float((k + 1) / 2) * (2 * kPi / kTries);
        float x = centre.x + std::sin(a) * distance;
        float z = centre.z + std::cos(a) * distance;
        auto g = groundAt(world, *body, x, z, centre.y);
        if (!g) continue;
        // Room to stand: nothing solid where the capsule would be above its step height.
        bool blocked = false;
        // Two spheres stand in for the capsule. With radius 0.4, height 1.8 and a step height of
        // 0.3 they sit at 0.7 and 1.4; the lower one, of radius 0.36, reaches down to 0.34, just
        // clear of a step. The max keeps the upper sphere from dropping below the lower one on a
        // short body.
        for (float h :
             {radius + body->stepHeight, std::max(height - radius, radius + body->stepHeight)}) {
            for (Collider* c :
                 phys.overlapSphere(*g + Vec3(0, h, 0), radius * 0.9f, roomMask, false))
                if (!inTree(c->object(), self)) blocked = true;
        }
        if (blocked) continue;
        // A clear line from the eye to the target.
        Vec3 eye = *g + Vec3(0, eyeHeight(*body), 0);
        Vec3 d = aim - eye;
        float len = glm::length(d);
        bool clear = true;
        if (len > 1e-4f) {
            // The first hit outside the player decides. The target itself, or anything within 0.05
            // of the aim point, leaves the view clear; a hit nearer than that rejects the spot. No
            // hit at all is clear too.
            for (const RaycastHit& h : phys.raycastAll(eye, d / len, len, sightMask, false)) {
                if (inTree(h.object(), self)) continue;
                if (inTree(h.object(), target) || h.distance >= len - 0.05f) break;
                clear = false;
                break;
            }
        }
        if (!clear) continue;
        body->placeAt(*g);
        return {};
    }
    return "no spot " + fmt(distance) + " m from " + target.path() +
           " with ground and a clear view of it";
}

} // namespace platform
