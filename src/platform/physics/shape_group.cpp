// The shape group: its parts, their distance and ray tests, and the box that stands for it in
// Bullet's broadphase (one box spanning the parts, resized in place as they move).
#include "platform/physics/shape_group.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/distance.h"
#include "platform/physics/query_common.h"

namespace platform {

using namespace physics_detail;

namespace {

using Part = ShapeGroup::Part;

float boxDistance(Vec3 p, Vec3 c, Vec3 half, float round) {
    Vec3 q = glm::abs(p - c) - half + Vec3(round);
    return glm::length(glm::max(q, Vec3(0))) + std::min(std::max({q.x, q.y, q.z}), 0.f) - round;
}

// A sphere round the part: rays that miss it miss the part.
void around(const Part& s, Vec3& center, float& radius) {
    switch (s.kind) {
    case Part::Kind::Capsule:
        center = (s.a + s.b) * 0.5f;
        radius = glm::distance(s.a, s.b) * 0.5f + std::max(s.ra, s.rb);
        return;
    case Part::Kind::Ellipsoid:
        center = s.a;
        radius = std::max({s.half.x, s.half.y, s.half.z});
        return;
    case Part::Kind::Box:
        center = s.a;
        radius = glm::length(s.half);
        return;
    }
}

// How much faster than the distance along a ray the part's measure can fall: a capsule of two
// radii tilts its surface by their difference over its length.
float steepness(const Part& s) {
    if (s.kind == Part::Kind::Capsule) {
        float len = glm::distance(s.a, s.b);
        return 1 + (len > 1e-6f ? std::abs(s.ra - s.rb) / len : 0.f);
    }
    return s.kind == Part::Kind::Ellipsoid ? 1.25f : 1.f;
}

// Where the ray q + d t (d unit, the parts' space) first enters the part, within [t0, t1]:
// exactly for an ellipsoid, by stepping along the measure (never past the surface) otherwise.
bool enterPart(const Part& s, Vec3 q, Vec3 d, float t0, float t1, float& t) {
    if (s.kind == Part::Kind::Ellipsoid) {
        const Quat back = glm::inverse(s.turn);
        Vec3 o = (back * (q - s.a)) / s.half, e = (back * d) / s.half;
        float a = glm::dot(e, e), b = glm::dot(o, e), c = glm::dot(o, o) - 1;
        if (c <= 0 || a < 1e-12f) return false; // starts inside
        float h = b * b - a * c;
        if (h < 0) return false;
        float tt = (-b - std::sqrt(h)) / a;
        if (tt < t0 || tt > t1) return false;
        t = tt;
        return true;
    }
    constexpr float kNear = 1e-3f;
    constexpr int kSteps = 96;
    const float slow = 1 / steepness(s);
    if (partDistance(s, q) <= 0) return false; // starts inside
    float tt = t0;
    for (int i = 0; i < kSteps && tt <= t1; ++i) {
        float dist = partDistance(s, q + d * tt);
        if (dist < kNear) {
            t = tt;
            return true;
        }
        tt += dist * slow;
    }
    return false;
}

Vec3 partNormal(const Part& s, Vec3 p) {
    constexpr float h = 1e-3f;
    Vec3 n(partDistance(s, p + Vec3(h, 0, 0)) - partDistance(s, p - Vec3(h, 0, 0)),
           partDistance(s, p + Vec3(0, h, 0)) - partDistance(s, p - Vec3(0, h, 0)),
           partDistance(s, p + Vec3(0, 0, h)) - partDistance(s, p - Vec3(0, 0, h)));
    float len = glm::length(n);
    return len > 1e-12f ? n / len : -glm::normalize(p);
}

} // namespace

float partDistance(const Part& s, Vec3 p) {
    switch (s.kind) {
    case Part::Kind::Capsule:
        return capsuleDistance(p, s.a, s.b, s.ra, s.rb);
    case Part::Kind::Ellipsoid:
        return ellipsoidDistance(glm::inverse(s.turn) * (p - s.a), Vec3(0), s.half);
    case Part::Kind::Box:
        return boxDistance(glm::inverse(s.turn) * (p - s.a), Vec3(0), s.half,
                           std::min({s.ra, s.half.x, s.half.y, s.half.z}));
    }
    return 1e9f;
}

// ---- the component ---------------------------------------------------------------------------

void ShapeGroup::setAnswersFor(const std::vector<Collider*>& colliders) {
    passRays(false);
    answersFor_.assign(colliders.begin(), colliders.end());
    passRays(on_);
}

const std::vector<Part>& ShapeGroup::parts() const {
    if (stale_ && placer_) placer_(parts_);
    stale_ = false;
    return parts_;
}

void ShapeGroup::setPlacer(std::function<void(std::vector<Part>&)> placer, Vec3 min, Vec3 max) {
    placer_ = std::move(placer);
    stale_ = false;
    // Let go of (a world being taken down may have no physics left to tell): the parts stay
    // as last placed.
    if (!placer_) return;
    stale_ = true;
    fixedBounds_ = true;
    boundsMin_ = min;
    boundsMax_ = max;
    ++placement_;
    if (Physics* p = world().service<Physics>()) p->colliderMoved(*this);
}

void ShapeGroup::setParts(const std::vector<Part>& parts) {
    parts_.assign(parts.begin(), parts.end());
    stale_ = false;
    ++placement_;
    if (Physics* p = world().service<Physics>()) p->colliderMoved(*this);
}

void ShapeGroup::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    passRays(on && enabled());
}

