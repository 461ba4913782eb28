// Keeps Bullet in step with the scene: colliders and bodies placed, their shapes built and
// rebuilt, and their poses followed as objects move.
#include <algorithm>
#include <cmath>

#include "platform/engine/bounds.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_impl.h"

namespace platform {

using namespace physics_detail;

namespace physics_detail {

// Bullet's broadphase breaks on poses far beyond the world (a double free at 1e38).
constexpr float kReach = 10 * bounds::kWorld;
// The flag belongs to the caller, one for each body or free collider, so an object far out is
// named once and not at each attempt to place it.
bool outOfReach(Vec3 pos, const SceneObject& o, bool& reported) {
    // Asked for every slot that moved: the usual answer without building a message (a NaN
    // fails each comparison and goes on to be named).
    if (std::abs(pos.x) <= kReach && std::abs(pos.y) <= kReach && std::abs(pos.z) <= kReach)
        return false;
    std::string why = bounds::within(pos, kReach);
    if (why.empty()) return false;
    if (!reported)
        reportError("physics: " + o.path() + " is out of reach (" + why +
                    "); it takes no part in physics until it comes back");
    reported = true;
    return true;
}

} // namespace physics_detail

namespace {

// Collision margin of our convex shapes: small, so boxes keep sharp enough corners.
constexpr float kMargin = 0.01f;
// The least half extent or radius a shape is built with, so that a flat box or a zero radius still
// gives Bullet a shape with some volume.
constexpr float kMinDim = 1e-3f;

float maxAbs(Vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// Gives the address that stands for an object's owner, used only for comparing. A body and the
// triggers riding on it both yield the body's slot; a free collider yields its scene object, so
// two colliders on one object match.
const void* ownerKey(const btCollisionObject* o) {
    if (o->getUserIndex() == kOwnerBody) return o->getUserPointer();
    auto* s = static_cast<const ColliderSlot*>(o->getUserPointer());
    if (!s) return o;
    if (s->ownerBody) return s->ownerBody;
    return &s->collider->object();
}

} // namespace

// ---- Impl ------------------------------------------------------------------------------------

bool Physics::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                    btBroadphaseProxy* b) const {
    // The kinds must meet each other, and neither may shun the other's layer.
    const int ga = a->m_collisionFilterGroup, ma = a->m_collisionFilterMask;
    const int gb = b->m_collisionFilterGroup, mb = b->m_collisionFilterMask;
    // For the kinds the test is the usual one: each side's group must be in the other's mask.
    if (!(ga & mb & kGroupAll) || !(gb & ma & kGroupAll)) return false;
    // Above the kinds a mask bit means the opposite. If layer 8 shuns layer 9, the mask of an
    // object on 8 holds the bit of 9, and meeting that bit in the other's group refuses the pair.
    if ((ga & mb & ~kGroupAll) || (gb & ma & ~kGroupAll)) return false;
    // Parts of one body, or colliders of one object, never touch each other.
    return ownerKey(static_cast<btCollisionObject*>(a->m_clientObject)) !=
           ownerKey(static_cast<btCollisionObject*>(b->m_clientObject));
}

// place() and rebuildBody() store the layer in this index when they add an object.
int Physics::Impl::layerOf(const btCollisionObject* o) {
    return o->getUserIndex2();
}

// Layer bits share an int with the kinds, so they are scarce: a layer that meets all others gets
// none. The last bit handed out is 30, which leaves the sign bit alone.
void Physics::Impl::assignLayerBits() {
    int next = kGroupFirstLayerBit;
    for (int l = 0; l < 32; ++l) {
        layerBit[l] = 0;
        if (layerMeets[l] != ~0u && next < 31) layerBit[l] = 1 << next++;
    }
    // A second pass, because the bits of all layers must be settled before they can be gathered
    // into masks.
    for (int l = 0; l < 32; ++l) {
        layerShuns[l] = 0;
        for (int m = 0; m < 32; ++m)
            if (!(layerMeets[l] & (1u << unsigned(m)))) layerShuns[l] |= layerBit[m];
    }
}

// A layer outside 0 to 31 has no bit, and the object goes by its kind alone.
int Physics::Impl::groupFor(int kindGroup, int layer) const {
    return layer >= 0 && layer < 32 ? kindGroup | layerBit[layer] : kindGroup;
}

// A kind mask of 0 stays 0: it marks an object that meets nothing, such as a shape group or a body
// without colliders.
int Physics::Impl::maskFor(int kindMask, int layer) const {
    // Above the kinds, a mask holds the bits of the layers it shuns.
    return layer >= 0 && layer < 32 && kindMask != 0 ? kindMask | layerShuns[layer] : kindMask;
}

Physics::Impl::Impl() {
    // At first every layer meets every other.
    for (uint32_t& m : layerMeets) m = ~0u;
    dyn.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders sleep; their bounds are refreshed here when they move.
    dyn.setForceUpdateAllAabbs(false);
    // A moving proxy's box in the broadphase tree reaches ahead along its motion by half its
    // size, so a walking creature's box is re-inserted (and the trees searched for its pairs) every
    // few dozen frames instead of every frame or two; pairs and casts still see every pose.
    broadphase.setVelocityPrediction(1);
    // Bullet's own test would take a shunned layer's bit in a mask as leave to collide, so the
    // filter has to replace it.
    dyn.getPairCache()->setOverlapFilterCallback(&filter);
}

// The Bullet world holds plain pointers, so objects are taken out before they are freed. The
// components may live on, and clearing slot_ tells them they are no longer in physics.
Physics::Impl::~Impl() {
    for (auto& b : bodies) {
        if (b->inWorld) dyn.removeRigidBody(b->rb.get());
        b->inWorld = false;
        if (b->body) b->body->slot_ = nullptr;
    }
    for (auto& s : colliders) {
        if (s.standalone) dyn.removeCollisionObject(s.standalone.get());
        s.standalone.reset();
        if (s.collider) s.collider->slot_ = nullptr;
    }
    // Bodies go first, as their compounds point at shapes the collider slots own.
    bodies.clear();
    colliders.clear();
}

Physics::Impl::BodySlot* Physics::Impl::bodySlotOf(RigidBody* rb) const {
    return rb ? rb->slot_ : nullptr;
}

// Slots live by value in a vector, so a move changes their address. This repoints whatever refers
// to one: the component, the Bullet object, the body's children, the terrain list, the watches and
// the dirty list. A new place that keeps a slot pointer has to be added here.
void Physics::Impl::relocate(const ColliderSlot* from, ColliderSlot& to) {
    auto repoint = [&](std::vector<ColliderSlot*>& list) {
        // The old address is only compared with, never read through: the slot behind it has been
        // moved from.
        std::replace(list.begin(), list.end(), const_cast<ColliderSlot*>(from), &to);
    };
    if (to.collider) to.collider->slot_ = &to;
    if (to.standalone) to.standalone->setUserPointer(&to);
    if (to.body) repoint(to.body->children);
    if (to.key.kind == ShapeKind::Terrain) repoint(terrains);
    // A tag is an index plus one, with 0 for none. The object is compared too, so a watch entry
    // that now serves another object is left alone.
    if (const Watching& at = to.watching; at.tag && watches[at.tag - 1].object == at.object)
        repoint(watches[at.tag - 1].colliders);
    if (to.dirtyAt) dirtyColliders[to.dirtyAt - 1] = &to;
}

void Physics::Impl::addCollider(Collider& c) {
    if (c.slot_) return;
    if (!world) world = &c.world();
    // Grown by hand, since a vector growing by itself would move the slots without repointing
    // anything. The old buffer stays until every slot is relocated, and swap() leaves the new
    // addresses as they are.
    if (colliders.size() == colliders.capacity()) {
        std::vector<ColliderSlot> grown;
        grown.reserve(std::max<size_t>(64, colliders.size() * 2));
        for (ColliderSlot& s : colliders) grown.push_back(std::move(s));
        for (size_t i = 0; i < grown.size(); ++i) relocate(&colliders[i], grown[i]);
        colliders.swap(grown);
    }
    ColliderSlot& s = colliders.emplace_back();
    s.collider = &c;
    // Ids count up and are shared with bodies, so unlike an address or index one still names the
    // same slot after others have moved.
    s.id = nextId++;
    s.index = colliders.size() - 1;
    c.slot_ = &s;
    structureDirty = true;
}

void Physics::Impl::removeCollider(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    // Done while the slot is whole: unplacing may rebuild the body it was part of, which reads the
    // slots of the remaining parts.
    unplace(*s);
    forget(*s);
    c.slot_ = nullptr;
    // Copied out first, because the slot is about to be overwritten by the last one.
    uint64_t id = s->id;
    size_t i = s->index;
    // The last slot fills the gap, which keeps the vector dense, and its index and the pointers to
    // it are then corrected. Removing the last slot itself needs none of this.
    if (i + 1 != colliders.size()) {
        ColliderSlot& last = colliders.back();
        colliders[i] = std::move(last);
        colliders[i].index = i;
        relocate(&last, colliders[i]);
    }
    colliders.pop_back();
    endContactsOf(id);
}

void Physics::Impl::addBody(RigidBody& b) {
    if (b.slot_) return;
    if (!world) world = &b.world();
    // Body slots are allocated one by one, so their addresses hold when the list changes and they
    // need no relocate().
    auto s = std::make_unique<BodySlot>();
    s->body = &b;
    s->id = nextId++;
    s->index = bodies.size();
    b.slot_ = s.get();
    bodies.push_back(std::move(s));
    structureDirty = true;
}

void Physics::Impl::removeBody(RigidBody& b) {
    BodySlot* s = b.slot_;
    if (!s) return;
    // The velocities go back to the component, from where rebuildBody() gives them to a new Bullet
    // body, so disabling and enabling does not lose the motion.
    if (s->rb) {
        b.velocity_ = glmv(s->rb->getLinearVelocity());
        b.angularVelocity_ = glmv(s->rb->getAngularVelocity());
    }
    detachBody(*s);
    forget(*s);
    b.slot_ = nullptr;
    size_t i = s->index;
    if (i + 1 != bodies.size()) {
        // Assigning over the entry frees the removed slot and its Bullet body, which detachBody()
        // has taken out of the world by then.
        bodies[i] = std::move(bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
    structureDirty = true;
}

// Lets go of everything that refers to the body's slot. Former parts keep their shapes but are
// left unplaced, so place() treats them as new.
void Physics::Impl::detachBody(BodySlot& b) {
    if (b.inWorld) dyn.removeRigidBody(b.rb.get());
    b.inWorld = false;
    for (ColliderSlot* c : b.children) c->body = nullptr;
    b.children.clear();
    // Triggers riding on it are re-placed as well (their owner changes).
    for (auto& c : colliders)
        if (c.ownerBody == &b) {
            // These stand in the world as objects of their own and are not among the children, so
            // they are found by owner.
            if (c.standalone) dyn.removeCollisionObject(c.standalone.get());
            c.standalone.reset();
            c.ownerBody = nullptr;
            terrains.erase(std::remove(terrains.begin(), terrains.end(), &c), terrains.end());
        }
    structureDirty = true;
}

btTransform Physics::Impl::shapePose(const ColliderSlot& s, const Pose& p) const {
    if (s.key.kind == ShapeKind::Terrain) {
        // Bullet centres a height field on its bounds; our origin is the grid's corner.
        const TerrainCull& c = *s.cull;
        // A grid of 64 cells, each 2 wide, has its centre 64 along x from the corner, and the
        // height moves by the middle of its range. The object's rotation and scale play no part.
        // The cull data must exist, so ensureShape() has to run first.
        return toBt(p.pos + Vec3(c.cellX * c.cells * 0.5f, c.mid, c.cellZ * c.cells * 0.5f),
                    Quat(1, 0, 0, 0));
    }
    const Collider& c = *s.collider;
    // The collider's centre is given in the object's own space, so it is scaled, then turned, then
    // moved.
    return toBt(p.pos + p.rot * (p.scale * c.center), p.rot);
}

// Builds or rebuilds the shape when its parameters changed; false when it cannot have one.
namespace physics_detail {
// Gathers what the shape is built from, so that equal keys mean the old shape still fits.
// Dimensions are made positive because a mirrored object has negative scale.
ShapeKey shapeKeyOf(const Collider& c, const Pose& p, Terrain*& terrain) {
    ShapeKey k;
    k.kind = c.shapeKind();
    terrain = nullptr;
    switch (k.kind) {
    case ShapeKind::Box:
        k.dims = glm::abs(static_cast<const BoxCollider&>(c).size * p.scale) * 0.5f;
        break;
    case ShapeKind::Sphere:
        k.dims.x = std::abs(static_cast<const SphereCollider&>(c).radius) * maxAbs(p.scale);
        break;
    case ShapeKind::Capsule: {
        auto& cap = static_cast<const CapsuleCollider&>(c);
        k.dims.x = std::abs(cap.radius) * std::max(std::abs(p.scale.x), std::abs(p.scale.z));
        // The full height, caps included; ensureShape() takes the caps off for Bullet.
        k.dims.y = std::abs(cap.height * p.scale.y);
        break;
    }
    case ShapeKind::Terrain:
        terrain = static_cast<const TerrainCollider&>(c).terrain();
        // The caller tells a missing terrain by the null it gets back, and reports it.
        if (!terrain) return k;
        k.terrain = terrain;
        // With the revision in the key, edited heights lead to a new shape even though it is the
        // same terrain.
        k.terrainRevision = terrain->revision();
        break;
    case ShapeKind::Group: // its one box is resized in place (refreshGroup)
        break;
    }
    // A NaN would never equal itself, so the key would differ at each call and the shape be
    // rebuilt over and over.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(k.dims[i])) k.dims[i] = kMinDim;
    return k;
}
} // namespace physics_detail

bool Physics::Impl::ensureShape(ColliderSlot& s, const Pose& p) {
    Collider& c = *s.collider;
    Terrain* terrain = nullptr;
    ShapeKey k = shapeKeyOf(c, p, terrain);
    if (k.kind == ShapeKind::Terrain && !terrain) {
        if (!s.reportedNoTerrain)
            reportError("TerrainCollider on " + c.object().path() +
                        " has no Terrain on its object; it collides with nothing");
        s.reportedNoTerrain = true;
        return false;
    }
    // The usual way out: moving an object without changing its size does not touch its shape.
    if (s.shape && s.hasKey && k == s.key) return true;

    std::unique_ptr<btCollisionShape> shape;
    switch (k.kind) {
    case ShapeKind::Box: {
        Vec3 h = glm::max(k.dims, Vec3(kMinDim));
        auto box = std::make_unique<btBoxShape>(bt(h));
        // The margin may not take up a thin box: with a least half extent of 0.004 it drops from
        // 0.01 to 0.002.
        box->setMargin(std::min(kMargin, std::min({h.x, h.y, h.z}) * 0.5f));
        shape = std::move(box);
        break;
    }
    case ShapeKind::Sphere:
        shape = std::make_unique<btSphereShape>(std::max(k.dims.x, kMinDim));
        break;
    case ShapeKind::Capsule: {
        float r = std::max(k.dims.x, kMinDim);
        // Bullet counts only the straight part between the caps: height 2 with radius 0.5 gives 1.
        // A capsule shorter than its two caps gets 0 and becomes a sphere.
        shape = std::make_unique<btCapsuleShape>(r, std::max(0.f, k.dims.y - 2 * r));
        break;
    }
    case ShapeKind::Terrain: {
        // Bullet's height field reads the samples in place without copying them, so the slot holds
        // on to the shared grid for as long as the shape is used.
        s.heights = terrain->sharedGrid();
        int n = terrain->samplesPerSide();
        // Flat ground would have no height range at all, so it gets at least 0.01.
        float lo = terrain->minHeight(), hi = std::max(terrain->maxHeight(), lo + 0.01f);
        auto hf =
            std::make_unique<btHeightfieldTerrainShape>(n, n, s.heights->data(), lo, hi, 1, false);
        hf->setLocalScaling(btVector3(terrain->cellSizeX(), 1, terrain->cellSizeZ()));
        // No chunk accelerator: casts hand Bullet only short stretches (terrain_cast.cpp).
        shape = std::move(hf);
        s.cull = std::make_unique<TerrainCull>();
        // The middle height passed here is what shapePose() adds back when it places the field.
        s.cull->build(*s.heights, n, terrain->cellSizeX(), terrain->cellSizeZ(), (lo + hi) * 0.5f);
        break;
    }
    case ShapeKind::Group:
        shape = makeGroupShape();
        break;
    }
    // The placement holding the old shape must let go of it first.
    bool wasPlaced = s.standalone || s.body;
    // This leaves the slot without a body or object of its own, so place() finds it unplaced and
    // puts it back with the new shape.
    if (wasPlaced) unplace(s);
    s.shape = std::move(shape);
    s.key = k;
    s.hasKey = true;
    return true;
}

// Brings one collider to where it belongs: as a part of its body's compound, or as an object of
// its own for triggers, shape groups and colliders without a body. It can be called again at any
// time and changes nothing when the placement is right.
void Physics::Impl::place(ColliderSlot& s) {
    s.hasKnown = false;
    Collider& c = *s.collider;
    bool trig = c.trigger;
    BodySlot* owner = bodySlotOf(c.attachedBody());
    // A shape group answers rays only: it stands on its own, whatever body it rides on.
    const bool rayOnly = c.shapeKind() == ShapeKind::Group;
    BodySlot* wantBody = trig || rayOnly ? nullptr : owner;
    Pose p = worldPose(c.object());
    // A body's parts are told about with the body, once.
    if (outOfReach(p.pos, c.object(), owner ? owner->reportedFar : s.reportedFar) ||
        !ensureShape(s, p)) {
        unplace(s);
        return;
    }
    watch(s.watching, c.object(), &s, nullptr);
    // A free collider also has to match in trigger state and owner, since its flags, its groups
    // and the ownerKey() test depend on them.
    bool right = wantBody ? s.body == wantBody
                          : (s.standalone && s.placedTrigger == trig && s.ownerBody == owner);
    if (right) return;
    unplace(s);
    if (wantBody) {
        s.body = wantBody;
        wantBody->children.push_back(&s);
        // Only marked, so a body given several colliders is rebuilt once. The part is not in the
        // compound until then.
        wantBody->rebuild = true;
    } else {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(s.shape.get());
        o->setUserPointer(&s);
        o->setUserIndex(kOwnerCollider);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trig) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        s.pose = shapePose(s, p);
        o->setWorldTransform(s.pose);
        o->setInterpolationWorldTransform(s.pose);
        // Bullet skips a pair when both sides are inactive. A trigger that never sleeps therefore
        // still notices a body that has come to rest inside it.
        o->forceActivationState(trig ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        s.placedTrigger = trig;
        s.ownerBody = owner;
        s.standalone = std::move(o);
        if (s.key.kind == ShapeKind::Terrain) terrains.push_back(&s);
        // Terrain meets only dynamic bodies; other static colliders also meet kinematic bodies and
        // triggers. A trigger's mask names all kinds, but a pair needs both sides to agree, so it
        // does not meet terrain.
        int group = trig ? kGroupTrigger
                         : (s.key.kind == ShapeKind::Terrain ? kGroupTerrain : kGroupStatic);
        int mask = trig ? kGroupAll
                        : (group == kGroupTerrain ? kGroupBody
                                                  : (kGroupBody | kGroupKinematic | kGroupTrigger));
        if (rayOnly) mask = 0; // meets nothing
        const int layer = c.object().layer();
        // Set, like the user pointer and owner index, before the object is added, because the
        // broadphase filter can be asked about its pairs from then on.
        s.standalone->setUserIndex2(layer);
        dyn.addCollisionObject(s.standalone.get(), groupFor(group, layer), maskFor(mask, layer));
        ++placedSinceOptimize;
    }
}

void Physics::Impl::unplace(ColliderSlot& s) {
    s.hasKnown = false;
    if (s.standalone) {
        dyn.removeCollisionObject(s.standalone.get());
        s.standalone.reset();
        terrains.erase(std::remove(terrains.begin(), terrains.end(), &s), terrains.end());
    }
    if (BodySlot* b = s.body) {
        // The slot leaves the list of children before the rebuild, which would otherwise put its
        // shape straight back into the compound.
        s.body = nullptr;
        auto& ch = b->children;
        ch.erase(std::remove(ch.begin(), ch.end(), &s), ch.end());
        // The compound refers to this slot's shape: rebuild it now, not later.
        rebuildBody(*b);
    }
    s.ownerBody = nullptr;
    s.placedTrigger = false;
}

// Compares the component with the values noted at the end of the last rebuild, so scripts can set
// its fields freely. The body is only marked here.
void Physics::Impl::refreshBodyParams(BodySlot& b) {
    const RigidBody& r = *b.body;
    if (r.mass != b.mass || r.kinematic != b.kinematic || r.useGravity != b.useGravity ||
        r.freezeRotation != b.freezeRotation || r.drag != b.drag || r.angularDrag != b.angularDrag)
        b.rebuild = true;
}

// Builds the compound from the current children and applies the component's settings. Each child
// needs its shape by now, and the poses are read from the scene as they are at this moment.
void Physics::Impl::rebuildBody(BodySlot& b) {
    RigidBody& body = *b.body;
    // Taken out first, because Bullet fixes an object's group and mask when it is added.
    if (b.inWorld) dyn.removeRigidBody(b.rb.get());
    b.inWorld = false;
    watch(b.watching, body.object(), nullptr, &b);
    Pose bp = worldPose(body.object());
    if (outOfReach(bp.pos, body.object(), b.reportedFar)) {
        b.rebuild = true; // put back once it is within reach
        return;
    }
    btTransform bodyT = toBt(bp.pos, bp.rot);
    btTransform inv = bodyT.inverse();

    // The old compound is kept until the rigid body has its new shape, as the body still points at
    // it.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    btCollisionShape* shape;
    if (b.children.empty()) {
        // A body without colliders still falls and moves, so it gets a shape that touches nothing.
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    } else {
        // A handful of parts: a plain list beats a tree (whose walk allocates per cast).
        b.compound =
            std::make_unique<btCompoundShape>(b.children.size() > 8, int(b.children.size()));
        for (ColliderSlot* child : b.children) {
            // A part's pose is stored relative to the body, so a collider on a child object keeps
            // its offset.
            child->local = inv * shapePose(*child, worldPose(child->collider->object()));
            b.compound->addChildShape(child->local, child->shape.get());
        }
        shape = b.compound.get();
    }

    // To Bullet a mass of 0 means an object that does not move, so a dynamic body set to 0 or less
    // gets a very small mass instead.
    float mass = body.kinematic ? 0.f : (body.mass > 0 ? body.mass : 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (!body.kinematic) {
        // An empty shape has no volume to work out inertia from, so a tenth of the mass stands in
        // on each axis: 1 for a mass of 10.
        if (b.children.empty())
            inertia = btVector3(mass, mass, mass) * 0.1f;
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    // Only a new Bullet body takes its velocity from the component. A later rebuild keeps the
    // existing one, so changing the mass or a collider in flight does not stop it.
    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform = bodyT;
        b.rb = std::make_unique<btRigidBody>(ci);
        b.rb->setUserPointer(&b);
        b.rb->setUserIndex(kOwnerBody);
        b.rb->setLinearVelocity(bt(body.velocity_));
        b.rb->setAngularVelocity(bt(body.angularVelocity_));
    } else {
        b.rb->setCollisionShape(shape);
        b.rb->setMassProps(mass, inertia);
        b.rb->setWorldTransform(bodyT);
        // Both transforms are set, or Bullet would take the difference between them for motion.
        b.rb->setInterpolationWorldTransform(bodyT);
    }
    old.reset();
    btRigidBody& rb = *b.rb;
    // The static flag has to be cleared as well: Bullet sets it by itself when a mass of 0 is
    // given, as for a kinematic body.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    if (body.kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    // Adding a body gives it the world's gravity unless this flag is set, so zero gravity alone
    // would be overwritten below.
    if (body.useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(dyn.getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    // Drag is a rate per second; Bullet's damping is the fraction lost per second.
    float lin = 1 - std::exp(-std::max(0.f, body.drag));
    // A drag of 0 gives no damping and a drag of 1 about 0.63. However large the drag, the result
    // does not exceed 1, the most Bullet accepts.
    float ang = 1 - std::exp(-std::max(0.f, body.angularDrag));
    rb.setDamping(lin, ang);
    // A factor of 0 keeps contacts and torques from turning the body; it can still be pushed
    // along.
    rb.setAngularFactor(body.freezeRotation ? 0.f : 1.f);
    // The world-space inertia depends on the mass properties and the orientation, so it is worked
    // out after both are set.
    rb.updateInertiaTensor();
    int group = body.kinematic ? kGroupKinematic : kGroupBody;
    // Terrain does not move and a kinematic body is not pushed, so contacts between the two would
    // have no effect.
    int mask = body.kinematic ? (kGroupAll & ~kGroupTerrain) : kGroupAll;
    const int layer = body.object().layer();
    rb.setUserIndex2(layer);
    // A body without colliders gets mask 0 and meets nothing.
    dyn.addRigidBody(&rb, groupFor(group, layer), maskFor(b.children.empty() ? 0 : mask, layer));
    b.inWorld = true;
    // Notes the pose and settings that were just applied; refreshBodyParams() compares the
    // settings with the component to tell when to rebuild. A setting added above has to be noted
    // here and compared there as well.
    b.knownPos = bp.pos;
    b.knownRot = bp.rot;
    b.hasKnown = false;
    b.mass = body.mass;
    b.kinematic = body.kinematic;
    b.useGravity = body.useGravity;
    b.freezeRotation = body.freezeRotation;
    b.drag = body.drag;
    b.angularDrag = body.angularDrag;
    b.rebuild = false;
}

} // namespace platform
