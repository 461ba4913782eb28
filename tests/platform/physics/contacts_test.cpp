// Contact moments: who gets them, when, and that every begin is closed by exactly one end,
// also when a collider is disabled, deactivated or destroyed in the middle of a contact.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "physics_fixture.h"

namespace hunt::test {

// Writes "<object>:begin:<other>" / "<object>:end:<other>" into a shared journal.
class ContactLog : public Component {
public:
    static inline std::vector<std::string>* journal = nullptr;
    std::function<void(const Contact&)> onBegin;
    void onContactBegin(const Contact& c) override {
        check(c);
        if (journal) journal->push_back(object().name() + ":begin:" + c.otherObject->name());
        if (onBegin) onBegin(c);
    }
    void onContactEnd(const Contact& c) override {
        check(c);
        // Tearing the world down ends contacts too, after the test's journal is gone.
        if (journal) journal->push_back(object().name() + ":end:" + c.otherObject->name());
    }
    void check(const Contact& c) {
        EXPECT_EQ(&c.self->object(), &object()) << "self is the collider on this object";
        EXPECT_EQ(&c.other->object(), c.otherObject);
    }
};

namespace {

class ContactTest : public PhysicsTest {
protected:
    ContactTest() {
        if (!typeOf<ContactLog>()) reflectComponent<ContactLog>("ContactLog");
        ContactLog::journal = &log;
    }
    ~ContactTest() override { ContactLog::journal = nullptr; }

    // A trigger zone 4 m wide at the origin, and a walker capsule without a body far away.
    void zoneAndWalker() {
        zone = box("Zone", Vec3(0, 0, 0), Vec3(4));
        zone->get<BoxCollider>()->setTrigger(true);
        zone->add<ContactLog>();
        walker = world.createObject("Walker");
        walker->setPosition(Vec3(20, 0, 0));
        walker->add<CapsuleCollider>();
        walker->add<ContactLog>();
    }
    std::string take() {
        std::string s;
        for (auto& l : log) s += l + " ";
        log.clear();
        return s;
    }

