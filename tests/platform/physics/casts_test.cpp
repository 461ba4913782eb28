// Ray casts, sphere casts and overlaps: masks, triggers, disabled and dying colliders, poses.
#include <cmath>
#include <functional>

#include "physics_fixture.h"
#include "platform/engine/random.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Builds small scenes of boxes, spheres and capsules, casts into them and checks which collider
// answers, at what distance and with which body. Many scenes line their shapes up along +x from
// the origin, so the expected hit is the first one the mask, the trigger flag and the enabled
// state let through, and its distance is the centre's x less half the size. Objects are often
// changed between two casts without a step, because a cast must answer for the scene as it is at
// the call. The later tests measure hit points against the shapes' own geometry and feed in
// arguments that describe no cast at all.
const Vec3 kEast(1, 0, 0);

TEST_F(PhysicsTest, RayHitsNearestColliderWithPointNormalAndDistance) {
    SceneObject* near = box("Near", Vec3(5, 0, 0));
    box("Far", Vec3(10, 0, 0));
    // The near face is at 5 - 0.5 = 4.5. The distance stays 4.5 with a direction of length 3;
    // counted in lengths of the direction it would be 1.5.
    auto hit = physics->raycast(Vec3(0, 0, 0), kEast * 3.f); // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), near);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.f, 1e-3f);
    EXPECT_EQ(hit->rigidBody, nullptr);

    // The list goes on through the first box and is ordered by distance, so the second entry is
    // the far box's face at 10 - 0.5 = 9.5.
    auto all = physics->raycastAll(Vec3(0, 0, 0), kEast);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object().name(), "Near");
    EXPECT_EQ(all[1].object().name(), "Far");
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);

    EXPECT_FALSE(physics->raycast(Vec3(0, 0, 0), kEast, 4.4f)) << "beyond the maximum distance";
    EXPECT_FALSE(physics->raycast(Vec3(0, 0, 0), -kEast));
}

