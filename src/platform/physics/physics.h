#pragma once
// Physics: colliders, a procedural terrain, rigid bodies, ray and sphere casts with layer masks
// and contact moments. Bullet does the work; nothing of it shows in this header.
//
// Colliders follow the world pose of their object. A collider whose object (or an ancestor)
// carries an enabled RigidBody belongs to that body: a dynamic body moves its object, a
// kinematic one follows it. Colliders without a body are static: they still follow their
// object, so moving a "static" collider (the player's capsule, a door) is fine.
//
// Contacts: a begin/end pair is reported for two touching colliders when at least one of them
// is a trigger or belongs to a rigid body (two plain static colliders never report). A terrain
// reports with dynamic bodies only: triggers and kinematic bodies standing in the ground hear
// nothing of it. Both objects get the moment through World::sendContact, each with itself as
// `self`. A collider that is disabled, deactivated or destroyed ends its contacts at once;
// parts of one body, and colliders of one object, never touch each other.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/layers.h"
#include "platform/engine/world.h"

namespace platform {

class Collider;
class RigidBody;
class ShapeGroup;
class Physics;
class Terrain;

// Every layer except "Ignore Raycast": what taps and casts without an explicit mask use.
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t kDefaultCastMask = ~(1u << 2);

// World-space axis-aligned box.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(Vec3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
               p.z <= max.z;
    }
};

// What a ray or sphere cast found. Pointers are valid for the current frame.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    RigidBody* rigidBody = nullptr; // the collider's body: on its object or nearest ancestor
    SceneObject& object() const;    // the collider's object
};

namespace physics_detail {
struct ColliderSlot;
struct BodySlot;
enum class ShapeKind { Box, Sphere, Capsule, Terrain, Group };
} // namespace physics_detail

// Base of every collider. Fields: "enabled" (component flag), "isTrigger", "center".
class Collider : public Component {
public:
    Vec3 center{0, 0, 0}; // local offset of the shape from the object's origin
    bool trigger = false; // reflected as "isTrigger"

    bool isTrigger() const { return trigger; }
    void setTrigger(bool on);
    void setCenter(Vec3 c);
    // The nearest enabled, active RigidBody on this object or up its parents.
    RigidBody* attachedBody() const;
    Vec3 worldCenter() const;
    // World bounds of the shape at the object's current pose.
    virtual Bounds bounds() const = 0;
    // The finer shape that answers rays for this one while it is on (shape_group.h), or null:
    // rays pass through this collider then; contacts, sweeps and overlaps still meet it.
    const ShapeGroup* finerShape() const { return finer_; }
    bool raysPassThrough() const { return finer_ != nullptr; }
    virtual physics_detail::ShapeKind shapeKind() const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // Tells the physics service that shape parameters changed (setters call it).
    void shapeChanged();

private:
    friend class Physics;
    friend class ShapeGroup;
    physics_detail::ColliderSlot* slot_ = nullptr;
    const ShapeGroup* finer_ = nullptr;
};

// "size": local box size, scaled by the object's scale.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    void setSize(Vec3 s);
    Bounds bounds() const override;
    physics_detail::ShapeKind shapeKind() const override { return physics_detail::ShapeKind::Box; }
};

// "radius", scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void setRadius(float r);
    Bounds bounds() const override;
    physics_detail::ShapeKind shapeKind() const override {
        return physics_detail::ShapeKind::Sphere;
    }
};

// "radius" and "height" (full height, caps included) along the local y axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    void setRadius(float r);
    void setHeight(float h);
    Bounds bounds() const override;
    physics_detail::ShapeKind shapeKind() const override {
        return physics_detail::ShapeKind::Capsule;
    }
};

// A flattened area of a terrain: "center" (world x, z; y = height above the terrain's origin),
// "radius" (fully flat inside), "blend" (metres over which it eases back into the hills).
struct FlatArea {
    static constexpr bool kRecord = true;
    Vec3 center{0, 0, 0};
    float radius = 10;
    float blend = 5;
};

// A deterministic procedural height field. The object's position is the terrain's corner:
// it spans x in [pos.x, pos.x + size.x] and z in [pos.z, pos.z + size.z]; heights run from
// pos.y to pos.y + size.y. Rotation and scale of the object are not applied.
// Fields: "size", "resolution" (samples per side, 2..4097), "seed", "hilliness" (0 flat ..
// 1 full height), "flatten" (radius of a flat disc at the middle, at its natural height),
// "flatAreas" (list of FlatArea), "heights" (optional: resolution² values in 0..1 of size.y,
// row by row along z, x within a row; replaces the hills when given; scene data may instead
// name a height file beside the scene, see height_file.h). Writing a field
// (scene data, reflection, assignment) is noticed by itself; code that edits "heights" in
// place, keeping its storage, calls regenerate().
class Terrain : public Component {
public:
    Vec3 size{200, 20, 200};
    int resolution = 129;
    int seed = 1;
    float hilliness = 0.5f;
    float flatten = 0;
    std::vector<FlatArea> flatAreas;
    std::vector<float> heights;