    std::vector<std::string> log;
    SceneObject* zone = nullptr;
    SceneObject* walker = nullptr;
};

TEST_F(ContactTest, ATriggerReportsBeginAndEndToBothObjects) {
    zoneAndWalker();
    steps(3);
    EXPECT_EQ(take(), "");
    walker->setPosition(Vec3(1, 0, 0));
    steps(1);
    EXPECT_EQ(take(), "Zone:begin:Walker Walker:begin:Zone ");
    EXPECT_TRUE(physics->inContact(*zone->get<Collider>(), *walker->get<Collider>()));
    steps(10);
    EXPECT_EQ(take(), "") << "a lasting contact begins once";
    walker->setPosition(Vec3(-20, 0, 0));
    steps(1);
    EXPECT_EQ(take(), "Zone:end:Walker Walker:end:Zone ");
    EXPECT_FALSE(physics->inContact(*zone->get<Collider>(), *walker->get<Collider>()));
}

TEST_F(ContactTest, TwoPlainStaticCollidersNeverReport) {
    box("RockA", Vec3(0, 0, 0), Vec3(2))->add<ContactLog>();
    box("RockB", Vec3(1, 0, 0), Vec3(2))->add<ContactLog>();
    steps(5);
    EXPECT_EQ(take(), "");
}

TEST_F(ContactTest, DisablingOrDeactivatingEndsContactsAtOnce) {
    zoneAndWalker();
    walker->setPosition(Vec3(0, 0, 0));
    steps(1);
    take();
    // Disabling the collider component: its own object still hears the end.
    walker->get<CapsuleCollider>()->setEnabled(false);
    EXPECT_EQ(take(), "Zone:end:Walker Walker:end:Zone ") << "no frame needed";
    steps(2);
    EXPECT_EQ(take(), "");
    walker->get<CapsuleCollider>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(take(), "Zone:begin:Walker Walker:begin:Zone ");
    // Deactivating the object: only the other side is told.
    walker->setActive(false);
    EXPECT_EQ(take(), "Zone:end:Walker ");
    walker->setActive(true);
    steps(1);
    EXPECT_EQ(take(), "Zone:begin:Walker Walker:begin:Zone ");
    // The trigger itself switching off works the same way.
    zone->get<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(take(), "Zone:end:Walker Walker:end:Zone ");
}

TEST_F(ContactTest, ADestroyedColliderEndsItsContactsWithinTheFrame) {
    zoneAndWalker();
    walker->setPosition(Vec3(0, 0, 0));
    steps(1);
    take();
    world.destroy(walker);
    // Torn down at the end of the next frame: the zone hears the end then, once; the dying
    // walker hears nothing more.
    steps(1);
    EXPECT_EQ(take(), "Zone:end:Walker ");
    steps(3);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(physics->colliderCount(), 1u);

    // Destroying just the collider component behaves alike.
    SceneObject* other = world.createObject("Other");
    other->add<SphereCollider>();
    other->add<ContactLog>();
    steps(1);
    EXPECT_EQ(take(), "Zone:begin:Other Other:begin:Zone ");
    world.destroy(other->get<SphereCollider>());
    steps(1);
    EXPECT_EQ(take(), "Zone:end:Other Other:end:Zone ");
}

TEST_F(ContactTest, HandlersMayDisableOrDestroyCollidersWhileContactsAreDelivered) {
    zoneAndWalker();
    // Two more walkers enter in the same step; the first begin handler switches the zone off
    // and destroys a walker, so later begins of the zone must not go out (they would never
    // be ended), and every begin that went out is ended once.
    SceneObject* second = world.createObject("Second");
    second->setPosition(Vec3(30, 0, 0));
    second->add<SphereCollider>();
    second->add<ContactLog>();
    bool fired = false;
    zone->get<ContactLog>()->onBegin = [&](const Contact&) {
        if (fired) return;
        fired = true;
        zone->get<BoxCollider>()->setEnabled(false);
        world.destroy(second);
    };
    walker->setPosition(Vec3(0, 0, 0));
    second->setPosition(Vec3(0.5f, 0, 0));
    steps(1);
    std::string got = take();
    // The zone's first begin and its end when disabled; the walker never heard the begin, so
    // it hears no end; nothing at all for the second pair.
    EXPECT_EQ(got, "Zone:begin:Walker Zone:end:Walker ");
    steps(3);
    EXPECT_EQ(take(), "");
}

TEST_F(ContactTest, BodiesReportContactsWithStaticColliders) {
    SceneObject* floor = box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    floor->add<ContactLog>();
    SceneObject* ball = sphere("Ball", Vec3(0, 2, 0), 0.5f);
    ball->add<RigidBody>();
    ball->add<ContactLog>();
    steps(40); // 0.8 s: it has landed
    EXPECT_EQ(take(), "Floor:begin:Ball Ball:begin:Floor ");
    steps(60);
    EXPECT_EQ(take(), "") << "resting contact does not flicker";
    // A kinematic crate moved into a static wall reports too (it belongs to a body).
    SceneObject* crate = box("Crate", Vec3(10, 5, 10));
    crate->add<RigidBody>()->setKinematic(true);
    crate->add<ContactLog>();
    SceneObject* wall = box("Wall", Vec3(12, 5, 10), Vec3(1, 4, 4));
    wall->add<ContactLog>();
    steps(2);
    EXPECT_EQ(take(), "");
    crate->setPosition(Vec3(11.4f, 5, 10));
    steps(1);
    EXPECT_EQ(take(), "Crate:begin:Wall Wall:begin:Crate ");
}

TEST_F(ContactTest, TheGroundReportsOnlyToDynamicBodies) {
    SceneObject* ground = terrain(Vec3(-50, 0, -50), Vec3(100, 4, 100), 0, 17);
    ground->add<ContactLog>();
    // A trigger zone and a kinematic animal standing half in the ground, a ball dropped on it.
    SceneObject* zone = box("Zone", Vec3(0, 0, 0), Vec3(6, 4, 6));
    zone->get<BoxCollider>()->setTrigger(true);
    zone->add<ContactLog>();
    SceneObject* deer = box("Deer", Vec3(10, 0.3f, 0), Vec3(1, 1, 2));
    deer->add<RigidBody>()->setKinematic(true);
    deer->add<ContactLog>();
    SceneObject* ball = sphere("Ball", Vec3(20, 1, 0), 0.5f);
    ball->add<RigidBody>();
    ball->add<ContactLog>();
    steps(40);
    EXPECT_EQ(take(), "Terrain:begin:Ball Ball:begin:Terrain ");
    // The zone still hears what walks into it, the animal included.
    deer->setPosition(Vec3(2, 0.3f, 0));
    steps(1);
    EXPECT_EQ(take(), "Zone:begin:Deer Deer:begin:Zone ");
}

// Layers set apart make no pairs at all: two kinematic animals walking into each other and
// into a prop hear nothing, while a zone and a player on other layers still hear them, and
// setting the layers together again brings the contacts back.
TEST_F(ContactTest, LayersSetApartNeverMeet) {
    const int animal = layers::byName("Animal"), props = layers::byName("World Collision");
    Physics& physics = Physics::of(world);
    physics.setLayersCollide(animal, animal, false);
    physics.setLayersCollide(animal, props, false);
    EXPECT_FALSE(physics.layersCollide(props, animal));
    EXPECT_TRUE(physics.layersCollide(animal, layers::byName("Player")));
    auto animalAt = [&](const char* name, Vec3 at) {
        SceneObject* o = box(name, at, Vec3(1, 1, 2));
        o->setLayer(animal);
        o->add<RigidBody>()->setKinematic(true);
        o->add<ContactLog>();
        return o;
    };
    SceneObject* deer = animalAt("Deer", Vec3(0, 1, 0));
    SceneObject* boar = animalAt("Boar", Vec3(0.5f, 1, 0));
    SceneObject* rock = box("Rock", Vec3(-0.5f, 1, 0), Vec3(1));
    rock->setLayer(props);
    rock->add<ContactLog>();
    SceneObject* zone = box("Zone", Vec3(0, 1, 0), Vec3(4));
    zone->get<BoxCollider>()->setTrigger(true);
    zone->add<ContactLog>();
    SceneObject* player = box("Player", Vec3(0, 1, 0.8f), Vec3(0.5f));
    player->setLayer(layers::byName("Player"));
    player->add<ContactLog>();
    steps(2);
    std::string got = take();
    for (const char* unheard : {"Deer:begin:Boar", "Boar:begin:Deer", "Deer:begin:Rock",
                                "Rock:begin:Deer", "Boar:begin:Rock"})
        EXPECT_EQ(got.find(unheard), std::string::npos) << unheard << " in " << got;
    for (const char* heard :
         {"Zone:begin:Deer", "Zone:begin:Boar", "Player:begin:Deer", "Deer:begin:Player"})
        EXPECT_NE(got.find(heard), std::string::npos) << heard << " missing from " << got;
    EXPECT_FALSE(physics.inContact(*deer->get<BoxCollider>(), *boar->get<BoxCollider>()));

    physics.setLayersCollide(animal, animal, true);
    steps(1);
    got = take();
    EXPECT_NE(got.find("Deer:begin:Boar"), std::string::npos) << got;
    EXPECT_EQ(got.find("Rock"), std::string::npos) << got;
}

// A body that stood still while others moved keeps its pose in the physics; once it or one
// of its parts moves (an animated head, with the body standing), contacts follow.
TEST_F(ContactTest, ABodyThatStoodStillFollowsLaterMovesOfItselfAndItsParts) {
    SceneObject* deer = world.createObject("Deer");
    deer->add<RigidBody>()->setKinematic(true);
    deer->add<BoxCollider>()->size = Vec3(1, 1, 1);
    SceneObject* head = world.createObject("Head", deer);
    head->setLocalPosition(Vec3(0, 0, 2));
    head->add<BoxCollider>()->size = Vec3(0.5f, 0.5f, 0.5f);
    head->add<ContactLog>();
    deer->add<ContactLog>();
    SceneObject* zone = box("Zone", Vec3(4, 0, 0), Vec3(1, 1, 1));
    zone->get<BoxCollider>()->setTrigger(true);
    zone->add<ContactLog>();
    SceneObject* other = box("Other", Vec3(50, 0, 0));
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* heard;
    };
    const Case cases[] = {
        {"only another object moves", [&] { other->setPosition(Vec3(60, 0, 0)); }, ""},
        {"the head moves into the zone, the body stands",
         [&] { head->setLocalPosition(Vec3(4, 0, 0)); }, "Head:begin:Zone Zone:begin:Head "},
        {"the head's centre is written, out of the zone",
         [&] { head->get<BoxCollider>()->center = Vec3(0, 0, 3); }, "Head:end:Zone Zone:end:Head "},
        {"the head comes back", [&] { head->get<BoxCollider>()->center = Vec3(0, 0, 0); },
         "Head:begin:Zone Zone:begin:Head "},
        {"the body turns half round, the head goes out",
         [&] { deer->setRotation(eulerDegrees(Vec3(0, 180, 0))); }, "Head:end:Zone Zone:end:Head "},
        {"the body walks into the zone", [&] { deer->setPosition(Vec3(4, 0, 0)); },
         "Deer:begin:Zone Zone:begin:Deer "},
    };
    steps(2);
    EXPECT_EQ(take(), "");
    for (const Case& c : cases) {
        c.change();
        steps(1);
        EXPECT_EQ(take(), c.heard) << c.what;
        other->setPosition(other->position() + Vec3(1, 0, 0)); // others go on moving
        steps(2);
        EXPECT_EQ(take(), "") << c.what << ": nothing more while only another object moves";
    }
}

TEST(ContactSceneTest, ASceneSwitchEndsContactsForTheObjectsThatStay) {
    namespace fs = std::filesystem;
    fs::path dir =
        fs::temp_directory_path() / ("hunt-physics-scenes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "A.json") << R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true,
          "size": [4, 4, 4]}}, {"type": "ContactLog"}]},
        {"name": "Walker", "components": [{"type": "CapsuleCollider"}, {"type": "ContactLog"}]}]})";
    std::ofstream(dir / "B.json") << R"({"objects": []})";
    physics_module::registerTypes();
    if (!typeOf<ContactLog>()) reflectComponent<ContactLog>("ContactLog");
    std::vector<std::string> log;
    ContactLog::journal = &log;
    {
        World world(WorldConfig{dir, 1});
        world.setSceneList({"A", "B"});
        std::string error;
        ASSERT_TRUE(world.loadSceneNow("A", &error)) << error;
        world.step(Physics::kFixedStep);
        ASSERT_EQ(log.size(), 2u);
        world.keepAcrossLoads(world.findPath("/Walker"));
        log.clear();
        ASSERT_TRUE(world.loadSceneNow("B", &error)) << error;
        // The walker stays and hears that the zone is gone; the zone, unloading, hears nothing.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "Walker:end:Zone");
        world.step(Physics::kFixedStep);
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(Physics::of(world).colliderCount(), 1u);
    }
    ContactLog::journal = nullptr;
    fs::remove_all(dir);
}

TEST_F(ContactTest, PartsOfOneBodyAndOneObjectNeverTouchEachOther) {
    SceneObject* deer = world.createObject("Deer");
    deer->add<RigidBody>()->setKinematic(true);
    deer->add<BoxCollider>()->size = Vec3(1, 1, 2);
    deer->add<ContactLog>();
    SceneObject* sense = world.createObject("Sense", deer);
    sense->add<SphereCollider>()->setTrigger(true);
    sense->get<SphereCollider>()->setRadius(3);
    sense->add<ContactLog>();
    SceneObject* self = world.createObject("Self");
    self->add<SphereCollider>()->setTrigger(true);
    self->add<BoxCollider>();
    self->add<ContactLog>();
    self->setPosition(Vec3(50, 0, 0));
    steps(3);
    EXPECT_EQ(take(), "");
    // Something else walking in is sensed.
    zoneAndWalker();
    zone->setActive(false);
    walker->setPosition(Vec3(2, 0, 0));
    steps(1);
    EXPECT_EQ(take(), "Sense:begin:Walker Walker:begin:Sense ");
}

} // namespace
} // namespace hunt::test
