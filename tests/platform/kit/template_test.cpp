#include "core/sound_words.h"
#include "kit_fixture.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/audio/audio.h"
#include "platform/kit/arrow.h"
#include "platform/kit/driver_actions.h"
#include "platform/kit/screen_fade.h"
#include "platform/render/effect.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// The player template as the hunt scenes instance it.
class PlayerTemplateTest : public KitTest {
protected:
    PlayerTemplateTest() {
        hunt::sound_words::install(); // the template names the game's sounds ("sounds/BowRelease")
        floor();
        std::string err;
        SceneObject* t = world.templateObject("Player", &err);
        EXPECT_NE(t, nullptr) << err;
        if (t) player = world.spawn(*t, Vec3(0, 0, 0), Quat(1, 0, 0, 0));
        frames(1);
    }
    WeaponHolder* holder() {
        SceneObject* w = world.find("PlayerWeapons");
        return w ? w->get<WeaponHolder>() : nullptr;
    }
    // As the hunt's gun component: that weapon active and owned, its index the first one.
    void give(int k) {
        WeaponHolder* h = holder();
        h->firstWeaponIndex = k;
        h->weaponOrder[size_t(k)]->setActive(true);
        h->weaponOrder[size_t(k)]->get<Weapon>()->haveWeapon = true;
        frames(1);
    }
    SceneObject* player = nullptr;
};

TEST_F(PlayerTemplateTest, BodyCameraAndTheWeaponList) {
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(world.findWithTag("Player"), player);
    PlayerBody* body = player->get<PlayerBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->hitPoints, 100);
    EXPECT_FALSE(body->invulnerable);
    SceneObject* cam = world.findWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->parent(), player);
    EXPECT_EQ(body->camera.get(), cam);
    EXPECT_NEAR(cam->position().y - player->position().y, 1.6f, 1e-5f);
    EXPECT_NE(cam->get<Camera>(), nullptr);
    EXPECT_EQ(Camera::current(world), cam->get<Camera>());

    WeaponHolder* h = holder();
    ASSERT_NE(h, nullptr);
    ASSERT_GE(h->weaponOrder.size(), 9u);
    const char* names[] = {"M1911", "SHORTGUN", "MP5", "AK47", "M4", "SNIPER", "BOW"};
    for (int k = 2; k <= 8; ++k) {
        Weapon* w = h->weaponAt(k);
        ASSERT_NE(w, nullptr) << k;
        EXPECT_EQ(w->weaponName, names[k - 2]);
        EXPECT_FALSE(w->haveWeapon); // the hunt gives the one stored in the menu
        // every gun zooms on the aim button, the sniper's scope furthest
        if (k != 7) {
            EXPECT_GT(w->aimFov, h->weaponAt(7)->zoomFov) << names[k - 2];
            EXPECT_LT(w->aimFov, 60.f) << names[k - 2];
        }
    }
    EXPECT_GT(h->weaponAt(3)->pellets, 1); // the shotgun
    EXPECT_GT(h->weaponAt(7)->zoomFov, 0); // the sniper's scope
    EXPECT_TRUE(h->weaponAt(8)->firesArrows);
    EXPECT_TRUE(h->weaponAt(8)->projectile);
    EXPECT_EQ(h->current(), nullptr);
}

TEST_F(PlayerTemplateTest, EachGunOfTheMenuFiresWhereTheViewPoints) {
    box("Target", {3, 1.2f, 25}, {1.5f, 1.5f, 1.5f}, "Animal", "AttackBody");
    recordWeaponHits();
    for (int k = 2; k <= 7; ++k) {
        SCOPED_TRACE(k);
        give(k);
        ASSERT_EQ(holder()->current(), holder()->weaponAt(k));
        EXPECT_EQ(kitAim(world, kitAimPoint(*world.find("Target"))), "");
        seen.clear();
        EXPECT_EQ(kitFire(world), "");
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].object, "Target");
        frames(1);
    }
    // Impacts, marks and flashes are real objects that go away by themselves.
    EXPECT_FALSE(world.components<Effect>().empty());
    frames(int(25 / kDt));
    EXPECT_TRUE(world.components<Effect>().empty());
}