void ShapeGroup::passRays(bool on) {
    for (const Ref<Collider>& c : answersFor_)
        if (Collider* plain = c.get(); plain && (plain->finer_ == this || !plain->finer_))
            plain->finer_ = on ? this : nullptr;
}

std::optional<Vec3> ShapeGroup::aimPoint(const Collider& plain) const {
    // The middle of the part answering for it that lies nearest its own middle.
    const Vec3 near = plain.bounds().center();
    const Pose p = worldPose(object());
    std::optional<Vec3> best;
    float bestDistance = 0;
    for (const Part& s : parts()) {
        if (s.answersFor < 0 || size_t(s.answersFor) >= answersFor_.size() ||
            answersFor_[size_t(s.answersFor)].get() != &plain)
            continue;
        const Vec3 at = p.pos + p.rot * (p.scale * ((s.a + s.b) * 0.5f + center));
        const float d = glm::distance(at, near);
        if (!best || d < bestDistance) best = at, bestDistance = d;
    }
    return best;
}

void ShapeGroup::onEnable() {
    Collider::onEnable();
    passRays(on_);
}

void ShapeGroup::onDisable() {
    passRays(false);
    Collider::onDisable();
}

void ShapeGroup::localBounds(Vec3& min, Vec3& max) const {
    if (fixedBounds_) {
        min = boundsMin_;
        max = boundsMax_;
        return;
    }
    min = Vec3(1e30f);
    max = Vec3(-1e30f);
    for (const Part& s : parts_) {
        // Loose where it saves a square root: these bounds only keep rays away.
        Vec3 lo, hi;
        if (s.kind == Part::Kind::Capsule) {
            const float r = std::max(s.ra, s.rb);
            lo = glm::min(s.a, s.b) - Vec3(r);
            hi = glm::max(s.a, s.b) + Vec3(r);
        } else {
            const float r = s.kind == Part::Kind::Box ? s.half.x + s.half.y + s.half.z
                                                      : std::max({s.half.x, s.half.y, s.half.z});
            lo = s.a - Vec3(r);
            hi = s.a + Vec3(r);
        }
        min = glm::min(min, lo);
        max = glm::max(max, hi);
    }
    if (parts_.empty()) min = max = Vec3(0);
}

