// The physics service: runs the fixed step, moves dynamic bodies' objects, and answers the
// world's service moments; rigid-body forces go straight to Bullet.
#include <algorithm>
#include <cmath>

#include "platform/engine/bounds.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_impl.h"

namespace platform {

using namespace physics_detail;

// ---- stepping --------------------------------------------------------------------------------

void Physics::Impl::step(World& w, float dt) {
    world = &w;
    // Poses are brought up to date even when no time passes, as the check on dt comes after this.
    sync(true);
    // The negated comparison also catches NaN, and an infinite dt would leave an accumulator that
    // never drains.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    accumulator += dt;
    int n = 0;
    // The small tolerance lets a sum that rounding left just short of a step still count as one. A
    // frame of 0.05 s from an empty accumulator takes two steps and carries 0.01 over.
    while (accumulator >= kFixedStep - 1e-6 && n < kMaxStepsPerFrame) {
        // The first pass was synced above. Later passes sync again because the previous one moved
        // objects and scanned contacts.
        if (n > 0) sync(false);
        // With zero substeps Bullet advances by exactly the time given and keeps no remainder of
        // its own, so the accumulator here is the only one.
        dyn.stepSimulation(kFixedStep, 0, kFixedStep);
        ++steps;
        ++n;
        accumulator -= kFixedStep;
        // Dynamic bodies move their objects.
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            // Kinematic bodies follow their objects instead, and a sleeping body has not moved.
            if (!b.inWorld || b.kinematic || !b.rb->isActive()) continue;
            SceneObject& o = b.body->object();
            if (o.dying()) continue;
            const btTransform& t = b.rb->getWorldTransform();
            Vec3 pos = glmv(t.getOrigin());
            Quat rot = glm::normalize(glmq(t.getRotation()));
            // Position and rotation are written only when they differ from the last known pose, so
            // a body at rest does not touch its object.
            if (pos != b.knownPos) o.setPosition(pos);
            if (rot != b.knownRot) o.setRotation(rot);
            // The pose is read back rather than copied from Bullet, since passing through the
            // parents' transforms can round it. The stored values then match what the object
            // itself reports.
            Pose now = worldPose(o);
            b.knownPos = now.pos;
            b.knownRot = now.rot;
        }
        scanContacts(w);
    }
    // Whole steps left over after the cap are dropped and only the fraction stays. A frame of 0.25
    // s runs 8 steps (0.16 s), leaves 0.09 and keeps 0.01.
    if (accumulator >= kFixedStep) accumulator = std::fmod(accumulator, double(kFixedStep));
}

// ---- Physics ---------------------------------------------------------------------------------

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Physics::~Physics() = default;

Physics& Physics::of(World& world) {
    if (auto* p = world.service<Physics>()) return *p;
    auto* p = world.addService(std::make_unique<Physics>());
    // The world is set at once so that the service knows it before the first step.
    p->impl_->world = &world;
    return *p;
}

Vec3 Physics::gravity() const {
    return glmv(impl_->dyn.getGravity());
}

void Physics::setGravity(Vec3 g) {
    impl_->dyn.setGravity(bt(g));
    // Bullet's world setter passes the new value only to bodies that are awake, so sleeping ones
    // are given it here and woken. Bodies that ignore gravity and kinematic ones are left out.
    for (auto& b : impl_->bodies)
        if (b->rb && b->body->useGravity && !b->kinematic) {
            b->rb->setGravity(bt(g));
            b->rb->activate(true);
        }
}

void Physics::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= layers::kCount || b < 0 || b >= layers::kCount) {
        reportError("physics: no layer " + std::to_string(a < 0 || a >= layers::kCount ? a : b) +
                    " to set collisions of (layers are 0.." + std::to_string(layers::kCount - 1) +
                    ")");
        return;
    }
    uint32_t* m = impl_->layerMeets;
    uint32_t ba = 1u << unsigned(a), bb = 1u << unsigned(b);
    // Both rows are written to keep the table symmetric. Turning off layers 3 and 5 clears bit 5
    // of row 3 and bit 3 of row 5; for a layer against itself both lines change the same bit.
    m[a] = collide ? (m[a] | bb) : (m[a] & ~bb);
    m[b] = collide ? (m[b] | ba) : (m[b] & ~ba);
    // This must precede the loop, which works out groups and masks from the updated table.
    impl_->assignLayerBits();
    // Objects in place take their new groups; pairs already made are filtered afresh.
    btCollisionObjectArray& objects = impl_->dyn.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
        // An object without a proxy is not in the broadphase and has no filter to update.
        if (!proxy) continue;
        const int layer = Impl::layerOf(objects[i]);
        // Masking with kGroupAll strips the old layer bits before the ones for the current layer
        // are worked out.
        proxy->m_collisionFilterGroup =
            impl_->groupFor(proxy->m_collisionFilterGroup & kGroupAll, layer);
        proxy->m_collisionFilterMask =
            impl_->maskFor(proxy->m_collisionFilterMask & kGroupAll, layer);
        impl_->dyn.refreshBroadphaseProxy(objects[i]);
    }
}

bool Physics::layersCollide(int a, int b) const {
    // Unknown layers count as colliding, and the early return keeps the index and the shift in
    // range.
    if (a < 0 || a >= layers::kCount || b < 0 || b >= layers::kCount) return true;
    return (impl_->layerMeets[a] >> unsigned(b)) & 1u;
}