TEST_F(PhysicsTest, LayerMasksSelectWhatRaysSee) {
    // The boxes stand in one row, each on a layer of its own, so the name of the first hit tells
    // which layers the mask let through.
    box("Ignored", Vec3(2, 0, 0), Vec3(1), "Ignore Raycast");
    box("Wall", Vec3(4, 0, 0), Vec3(1), "World Collision");
    box("Deer", Vec3(6, 0, 0), Vec3(1), "Animal");
    box("Rock", Vec3(8, 0, 0), Vec3(1), "Default");
    struct Case {
        uint32_t mask;
        const char* first; // nullptr: nothing
    };
    // Each expected name is the first box in the row whose layer is in the mask. The default mask
    // passes over the box at 2 and stops at the wall at 4; with all layers the box at 2 is hit.
    // Layers nobody is on, and an empty mask, find nothing.
    const Case cases[] = {
        {kDefaultCastMask, "Wall"},
        {kAllLayers, "Ignored"},
        {layers::mask({"Animal"}), "Deer"},
        {layers::mask({"Animal", "World Collision"}), "Wall"},
        {layers::mask({"Default"}), "Rock"},
        {layers::mask({"Player", "Water"}), nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        auto hit = physics->raycast(Vec3(0, 0, 0), kEast, Physics::kUnlimited, c.mask);
        if (!c.first) {
            EXPECT_FALSE(hit) << "mask " << c.mask;
        } else {
            // An assertion rather than an expectation, since the next line reads through the hit.
            ASSERT_TRUE(hit) << "mask " << c.mask;
            EXPECT_EQ(hit->object().name(), c.first) << "mask " << c.mask;
        }
    }
    // An object that changes layer is seen by its new layer at once.
    world.findPath("/Deer")->setLayer(layers::byName("Player"));
    // The deer was the only animal, so with its layer changed this mask has nothing left to find.
    // No step runs in between.
    EXPECT_EQ(physics->raycast(Vec3(0, 0, 0), kEast, 100, layers::mask({"Animal"})), std::nullopt);
}

// A cast brings only the layers it can hit up to date: an animal that moved is left where it was
// by a ray that cannot see animals, and found where it is now by the next one that can, also when
// nothing moved in between; a wall moved at the same time is seen by the first ray already.
TEST_F(PhysicsTest, CastsSeeEveryMoveOfTheLayersTheyAskFor) {
    SceneObject* deer = box("Deer", Vec3(6, 0, 0), Vec3(1), "Animal");
    deer->add<RigidBody>()->setKinematic(true);
    SceneObject* wall = box("Wall", Vec3(10, 0, 0), Vec3(1), "World Collision");
    Physics& p = *physics;
    const uint32_t walls = layers::mask({"World Collision"}), animals = layers::mask({"Animal"});
    // This first cast makes physics take in the deer's pose at z = 0. Without it the checks below
    // could not tell a refreshed pose from one read for the first time.
    ASSERT_TRUE(p.raycast(Vec3(0), Vec3(1, 0, 0), 100, animals));
    deer->setPosition(Vec3(6, 0, 5));
    wall->setPosition(Vec3(12, 0, 0));
    // The wall's face is now at 12 - 0.5 = 11.5; a pose left from before the move would give 9.5.
    auto w = p.raycast(Vec3(0), Vec3(1, 0, 0), 100, walls);
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->distance, 11.5f, 1e-3f) << "the wall's new place";
    // The deer's box now spans z from 4.5 to 5.5, well off this ray along z = 0. The wall-only ray
    // before it must not have used up the news of the deer's move.
    EXPECT_FALSE(p.raycast(Vec3(0), Vec3(1, 0, 0), 100, animals)) << "the deer went away";
    auto d = p.raycast(Vec3(0, 0, 5), Vec3(1, 0, 0), 100, animals);
    ASSERT_TRUE(d);
    EXPECT_EQ(&d->object(), deer);
    EXPECT_NEAR(d->distance, 5.5f, 1e-3f);
    // Moved again, then a wall-only ray, a step, and the deer is where it went.
    deer->setPosition(Vec3(3, 0, 5));
    // A ray that cannot see the deer, then a step: neither may lose the pending move. The next ray
    // has to find the face at 3 - 0.5 = 2.5.
    EXPECT_TRUE(p.raycast(Vec3(0), Vec3(1, 0, 0), 100, walls));
    steps(1);
    d = p.raycast(Vec3(0, 0, 5), Vec3(1, 0, 0), 100, animals);
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->distance, 2.5f, 1e-3f);
}

TEST_F(PhysicsTest, TriggersAreHitUnlessAskedNotTo) {
    SceneObject* zone = box("Zone", Vec3(3, 0, 0));
    zone->get<BoxCollider>()->setTrigger(true);
    box("Wall", Vec3(6, 0, 0));
    EXPECT_EQ(physics->raycast(Vec3(0, 0, 0), kEast)->object().name(), "Zone");
    EXPECT_EQ(physics->raycast(Vec3(0, 0, 0), kEast, 100, kDefaultCastMask, false)->object().name(),
              "Wall");
    EXPECT_EQ(physics->raycastAll(Vec3(0, 0, 0), kEast, 100, kDefaultCastMask, false).size(), 1u);
    // The small sphere lies wholly inside the zone, so the count of 0 comes from the trigger flag
    // alone; the next line gets 1 with the flag left out.
    EXPECT_EQ(physics->overlapSphere(Vec3(3, 0, 0), 0.2f, kDefaultCastMask, false).size(), 0u);
    EXPECT_EQ(physics->overlapSphere(Vec3(3, 0, 0), 0.2f).size(), 1u);
}

