#include <algorithm>

#include "kit_fixture.h"
#include "platform/kit/arrow.h"
#include "platform/kit/damageable.h"
#include "platform/kit/screen.h"
#include "platform/render/render.h"
#include "platform/render/screen_feedback.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// The player stands at the origin looking along +z; the camera is at (0, 1.6, 0).
class FireTest : public KitTest {
protected:
    FireTest() {
        floor();
        p = makePlayer();
        recordWeaponHits();
        for (const char* fx : {"ImpactFx", "FleshFx", "MarkFx", "FlashFx"}) {
            SceneObject* t = world.createTemplate(fx);
            t->setTag(fx);
            effects.push_back(t);
        }
    }
    Weapon* gun(int pellets = 1, const std::function<void(Weapon&)>& more = {}) {
        Weapon* w = addWeapon(p, "Gun", [&](Weapon& w) {
            w.pellets = pellets;
            w.range = 100;
            w.impactEffect.reset(effects[0]);
            w.fleshEffect.reset(effects[1]);
            w.bulletMark.reset(effects[2]);
            w.muzzleFlash.reset(effects[3]);
            if (more) more(w);
        });
        frames(1);
        EXPECT_EQ(p.holder->current(), w);
        return w;
    }
    size_t count(const char* tag) { return world.findAllWithTag(tag).size(); }
    TestPlayer p;
    std::vector<SceneObject*> effects;
};

TEST_F(FireTest, EveryPelletsGunRayAndAssistCastReachTheAnimal) {
    box("Boar", {0, 1.6f, 10}, {1, 1, 1}, "Animal", "AttackBody");
    Weapon* w = gun(4);
    EXPECT_EQ(w->tryFire(), "");
    // Per pellet: the gun ray (to the face at 9.5 m), then the assist sphere (its centre stops
    // short by its radius of 0.3 x 0.4 m).
    ASSERT_EQ(seen.size(), 8u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].object, "Boar");
        EXPECT_FALSE(seen[i].secondCast);
        EXPECT_NEAR(seen[i].distance, i % 2 ? 9.5f - 0.12f : 9.5f, 1e-3f);
    }
}

TEST_F(FireTest, TheGunRayUsesTheWeaponsMaskUntilTheAssistCastReplacesIt) {
    // A bystander on "NPCs" stands in front of the animal: the weapon's own mask leaves that
    // layer out, the assist cast's four layers take it in.
    box("Npc", {0, 1.6f, 5}, {1, 2, 0.5f}, "NPCs");
    box("Boar", {0, 1.6f, 10}, {1, 1, 1}, "Animal", "AttackBody");
    Weapon* w = gun(3);
    EXPECT_FALSE(w->hitMask.contains(layerOf("NPCs")));
    EXPECT_EQ(w->tryFire(), "");
    // Only the first pellet's gun ray passes the bystander: the first assist cast has already
    // given the weapon its own mask for every later ray.
    EXPECT_EQ(seenNames(), (Names{"Boar", "Npc", "Npc", "Npc", "Npc", "Npc"}));
    EXPECT_EQ(w->hitMask, KitLayers::of(world).assist);
    EXPECT_EQ(w->hitMask, LayerMask::of({"Animal", "Liquid Collision", "World Collision", "NPCs"}));
    seen.clear();
    EXPECT_EQ(w->tryFire(true), "");
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].object, "Npc");
}

TEST_F(FireTest, AimingFiresTheSameRayWithTheMaskAsASetOfLayers) {
    // The mask holds several layers; the animal's is not the lowest of them.
    box("Boar", {0, 1.6f, 10}, {1, 1, 1}, "Animal", "AttackBody");
    Weapon* w = gun(1, [](Weapon& w) {
        w.hitMask = LayerMask::of({"Default", "Water", "Animal"});
        w.zoomFov = 20;
    });
    input().setKey("aim", true);
    frames(1);
    ASSERT_TRUE(w->aiming());
    input().setKey("fire", true);
    frames(1);
    input().setKey("fire", false);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].object, "Boar");
    EXPECT_NEAR(seen[0].distance, 9.5f, 1e-3f); // the gun ray itself, not only the assist cast
}

