// The shape group a hunt's animal is shot through, on the real physics: while it is on, rays
// meet its parts (reported on the collider each part answers for) and pass through the plain
// boxes; off, the boxes answer again; sweeps keep the boxes either way; parts moved or
// resized in place are met where they now are.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "animals_fixture.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_group.h"

namespace hunt::test {
namespace {

using Part = ShapeGroup::Part;

Part capsule(Vec3 a, Vec3 b, float ra, float rb, int answersFor = 0) {
    Part p;
    p.kind = Part::Kind::Capsule;
    p.a = a;
    p.b = b;
    p.ra = ra;
    p.rb = rb;
    p.answersFor = answersFor;
    return p;
}

Part ellipsoid(Vec3 c, Vec3 half, Quat turn = Quat(1, 0, 0, 0)) {
    Part p;
    p.kind = Part::Kind::Ellipsoid;
    p.a = p.b = c;
    p.half = half;
    p.turn = turn;
    return p;
}

Part box(Vec3 c, Vec3 half, float round, Quat turn = Quat(1, 0, 0, 0)) {
    Part p;
    p.kind = Part::Kind::Box;
    p.a = p.b = c;
    p.half = half;
    p.ra = round;
    p.turn = turn;
    return p;
}

// An animal as the game builds one: a kinematic body with a box, a model below it carrying
// the group, and a head part with its own box.
class HitShapes : public AnimalsTest {
protected:
    void SetUp() override {
        AnimalsTest::SetUp();
        animal = world->createObject("Beast");
        animal->setPosition(Vec3(10, 0, 0));
        auto* rb = animal->add<RigidBody>();
        rb->kinematic = true;
        rb->useGravity = false;
        bodyBox = animal->add<BoxCollider>();
        bodyBox->size = Vec3(2, 2, 4);
        bodyBox->center = Vec3(0, 1, 0);
        model = world->createObject("Model", animal);
        SceneObject* head = world->createObject("Head", model);
        head->setLocalPosition(Vec3(0, 1.5f, 2.5f));
        headBox = head->add<BoxCollider>();
        headBox->size = Vec3(1, 1, 1);
        group = model->add<ShapeGroup>();
        group->setAnswersFor({bodyBox, headBox});
        frames(1);
    }

    // The first hit of a ray from `from` along `dir`, or null.
    std::optional<RaycastHit> ray(Vec3 from, Vec3 dir) {
        return Physics::of(*world).raycast(from, dir, 100);
    }

    SceneObject* animal = nullptr;
    SceneObject* model = nullptr;
    BoxCollider* bodyBox = nullptr;
    BoxCollider* headBox = nullptr;
    ShapeGroup* group = nullptr;
};

TEST_F(HitShapes, RaysMeetThePartsInPlaceOfTheBoxesWhileTheGroupIsOn) {
    // A thin trunk along z inside the body box, and a head part answering for the head box.
    group->setParts({capsule({0, 1, -1.5f}, {0, 1, 1.5f}, 0.4f, 0.4f, 0),
                     capsule({0, 1.5f, 2.2f}, {0, 1.5f, 2.8f}, 0.2f, 0.2f, 1)});
    const Vec3 side(-20, 0, 0), across(1, 0, 0);
    auto hitAt = [&](float y, float z) { return ray(side + Vec3(0, y, z), across); };

    // Off: the boxes, as the game gave them.
    auto h = hitAt(1.8f, 0);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, bodyBox);
    EXPECT_NEAR(h->point.x, 9, 1e-3);

    group->setOn(true);
    EXPECT_TRUE(bodyBox->raysPassThrough());
    // Through the box beside the trunk: nothing; on the trunk: the body box's hit, at the
    // trunk's surface, with its body and its normal.
    EXPECT_FALSE(hitAt(1.8f, 0));
    h = hitAt(1, 0);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, bodyBox);
    EXPECT_EQ(&h->object(), animal);
    EXPECT_NEAR(h->point.x, 10 - 0.4f, 2e-3);
    EXPECT_NEAR(h->normal.x, -1, 1e-2);
    EXPECT_NE(h->rigidBody, nullptr);
    // The head part counts on the head's box.
    h = hitAt(1.5f, 2.5f);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, headBox);
    EXPECT_NEAR(h->point.x, 10 - 0.2f, 2e-3);
    // Every collider along a ray, once each.
    auto all = Physics::of(*world).raycastAll(Vec3(10, 1, -20), Vec3(0, 0, 1), 100);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider, bodyBox);
    EXPECT_NEAR(all[0].point.z, -1.9f, 2e-3);

    // Sweeps and overlaps keep the plain boxes.
    auto swept = Physics::of(*world).sphereCast(side + Vec3(0, 1.8f, 0), 0.1f, across, 100);
    ASSERT_TRUE(swept);
    EXPECT_EQ(swept->collider, bodyBox);
    EXPECT_NEAR(swept->point.x, 9, 1e-2);

    // Off again: the box answers.
    group->setOn(false);
    EXPECT_FALSE(bodyBox->raysPassThrough());
    h = hitAt(1.8f, 0);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, bodyBox);
}

