// What the kit tells the player about an aim before the shot, how raising the gun to its sights
// changes it, what a shot leaves where it strikes, and where a bite came from.
#include <cmath>

#include "kit_fixture.h"
#include "platform/kit/impact_surface.h"
#include "platform/kit/kit_layers.h"
#include "platform/render/effect.h"
#include "platform/render/render.h"
#include "platform/render/screen_feedback.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// The player stands at the origin looking along +z; the camera is at (0, 1.6, 0).
class AimTest : public KitTest {
protected:
    AimTest() {
        // What the game hunts, as it tells the kit.
        KitLayers::of(world).creatures = LayerMask::of({"Animal"});
        floor();
        p = makePlayer();
    }
    Weapon* gun(float range, const std::function<void(Weapon&)>& more = {}) {
        Weapon* w = addWeapon(p, "Gun", [&](Weapon& w) {
            w.range = range;
            if (more) more(w);
        });
        frames(1);
        return w;
    }
    TestPlayer p;
};

TEST_F(AimTest, TheCrosshairShowsAnAnimalOnlyWithinTheGunsRangeAndInSight) {
    Weapon* w = gun(60);
    SceneObject* animal = box("Zebra", {0, 1.6f, 40}, {1, 1, 1}, "Animal", "Body");
    SceneObject* rock = box("Rock", {0, 1.6f, -50}, {2, 2, 1}, "World Collision");
    struct Case {
        const char* what;
        float animalZ, rockZ;
        float distance; // of what the view meets; negative: nothing
        bool animalInRange;
    } cases[] = {
        {"an animal well within range", 40, -50, 39.5f, true},
        {"an animal just within range", 60.4f, -50, 59.9f, true},
        {"an animal beyond range", 90, -50, 89.5f, false},
        {"a rock in front of the animal", 40, 20, 19.5f, false},
        {"a rock alone", -40, 20, 19.5f, false},
        {"nothing at all", -40, -50, -1, false},
    };
    ScreenFeedback& screen = ScreenFeedback::of(world);
    for (const Case& c : cases) {
        animal->setPosition({0, 1.6f, c.animalZ});
        rock->setPosition({0, 1.6f, c.rockZ});
        frames(1);
        Weapon::Sight s = w->sight();
        EXPECT_NEAR(s.distance, c.distance, 1e-3f) << c.what;
        EXPECT_EQ(s.animalInRange, c.animalInRange) << c.what;
        // The screen has it for the window.
        EXPECT_EQ(screen.aimOnAnimal, c.animalInRange) << c.what;
        EXPECT_NEAR(screen.aimDistance, c.distance, 1e-3f) << c.what;
    }
    // A dead animal's collider is off: nothing to show.
    animal->setPosition({0, 1.6f, 30});
    animal->get<BoxCollider>()->setEnabled(false);
    frames(1);
    EXPECT_FALSE(screen.aimOnAnimal);
}

TEST_F(AimTest, AtTheSightsTheConeNarrowsAndTheGunComesToTheCentre) {
    Weapon* w = gun(100, [](Weapon& w) {
        w.pellets = 12;
        w.spread = 6;
        w.aimFov = 40;
        w.aimSpreadScale = 0.25f;
        w.aimPosition = {0, -0.08f, 0.3f};
        w.aimRaiseTime = 0.1f;
        w.object().setLocalPosition({0.2f, -0.2f, 0.42f}); // where it rests, as scenes put it
    });
    box("Wall", {0, 1.6f, 20}, {40, 40, 1}, "World Collision");
    std::vector<Vec3> points;
    KitHooks::of(world).weaponHit = [&](const RaycastHit& h, Vec3, bool) {
        points.push_back(h.point);
    };
    auto widest = [&] {
        float off = 0;
        for (size_t i = 0; i < points.size(); i += 2) // the gun rays; the assist casts go straight
            off = std::max(off, glm::length(Vec2(points[i].x, points[i].y - 1.6f)));
        return off;
    };
    const float far = std::tan(glm::radians(6.f)) * 19.5f;
    frames(1);
    w->tryFire(true);
    EXPECT_GT(widest(), far * 0.5f) << "from the hip the pellets use the whole cone";
    ScreenFeedback& screen = ScreenFeedback::of(world);
    EXPECT_FALSE(screen.aiming);

    input().setKey("aim", true);
    frames(2);
    EXPECT_GT(w->raised(), 0.f);
    EXPECT_LT(w->raised(), 1.f) << "raised over its time, not at once";
    frames(10);
    EXPECT_FLOAT_EQ(w->raised(), 1.f);
    EXPECT_TRUE(screen.aiming);
    Vec3 at = w->object().localPosition();
    EXPECT_NEAR(at.x, 0, 1e-5f) << "in the middle of the view";
    EXPECT_NEAR(at.y, -0.08f, 1e-5f);
    EXPECT_FLOAT_EQ(w->currentSpread(), 1.5f);
    points.clear();
    for (int shot = 0; shot < 5; ++shot) w->tryFire(true);
    EXPECT_LE(widest(), std::tan(glm::radians(1.5f)) * 19.5f + 0.01f);
    EXPECT_GT(widest(), 0.f);

    input().setKey("aim", false);
    frames(12);
    EXPECT_FLOAT_EQ(w->raised(), 0.f);
    at = w->object().localPosition();
    EXPECT_NEAR(at.x, 0.2f, 1e-5f) << "back where it rests";
    EXPECT_NEAR(at.z, 0.42f, 1e-5f);
    EXPECT_FLOAT_EQ(w->currentSpread(), 6.f);
}