TEST_F(FireTest, SpreadPelletsFanOutAroundTheView) {
    box("Wall", {0, 1.6f, 20}, {40, 40, 1}, "World Collision");
    std::vector<Vec3> points;
    KitHooks::of(world).weaponHit = [&](const RaycastHit& h, Vec3, bool) {
        points.push_back(h.point);
    };
    Weapon* w = gun(8, [](Weapon& w) { w.spread = 5; });
    w->tryFire();
    ASSERT_EQ(points.size(), 16u); // a gun ray and an assist cast per pellet
    float maxOff = 0;
    for (size_t i = 0; i < points.size(); i += 2) {
        float off = glm::length(Vec2(points[i].x, points[i].y - 1.6f));
        EXPECT_LE(off, std::tan(glm::radians(5.f)) * 19.5f + 0.01f);
        maxOff = std::max(maxOff, off);
        // The assist cast goes straight along the view, whatever the pellet did.
        EXPECT_NEAR(points[i + 1].x, 0, 1e-3f);
        EXPECT_NEAR(points[i + 1].y, 1.6f, 1e-3f);
    }
    EXPECT_GT(maxOff, 0.05f);
}

TEST_F(FireTest, ARayThatStrikesWaterGoesOnWithTheLiquidMask) {
    SceneObject* water = box("Pond", {0, 1.6f, 5}, {4, 4, 0.2f}, "Water", "Water");
    water->get<BoxCollider>()->setTrigger(true);
    box("Boar", {0, 1.6f, 10}, {1, 1, 1}, "Animal", "AttackBody");
    Weapon* w = gun();
    w->tryFire();
    // The water, the animal beneath it on the second cast, then the assist cast (whose layers
    // leave the water out) finds the animal too.
    EXPECT_EQ(seenNames(), (Names{"Pond", "Boar(2)", "Boar"}));
    frames(1);
    // Impacts for the water and the assist hit, none for the second cast; no mark on the
    // water (a trigger), one on the animal.
    EXPECT_EQ(count("ImpactFx"), 2u);
    EXPECT_EQ(count("MarkFx"), 1u);
    EXPECT_EQ(count("FlashFx"), 1u);
}

TEST_F(FireTest, WaterWithNothingBeneathCastsNoFurther) {
    box("Pond", {0, 1.6f, 5}, {4, 4, 0.2f}, "Water", "Water");
    Weapon* w = gun();
    w->range = 30;
    w->tryFire();
    EXPECT_EQ(seenNames(), (Names{"Pond"})); // the floor is out of reach of the view's line
}

TEST_F(FireTest, TheAssistSphereFindsAnAnimalTheGunRayJustMissed) {
    // A thin animal just to the side: the ray passes it, the sphere (0.3 x 0.4 m) grazes it.
    box("Deer", {0.16f, 1.6f, 10}, {0.1f, 2, 0.1f}, "Animal", "Body");
    box("Wall", {0, 1.6f, 30}, {40, 40, 1}, "World Collision");
    Weapon* w = gun();
    w->tryFire();
    EXPECT_EQ(seenNames(), (Names{"Wall", "Deer"}));
    // Further out to the side even the sphere misses it and goes on to the wall.
    world.destroy(world.find("Deer"));
    frames(1);
    box("Deer2", {0.3f, 1.6f, 10}, {0.1f, 2, 0.1f}, "Animal", "Body");
    seen.clear();
    w->tryFire(true);
    EXPECT_EQ(seenNames(), (Names{"Wall", "Wall"}));
}