uint64_t Physics::stepCount() const {
    return impl_->steps;
}

size_t Physics::colliderCount() const {
    return impl_->colliders.size();
}

void Physics::sync() {
    impl_->sync(true);
}

void Physics::physicsStep(World& world, float dt) {
    impl_->step(world, dt);
}

void Physics::sceneWillUnload(World&) {
    impl_->unloading = true;
}

void Physics::sceneLoaded(World&) {
    impl_->unloading = false;
}

void Physics::addCollider(Collider& c) {
    impl_->addCollider(c);
}
void Physics::removeCollider(Collider& c) {
    impl_->removeCollider(c);
}
void Physics::colliderChanged(Collider& c) {
    if (c.slot_) impl_->structureDirty = true;
}
void Physics::colliderMoved(Collider& c) {
    if (c.slot_) impl_->markDirty(*c.slot_);
}
void Physics::addBody(RigidBody& b) {
    impl_->addBody(b);
}
void Physics::removeBody(RigidBody& b) {
    impl_->removeBody(b);
}
void Physics::bodyChanged(RigidBody& b) {
    if (b.slot_) {
        // The flag is set before the slot is marked, so the next sync that picks the slot up finds
        // the rebuild request.
        b.slot_->rebuild = true;
        impl_->markDirty(*b.slot_);
    }
}

// ---- RigidBody forces ------------------------------------------------------------------------

BodySlot* RigidBody::upToDate() {
    if (!slot_) return nullptr;
    // Pending changes are applied before the slot is handed out, so a force lands on the current
    // simulation and not on one about to be rebuilt.
    if (Physics* p = world().service<Physics>()) p->impl_->sync(false);
    return slot_;
}

namespace {
btRigidBody* liveBody(BodySlot* slot) {
    return slot ? slot->rb.get() : nullptr;
}
// A push or speed beyond any the game gives, or applied at a point outside the world, is
// refused with a message rather than flinging the body out of Bullet's reach.
bool pushFits(const RigidBody& r, const char* what, const std::string& why) {
    // An empty reason means that the value fits; any other text goes into the error message.
    if (why.empty()) return true;
    reportError(r.object().path() + ": RigidBody " + what + " refused: " + why);
    return false;
}
bool pushFits(const RigidBody& r, const char* what, Vec3 v, Vec3 point = Vec3(0)) {
    // The point is checked only if the force passed, so one call reports at most one reason.
    // Callers without a point use the origin.
    return pushFits(r, what, bounds::force(v)) && pushFits(r, what, bounds::position(point));
}
} // namespace

void RigidBody::addForce(Vec3 force) {
    if (!pushFits(*this, "force", force)) return;
    // Kinematic bodies and bodies without a simulation ignore the push silently.
    if (auto* rb = liveBody(upToDate()); rb && !kinematic) {
        // Bullet does not move sleeping bodies, so the body is woken before the force is applied.
        rb->activate(true);
        rb->applyCentralForce(bt(force));
    }
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 point) {
    if (!pushFits(*this, "force", force, point)) return;
    if (auto* rb = liveBody(upToDate()); rb && !kinematic) {
        rb->activate(true);
        // Bullet wants an offset from the center of mass, not a world point. For a body at (2, 1,
        // 0), the point (3, 1, 0) becomes (1, 0, 0), and an upward force there also turns the
        // body.
        rb->applyForce(bt(force), bt(point) - rb->getCenterOfMassPosition());
    }
}

void RigidBody::addImpulse(Vec3 impulse) {
    if (!pushFits(*this, "impulse", impulse)) return;
    if (auto* rb = liveBody(upToDate()); rb && !kinematic) {
        rb->activate(true);
        rb->applyCentralImpulse(bt(impulse));
    }
}

void RigidBody::addImpulseAtPosition(Vec3 impulse, Vec3 point) {
    if (!pushFits(*this, "impulse", impulse, point)) return;
    if (auto* rb = liveBody(upToDate()); rb && !kinematic) {
        rb->activate(true);
        rb->applyImpulse(bt(impulse), bt(point) - rb->getCenterOfMassPosition());
    }
}

Vec3 RigidBody::velocity() const {
    // The simulated value wins while there is one; the stored copy answers otherwise.
    if (slot_ && slot_->rb) return glmv(slot_->rb->getLinearVelocity());
    return velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    if (!pushFits(*this, "velocity", bounds::within(v, bounds::kWorld))) return;
    // The value is stored before looking for a simulation, so velocity() returns it even on a
    // disabled body.
    velocity_ = v;
    if (auto* rb = liveBody(upToDate()); rb && !kinematic) {
        rb->setLinearVelocity(bt(v));
        rb->activate(true);
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (slot_ && slot_->rb) return glmv(slot_->rb->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (!pushFits(*this, "angular velocity", bounds::within(w, bounds::kWorld))) return;
    // As with the linear speed, the copy is kept whether or not a simulation exists to take it.
    angularVelocity_ = w;
    if (auto* rb = liveBody(upToDate()); rb && !kinematic) {
        rb->setAngularVelocity(bt(w));
        rb->activate(true);
    }
}

void RigidBody::wakeUp() {
    // Unlike the pushes, this makes no exception for kinematic bodies.
    if (auto* rb = liveBody(upToDate())) rb->activate(true);
}

} // namespace platform