    // World y of the surface under (x, z); points outside are clamped onto the edge. The
    // surface is the same pair of triangles per cell that the collider uses.
    float heightAt(float worldX, float worldZ) const;
    Vec3 normalAt(float worldX, float worldZ) const;
    bool contains(float worldX, float worldZ) const;
    Vec3 origin() const; // world corner (min x, min z); y is the base height

    // The sample grid for the renderer and navigation: samplesPerSide()² local heights in
    // metres above origin().y, index iz * samplesPerSide() + ix.
    int samplesPerSide() const;
    const std::vector<float>& grid() const;
    float sample(int ix, int iz) const;
    float cellSizeX() const;
    float cellSizeZ() const;
    // Changes whenever the grid is rebuilt (after a field change).
    uint64_t revision() const;
    // The grid with shared ownership, for users that must keep the samples alive (the
    // physics height field); lowest and highest local heights beside it.
    std::shared_ptr<const std::vector<float>> sharedGrid() const;
    float minHeight() const;
    float maxHeight() const;
    // Rebuilds the grid now; done lazily anyway when a field has changed.
    void regenerate();

    void onCreate() override;

private:
    struct Cache;
    const Cache& cache() const;
    mutable std::shared_ptr<Cache> cache_;
};

// Collides with the Terrain on its own object (Bullet height field).
class TerrainCollider : public Collider {
public:
    Terrain* terrain() const;
    Bounds bounds() const override;
    physics_detail::ShapeKind shapeKind() const override {
        return physics_detail::ShapeKind::Terrain;
    }
};

// Fields: "mass", "isKinematic", "useGravity", "drag", "angularDrag", "freezeRotation".
// Forces act during the next fixed step; impulses change the velocity at once.
class RigidBody : public Component {
public:
    float mass = 1;
    bool kinematic = false; // reflected as "isKinematic"
    bool useGravity = true;
    float drag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;

    bool isKinematic() const { return kinematic; }
    void setKinematic(bool on);
    void setUseGravity(bool on);

    void addForce(Vec3 force);
    void addForceAtPosition(Vec3 force, Vec3 point);
    void addImpulse(Vec3 impulse);
    void addImpulseAtPosition(Vec3 impulse, Vec3 point);
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second
    void setAngularVelocity(Vec3 w);
    void wakeUp();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class Physics;
    // The body's simulation brought up to date with the scene; null when it has none.
    physics_detail::BodySlot* upToDate();
    physics_detail::BodySlot* slot_ = nullptr;
    // Velocity kept while the body has no simulation (disabled, no physics service).
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

// The physics service: a fixed step of kFixedStep seconds with an accumulator over the scaled
// frame time, casts and contacts. Casts see every pose as it is at the time of the call.
class Physics : public Service {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kMaxStepsPerFrame = 8; // a long frame drops the rest of its time
    static constexpr float kUnlimited = 10000;  // the longest cast, metres

    Physics();
    ~Physics() override;
    // The world's physics service, added when missing.
    static Physics& of(World& world);

    // First hit along the ray; dir need not be normalised. Triggers count unless hitTriggers
    // is false. Colliders the ray starts inside are not hit.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 dir, float maxDistance = kUnlimited,
                                      uint32_t layerMask = kDefaultCastMask,
                                      bool hitTriggers = true);
    // Every collider along the ray, nearest first (one hit per collider).
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 dir, float maxDistance = kUnlimited,
                                       uint32_t layerMask = kDefaultCastMask,
                                       bool hitTriggers = true);
    // First collider a moving sphere touches; ones it overlaps at the start are skipped.
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 dir,
                                         float maxDistance = kUnlimited,
                                         uint32_t layerMask = kDefaultCastMask,
                                         bool hitTriggers = true);
    // Colliders overlapping the sphere.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius,
                                         uint32_t layerMask = kDefaultCastMask,
                                         bool hitTriggers = true);
    // Whether the two colliders are in contact as last reported.
    bool inContact(const Collider& a, const Collider& b) const;
    // Whether colliders of layer a and layer b meet at all (contacts, pushes); every pair of
    // layers does unless turned off here. Casts are not affected: they have their own masks.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    uint64_t stepCount() const; // fixed steps taken so far
    size_t colliderCount() const;
    // Brings every pose up to date now (casts do it themselves when something moved).
    void sync();

    // Service hooks.
    void physicsStep(World& world, float dt) override;
    void sceneWillUnload(World& world) override;
    void sceneLoaded(World& world) override;

    // Registration, called by the components.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    // Parts of a collider moved within it (a shape group): its bounds are refreshed.
    void colliderMoved(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void bodyChanged(RigidBody& b);

    struct Impl;

private:
    friend class RigidBody;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