TEST_F(FireTest, FleshCountsPerShotAndShowsOneFleshImpact) {
    box("Hide", {0, 1.6f, 8}, {2, 2, 1}, "Animal", "Flesh");
    Weapon* w = gun(4);
    w->tryFire();
    EXPECT_EQ(w->fleshHits, 8); // four gun rays and four assist casts
    frames(1);
    EXPECT_EQ(count("FleshFx"), 1u);
    EXPECT_EQ(count("ImpactFx"), 0u);
    EXPECT_EQ(count("MarkFx"), 0u);
    w->tryFire(true);
    EXPECT_EQ(w->fleshHits, 8); // counted afresh for the new shot
    frames(1);
    EXPECT_EQ(count("FleshFx"), 2u);
}

TEST_F(FireTest, SolidSurfacesGetImpactsAndMarksThatStayOnThem) {
    SceneObject* wall = box("Wall", {0, 1.6f, 6}, {10, 10, 1}, "World Collision");
    Weapon* w = gun();
    w->tryFire();
    frames(1);
    auto marks = world.findAllWithTag("MarkFx");
    ASSERT_EQ(marks.size(), 2u);
    for (SceneObject* m : marks) {
        EXPECT_EQ(m->parent(), wall);
        EXPECT_NEAR(m->position().z, 5.5f - 0.01f, 1e-3f);
        EXPECT_GT(glm::dot(m->forward(), Vec3(0, 0, -1)), 0.999f); // facing out of the wall
    }
    EXPECT_EQ(count("ImpactFx"), 2u);
    wall->setPosition({0, 1.6f, 8});
    EXPECT_NEAR(marks[0]->position().z, 7.5f - 0.01f, 1e-3f);
}

TEST_F(FireTest, AShotPushesABodyThatFeelsGravity) {
    SceneObject* crate = box("Crate", {0, 1.6f, 6}, {1, 1, 1}, "World Collision");
    crate->add<RigidBody>()->mass = 1;
    SceneObject* floating = box("Balloon", {3, 1.6f, 6}, {1, 1, 1}, "World Collision");
    auto* b = floating->add<RigidBody>();
    b->setUseGravity(false);
    Weapon* w = gun(1, [](Weapon& w) { w.force = 100; });
    w->tryFire();
    frames(3);
    EXPECT_GT(crate->get<RigidBody>()->velocity().z, 0.1f);
    p.look->lookAtNow({3, 1.6f, 6});
    w->tryFire(true);
    frames(3);
    EXPECT_NEAR(b->velocity().z, 0, 1e-4f);
}

TEST_F(FireTest, TheKitDamagesItsOwnDamageablesButNotOnAnimalLayers) {
    SceneObject* crate = box("Crate", {0, 1.6f, 6}, {1, 1, 1}, "World Collision");
    auto* d = crate->add<Damageable>();
    d->hitPoints = 100;
    Weapon* w = gun(1, [](Weapon& w) { w.damage = 30; });
    w->tryFire();
    EXPECT_FLOAT_EQ(d->hitPoints, 40); // gun ray and assist cast
    crate->setLayer(layerOf("Animal"));
    w->tryFire(true);
    EXPECT_FLOAT_EQ(d->hitPoints, 40);
    crate->setLayer(layerOf("World Collision"));
    w->tryFire(true);
    frames(1);
    EXPECT_EQ(world.find("Crate"), nullptr); // worn down and removed
}

