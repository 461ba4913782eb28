#pragma once
// A group of simple shapes in one collider, for rays only: a creature's body as finely as a shot
// needs it, standing in for the plain colliders the game gives it. While the group is on, rays
// pass through those plain colliders and meet its parts instead, and a part that is met is
// reported as a hit on the collider it answers for (its object, tag, body), so whatever reads a
// hit reads what it read before, only at the finer place. A part answering for a collider that
// is switched off or gone is not met. Contacts, sweeps and overlaps keep the plain colliders
// and never see the group.
//
// Parts sit in the object's own space (scaled with it) and change in place: setting them touches
// nothing in the physics but the group's bounds, so a group may follow an animated skeleton
// every frame, and grow or shrink its parts, without any other collider being looked at again.
// Switching the group on or off only changes which shapes rays meet.
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/lifetime.h"
#include "platform/physics/physics.h"

namespace platform {

class ShapeGroup : public Collider {
public:
    struct Part {
        // A capsule whose radius runs from `ra` at `a` to `rb` at `b`; an ellipsoid at `a` of
        // half sizes `half`; a box at `a` of half sizes `half` with edges rounded by `ra`.
        // Ellipsoids and boxes are turned by `turn`.
        enum class Kind { Capsule, Ellipsoid, Box };
        Kind kind = Kind::Capsule;
        Vec3 a{0}, b{0};
        float ra = 0.1f, rb = 0.1f;
        Vec3 half{0.1f};
        Quat turn{1, 0, 0, 0};
        int answersFor = 0; // index into answersFor()
    };

    // The colliders the parts answer for; rays pass through them while the group is on.
    void setAnswersFor(const std::vector<Collider*>& colliders);
    const std::vector<Ref<Collider>>& answersFor() const { return answersFor_; }
    // Replaces the parts (the storage is kept from call to call).
    void setParts(const std::vector<Part>& parts);
    // Parts placed only when a ray comes near: `placer` fills them in, called at the first
    // ray after partsMoved() (a body posed often and shot at rarely pays for its parts only
    // when shot at). The group's bounds are then the ones given here, fixed in the object's
    // space, which the parts must keep within. A null placer lets go of the one there.
    void setPlacer(std::function<void(std::vector<Part>&)> placer, Vec3 min, Vec3 max);
    void partsMoved() { stale_ = true; }
    // The parts, placed first when they wait for it.
    const std::vector<Part>& parts() const;

    // On: rays meet the parts and pass through the colliders they answer for. Off: the other
    // way round, as if the group were not there.
    void setOn(bool on);
    bool on() const { return on_; }

    // A point a ray meets this group at for `plain` (one of its colliders): the middle of the
    // part answering for it nearest the collider's own middle; none when no part does.
    std::optional<Vec3> aimPoint(const Collider& plain) const;

    // Counted up whenever the parts change (the physics refreshes the group's bounds).
    uint64_t placement() const { return placement_; }
    // The parts' bounds in the object's space (unscaled by it); empty when there are none.
    void localBounds(Vec3& min, Vec3& max) const;

    Bounds bounds() const override;
    physics_detail::ShapeKind shapeKind() const override {
        return physics_detail::ShapeKind::Group;
    }
    void onEnable() override;
    void onDisable() override;

private:
    void passRays(bool on);

    mutable std::vector<Part> parts_;
    std::vector<Ref<Collider>> answersFor_;
    bool on_ = false;
    uint64_t placement_ = 0;
    std::function<void(std::vector<Part>&)> placer_;
    mutable bool stale_ = false;
    bool fixedBounds_ = false;
    Vec3 boundsMin_{0}, boundsMax_{0};
};

// The signed distance of a point (the parts' space) from a part, negative inside: the same
// measure the creatures' meshes are made with, so a part's surface is the drawn one.
float partDistance(const ShapeGroup::Part& part, Vec3 p);

} // namespace platform
