// Colliders keep being themselves while the physics' list of them grows and closes gaps: casts
// name the right collider and body part, moves are still followed, and contacts still end.
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace hunt::test {
namespace {

// Animals in a row along x, each a kinematic body with a trunk and a head on a child, with a
// static rock beside every other one: enough of them that the list grows several times.
struct Herd {
    std::vector<SceneObject*> animals, heads, rocks;
};

Herd makeHerd(World& world, int n) {
    Herd h;
    for (int i = 0; i < n; ++i) {
        SceneObject* a = world.createObject("A" + std::to_string(i));
        a->setPosition(Vec3(float(i) * 4, 0, 0));
        a->add<RigidBody>()->setKinematic(true);
        a->add<BoxCollider>()->size = Vec3(1, 1, 1);
        SceneObject* head = world.createObject("H" + std::to_string(i), a);
        head->setLocalPosition(Vec3(0, 2, 0));
        head->add<SphereCollider>()->radius = 0.4f;
        h.animals.push_back(a);
        h.heads.push_back(head);
        if (i % 2 == 0) {
            SceneObject* r = world.createObject("R" + std::to_string(i));
            r->setPosition(Vec3(float(i) * 4, 0, 5));
            r->add<BoxCollider>();
            h.rocks.push_back(r);
        }
    }
    return h;
}

// What a downward ray at x (from above, along the row) hits first, by name.
std::string hitAt(Physics& p, Vec3 from, Vec3 dir = Vec3(0, -1, 0)) {
    auto hit = p.raycast(from, dir, 50);
    return hit ? hit->object().name() : "nothing";
}

TEST_F(PhysicsTest, CollidersStayThemselvesAsTheListGrowsAndClosesGaps) {
    Herd herd = makeHerd(world, 150);
    steps(1);
    // Every third animal goes (a gap filled by the last slot each time), then more come.
    std::vector<int> kept;
    for (int i = 0; i < 150; ++i)
        if (i % 3 == 1)
            world.destroy(herd.animals[size_t(i)]);
        else
            kept.push_back(i);
    steps(1);
    for (int i = 150; i < 220; ++i) {
        SceneObject* a = world.createObject("A" + std::to_string(i));
        a->setPosition(Vec3(float(i) * 4, 0, 0));
        a->add<BoxCollider>();
        kept.push_back(i);
    }
    steps(1);
    for (int i : kept) {
        const float x = float(i) * 4;
        const std::string n = std::to_string(i);
        // A ray from above meets the head first where there is one, then the trunk.
        EXPECT_EQ(hitAt(*physics, Vec3(x, 10, 0)), (i < 150 ? "H" : "A") + n) << i;
        EXPECT_EQ(hitAt(*physics, Vec3(x, 0, -10), Vec3(0, 0, 1)), "A" + n) << i;
        if (i < 150 && i % 2 == 0) {
            EXPECT_EQ(hitAt(*physics, Vec3(x, 10, 5)), "R" + n) << i;
        }
    }
    for (int i = 1; i < 150; i += 3)
        EXPECT_EQ(hitAt(*physics, Vec3(float(i) * 4, 10, 0)), "nothing") << i << " was destroyed";

    // Moves are still followed after the slots moved: the animal with its head, a head alone.
    herd.animals[0]->setPosition(Vec3(0, 0, 20));
    herd.heads[3]->setLocalPosition(Vec3(0, 2, 2));
    steps(1);
    EXPECT_EQ(hitAt(*physics, Vec3(0, 10, 20)), "H0");
    EXPECT_EQ(hitAt(*physics, Vec3(12, 10, 2)), "H3");
    EXPECT_EQ(hitAt(*physics, Vec3(12, 10, 0)), "A3") << "the trunk stayed";
}

TEST_F(PhysicsTest, ContactsOfAMovedSlotStillBeginAndEnd) {
    // A zone whose slot is moved by others' removals, and a body passing through it.
    std::vector<SceneObject*> filler;
    for (int i = 0; i < 100; ++i) filler.push_back(box("F" + std::to_string(i), Vec3(i, -50, 0)));
    SceneObject* zone = box("Zone", Vec3(0, 0, 0), Vec3(2));
    zone->get<BoxCollider>()->setTrigger(true);
    SceneObject* mover = sphere("Mover", Vec3(0, 0, -10));
    mover->add<RigidBody>()->setKinematic(true);
    for (int i = 0; i < 100; i += 2) world.destroy(filler[size_t(i)]);
    steps(2);
    auto* z = zone->get<BoxCollider>();
    auto* m = mover->get<SphereCollider>();
    EXPECT_FALSE(physics->inContact(*z, *m));
    mover->setPosition(Vec3(0, 0, 0));
    steps(2);
    EXPECT_TRUE(physics->inContact(*z, *m));
    for (int i = 1; i < 100; i += 2) world.destroy(filler[size_t(i)]);
    steps(1);
    EXPECT_TRUE(physics->inContact(*z, *m)) << "still touching after the list closed up";
    mover->setPosition(Vec3(0, 0, 10));
    steps(2);
    EXPECT_FALSE(physics->inContact(*z, *m));
}

} // namespace
} // namespace hunt::test