TEST_F(FireTest, AnOffHandBlowStrikesOnceWithinItsReach) {
    SceneObject* near = box("Boar", {0, 1.6f, 1.5f}, {1, 1, 0.2f}, "Animal", "AttackBody");
    auto* d =
        box("Post", {0, 1.6f, 1.2f}, {0.1f, 0.1f, 0.1f}, "World Collision")->add<Damageable>();
    d->hitPoints = 200;
    Weapon* w = gun(6, [](Weapon& w) {
        w.meleeReach = 2;
        w.meleeDamage = 70;
        w.damage = 10;
    });
    EXPECT_EQ(w->tryMelee(), "");
    EXPECT_TRUE(w->meleeSwing());
    EXPECT_EQ(seenNames(), (Names{"Post"})); // one pellet, no gun ray
    EXPECT_FLOAT_EQ(d->hitPoints, 130);      // the blow's damage, not the gun's
    EXPECT_NE(w->tryMelee(), "");            // still swinging
    EXPECT_NE(w->tryFire(true), "");
    frames(int(0.9f / kDt));
    EXPECT_FALSE(w->meleeSwing());

    world.destroy(world.find("Post"));
    near->setPosition({0, 1.6f, 6}); // out of reach: a blow does not strike far away
    frames(1);
    seen.clear();
    EXPECT_EQ(w->tryMelee(), "");
    EXPECT_EQ(seenNames(), Names{});
    frames(60);
    seen.clear();
    w->tryFire(true); // the gun reaches it
    EXPECT_EQ(seen.size(), 12u);
}

TEST_F(FireTest, AMeleeWeaponsBlowIsItsWholeHitTest) {
    box("Boar", {0, 1.6f, 1.5f}, {1, 1, 0.2f}, "Animal", "AttackBody");
    box("Wall", {0, 1.6f, 30}, {40, 40, 1}, "World Collision");
    Weapon* knife = gun(1, [](Weapon& w) {
        w.isMelee = true;
        w.range = 2;
    });
    knife->tryFire();
    EXPECT_EQ(seenNames(), (Names{"Boar"}));
}

