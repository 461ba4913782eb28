#pragma once
// Internals of the physics service, shared by its source files. Bullet shows only here.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>
#include <map>
#include <memory>
#include <vector>

#include "platform/physics/physics.h"

namespace platform::physics_detail {

// Broadphase groups: two static colliders never meet; a terrain meets dynamic bodies only (a
// trigger or a kinematic body standing in the ground would be tested against its triangles
// every step, for contacts nobody wants); everything else may meet.
enum Group : int {
    kGroupStatic = 1,
    kGroupBody = 2, // dynamic bodies
    kGroupTrigger = 4,
    kGroupKinematic = 8,
    kGroupTerrain = 16,
    kGroupAll = 31,
    // Above the kinds, one bit per layer set apart from some layer (see Physics::Impl::layerBit).
    kGroupFirstLayerBit = 5,
};
// btCollisionObject user index: what the user pointer holds.
enum Owner : int { kOwnerCollider = 1, kOwnerBody = 2 };

inline btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 glmv(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat glmq(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// A world pose: what colliders and bodies follow.
struct Pose {
    Vec3 pos{0, 0, 0};
    Quat rot{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    bool operator==(const Pose&) const = default;
};
// The object keeps its world pose until something above it moves, so this is a few reads.
inline Pose worldPose(const SceneObject& o) {
    return {o.position(), o.rotation(), o.lossyScale()};
}

// What a collider's Bullet shape was built from; a difference means a rebuild.
struct ShapeKey {
    ShapeKind kind = ShapeKind::Box;
    Vec3 dims{0, 0, 0}; // box half extents; sphere radius in x; capsule radius, height
    uint64_t terrainRevision = 0;
    const void* terrain = nullptr;
    bool operator==(const ShapeKey&) const = default;
};

struct BodySlot;

// Bullet's world, with the bounds of static and kinematic objects left to the sync, which
// updates them whenever it moves one: each step refreshes only what Bullet moves itself (the
// active dynamic bodies), where it would otherwise redo the box of every kinematic creature and
// every trigger, moved or not, a second time.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (!b->isStaticOrKinematicObject() && b->isActive()) updateSingleAabb(b);
        }
    }
};

// The object a slot follows, with the tag the physics gave it (SceneObject::poseWatch); the
// world's journal names it when its world pose changes, whatever above it moved.
struct Watching {
    const SceneObject* object = nullptr;
    uint32_t tag = 0;
};

// A terrain's heights gathered in blocks of cells, so casts can pass over the stretches where
// they run clear above (or below) the ground and ask Bullet only about the rest.
struct TerrainCull {
    static constexpr int kBlock = 4; // cells per block side
    int cells = 1;                   // cells per side
    int blocks = 1;                  // blocks per side
    float cellX = 1, cellZ = 1;
    float minH = 0, maxH = 0, mid = 0; // local heights; mid is the Bullet shape's centre
    std::vector<float> lo, hi;         // per block, index bz * blocks + bx
    void build(const std::vector<float>& grid, int samples, float cx, float cz, float shapeMid);
};

struct ColliderSlot {
    Collider* collider = nullptr;
    uint64_t id = 0;
    size_t index = 0; // in Impl::colliders
    std::unique_ptr<btCollisionShape> shape;
    ShapeKey key;
    bool hasKey = false;
    std::shared_ptr<const std::vector<float>> heights; // keeps a height field's samples alive
    std::unique_ptr<TerrainCull> cull;                 // terrains only
    // Placement: a standalone object (static collider or trigger) or a child of a body.
    std::unique_ptr<btCollisionObject> standalone;
    BodySlot* body = nullptr;
    BodySlot* ownerBody = nullptr; // the body a trigger rides on (no contacts with it)
    bool placedTrigger = false;
    btTransform pose = btTransform::getIdentity();  // world pose given to Bullet
    btTransform local = btTransform::getIdentity(); // pose within its body's compound
    bool reportedNoTerrain = false;
    uint64_t groupAt = 0;     // a shape group's placement its bounds were last refreshed at
    bool reportedFar = false; // its object was out of the physics' reach
    // The object's world pose and the collider's centre as last synced (with `pose` from
    // them). Forgotten whenever the slot is placed anew.
    Pose knownPose;
    Vec3 knownCenter{0, 0, 0};
    bool hasKnown = false;
    bool stillInPass = false; // the current sync found its pose and centre as they were
    int layer = 0;            // its object's layer when last synced
    uint64_t passAt = 0;      // the last sync that looked at it
    uint32_t dirtyAt = 0;     // its place in Impl::dirtyColliders plus one (0: not in it)
    Watching watching;        // its object, whose changes it hears of
    bool rehomed = false;     // its object or an ancestor changed parent: placed anew at the sync
};

struct BodySlot {
    RigidBody* body = nullptr;
    uint64_t id = 0;
    size_t index = 0; // in Impl::bodies
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderSlot*> children; // child i of the compound
    bool rebuild = true;
    bool inWorld = false;
    // Parameters the Bullet body was set up with.
    float mass = 0;
    bool kinematic = false, useGravity = true, freezeRotation = false;
    float drag = -1, angularDrag = -1;
    // The object's pose as last read or written, to tell a teleport from our own write.
    Vec3 knownPos{0, 0, 0};
    Quat knownRot{1, 0, 0, 0};
    bool hasKnown = false;    // a sync set the Bullet pose from the object
    uint32_t layers = ~0u;    // its object's layer and its parts', when last synced
    bool reportedFar = false; // its object was out of the physics' reach
    uint32_t dirtyAt = 0;     // its place in Impl::dirtyBodies plus one (0: not in it)
    Watching watching;        // its object
};

// What the collider's shape is built from at pose p; a terrain collider without its terrain
// leaves `terrain` null.
ShapeKey shapeKeyOf(const Collider& c, const Pose& p, Terrain*& terrain);

// Objects beyond the physics' reach are kept out of Bullet (its broadphase breaks on poses far
// beyond the world), reported once each (`reported`), until they come back.
bool outOfReach(Vec3 pos, const SceneObject& o, bool& reported);

inline bool samePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

inline btTransform toBt(Vec3 pos, Quat rot) {
    return btTransform(bt(glm::normalize(rot)), bt(pos));
}

// Nearest hit on a placed terrain along a unit ray or of a swept sphere, within maxT:
// the distance travelled and the surface normal.
// A shape group's broadphase shape, and its bounds brought up to its parts at pose p
// (shape_group.cpp).
std::unique_ptr<btCollisionShape> makeGroupShape();
void refreshGroup(ColliderSlot& s, const Pose& p);

bool terrainRay(const ColliderSlot& s, Vec3 origin, Vec3 unit, float maxT, float& t, Vec3& normal);
bool terrainSweep(const ColliderSlot& s, float radius, Vec3 origin, Vec3 unit, float maxT, float& t,
                  Vec3& normal);

} // namespace platform::physics_detail