TEST_F(AimTest, AShotLeavesTheMarkOfWhatItStrikes) {
    auto fx = [&](const char* tag, const char* kind, Color c) {
        SceneObject* t = world.createTemplate(tag);
        t->setTag(tag);
        Effect* e = t->add<Effect>();
        e->kind = kind;
        e->color = c;
        e->lifetime = 1;
        t->add<Renderer>()->color = c;
        return t;
    };
    const Color red{0.5f, 0.02f, 0.02f, 1};
    SceneObject* dust = fx("DustFx", "impact", {0.55f, 0.5f, 0.42f, 1});
    SceneObject* blood = fx("BloodFx", "blood", red);
    SceneObject* wood = fx("WoodFx", "splinters", {0.8f, 0.6f, 0.4f, 1});
    Weapon* w = gun(100, [&](Weapon& w) {
        w.impactEffect.reset(dust);
        w.fleshEffect.reset(blood);
    });
    struct Case {
        const char* what;
        const char* layer;
        const char* tag;
        bool woodSurface;
        const char* spawnedTag;
        const char* kind;
    } cases[] = {
        {"the ground or a wall", "World Collision", "Untagged", false, "DustFx", "impact"},
        {"a tree, on its child part", "World Collision", "Untagged", true, "WoodFx", "splinters"},
        {"an animal's body", "Animal", "Body", false, "DustFx", "blood"},
        {"a bystander", "Animal", "OtherAnimal", false, "DustFx", "blood"},
    };
    for (const Case& c : cases) {
        SceneObject* target = box("Target", {0, 1.6f, 10}, {2, 2, 1}, c.layer, c.tag);
        if (c.woodSurface) {
            // The surface is named on the tree; the collider that is struck sits on a part.
            SceneObject* tree = world.createObject("Tree");
            tree->add<ImpactSurface>()->effect.reset(wood);
            target->setParent(tree);
        }
        frames(1);
        w->tryFire(true);
        frames(1);
        auto spawned = world.findAllWithTag(c.spawnedTag);
        // The gun ray and the assist cast each end on it.
        ASSERT_EQ(spawned.size(), 2u) << c.what;
        for (SceneObject* s : spawned) {
            EXPECT_EQ(s->get<Effect>()->kind, c.kind) << c.what;
            EXPECT_NEAR(s->position().z, 9.5f, 0.2f) << c.what;
            if (std::string(c.kind) == "blood") {
                EXPECT_EQ(s->get<Effect>()->color, red) << c.what;
                EXPECT_EQ(s->get<Renderer>()->color, red) << c.what;
            }
        }
        for (SceneObject* s : spawned) world.destroy(s);
        world.destroy(c.woodSurface ? target->parent() : target);
        frames(1);
    }
    // The templates themselves are untouched by the restyling.
    EXPECT_EQ(dust->get<Effect>()->kind, "impact");
}

TEST_F(AimTest, ABiteShowsTheArcTowardsTheBiterWhicheverWayThePlayerFaces) {
    ScreenFeedback& screen = ScreenFeedback::of(world);
    struct Case {
        Vec3 biter;
        float bearing;
    } cases[] = {{{5, 0, 0}, 90}, {{0, 0, -5}, 180}, {{-3, 0, 3}, 315}, {{0, 0, 4}, 0}};
    for (const Case& c : cases) {
        SceneObject* biter = world.createObject("Bear");
        biter->setPosition(c.biter);
        screen.hurtArc = 0;
        p.body->ApplyDamage(1, biter, true);
        EXPECT_FLOAT_EQ(screen.hurtArc, 1.f);
        EXPECT_NEAR(std::fmod(screen.hurtBearing + 360.f, 360.f), c.bearing, 0.01f);
        world.destroy(biter);
    }
    // Without an attacker the flash shows, but no arc points anywhere; the arc fades in about
    // a second.
    frames(30);
    float half = screen.hurtArc;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    screen.hurtArc = 0;
    p.body->ApplyDamage(1, nullptr, true);
    EXPECT_FLOAT_EQ(screen.hurtArc, 0.f);
    EXPECT_GT(screen.flash(), 0.f);
}

} // namespace
} // namespace hunt::test