TEST_F(PhysicsTest, DisabledInactiveAndDyingCollidersAreNotHit) {
    SceneObject* a = box("A", Vec3(2, 0, 0));
    SceneObject* b = box("B", Vec3(4, 0, 0));
    box("C", Vec3(6, 0, 0));
    // Reads through the result without a check, so some box must always be hittable. C is never
    // switched off and fills that part.
    auto first = [&] { return physics->raycast(Vec3(0, 0, 0), kEast)->object().name(); };
    EXPECT_EQ(first(), "A");
    a->get<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(first(), "B");
    b->setActive(false);
    EXPECT_EQ(first(), "C");
    a->get<BoxCollider>()->setEnabled(true);
    EXPECT_EQ(first(), "A");
    // From the destroy call on, the object is gone for casts, though it is torn down later.
    world.destroy(a);
    // A is being destroyed and B is still inactive, which leaves C. The same answer must hold
    // after the step that follows.
    EXPECT_EQ(first(), "C");
    steps(1);
    EXPECT_EQ(first(), "C");
    b->setActive(true);
    EXPECT_EQ(first(), "B");
    // A no longer counts; B, active again, and C do.
    EXPECT_EQ(physics->colliderCount(), 2u);
}

TEST_F(PhysicsTest, CastsStartingInsideAColliderIgnoreIt) {
    // The box spans -2 to 2 on each axis and so encloses the origin of the ray. Its far wall at x
    // = 2 must not be reported either, which is why the full list below holds two entries and not
    // three.
    box("Around", Vec3(0, 0, 0), Vec3(4));
    sphere("Ball", Vec3(0.5f, 0, 0), 0.25f); // inside the box too, ahead of the origin
    box("Next", Vec3(6, 0, 0));
    auto hit = physics->raycast(Vec3(0, 0, 0), kEast);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "Ball") << "a collider ahead, inside the same box, counts";
    auto all = physics->raycastAll(Vec3(0, 0, 0), kEast);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].object().name(), "Next");
    // A sphere cast skips what it overlaps at the start.
    auto swept = physics->sphereCast(Vec3(0.5f, 0, 0), 0.5f, kEast);
    ASSERT_TRUE(swept);
    EXPECT_EQ(swept->object().name(), "Next");
    EXPECT_NEAR(swept->distance, 4.5f, 2e-2f);
}

