#include "app/fair_player.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/kit/look_control.h"
#include "platform/kit/player_body.h"
#include "platform/kit/weapon.h"
#include "platform/kit/weapon_holder.h"

namespace hunt {
using namespace ::platform;

namespace {

// Out of view for longer than this, an animal coming back is a new sight to react to.
constexpr double kFlicker = 0.1;
// How long the player keeps turning and walking to where its quarry slipped out of view.
constexpr double kMemory = 2.0;
// The pause a finger takes between two clicks, on top of the gun's own fire rate.
constexpr double kClickGap = 0.05;
// Walking that gains less than this in a second is blocked: step aside and hop.
constexpr float kStuckMetres = 2;
constexpr double kSidestep = 0.8;
// Facing a compass mark this closely, the player sets off towards it.
constexpr float kWalkWithinDegrees = 20;
// Without a compass, the slow turn of a player looking round.
constexpr float kScanDegreesPerSecond = 60;
constexpr float kGravity = 9.81f; // what an arrow falls by, as a bowman learns to allow for

struct Angles {
    float yaw, pitch;
};
// Yaw and pitch as the look control counts them: yaw from +z towards +x, pitch down.
Angles anglesOf(Vec3 d) {
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    return {glm::degrees(std::atan2(d.x, d.z)), -glm::degrees(std::atan2(d.y, flat))};
}
Vec3 directionOf(float yaw, float pitch) {
    float y = glm::radians(yaw), p = glm::radians(pitch);
    return {std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)};
}

Weapon* heldWeapon(World& world) {
    WeaponHolder* holder = world.first<WeaponHolder>();
    return holder ? holder->current() : nullptr;
}

} // namespace

FairPlayer::FairPlayer(World& world, FairOptions options)
    : world_(world), options_(options), rng_(options.seed) {
    drawError();
}

void FairPlayer::drawError() {
    // Spread over both axes so that the miss, all directions together, has the given size.
    std::normal_distribution<float> axis(0.f, options_.aimErrorDegrees / std::sqrt(2.f));
    error_ = options_.aimErrorDegrees > 0 ? Aim{axis(rng_), axis(rng_)} : Aim{};
}

void FairPlayer::letGo() {
    Input& in = Input::of(world_);
    for (const char* key : {"w", "a", "d", "shift", "space", "fire"}) in.setKey(key, false);
    walking_ = false;
}

void FairPlayer::frame() {
    const double now = world_.realTime();
    Input& in = Input::of(world_);
    // A click and a hop last one frame.
    in.setKey("fire", false);
    in.setKey("space", false);
    PlayerBody* body = world_.first<PlayerBody>();
    look_ = body ? body->object().get<LookControl>() : nullptr;
    if (!body || body->dead() || !look_) {
        letGo();
        return;
    }
    const Sight sight = lookAround(world_, kAspect);
    if (!sight.haveView) {
        letGo();
        return;
    }
    for (const Sighting& s : sight.animals) {
        auto [it, fresh] = seen_.try_emplace(s.animal.get(), Seen{now, now});
        if (!fresh && now - it->second.lastFrame > kFlicker) it->second.since = now;
        it->second.lastFrame = now;
    }
    std::erase_if(seen_, [&](const auto& e) { return now - e.second.lastFrame > 1.0; });

    if (const Sighting* target = chooseTarget(sight, now))
        aimAndShoot(sight, *target, heldWeapon(world_), now);
    else
        search(sight, now);
}

const Sighting* FairPlayer::chooseTarget(const Sight& sight, double now) {
    const Sighting* best = nullptr;
    for (const Sighting& s : sight.animals) {
        if (!s.target) continue;
        auto it = seen_.find(s.animal.get());
        if (it == seen_.end() || now - it->second.since < options_.reactionSeconds) continue;
        // Stay on the quarry being aimed at; otherwise the nearest.
        if (s.animal.get() == target_.get()) return &s;
        if (!best || s.distance < best->distance) best = &s;
    }
    if (best && best->animal.get() != target_.get()) {
        target_ = best->animal;
        drawError();
    }
    return best;
}

