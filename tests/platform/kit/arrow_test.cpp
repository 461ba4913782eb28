/*
 * Looses arrows from a bow or spawns them directly, then steps the world until they strike, are
 * picked up or run out of time. The fixture builds an arrow template, hands it to the bow as its
 * projectile, and records each reported strike through the world's arrow hook. Tests compare that
 * record with the arrow's own state: what it struck, where it sticks and what it is attached to.
 * Objects that are expected to vanish are watched through a Ref, since a raw pointer could not
 * show that they are gone.
 */
#include "kit_fixture.h"
#include "platform/kit/arrow.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// The player stands at the origin looking along +z with a bow.
class ArrowTest : public KitTest {
protected:
    ArrowTest() {
        floor();
        p = makePlayer();
        arrowT = world.createTemplate("TestArrow");
        arrowT->setLayer(layerOf("Projectile"));
        auto* body = arrowT->add<RigidBody>();
        body->mass = 0.1f;
        auto* bx = arrowT->add<BoxCollider>();
        bx->size = {0.06f, 0.06f, 0.8f};
        bx->trigger = true;
        auto* a = arrowT->add<Arrow>();
        a->waitTime = 4;
        // The layer is added with an OR, so whatever the mask holds by default, such as the walls
        // struck below, stays in it.
        a->hitMask.bits |= LayerMask::of({"Animal"}).bits; // as the arrow template's scene data
        arrowT->add<Pickup>();
        bow = addWeapon(p, "BOW", [&](Weapon& w) {
            w.firesArrows = true;
            w.projectile.reset(arrowT);
            w.projectileSpeed = 40;
            w.ammo = 5;
        });
        // The object's name is copied into the record, so a test can still read it whatever
        // becomes of the object that was struck.
        KitHooks::of(world).arrowHit = [this](Arrow& a, const RaycastHit& h) {
            hits.push_back({&a, h.object().name()});
        };
        frames(1);
    }
    // Firing returns only a message, empty on success, so the new arrow is fetched from the
    // world's component list. It is taken from the end of that list, which must therefore hold the
    // newest arrow last.
    Arrow* loose() {
        EXPECT_EQ(bow->tryFire(true), "");
        auto all = world.components<Arrow>();
        return all.empty() ? nullptr : all.back();
    }
    // Runs frames until the arrow strikes (or gives up after `seconds`).
    void flyUntilStruck(Arrow* a, float seconds = 3) {
        // Running out of time is not reported here, so callers assert struck themselves before
        // they rely on the strike.
        for (int i = 0; i < int(seconds / kDt) && !a->struck; ++i) frames(1);
    }
    struct Seen {
        Arrow* arrow;
        std::string object;
    };
    TestPlayer p;
    SceneObject* arrowT = nullptr;
    Weapon* bow = nullptr;
    std::vector<Seen> hits;
};

TEST_F(ArrowTest, AnArrowFliesAnArcStrikesAndSticks) {
    SceneObject* target = box("Stag", {0, 1.6f, 15}, {2, 2, 1}, "Animal", "Body");
    Arrow* a = loose();
    ASSERT_NE(a, nullptr);
    // Taken while the arrow still exists; it turns false once the object is removed at the end of
    // the test.
    Ref<SceneObject> arrowObject(&a->object());
    EXPECT_EQ(bow->ammo, 4);
    frames(6);
    EXPECT_FALSE(a->struck);
    EXPECT_GT(a->object().position().z, 2);
    EXPECT_LT(a->object().position().y, 1.6f); // falling
    flyUntilStruck(a);
    ASSERT_TRUE(a->struck);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].arrow, a);
    EXPECT_EQ(hits[0].object, "Stag");
    EXPECT_EQ(a->struckCollider.get(), target->get<BoxCollider>());
    EXPECT_EQ(a->object().tag(), "Usable");
    EXPECT_TRUE(a->body()->isKinematic());
    // The template's box is 0.06 wide and high. Sticking doubles both to 0.12 and leaves the
    // length at 0.8.
    EXPECT_EQ(a->box()->size, Vec3(0.12f, 0.12f, 0.8f));
    EXPECT_TRUE(a->object().get<Pickup>()->enabled());
    // The target is centred at 15 and 1 deep, so its front face is at 14.5, and the arrow is
    // placed exactly on it.
    EXPECT_NEAR(a->object().position().z, 14.5f, 1e-3f);
    // It stays where it struck, then goes after its wait time.
    Vec3 stuckAt = a->object().position();
    // The wait time is 4 s. After 3.5 s the arrow must still be there, and after 4.5 s it must be
    // gone.
    frames(int(3.5f / kDt));
    ASSERT_TRUE(arrowObject);
    EXPECT_EQ(arrowObject->position(), stuckAt);
    frames(int(1.f / kDt));
    EXPECT_FALSE(arrowObject);
}