TEST_F(HitShapes, APartOfAColliderSwitchedOffIsNotMet) {
    group->setParts({capsule({0, 1, -1.5f}, {0, 1, 1.5f}, 0.4f, 0.4f, 0),
                     capsule({0, 1.5f, 2.2f}, {0, 1.5f, 2.8f}, 0.2f, 0.2f, 1)});
    group->setOn(true);
    headBox->setEnabled(false); // the head is dead: its part goes with it
    frames(1);
    EXPECT_FALSE(ray(Vec3(-20, 1.5f, 2.5f), Vec3(1, 0, 0)));
    auto h = ray(Vec3(-20, 1, 0), Vec3(1, 0, 0));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, bodyBox);
    // A part naming no collider of the group is never met.
    group->setParts({capsule({0, 1, -1.5f}, {0, 1, 1.5f}, 0.4f, 0.4f, 7)});
    EXPECT_FALSE(ray(Vec3(-20, 1, 0), Vec3(1, 0, 0)));
}

TEST_F(HitShapes, PartsMovedOrResizedInPlaceAreMetWhereTheyAreNow) {
    group->setOn(true);
    group->setParts({capsule({0, 1, -1}, {0, 1, 1}, 0.3f, 0.3f)});
    const Vec3 across(1, 0, 0);
    ASSERT_TRUE(ray(Vec3(-20, 1, 0), across));
    // Moved up, out of the body box altogether: the group's bounds follow.
    group->setParts({capsule({0, 4, -1}, {0, 4, 1}, 0.5f, 0.5f)});
    EXPECT_FALSE(ray(Vec3(-20, 1, 0), across));
    auto h = ray(Vec3(-20, 4.4f, 0), across);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, bodyBox);
    // The animal moves: the parts go with its model.
    animal->setPosition(Vec3(10, 0, 30));
    h = ray(Vec3(-20, 4, 30), across);
    ASSERT_TRUE(h);
    EXPECT_NEAR(h->point.x, 9.5f, 2e-3);
    EXPECT_FALSE(ray(Vec3(-20, 4, 0), across));
}

// Each kind of part, met on its surface from outside: a ray just inside its outline hits at
// the surface's distance, one just outside passes.
TEST_F(HitShapes, EachKindOfPartIsMetOnItsOwnSurface) {
    const Quat turned = glm::angleAxis(glm::radians(40.f), Vec3(0, 0, 1));
    struct Case {
        const char* name;
        Part part;
        float edgeY;   // the outline's highest point seen along x (model space)
        float surface; // x of the surface on the ray through the part's middle height
    };
    const Case cases[] = {
        // A capsule tapering from 0.6 m at z = -1 to 0.2 m at z = 1, seen at z = 0 (0.4 m).
        {"tapered capsule", capsule({0, 2, -1}, {0, 2, 1}, 0.6f, 0.2f), 2 + 0.4f, -0.4f},
        {"ellipsoid", ellipsoid({0, 2, 0}, {0.5f, 0.8f, 1.2f}), 2 + 0.8f, -0.5f},
        // A box with rounded edges: flat across the middle, its top at 2 + 0.5.
        {"rounded box", box({0, 2, 0}, {0.7f, 0.5f, 1}, 0.1f), 2 + 0.5f, -0.7f},
        // Turned 40 degrees about z, an ellipsoid's outline rises above its own half height.
        {"turned ellipsoid", ellipsoid({0, 2, 0}, {0.3f, 0.9f, 0.5f}, turned), 0, 0},
    };
    group->setOn(true);
    const Vec3 across(1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->setParts({c.part});
        if (c.edgeY > 0) {
            auto h = ray(Vec3(-20, 2, 0), across);
            ASSERT_TRUE(h);
            EXPECT_NEAR(h->point.x, 10 + c.surface, 3e-3);
            EXPECT_TRUE(ray(Vec3(-20, c.edgeY - 0.01f, 0), across));
            EXPECT_FALSE(ray(Vec3(-20, c.edgeY + 0.01f, 0), across));
        }
        // Wherever a ray meets it, the point lies on the part's surface, and every ray that
        // misses passes outside it.
        for (float y = 0.5f; y <= 3.5f; y += 0.05f)
            for (float z : {-0.9f, -0.3f, 0.f, 0.6f}) {
                auto h = ray(Vec3(-20, y, z), across);
                if (h) {
                    EXPECT_NEAR(partDistance(c.part, h->point - Vec3(10, 0, 0)), 0, 3e-3)
                        << y << " " << z;
                } else {
                    // Along the whole line at this height nothing lies inside the part.
                    for (float x = -2; x <= 2; x += 0.01f)
                        ASSERT_GT(partDistance(c.part, Vec3(x, y, z)), -1e-3)
                            << y << " " << z << " " << x;
                }
            }
    }
}

} // namespace
} // namespace hunt::test
