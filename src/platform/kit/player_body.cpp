#include "platform/kit/player_body.h"
#include "platform/kit/tree.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/kit/look_control.h"
#include "platform/kit/screen.h"
#include "platform/kit/screen_fade.h"
#include "platform/physics/physics.h"

namespace platform {

namespace {
constexpr float kSkin = 0.02f; // gap kept to walls so the next sweep does not start inside

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}
Vec3 flatNormalized(Vec3 v) {
    v = flat(v);
    float l = glm::length(v);
    return l > 1e-6f ? v / l : Vec3(0, 0, 0);
}
} // namespace

uint32_t PlayerBody::groundMask() {
    return layers::mask({"Default", "Terrain", "World Collision"});
}

CapsuleCollider* PlayerBody::capsule() const {
    return object().get<CapsuleCollider>();
}

ScreenFade* PlayerBody::deathFade() const {
    return static_cast<ScreenFade*>(fade_.get());
}

void PlayerBody::onStart() {
    if (!camera) {
        for (SceneObject* c : object().children())
            if (c->tag() == "MainCamera") camera.reset(c);
    }
}

void PlayerBody::ApplyDamage(float amount, SceneObject* attacker, bool melee) {
    (void)melee;
    if (!(hitPoints >= 1)) return; // dead already (or never alive): nothing more to deal
    if (!std::isfinite(amount)) {
        reportError(object().path() + ": damage amount is not a number; ignored");
        return;
    }
    lastAttacker.reset(attacker);
    if (!invulnerable) hitPoints -= amount;
    kit_screen::pain(world(), std::clamp(0.35f + amount * 0.05f, 0.f, 1.f));
    if (attacker) kit_screen::hurtFrom(world(), attacker->position() - object().position());
    // Attacks land every frame; the cry would drown everything if it restarted each time.
    if (painSound && world().time() >= painQuietUntil_) {
        playKitSound(object(), painSound);
        painQuietUntil_ = world().time() + 0.6;
    }
    if (hitPoints < 1) die();
}

void PlayerBody::die() {
    if (died_) return;
    died_ = true;
    velocity = {0, 0, 0};
    // Nothing to aim with any more.
    kit_screen::crosshair(world(), false);
    kit_screen::scope(world(), false);
    if (LookControl* look = object().get<LookControl>()) look->setZoom(0);
    playKitSound(object(), deathSound);
    SceneObject* fadeObject = world().createObject("PlayerDeathFade");
    auto* f = fadeObject->add<ScreenFade>();
    f->color = colors::black;
    f->length = deathFadeLength;
    f->destroyTexture = true;
    fade_.reset(f);
    f->startRoutine(f->FadeOut());
}

void PlayerBody::placeAt(Vec3 feet) {
    object().setPosition(feet);
    velocity = {0, 0, 0};
    grounded = true;
}

void PlayerBody::onUpdate() {
    float dt = world().deltaTime();
    if (died_ || dt <= 0) return;
    move(dt);
}