namespace platform {

struct Physics::Impl {
    using ColliderSlot = physics_detail::ColliderSlot;
    using BodySlot = physics_detail::BodySlot;

    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    struct ContactRecord {
        Ref<Collider> a, b;
        // Which sides heard the begin, so each is owed an end. A handler of the first side
        // can end the contact before the second side hears of it.
        bool toldA = false, toldB = false;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;

    Impl();
    ~Impl();

    // ---- bookkeeping (bodies.cpp) ----
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    // Brings Bullet up to date with the scene: placements, shapes, poses. With `full`,
    // parameters written straight into fields (scene data, the script driver) are noticed too.
    // A cast passes its layer mask: poses of colliders on other layers, which it cannot hit,
    // may wait for the next sync (the player's ground rays leave the creatures alone).
    void sync(bool full, uint32_t layers = ~0u);
    void syncCollider(ColliderSlot& s, bool structural);
    void syncBody(BodySlot& b, bool full, bool partial);
    // A placed collider whose fields (trigger, centre, shape) differ from what it was placed
    // with: written straight into the component.
    bool fieldsChanged(ColliderSlot& s);

    // ---- what changed (sync.cpp) ----
    // Slots hear of their objects through the world's journal; a sync visits those marked,
    // not every slot.
    void watch(physics_detail::Watching& w, const SceneObject& o, ColliderSlot* c, BodySlot* b);
    void unwatch(physics_detail::Watching& w, ColliderSlot* c, BodySlot* b);
    void drainJournal();
    void markDirty(ColliderSlot& s);
    void markDirty(BodySlot& b);
    void forget(ColliderSlot& s); // out of the dirty list and the watches, before it goes
    void forget(BodySlot& b);
    void place(ColliderSlot& s);
    void unplace(ColliderSlot& s);
    bool ensureShape(ColliderSlot& s, const physics_detail::Pose& p);
    void rebuildBody(BodySlot& b);
    void detachBody(BodySlot& b);
    void refreshBodyParams(BodySlot& b);
    btTransform shapePose(const ColliderSlot& s, const physics_detail::Pose& p) const;
    BodySlot* bodySlotOf(RigidBody* rb) const;
    static ColliderSlot* slotOfCollider(const Collider& c) { return c.slot_; }

    // ---- stepping (physics.cpp) ----
    void step(World& world, float dt);

    // ---- contacts (contacts.cpp) ----
    void scanContacts(World& world);
    void endContactsOf(uint64_t colliderId);
    void deliverEnd(const ContactRecord& r);
    void send(Collider* self, Collider* other, bool begin);

    // Which collider a Bullet object (and part) stands for; contacts and queries ask.
    ColliderSlot* slotOf(const btCollisionObject* o, int childIndex) const;

    World* world = nullptr;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::DynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    Filter filter;

    // The collider slots side by side, so a sync walks memory in order rather than a heap node
    // per collider; a slot that moves (the list grows, or the last one fills a gap) is
    // relocated: everything pointing at it is pointed at its new place.
    std::vector<ColliderSlot> colliders;
    void relocate(const ColliderSlot* from, ColliderSlot& to);
    std::vector<ColliderSlot*> terrains; // placed terrain colliders, cast apart from the rest
    std::vector<std::unique_ptr<BodySlot>> bodies;
    uint64_t nextId = 1;
    bool structureDirty = true;
    // Per watched object (tag - 1): the slots that follow it; a free entry has no object.
    struct Watch {
        const SceneObject* object = nullptr;
        std::vector<ColliderSlot*> colliders;
        std::vector<BodySlot*> bodies;
    };
    std::vector<Watch> watches;
    std::vector<uint32_t> freeWatches;
    std::vector<PoseNote> journal; // taken from the world, kept to reuse its storage
    // Slots the next sync must look at (removed ones leave a null), and the layers they are
    // on, so a cast that can hit none of them finds nothing to do.
    std::vector<ColliderSlot*> dirtyColliders;
    std::vector<BodySlot*> dirtyBodies;
    uint32_t dirtyLayers = 0;
    uint64_t pass = 0;
    double accumulator = 0;
    bool unloading = false; // a scene switch is tearing the old scene down
    uint64_t steps = 0;
    int placedSinceOptimize = 0;
    std::map<PairKey, ContactRecord> contacts;
    // The pairs touching in this step, kept between scans so a scan allocates nothing new.
    std::vector<std::pair<PairKey, std::pair<ColliderSlot*, ColliderSlot*>>> touching;
    // Per layer, the layers it meets (bit per layer).
    uint32_t layerMeets[32];
    // The broadphase group bit of each layer that is set apart from some layer (0: none), and
    // the bits of the layers each layer does not meet: above the kind bits a group holds its
    // layer's bit and a mask the bits its layer shuns, so the filter tells layers set apart by
    // the proxies alone.
    int layerBit[32] = {};
    int layerShuns[32] = {};
    void assignLayerBits();
    // The group and mask of a Bullet object of that kind on that layer.
    int groupFor(int kindGroup, int layer) const;
    int maskFor(int kindMask, int layer) const;
    // The layer the object was placed on (kept in Bullet's second user index).
    static int layerOf(const btCollisionObject* o);
};

} // namespace platform