void FairPlayer::aimAndShoot(const Sight& sight, const Sighting& target, Weapon* gun, double now) {
    Angles at = anglesOf(target.point - sight.eye);
    lastSeen_ = {at.yaw, at.pitch};
    lastSeenAt_ = now;
    // A bow's arrow drops on its way: aim that much higher.
    float holdover = 0;
    if (gun && gun->firesArrows && gun->projectileSpeed > 0) {
        float t = target.distance / gun->projectileSpeed;
        holdover = glm::degrees(std::atan2(0.5f * kGravity * t * t, target.distance));
    }
    steer({at.yaw + error_.yaw, at.pitch - holdover + error_.pitch});

    // Within the gun's reach it stands and shoots; beyond it, it closes in.
    const float reach = gun ? gun->range : 0;
    const bool inReach = target.distance <= reach;
    walk(!inReach, true, now);
    if (!inReach || !gun || now < nextShot_) return;

    // Where the player sees its crosshair: off by its aim error.
    Angles view = anglesOf(sight.forward);
    const float seenYaw = view.yaw - error_.yaw, seenPitch = view.pitch - error_.pitch;
    bool onIt;
    if (gun->firesArrows) {
        // The crosshair held above the animal by the holdover, within the animal's own size.
        float size = glm::degrees(std::atan2(0.35f, target.distance));
        onIt = std::abs(std::remainder(seenYaw - at.yaw, 360.f)) < size &&
               std::abs(seenPitch - (at.pitch - holdover)) < size;
    } else {
        onIt = crosshairOn(world_, sight.eye, directionOf(seenYaw, seenPitch), *target.animal);
    }
    if (!onIt) return;
    Input::of(world_).setKey("fire", true);
    ++shots_;
    nextShot_ = now + std::max(double(gun->fireRate), 0.0) + kClickGap;
    drawError();
}

void FairPlayer::search(const Sight& sight, double now) {
    const Angles view = anglesOf(sight.forward);
    if (now - lastSeenAt_ < kMemory) {
        steer({lastSeen_.yaw, 0});
        walk(true, true, now);
        return;
    }
    // The compass: turn to the mark nearest the view, and go once it lies ahead.
    const CompassMark* best = nullptr;
    for (const CompassMark& m : sight.compass)
        if (!best || std::abs(m.offset) < std::abs(best->offset)) best = &m;
    if (best) {
        steer({view.yaw + best->offset, 0});
        walk(!best->beyond && std::abs(best->offset) < kWalkWithinDegrees, true, now);
        return;
    }
    // No strip (turned off): look round while walking on.
    steer({view.yaw + kScanDegreesPerSecond * float(world_.deltaTime()), 0});
    walk(true, false, now);
}

void FairPlayer::steer(Aim want) {
    const float dt = float(world_.deltaTime());
    if (!look_ || dt <= 0) return;
    float dYaw = std::remainder(want.yaw - look_->targetYaw(), 360.f);
    float dPitch = want.pitch - look_->targetPitch();
    const float step = options_.turnDegreesPerSecond * dt;
    const float len = std::hypot(dYaw, dPitch);
    if (len > step) {
        dYaw *= step / len;
        dPitch *= step / len;
    }
    // In the units of the mouse's axes; the look control turns pitch down for a positive y.
    const float perUnit = std::max(look_->sensitivity, 1e-4f);
    look_->addLookInput({dYaw / perUnit, -dPitch / perUnit});
}

void FairPlayer::walk(bool forward, bool sprint, double now) {
    Input& in = Input::of(world_);
    if (!forward) {
        for (const char* key : {"w", "a", "d", "shift"}) in.setKey(key, false);
        walking_ = false;
        return;
    }
    const Vec3 at = look_->object().position();
    if (!walking_) {
        walking_ = true;
        progressFrom_ = at;
        progressSince_ = now;
    }
    if (now - progressSince_ > 1.0) {
        Vec3 moved = at - progressFrom_;
        if (std::hypot(moved.x, moved.z) < kStuckMetres) {
            sidestepSide_ = -sidestepSide_;
            sidestepUntil_ = now + kSidestep;
            in.setKey("space", true);
        }
        progressFrom_ = at;
        progressSince_ = now;
    }
    const bool aside = now < sidestepUntil_;
    in.setKey("w", true);
    in.setKey("shift", sprint);
    in.setKey("d", aside && sidestepSide_ > 0);
    in.setKey("a", aside && sidestepSide_ < 0);
}

} // namespace hunt