void PlayerBody::move(float dt) {
    Input& in = Input::of(world());
    Physics& phys = Physics::of(world());
    SceneObject& self = object();

    float radius = 0.4f, height = 1.8f;
    if (CapsuleCollider* cap = capsule()) {
        Vec3 s = self.lossyScale();
        radius = cap->radius * std::max(std::abs(s.x), std::abs(s.z));
        height = std::max(cap->height * std::abs(s.y), 2 * radius);
    }
    const float cosLimit = std::cos(glm::radians(slopeLimit));
    const uint32_t mask = groundMask();
    auto isOwn = [&](const RaycastHit& h) { return inTree(h.object(), self); };

    // Wanted horizontal velocity from the move axes, in the body's heading.
    Vec2 stick(in.axis("Horizontal"), in.axis("Vertical"));
    if (glm::length(stick) > 1) stick = glm::normalize(stick);
    Vec3 fwd = flatNormalized(self.forward());
    Vec3 right = flatNormalized(self.right());
    float speed = in.actionHeld(Action::Sprint) ? runSpeed : walkSpeed;
    Vec3 wish = (right * stick.x + fwd * stick.y) * speed;

    bool steep = grounded && groundNormal_.y < cosLimit;
    if (steep) {
        // No climbing what is too steep; slide down it instead.
        Vec3 downhill = flatNormalized(groundNormal_);
        float uphill = -glm::dot(wish, downhill);
        if (uphill > 0) wish += downhill * uphill;
        wish += downhill * (walkSpeed * 0.75f);
    }
    velocity.x = wish.x;
    velocity.z = wish.z;

    if (grounded && !steep && in.actionDown(Action::Jump)) {
        velocity.y = jumpSpeed;
        grounded = false;
        playKitSound(self, jumpSound);
    }
    if (!grounded) velocity.y -= gravity * dt;

    Vec3 start = self.position();
    Vec3 pos = start;

    // Horizontal sweep with sliding along walls: a sphere at knee height (above the step height)
    // and one at the head. Walkable ground in the way is left to the ground step.
    Vec3 d = flat(velocity) * dt;
    std::vector<float> probes{radius + stepHeight};
    if (height - radius > radius + stepHeight + 0.05f) probes.push_back(height - radius);
    for (int iter = 0; iter < 3; ++iter) {
        float len = glm::length(d);
        if (len < 1e-6f) break;
        Vec3 dir = d / len;
        float best = len + kSkin;
        Vec3 wall{0, 0, 0};
        bool blocked = false;
        for (float h : probes) {
            auto hit =
                phys.sphereCast(pos + Vec3(0, h, 0), radius * 0.95f, dir, len + kSkin, mask, false);
            if (!hit || isOwn(*hit) || hit->normal.y >= cosLimit) continue;
            if (hit->distance < best) {
                best = hit->distance;
                wall = hit->normal;
                blocked = true;
            }
        }
        if (!blocked) {
            pos += d;
            break;
        }
        float go = std::max(0.f, best - kSkin);
        pos += dir * go;
        Vec3 rest = d - dir * go;
        Vec3 n = flatNormalized(wall);
        if (glm::length(n) < 0.5f) break;
        d = rest - n * glm::dot(rest, n);
    }

    pos.y += velocity.y * dt;

    // Ground: a ray down from the body's middle; while walking it also reaches a step down so
    // the body keeps to the slope instead of hopping off it.
    bool wasGrounded = grounded;
    float mid = height * 0.5f;
    float reach = mid + (wasGrounded && velocity.y <= 0 ? stepHeight : 0.f);
    bool found = false;
    float groundY = 0;
    Vec3 normal{0, 1, 0};
    for (const RaycastHit& h :
         phys.raycastAll(pos + Vec3(0, mid, 0), Vec3(0, -1, 0), reach, mask, false)) {
        if (isOwn(h)) continue;
        found = true;
        groundY = h.point.y;
        normal = h.normal;
        break;
    }
    // A long frame may have carried the feet through a terrain's surface (the ray then starts
    // beneath it and finds nothing): stand back on it.
    if (!found)
        for (Terrain* t : world().components<Terrain>()) {
            if (!t->activeAndEnabled() || !t->object().get<TerrainCollider>()) continue;
            if (!t->contains(pos.x, pos.z)) continue;
            float h = t->heightAt(pos.x, pos.z);
            if (pos.y < h && (!found || h > groundY)) {
                found = true;
                groundY = h;
                normal = t->normalAt(pos.x, pos.z);
            }
        }
    if (found && velocity.y <= 0 && pos.y <= groundY + (wasGrounded ? stepHeight : 0.f) + 1e-4f) {
        pos.y = groundY;
        velocity.y = 0;
        grounded = true;
        groundNormal_ = normal;
    } else {
        grounded = false;
    }

    self.setPosition(pos);
    if (grounded) stepSounds(glm::length(flat(pos - start)));
}

void PlayerBody::stepSounds(float walked) {
    walkedSinceStep_ += walked;
    if (walkedSinceStep_ < stepDistance) return;
    walkedSinceStep_ = 0;
    playKitSound(object(), stepSound, 0.5f);
}

} // namespace platform
