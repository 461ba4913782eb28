/*
 * Describes the physics components to the reflection system and adds the physics service to a
 * world. Type registration is shared by the whole program and guarded against repetition, while
 * installation is done per world. The shared collider fields are declared once on the base, and
 * the shapes take them over by inheritance and add their own sizes.
 */
#include "platform/physics/module.h"

#include "platform/engine/world.h"
#include "platform/physics/height_file.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_group.h"

namespace platform::physics_module {

namespace {
// The component's own enabled flag as a field, so scene data and the driver can write
// "enabled" beside the shape's other fields; spawning copies the flag itself.
template <class T> void enabledField(TypeBuilder<T>& b) {
    // The flag is reached through its accessors rather than a member pointer, so a write from
    // scene data takes the same path as a call to setEnabled.
    b.property(
         "enabled", [](const T& c) { return c.enabled(); }, [](T& c, bool on) { c.setEnabled(on); })
        .notCopied();
}
} // namespace

void registerTypes() {
    // RigidBody is registered last, so finding it means that everything before it is already in
    // place. A type added after it would weaken this test.
    if (typeOf<RigidBody>()) return;
    // The base goes first because every shape below names it as its parent.
    auto collider = reflectComponent<Collider>("Collider");
    enabledField(collider);
    collider.field("isTrigger", &Collider::trigger)
        .field("center", &Collider::center)
        .limit(Limit::Position);
    reflectComponent<BoxCollider>("BoxCollider")
        .inherits<Collider>()
        .field("size", &BoxCollider::size)
        .limit(Limit::Extent);
    reflectComponent<SphereCollider>("SphereCollider")
        .inherits<Collider>()
        .field("radius", &SphereCollider::radius)
        .limit(Limit::Extent);
    // Each limit follows the field it bounds, so radius and height carry one each.
    reflectComponent<CapsuleCollider>("CapsuleCollider")
        .inherits<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .limit(Limit::Extent)
        .field("height", &CapsuleCollider::height)
        .limit(Limit::Extent);
    reflectComponent<TerrainCollider>("TerrainCollider").inherits<Collider>();
    // Filled by code (a creature's body); scene data gives it nothing of its own.
    reflectComponent<ShapeGroup>("ShapeGroup").inherits<Collider>();
    // The record is described before Terrain, whose flatAreas field is a list of it.
    reflectRecord<FlatArea>("FlatArea")
        .field("center", &FlatArea::center)
        .limit(Limit::Position)
        .field("radius", &FlatArea::radius)
        .limit(Limit::Extent)
        .field("blend", &FlatArea::blend)
        .limit(Limit::Extent);
    auto terrain = reflectComponent<Terrain>("Terrain");
    // The heights field takes a list of numbers or, through readHeightsNamed, the name of a height
    // file; that reader declines any value that is not text.
    terrain.field("size", &Terrain::size)
        .limit(Limit::Size)
        .field("resolution", &Terrain::resolution)
        .field("seed", &Terrain::seed)
        .field("hilliness", &Terrain::hilliness)
        .field("flatten", &Terrain::flatten)
        .field("flatAreas", &Terrain::flatAreas)
        .field("heights", &Terrain::heights)
        .alsoReads(readHeightsNamed);
    reflectComponent<RigidBody>("RigidBody")
        .field("mass", &RigidBody::mass)
        .field("isKinematic", &RigidBody::kinematic)
        .field("useGravity", &RigidBody::useGravity)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("freezeRotation", &RigidBody::freezeRotation)
        .op("WakeUp", &RigidBody::wakeUp);
}

void install(World& world) {
    // The lookup adds the service only when it is missing, so a second install keeps the existing
    // one and its state.
    Physics::of(world);
}

} // namespace platform::physics_module