Bounds ShapeGroup::bounds() const {
    Vec3 lo, hi;
    localBounds(lo, hi);
    const Pose p = worldPose(object());
    Bounds b{Vec3(1e30f), Vec3(-1e30f)};
    for (int k = 0; k < 8; ++k) {
        Vec3 corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
        Vec3 w = p.pos + p.rot * (p.scale * (corner + center));
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

// ---- in the physics --------------------------------------------------------------------------

namespace physics_detail {

namespace {

// A compound of one box: what Bullet's broadphase sees of a group. The box is scaled and moved
// in place to span the parts (no margin, so its bounds are the parts' own).
struct GroupShape : btCompoundShape {
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    GroupShape() : btCompoundShape(false, 1) {
        box.setMargin(0);
        addChildShape(btTransform::getIdentity(), &box);
    }
};

} // namespace

std::unique_ptr<btCollisionShape> makeGroupShape() {
    return std::make_unique<GroupShape>();
}

void refreshGroup(ColliderSlot& s, const Pose& p) {
    auto& group = static_cast<const ShapeGroup&>(*s.collider);
    auto* shape = static_cast<GroupShape*>(s.shape.get());
    Vec3 lo, hi;
    group.localBounds(lo, hi);
    const Vec3 scale = glm::abs(p.scale);
    const Vec3 size = glm::max((hi - lo) * scale, Vec3(1e-3f));
    shape->box.setLocalScaling(bt(size));
    shape->updateChildTransform(
        0, btTransform(btQuaternion::getIdentity(), bt(p.scale * ((lo + hi) * 0.5f))), true);
    s.groupAt = group.placement();
}

bool rayGroup(const ColliderSlot& s, const CastFilter& filter, Vec3 origin, Vec3 unit, float maxT,
              float& t, Vec3& normal, const ColliderSlot*& answered) {
    auto& group = static_cast<const ShapeGroup&>(*s.collider);
    // Into the parts' space: the slot's pose holds the object's place and turn, the scale is
    // the object's as the last sync found it.
    const btTransform& pose = s.standalone->getWorldTransform();
    const Vec3 scale = glm::max(glm::abs(s.knownPose.scale), Vec3(1e-6f));
    Vec3 q = glmv(pose.invXform(bt(origin))) / scale;
    Vec3 d = glmv(pose.getBasis().transpose() * bt(unit)) / scale;
    const float stretch = glm::length(d); // parts' units per metre along the ray
    if (!(stretch > 1e-12f)) return false;
    d /= stretch;
    const float reach = maxT * stretch;
    const auto& answers = group.answersFor();
    const std::vector<ShapeGroup::Part>& parts = group.parts(); // placed now if they wait
    bool hit = false;
    float best = reach;
    int bestPart = -1;
    for (size_t i = 0; i < parts.size(); ++i) {
        const ShapeGroup::Part& part = parts[i];
        if (part.answersFor < 0 || size_t(part.answersFor) >= answers.size()) continue;
        const Collider* plain = answers[size_t(part.answersFor)].get();
        const ColliderSlot* plainSlot = plain ? Physics::Impl::slotOfCollider(*plain) : nullptr;
        if (!filter.acceptsPlain(plainSlot)) continue;
        Vec3 c(0);
        float r = 0;
        around(part, c, r);
        // The stretch of the ray inside the sphere round the part.
        Vec3 oc = q - c;
        float b = glm::dot(oc, d), h = b * b - (glm::dot(oc, oc) - r * r);
        if (h < 0) continue;
        h = std::sqrt(h);
        float t0 = std::max(0.f, -b - h), t1 = std::min(best, -b + h);
        if (t0 > t1) continue;
        float at;
        if (!enterPart(part, q, d, t0, t1, at) || at >= best) continue;
        best = at;
        bestPart = int(i);
        answered = plainSlot;
        hit = true;
    }
    if (!hit) return false;
    const ShapeGroup::Part& part = parts[size_t(bestPart)];
    Vec3 n = partNormal(part, q + d * best) / scale;
    normal = glm::normalize(glmv(pose.getBasis() * bt(n)));
    t = best / stretch;
    return true;
}

} // namespace physics_detail

} // namespace platform