TEST_F(PhysicsTest, CollidersFollowTheirObjectsBetweenSteps) {
    SceneObject* parent = world.createObject("Parent");
    SceneObject* child = box("Child", Vec3(0, 0, 0), Vec3(1, 1, 1));
    child->setParent(parent);
    child->setLocalPosition(Vec3(0, 0, 2));
    parent->setPosition(Vec3(10, 0, 0));
    // No frame ran: the cast sees the pose as it is now.
    auto hit = physics->raycast(Vec3(10, 5, 2), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), child);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);

    // Rotating the parent by 90 degrees about y swings the child from +z to +x.
    parent->setRotation(eulerDegrees(Vec3(0, 90, 0)));
    EXPECT_FALSE(physics->raycast(Vec3(10, 5, 2), Vec3(0, -1, 0)));
    EXPECT_TRUE(physics->raycast(Vec3(12, 5, 0), Vec3(0, -1, 0)));

    // Scale grows the box; a centre offset moves it.
    parent->setLocalScale(Vec3(2, 2, 2));
    // The scale also stretches the child's offset, from 2 to 4, so it now stands at x = 14. The
    // box is 2 m high, its top at 1, and the ray falls 4 m.
    hit = physics->raycast(Vec3(14, 5, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.f, 1e-3f);
    child->get<BoxCollider>()->setCenter(Vec3(0, 1, 0)); // local, so 2 m up in the world
    // The top has gone from 1 to 3, which leaves 2 m for the ray.
    hit = physics->raycast(Vec3(14, 5, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2.f, 1e-3f);
}

TEST_F(PhysicsTest, AColliderThatStoodStillFollowsLaterChangesOfItsChainAndCentre) {
    SceneObject* top = world.createObject("Top");
    SceneObject* mid = world.createObject("Mid");
    mid->setParent(top);
    SceneObject* rock = box("Rock", Vec3(0, 0, 0), Vec3(1, 1, 1));
    rock->setParent(mid);
    SceneObject* other = box("Other", Vec3(50, 0, 0), Vec3(1, 1, 1));
    SceneObject* cart = world.createObject("Cart");
    cart->setPosition(Vec3(0, 0, 20));
    const Vec3 down(0, -1, 0);
    // Frames in which only another object moves: the rock's pose is kept from before.
    for (int i = 0; i < 3; ++i) {
        // The other box has to move so that these frames have some work in them while the rock and
        // its parents stand still.
        other->setPosition(Vec3(50.f + float(i), 0, 0));
        steps(1);
        ASSERT_TRUE(physics->raycast(Vec3(0, 5, 0), down)) << i;
    }
    // One change to the scene and where it must leave the rock's box.
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec3 now; // where the rock is afterwards
    };
    // The rows build on each other, so their order matters. The half turn leaves the rock in
    // place, as it sits on the turning axis, but the centre offset of 3 then points backwards: 10
    // - 3 = 7. Off its parents the rock has only the offset left, 3; on the cart at 20 it is at
    // 23, and at 43 once the cart is at 40.
    const Case cases[] = {
        {"the grandparent moves", [&] { top->setPosition(Vec3(0, 0, 10)); }, Vec3(0, 0, 10)},
        {"the parent turns half round",
         [&] { mid->setLocalRotation(eulerDegrees(Vec3(0, 180, 0))); }, Vec3(0, 0, 10)},
        {"the centre is written as a field",
         [&] { rock->get<BoxCollider>()->center = Vec3(0, 0, 3); }, Vec3(0, 0, 7)},
        {"the rock leaves its parents, keeping its local pose",
         [&] { rock->setParent(nullptr, false); }, Vec3(0, 0, 3)},
        {"the rock is put on a cart", [&] { rock->setParent(cart, false); }, Vec3(0, 0, 23)},
        {"only the cart moves", [&] { cart->setPosition(Vec3(0, 0, 40)); }, Vec3(0, 0, 43)},
        {"the rock's old parent moves, which is nothing of the rock's now",
         [&] { mid->setPosition(Vec3(0, 0, -30)); }, Vec3(0, 0, 43)},
    };
    Vec3 was(0, 0, 0);
    for (const Case& c : cases) {
        c.change();
        steps(1);
        auto hit = physics->raycast(c.now + Vec3(0, 5, 0), down);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(&hit->object(), rock) << c.what;
        EXPECT_NEAR(hit->distance, 4.5f, 1e-3f) << c.what;
        // Two rows leave the rock where it was, and there the old place is not empty.
        if (c.now != was) {
            EXPECT_FALSE(physics->raycast(was + Vec3(0, 5, 0), down)) << c.what;
        }
        was = c.now;
        // A second frame in which the rock's own chain is still: the pose taken in after the
        // change has to last, not fall back to the older one.
        other->setPosition(other->position() + Vec3(1, 0, 0)); // others go on moving
        steps(1);
        EXPECT_TRUE(physics->raycast(c.now + Vec3(0, 5, 0), down)) << c.what;
    }
}