TEST_F(FireTest, TheFireRateSpacesShotsAndAmmunitionRunsOut) {
    box("Wall", {0, 1.6f, 10}, {40, 40, 1}, "World Collision");
    Weapon* w = gun(1, [](Weapon& w) {
        w.fireRate = 0.5f;
        w.ammo = 2;
    });
    EXPECT_EQ(w->tryFire(), "");
    EXPECT_NE(w->tryFire(), "");
    frames(int(0.55f / kDt));
    EXPECT_EQ(w->tryFire(), "");
    frames(int(0.55f / kDt));
    EXPECT_NE(w->tryFire(), ""); // out of ammunition
    EXPECT_EQ(w->ammo, 0);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(FireTest, TheFireKeyFiresTheHeldWeapon) {
    box("Wall", {0, 1.6f, 10}, {40, 40, 1}, "World Collision");
    Weapon* semi = gun(1, [](Weapon& w) { w.fireRate = 0.1f; });
    input().setKey("fire", true);
    frames(60); // a second held: a semi-automatic fires once
    input().setKey("fire", false);
    frames(1);
    EXPECT_EQ(seen.size(), 2u);
    semi->automatic = true;
    seen.clear();
    input().setKey("fire", true);
    frames(60);
    input().setKey("fire", false);
    EXPECT_NEAR(double(seen.size()) / 2, 10, 1.5);
}

TEST_F(FireTest, AClickShorterThanAFrameFiresOnce) {
    box("Wall", {0, 1.6f, 10}, {40, 40, 1}, "World Collision");
    Weapon* w = gun(1, [](Weapon& w) { w.fireRate = 0.1f; });
    for (bool automatic : {false, true}) {
        w->automatic = automatic;
        seen.clear();
        for (int i = 0; i < 10; ++i) {
            // down and up again before the next frame reads the key
            input().setKey("fire", true);
            input().setKey("fire", false);
            frames(10);
        }
        EXPECT_EQ(seen.size(), 20u) << (automatic ? "automatic" : "semi-automatic");
    }
}

TEST_F(FireTest, TheCrosshairOpensWithThePlayersSpeed) {
    gun();
    struct Case {
        Vec3 velocity;
        float spread;
    };
    const float run = p.body->runSpeed;
    const Case cases[] = {{{0, 0, 0}, 0},
                          {{0, -9, 0}, 0}, // falling is not moving
                          {{run / 2, 0, 0}, 0.5f},
                          {{0, 0, run}, 1},
                          {{run * 3, 0, 0}, 1}};
    for (const Case& c : cases) {
        p.body->velocity = c.velocity;
        // The body's own step sets its velocity; read the weapon's use of it directly.
        p.holder->current()->onUpdate();
        EXPECT_NEAR(ScreenFeedback::of(world).crosshairSpread, c.spread, 1e-4f)
            << c.velocity.x << "," << c.velocity.y << "," << c.velocity.z;
    }
}

TEST_F(FireTest, AimingTheSniperZoomsAndHidesTheCrosshair) {
    Weapon* w = gun(1, [](Weapon& w) { w.zoomFov = 15; });
    frames(1);
    EXPECT_FALSE(w->aiming());
    EXPECT_TRUE(kit_screen::crosshairShown(world));
    input().setKey("aim", true);
    frames(1);
    EXPECT_TRUE(w->aiming());
    EXPECT_TRUE(kit_screen::scopeShown(world));
    EXPECT_FLOAT_EQ(p.camera->get<Camera>()->fieldOfView, 15);
    EXPECT_FALSE(kit_screen::crosshairShown(world));
    input().setKey("aim", false);
    frames(1);
    EXPECT_FALSE(w->aiming());
    EXPECT_FALSE(kit_screen::scopeShown(world));
    EXPECT_FLOAT_EQ(p.camera->get<Camera>()->fieldOfView, 60);
    EXPECT_TRUE(kit_screen::crosshairShown(world));
    // Guns without a scope aim without zooming.
    w->zoomFov = 0;
    input().setKey("aim", true);
    frames(1);
    EXPECT_TRUE(w->aiming());
    EXPECT_FALSE(kit_screen::scopeShown(world));
    EXPECT_FLOAT_EQ(p.camera->get<Camera>()->fieldOfView, 60);
    // A gun's own zoom, narrower than none and wider than the scope, keeps the crosshair.
    w->aimFov = 40;
    frames(1);
    EXPECT_FALSE(kit_screen::scopeShown(world));
    EXPECT_TRUE(kit_screen::crosshairShown(world));
    EXPECT_FLOAT_EQ(p.camera->get<Camera>()->fieldOfView, 40);
    input().setKey("aim", false);
    frames(1);
    EXPECT_FLOAT_EQ(p.camera->get<Camera>()->fieldOfView, 60);
    w->aimFov = 0;
    input().setKey("aim", true);
    frames(1);
    // Hidden weapons show no crosshair, nor does a dead player.
    p.holder->object().setActive(false);
    EXPECT_FALSE(kit_screen::crosshairShown(world));
    p.holder->object().setActive(true);
    w->zoomFov = 15;
    frames(1);
    EXPECT_TRUE(kit_screen::scopeShown(world));
    p.body->ApplyDamage(1000, nullptr, false);
    EXPECT_FALSE(kit_screen::crosshairShown(world));
    EXPECT_FALSE(kit_screen::scopeShown(world));
    EXPECT_FLOAT_EQ(p.camera->get<Camera>()->fieldOfView, 60);
    frames(5);
    EXPECT_FALSE(kit_screen::crosshairShown(world));
}

TEST_F(FireTest, ABowLoosesAnArrowAndCastsNoRays) {
    box("Boar", {0, 1.6f, 10}, {2, 2, 2}, "Animal", "AttackBody");
    SceneObject* arrowT = world.createTemplate("TestArrow");
    arrowT->setLayer(layerOf("Projectile"));
    arrowT->add<Arrow>()->hitMask.bits |= LayerMask::of({"Animal"}).bits;
    Weapon* bow = gun(1, [&](Weapon& w) {
        w.firesArrows = true;
        w.projectile.reset(arrowT);
    });
    bow->tryFire();
    EXPECT_TRUE(seen.empty());
    auto arrows = world.components<Arrow>();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0]->player.get(), p.root);
    // Without a rigid body the arrow flies on its own; with neither hook nor template trouble.
    frames(30);
    EXPECT_TRUE(arrows[0]->struck);
}

} // namespace
} // namespace hunt::test
