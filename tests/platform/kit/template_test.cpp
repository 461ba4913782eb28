#include "core/sound_words.h"
#include "kit_fixture.h"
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
    EXPECT_TRUE(h->weaponAt(8)->isBow);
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
    KitHooks::arrowHit = [&](Arrow&, const RaycastHit& h) { struck.push_back(h.object().name()); };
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
    KitHooks::deathFadeEnd = [&](World&) { ++ends; };
    PlayerBody* body = player->get<PlayerBody>();
    body->ApplyDamage(150, nullptr, true);
    EXPECT_TRUE(body->dead());
    frames(int(3.2f / kDt));
    setErrorObserver(nullptr);
    EXPECT_EQ(body->deathFade(), nullptr);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
} // namespace hunt::test