TEST_F(PlayerTemplateTest, GunsShootIntoWaterOnTheLiquidLayer) {
    // The hunt scenes put their water on "Liquid Collision", tagged "Water".
    box("Water", {0, 1, 15}, {20, 2, 10}, "Liquid Collision", "Water");
    box("Boar", {0, 0.6f, 15}, {1, 0.6f, 1.5f}, "Animal", "AttackBody");
    recordWeaponHits();
    give(2);
    kitAim(world, {0, 0.6f, 15});
    EXPECT_EQ(kitFire(world), "");
    // The surface, the animal beneath it on the second cast, and the assist cast (whose layers
    // take the liquid in) on the surface again.
    EXPECT_EQ(seenNames(), (Names{"Water", "Boar(2)", "Water"}));
}

TEST_F(PlayerTemplateTest, TheBowsArrowFliesOnItsBodyAndSticks) {
    box("Target", {0, 1.4f, 20}, {2, 2, 1}, "Animal", "Body");
    std::vector<std::string> struck;
    KitHooks::of(world).arrowHit = [&](Arrow&, const RaycastHit& h) {
        struck.push_back(h.object().name());
    };
    give(8);
    kitAim(world, {0, 1.9f, 20}); // a little high: the arrow drops on its way
    EXPECT_EQ(kitFire(world), "");
    auto arrows = world.components<Arrow>();
    ASSERT_EQ(arrows.size(), 1u);
    Arrow* a = arrows[0];
    for (int i = 0; i < 120 && !a->struck; ++i) frames(1);
    ASSERT_TRUE(a->struck);
    EXPECT_EQ(struck, (Names{"Target"}));
    EXPECT_EQ(a->object().tag(), "Usable");
}

TEST_F(PlayerTemplateTest, ShotsHurtsAndTheDeathAreHeard) {
    give(4);
    AudioSource* gunVoice = holder()->weaponAt(4)->object().get<AudioSource>();
    ASSERT_NE(gunVoice, nullptr);
    EXPECT_EQ(kitFire(world), "");
    EXPECT_EQ(gunVoice->oneShotCount(), 1u);
    AudioSource* voice = player->get<AudioSource>();
    ASSERT_NE(voice, nullptr);
    PlayerBody* body = player->get<PlayerBody>();
    body->ApplyDamage(10, nullptr, false);
    EXPECT_EQ(voice->oneShotCount(), 1u);
    // An attack lands every frame: the cry does not start again on each.
    for (int i = 0; i < 5; ++i) body->ApplyDamage(1, nullptr, false);
    EXPECT_EQ(voice->oneShotCount(), 1u);
    body->ApplyDamage(500, nullptr, false);
    EXPECT_EQ(voice->oneShotCount(), 2u); // the death sound
}