TEST_F(ArrowTest, AnArrowInAMovingBodyRidesAlongOnAHolder) {
    SceneObject* boar = box("Boar", {0, 1.6f, 10}, {2, 2, 2}, "Animal", "AttackBody");
    auto* body = boar->add<RigidBody>();
    body->setKinematic(true);
    // The head spans z from 8.2 to 8.8 while the boar's own box starts at 9, so the arrow meets
    // the head first.
    SceneObject* head = box("Head", {0, 1.6f, 8.5f}, {0.6f, 0.6f, 0.6f}, "Animal", "AttackHead");
    head->setParent(boar, true);
    Arrow* a = loose();
    flyUntilStruck(a);
    ASSERT_TRUE(a->struck);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, "Head");
    SceneObject* holder = a->object().parent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name(), "ArrowHolder");
    EXPECT_EQ(holder->parent(), head); // on the struck object, whose parent carries the body
    Ref<SceneObject> holderRef(holder);
    Ref<SceneObject> arrowRef(&a->object());
    // The boar is then moved 5 to the side. An unchanged offset shows that the arrow is carried
    // through the whole chain of boar, head and holder.
    Vec3 offset = a->object().position() - boar->position();
    boar->setPosition({5, 1.6f, 10});
    EXPECT_NEAR(glm::length(a->object().position() - boar->position() - offset), 0, 1e-4f);
    // Just past the arrow's 4 s wait but short of the holder's extra second, so the two removals
    // can be told apart.
    frames(int(4.2f / kDt));
    EXPECT_FALSE(arrowRef); // wait time
    EXPECT_TRUE(holderRef); // the holder goes a second later
    frames(int(1.f / kDt));
    EXPECT_FALSE(holderRef);
}

TEST_F(ArrowTest, ThePlayersCapsuleAndOtherArrowsAreNotStruck) {
    // Loosed from behind the player, through the player's capsule, into a wall.
    box("Wall", {0, 1.0f, 6}, {6, 6, 1}, "World Collision");
    SceneObject* a1 = world.spawn(*arrowT, Vec3(0, 1.0f, -3), lookRotation({0, 0, 1}));
    Arrow* a = a1->get<Arrow>();
    // This arrow does not come from the bow, so the test itself has to tell it whose capsule to
    // pass through. It must do so before the launch.
    a->player.reset(p.root);
    a->launch({0, 2, 30});
    flyUntilStruck(a);
    ASSERT_TRUE(a->struck);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, "Wall");
    EXPECT_EQ(a->object().parent(), nullptr); // a wall without a body: it simply stays

    // A second arrow flying into the first one goes through it to the wall beside it.
    Vec3 stuck = a->object().position();
    // Starts 4 behind the stuck arrow and on the same line, so its flight leads straight through
    // that arrow's box.
    SceneObject* a2 = world.spawn(*arrowT, stuck - Vec3(0, 0, 4), lookRotation({0, 0, 1}));
    Arrow* b = a2->get<Arrow>();
    b->player.reset(p.root);
    b->launch({0, 0, 30});
    flyUntilStruck(b);
    ASSERT_TRUE(b->struck);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].object, "Wall");

    // The handler itself refuses both, whatever calls it.
    SceneObject* a3 = world.spawn(*arrowT, Vec3(0, 1, 2), lookRotation({0, 0, 1}));
    Arrow* c = a3->get<Arrow>();
    c->player.reset(p.root);
    frames(1);
    // These hits are made by hand, with only a collider and a point, to reach the handler without
    // a flight.
    RaycastHit onPlayer;
    onPlayer.collider = p.capsule;
    onPlayer.point = {0, 1, 0.4f};
    RaycastHit onArrow;
    onArrow.collider = a->box();
    onArrow.point = stuck;
    EXPECT_FALSE(c->arrowHit(onPlayer));
    EXPECT_FALSE(c->arrowHit(onArrow));
    EXPECT_FALSE(c->struck);
    EXPECT_NE(c->object().tag(), "Usable");
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(ArrowTest, AStuckArrowIgnoresFurtherContacts) {
    SceneObject* wall = box("Wall", {0, 1.6f, 8}, {6, 6, 1}, "World Collision");
    SceneObject* other = box("Other", {3, 1.6f, 8}, {1, 1, 1}, "Animal", "Body");
    Arrow* a = loose();
    flyUntilStruck(a);
    ASSERT_TRUE(a->struck);
    Vec3 at = a->object().position();
    RaycastHit again;
    again.collider = other->get<BoxCollider>();
    again.point = {3, 1.6f, 7.5f};
    EXPECT_FALSE(a->arrowHit(again));
    EXPECT_EQ(a->object().position(), at);
    EXPECT_EQ(a->struckCollider.get(), wall->get<BoxCollider>());
    // Real contacts during these frames must add no strike either, not just the call made by hand
    // above.
    frames(30);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(ArrowTest, WalkingIntoAStuckArrowPicksItUp) {
    // Shoot into the ground a few metres ahead, then walk there.
    p.look->lookAtNow({0, 0, 4});
    Arrow* a = loose();
    flyUntilStruck(a);
    ASSERT_TRUE(a->struck);
    EXPECT_EQ(hits[0].object, "Floor");
    Ref<SceneObject> arrowRef(&a->object());
    EXPECT_EQ(bow->ammo, 4);
    // Aiming at the ground had tilted the view. Level and facing +z again, walking forward leads
    // to the arrow.
    p.look->setViewNow(0, 0);
    input().setAxis("Vertical", 1);
    // Stops as soon as the arrow is gone; the limit of 180 frames keeps a missed pickup from
    // looping forever.
    for (int i = 0; i < 180 && arrowRef; ++i) frames(1);
    input().setAxis("Vertical", 0);
    EXPECT_FALSE(arrowRef);
    EXPECT_EQ(bow->ammo, 5);
}

TEST_F(ArrowTest, AnArrowThatStrikesNothingIsRemoved) {
    Arrow* a = loose(); // level, with nothing ahead for a while
    // The limit is changed after the shot and still has to count for this arrow: it is there at
    // 0.2 s and gone by 0.4 s.
    a->maxFlightTime = 0.3f;
    Ref<SceneObject> ref(&a->object());
    frames(int(0.2f / kDt));
    EXPECT_TRUE(ref);
    frames(int(0.2f / kDt));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(hits.empty());
}

} // namespace
} // namespace hunt::test