TEST_F(PhysicsTest, FieldsWrittenThroughReflectionTakeEffect) {
    SceneObject* o = box("Box", Vec3(0, 0, 0));
    auto* c = o->get<BoxCollider>();
    const FieldInfo* size = c->type().field("size");
    ASSERT_NE(size, nullptr);
    // The setter returns an error text, and an empty one means the value was taken.
    EXPECT_EQ(size->set(c, Value(Vec3(1, 6, 1))), "");
    steps(1);
    auto hit = physics->raycast(Vec3(0, 10, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    // The box is now 6 m high, so its top is at 3 and the ray from 10 falls 7 m.
    EXPECT_NEAR(hit->distance, 7.f, 1e-3f);
    const FieldInfo* enabled = c->type().field("enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->set(c, Value(false)), "");
    EXPECT_FALSE(physics->raycast(Vec3(0, 10, 0), Vec3(0, -1, 0)));
    // A number is no value for this switch, so the setter must answer with a message.
    EXPECT_NE(enabled->set(c, Value(3)), "");
}

TEST_F(PhysicsTest, SphereCastFindsWhatARayMisses) {
    // The post spans z from 0.55 to 1.05. A ray along z = 0 passes it, a sphere of radius 0.7
    // reaches it and one of 0.2 does not.
    box("Post", Vec3(5, 0, 0.8f), Vec3(0.5f));
    EXPECT_FALSE(physics->raycast(Vec3(0, 0, 0), kEast));
    auto hit = physics->sphereCast(Vec3(0, 0, 0), 0.7f, kEast);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "Post");
    // The sphere meets the post's edge at x = 4.75 with its flank, not its front: the centre is
    // then sqrt(0.49 - 0.3025) = 0.43 short of the edge, at about 4.32. The bounds leave room
    // around that.
    EXPECT_GT(hit->distance, 4.f);
    EXPECT_LT(hit->distance, 5.f);
    EXPECT_NEAR(hit->point.z, 0.55f, 2e-2f); // the post's near face, where the sphere touched
    EXPECT_FALSE(physics->sphereCast(Vec3(0, 0, 0), 0.7f, kEast, 100, layers::mask({"Animal"})));
    EXPECT_FALSE(physics->sphereCast(Vec3(0, 0, 0), 0.2f, kEast));
}

TEST_F(PhysicsTest, OverlapSphereListsTouchingCollidersByMask) {
    box("A", Vec3(0, 0, 0), Vec3(1), "Animal");
    sphere("B", Vec3(2, 0, 0), 0.5f, "Default");
    box("Far", Vec3(10, 0, 0));
    // Joins the names in the order returned, so the comparisons below pin the order as well as the
    // members.
    auto names = [&](std::vector<Collider*> v) {
        std::string s;
        for (auto* c : v) s += c->object().name() + ",";
        return s;
    };
    // The sphere spans x from 0.3 to 1.7. A ends at 0.5 and B begins at 1.5, so it touches both;
    // with radius 0.3 it ends short of either.
    EXPECT_EQ(names(physics->overlapSphere(Vec3(1, 0, 0), 0.7f)), "A,B,");
    EXPECT_EQ(names(physics->overlapSphere(Vec3(1, 0, 0), 0.7f, layers::mask({"Animal"}))), "A,");
    EXPECT_EQ(names(physics->overlapSphere(Vec3(1, 0, 0), 0.3f)), "");
    // A negative radius gives an empty list.
    EXPECT_EQ(names(physics->overlapSphere(Vec3(1, 0, 0), -1)), "");
}

TEST_F(PhysicsTest, BodyPartsAreHitAsTheirOwnColliders) {
    // An animal: a body on the root, a box trunk and a sphere head on a child.
    SceneObject* deer = world.createObject("Deer");
    deer->setLayer(layers::byName("Animal"));
    auto* body = deer->add<RigidBody>();
    body->setKinematic(true);
    deer->add<BoxCollider>()->size = Vec3(1, 1, 2);
    SceneObject* head = world.createObject("Head", deer);
    // The layer is set on the head as well as on the root, since masks go by the object that holds
    // the collider.
    head->setLayer(layers::byName("Animal"));
    head->setLocalPosition(Vec3(0, 1, 1.2f));
    head->add<SphereCollider>()->radius = 0.3f;
    // Moving the root carries the head along, to (0, 1, 11.2).
    deer->setPosition(Vec3(0, 0, 10));

    auto trunk = physics->raycast(Vec3(0, 0, 0), Vec3(0, 0, 1));
    ASSERT_TRUE(trunk);
    EXPECT_EQ(&trunk->object(), deer);
    EXPECT_EQ(trunk->rigidBody, body);
    EXPECT_NEAR(trunk->distance, 9.f, 1e-3f);
    // At y = 1 the ray runs above the trunk, whose top is at 0.5, so only the head can stop it.
    // That is also why the casts further down find nothing once the head is masked out or
    // disabled.
    auto skull = physics->raycast(Vec3(0, 1, 20), Vec3(0, 0, -1));
    ASSERT_TRUE(skull);
    EXPECT_EQ(&skull->object(), head);
    EXPECT_EQ(skull->collider, head->get<SphereCollider>());
    EXPECT_EQ(skull->rigidBody, body) << "the body on the nearest ancestor";
    EXPECT_NEAR(skull->distance, 20 - 11.2f - 0.3f, 1e-3f);
    // Masks and disabling apply per part.
    head->setLayer(layers::byName("Default"));
    EXPECT_EQ(physics->raycast(Vec3(0, 1, 20), Vec3(0, 0, -1), 100, layers::mask({"Animal"})),
              std::nullopt);
    head->setLayer(layers::byName("Animal"));
    head->get<SphereCollider>()->setEnabled(false);
    EXPECT_FALSE(physics->raycast(Vec3(0, 1, 20), Vec3(0, 0, -1)));
}

// Where a hit point lies relative to a shape's surface (negative inside), for the checks below.
float surfaceGap(const Collider& c, Vec3 p) {
    const SceneObject& o = c.object();
    // Brings the point into the shape's own axes with its centre as origin. Scale is left out, so
    // the result holds for objects at scale 1, as the test below creates them.
    Vec3 l = glm::inverse(o.rotation()) * (p - c.worldCenter());
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        // How far the point lies beyond the faces on each axis, negative where it is between them.
        Vec3 q = glm::abs(l) - b->size * 0.5f;
        // Outside, the first term is the distance to the nearest face, edge or corner: 0.3 and 0.4
        // beyond two faces give 0.5. Inside, that term is 0 and the second gives the way to the
        // nearest face as a negative number.
        return glm::length(glm::max(q, Vec3(0))) + std::min(std::max({q.x, q.y, q.z}), 0.f);
    }
    if (auto* s = dynamic_cast<const SphereCollider*>(&c)) return glm::length(l) - s->radius;
    // Whatever is neither box nor sphere must be a capsule; the cast to a reference throws for
    // another type.
    auto& cap = dynamic_cast<const CapsuleCollider&>(c);
    // Half the length of the segment between the cap centres: height 3 and radius 0.3 give 1.2. A
    // capsule no taller than its two caps comes out as a sphere, with 0.
    float h = std::max(0.f, cap.height * 0.5f - cap.radius);
    // Clamping y picks the nearest point on that segment, so sides and caps need no separate
    // cases.
    return glm::length(l - Vec3(0, std::clamp(l.y, -h, h), 0)) - cap.radius;
}

TEST_F(PhysicsTest, LongRaysHitExactlyAndNeverBesideAShape) {
    // Shapes 150-250 m away, some turned; rays aimed at them, and rays passing 0.3-1 m beside.
    Random rng(11);
    std::vector<SceneObject*> shapes;
    for (int i = 0; i < 12; ++i) {
        Vec3 at(rng.range(150.f, 250.f), rng.range(-5.f, 5.f), rng.range(-100.f, 100.f));
        SceneObject* o = world.createObject("S" + std::to_string(i));
        o->setPosition(at);
        o->setRotation(eulerDegrees(Vec3(rng.range(0.f, 90.f), rng.range(0.f, 360.f), 0)));
        // The remainder deals out the three kinds in turn, four shapes of each.
        if (i % 3 == 0) o->add<BoxCollider>()->size = Vec3(1, 2, 0.5f);
        if (i % 3 == 1) o->add<SphereCollider>()->radius = 0.35f;
        if (i % 3 == 2) {
            auto* c = o->add<CapsuleCollider>();
            c->radius = 0.3f;
            c->height = 3;
        }
        shapes.push_back(o);
    }
    for (SceneObject* o : shapes) {
        const Collider& c = *o->get<Collider>();
        Vec3 target = c.worldCenter();
        // The ray starts at the origin, so the target's position serves as the direction. The
        // farthest possible centre is about 269 m away, within the limit of 300.
        auto hit = physics->raycast(Vec3(0, 0, 0), target, 300);
        ASSERT_TRUE(hit) << o->name();
        // This also needs no shape to stand in front of another, which rests on the seed and the
        // order of the draws; changing either places the shapes anew.
        EXPECT_EQ(&hit->object(), o);
        EXPECT_NEAR(surfaceGap(c, hit->point), 0, 1e-3f) << o->name();
        Bounds b = c.bounds();
        // A horizontal direction square to the line of sight. The cross product cannot vanish, as
        // each target is at least 150 m out along x.
        Vec3 side = glm::normalize(glm::cross(target, Vec3(0, 1, 0)));
        float clear = glm::length(b.extents()) + 0.3f; // beyond the shape whichever way it turns
        auto miss = physics->raycast(Vec3(0, 0, 0), target + side * clear, 300);
        // The ray may well meet one of the other shapes; only a hit on the one it passes counts
        // against it.
        EXPECT_FALSE(miss && &miss->object() == o) << o->name() << " hit from beside";
    }
}

TEST_F(PhysicsTest, CapsulesAreHitOnTheSideAndOnTheCaps) {
    SceneObject* o = world.createObject("Pillar");
    auto* c = o->add<CapsuleCollider>();
    c->radius = 0.5f;
    // The height includes the caps, so the top is at 2 and the straight part runs from -1.5 to
    // 1.5.
    c->height = 4; // caps centred at y = +-1.5
    struct Case {
        Vec3 from, dir;
        float distance; // < 0: no hit
    };
    // The ray at y = 1.9 is 0.4 above the cap's centre, where the cap is only sqrt(0.25 - 0.16) =
    // 0.3 wide to each side, so it travels 4.7 and not 4.5. At 2.1 it is over the top, and at z =
    // 0.6 outside the radius of 0.5.
    const Case cases[] = {
        {Vec3(-5, 0, 0), Vec3(1, 0, 0), 4.5f},                            // side
        {Vec3(0, 10, 0), Vec3(0, -1, 0), 8.f},                            // top cap
        {Vec3(0, -10, 0), Vec3(0, 1, 0), 8.f},                            // bottom cap
        {Vec3(-5, 1.9f, 0), Vec3(1, 0, 0), 5 - std::sqrt(0.25f - 0.16f)}, // near the cap's rim
        {Vec3(-5, 2.1f, 0), Vec3(1, 0, 0), -1},                           // above it
        {Vec3(0, 0, 0), Vec3(1, 0, 0), -1},                               // starting inside
        {Vec3(-5, 0, 0.6f), Vec3(1, 0, 0), -1},                           // passing beside
    };
    for (const Case& k : cases) {
        auto hit = physics->raycast(k.from, k.dir);
        if (k.distance < 0) {
            EXPECT_FALSE(hit) << k.from.x << "," << k.from.y << "," << k.from.z;
        } else {
            ASSERT_TRUE(hit) << k.from.x << "," << k.from.y << "," << k.from.z;
            EXPECT_NEAR(hit->distance, k.distance, 1e-4f);
            EXPECT_NEAR(glm::length(hit->normal), 1, 1e-5f);
            EXPECT_LT(glm::dot(hit->normal, k.dir), 0) << "faces the ray";
        }
    }
}

TEST_F(PhysicsTest, MalformedCastsFindNothing) {
    // The box lies straight ahead of the well-formed ray, so each miss below is owed to the one
    // bad argument.
    box("A", Vec3(2, 0, 0));
    const float nan = std::nanf("");
    EXPECT_FALSE(physics->raycast(Vec3(0, 0, 0), Vec3(0, 0, 0)));
    EXPECT_FALSE(physics->raycast(Vec3(0, 0, 0), Vec3(nan, 0, 0)));
    EXPECT_FALSE(physics->raycast(Vec3(nan, 0, 0), kEast));
    EXPECT_FALSE(physics->raycast(Vec3(0, 0, 0), kEast, -1));
    EXPECT_FALSE(physics->raycast(Vec3(0, 0, 0), kEast, nan));
    // Infinity is a valid limit, unlike the negative and the NaN one above.
    EXPECT_TRUE(physics->raycast(Vec3(0, 0, 0), kEast, INFINITY));
    EXPECT_TRUE(physics->raycastAll(Vec3(0, 0, 0), Vec3(0, 0, 0)).empty());
    EXPECT_FALSE(physics->sphereCast(Vec3(0, 0, 0), nan, kEast));
    EXPECT_TRUE(physics->sphereCast(Vec3(0, 0, 0), 0, kEast)) << "radius 0 casts a ray";
}

} // namespace
} // namespace hunt::test