TEST_F(PlayerTemplateTest, DyingInTheTemplateFadesAndEndsThroughTheHookOnce) {
    std::vector<std::string> errors;
    setErrorObserver([&](const std::string& e) { errors.push_back(e); });
    int ends = 0;
    KitHooks::of(world).deathFadeEnd = [&](World&) { ++ends; };
    PlayerBody* body = player->get<PlayerBody>();
    body->ApplyDamage(150, nullptr, true);
    EXPECT_TRUE(body->dead());
    frames(int(3.2f / kDt));
    setErrorObserver(nullptr);
    EXPECT_EQ(body->deathFade(), nullptr);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The guns as the menu's Range bars rank them (their fill values), and the distance past the
// survival animals' 40 m alarm at which each must still hit.
struct GunReach {
    int index;
    const char* name;
    float rangeBar;
    float hitsAt; // metres
};
constexpr GunReach kGuns[] = {
    {2, "M1911", 0.3f, 60}, {3, "SHORTGUN", 0.2f, 60}, {4, "MP5", 0.7f, 60}, {5, "AK47", 0.7f, 60},
    {6, "M4", 0.8f, 60},    {7, "SNIPER", 1.0f, 60},   {8, "BOW", 0.2f, 60},
};

TEST_F(PlayerTemplateTest, GunRangesFollowTheMenusRangeBarsAndPassTheAlarmDistance) {
    WeaponHolder* h = holder();
    for (const GunReach& a : kGuns) {
        SCOPED_TRACE(a.name);
        Weapon* wa = h->weaponAt(a.index);
        ASSERT_NE(wa, nullptr);
        EXPECT_EQ(wa->weaponName, a.name);
        EXPECT_GE(wa->range, 60.f);
        for (const GunReach& b : kGuns) {
            Weapon* wb = h->weaponAt(b.index);
            if (a.rangeBar < b.rangeBar) {
                EXPECT_LT(wa->range, wb->range) << b.name;
            } else if (a.rangeBar == b.rangeBar) {
                EXPECT_EQ(wa->range, wb->range) << b.name;
            }
        }
    }
}

// A zebra-sized body broadside at 60 m, shot 24 times with the aim off by a person's error
// (0.4 degrees root-mean-square, the same draws for every gun); the bow held over for the drop
// as a bowman does. Nine shots in ten must strike it.
TEST_F(PlayerTemplateTest, EveryGunHitsAZebraPastTheAlarmDistance) {
    std::vector<std::string> arrowHits;
    KitHooks::of(world).arrowHit = [&](Arrow&, const RaycastHit& hit) {
        arrowHits.push_back(hit.object().name());
    };
    recordWeaponHits();
    LookControl* look = player->get<LookControl>();
    ASSERT_NE(look, nullptr);
    for (const GunReach& g : kGuns) {
        SCOPED_TRACE(g.name);
        SceneObject* zebra =
            box("Zebra", {0, 1.1f, g.hitsAt}, {2.0f, 0.8f, 0.7f}, "Animal", "Body");
        give(g.index);
        Weapon* w = holder()->current();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->weaponName, g.name);
        std::mt19937 draws(11);
        std::normal_distribution<float> axis(0.f, 0.4f / std::sqrt(2.f));
        int hits = 0;
        const int shots = 24;
        for (int i = 0; i < shots; ++i) {
            look->lookAtNow(kitAimPoint(*zebra));
            float holdover = 0;
            if (w->firesArrows) {
                float t = g.hitsAt / w->projectileSpeed;
                holdover = glm::degrees(std::atan2(0.5f * 9.81f * t * t, g.hitsAt));
            }
            float yawOff = axis(draws), pitchOff = axis(draws);
            look->setViewNow(look->yaw() + yawOff, look->pitch() - holdover + pitchOff);
            seen.clear();
            arrowHits.clear();
            ASSERT_EQ(kitFire(world), "");
            if (w->firesArrows) {
                for (int f = 0; f < 180 && arrowHits.empty(); ++f) frames(1);
                for (Arrow* a : world.components<Arrow>()) world.destroy(&a->object());
                frames(1);
                hits += std::count(arrowHits.begin(), arrowHits.end(), "Zebra") > 0;
            } else {
                hits += std::any_of(seen.begin(), seen.end(),
                                    [](const SeenHit& s) { return s.object == "Zebra"; });
                frames(int(w->fireRate / kDt) + 1);
            }
        }
        EXPECT_GE(hits, shots * 9 / 10) << "hit " << hits << " of " << shots;
        holder()->weaponAt(g.index)->object().setActive(false);
        world.destroy(zebra);
        frames(1);
    }
}

// Farther off, a shot wears a crate down less, and never by less than its far share.
TEST_F(PlayerTemplateTest, GunDamageFallsOffWithDistance) {
    for (const GunReach& g : kGuns) {
        Weapon* w = holder()->weaponAt(g.index);
        if (w->firesArrows) continue; // an arrow carries its own damage
        SCOPED_TRACE(g.name);
        EXPECT_FLOAT_EQ(w->damageAt(1), w->damage);
        EXPECT_LE(w->damageAt(w->range * 0.9f), w->damageAt(w->range * 0.5f));
        EXPECT_LT(w->damageAt(w->range), w->damage);
        EXPECT_NEAR(w->damageAt(w->range * 3), w->damage * w->farDamageShare, 1e-4f);
    }
}

} // namespace
} // namespace hunt::test
