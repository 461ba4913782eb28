// Gun choice, its verdict against the animal, the lock badges and the hunt's equip table.
#include "menu_fixture.h"
#include "platform/host/host_bridge.h"
#include "platform/kit/weapon.h"
#include "platform/kit/weapon_holder.h"
#include "services/ad_empty.h"
#include "services/services_config.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Runs all 56 pairs of eight animals and seven guns. Only guns 0 and 6 are limited, and only the
// Zebra and the Stag may be hunted with them.
TEST_F(MenuScene, ForbiddenOverAnimalsAndGuns) {
    openMenu();
    // The names must be spelled as SelectAnimal() knows them, "Tiranosaurus" included. An unknown
    // name leaves the previous animal chosen, and the loop would then check the verdict of the
    // wrong one.
    const char* animalsTable[] = {"Zebra",        "Boar",        "Bear",         "Stag",
                                  "Tiranosaurus", "Triceratops", "Velociraptor", "Apatosaurus"};
    for (const char* a : animalsTable) {
        for (int g = 0; g <= 6; ++g) {
            // Chosen again before each gun, because choosing an animal sets a verdict of its own.
            // The check therefore shows that GunSelect() replaces it.
            animals().SelectAnimal(a);
            guns().GunSelect(g);
            bool limited = g == 0 || g == 6;
            bool allowed = std::string(a) == "Zebra" || std::string(a) == "Stag";
            EXPECT_EQ(statics(*world).menu.Forbidden, limited && !allowed)
                << a << " with gun " << g;
        }
    }
    // The animal's own verdict holds until a gun is applied.
    animals().SelectAnimal("Boar");
    EXPECT_TRUE(statics(*world).menu.Forbidden);
    // Gun 6 was the last one applied, and the loop above expects it to be forbidden for the Bear.
    // The false here thus comes from the animal alone.
    animals().SelectAnimal("Bear");
    EXPECT_FALSE(statics(*world).menu.Forbidden);
}

// Guns 0 and 1 share the stored name, model and bars, so only "G" tells them apart. The stored
// name and the model's object name can differ in case, as with "AK47" and "Ak47", which is why
// each row holds both.
TEST_F(MenuScene, GunChoiceStoresNameNumberModelAndBars) {
    openMenu();
    struct Row {
        int gun;
        const char* stored;
        const char* model;
        float damage, force, range, rate;
    } rows[] = {
        {0, "SHORTGUN", "ShortGun", 0.9f, 0.6f, 0.2f, 0.3f},
        {1, "SHORTGUN", "ShortGun", 0.9f, 0.6f, 0.2f, 0.3f},
        {2, "MP5", "MP5", 0.6f, 0.4f, 0.7f, 1.0f},
        {3, "AK47", "Ak47", 1.0f, 0.8f, 0.7f, 0.9f},
        {4, "M4", "M4", 0.6f, 0.5f, 0.8f, 0.7f},
        {5, "SNIPER", "Sniper", 0.9f, 0.7f, 1.0f, 0.3f},
        {6, "BOW", "Bow", 0.4f, 0.3f, 0.2f, 0.4f},
    };
    for (const Row& r : rows) {
        guns().GunSelect(r.gun);
        EXPECT_EQ(store().getText("GUN"), r.stored);
        EXPECT_EQ(store().getInt("G"), r.gun);
        // Goes through all six models, so a previous model left switched on fails as well as a
        // missing one.
        for (const char* m : {"ShortGun", "MP5", "Ak47", "M4", "Sniper", "Bow"})
            EXPECT_EQ(at(std::string("/GunsModel/") + m).activeSelf(), std::string(m) == r.model)
                << r.gun << " " << m;
        EXPECT_FLOAT_EQ(guns().Damage->fillAmount(), r.damage);
        EXPECT_FLOAT_EQ(guns().Force->fillAmount(), r.force);
        EXPECT_FLOAT_EQ(guns().Range->fillAmount(), r.range);
        EXPECT_FLOAT_EQ(guns().FireRate->fillAmount(), r.rate);
    }
    // The 6 expected below is what the last row stored.
    guns().GunSelect(7);
    EXPECT_EQ(store().getInt("G"), 6) << "outside 0..6 changes nothing";
}

// The keys are written between boot() and the scene load, so the menu starts with them already in
// the store. The two rules differ: the badge goes only at exactly 1, while the button accepts any
// value but 0. GUN5 = 2 therefore shows its badge and still lets the gun be chosen.
TEST_F(MenuScene, BadgesFollowTheUnlockKeysExactlyOne) {
    boot();
    store().setInt("GUN3", 1);
    store().setInt("GUN5", 2); // allows the button, keeps the badge
    std::string error;
    ASSERT_TRUE(world->loadSceneNow("Menu", &error)) << error;
    frames(1);
    menu().PanelSelect("GunSlectionPanel");
    frames(1);
    MenuManager& m = menu();
    ADLock& lock = *m.ADLock;
    EXPECT_TRUE(lock.ADImg2->activeSelf());
    EXPECT_FALSE(lock.ADImg3->activeSelf());
    EXPECT_TRUE(lock.ADImg4->activeSelf());
    EXPECT_TRUE(lock.ADImg5->activeSelf());
    EXPECT_TRUE(lock.ADImg6->activeSelf());
    // Goes through the button handler and not GunSelect(), since the handler is what checks the
    // key and remembers the button.
    m.ButtonClickedGun(5);
    EXPECT_EQ(store().getInt("G"), 5) << "a non-zero key allows the gun";
    EXPECT_EQ(store().getInt("LastGunButton"), 5);
}

// On a new save GUN4 is missing, so gun 4 is locked, and in this fixture no ad manager runs to
// offer the unlock. The gun, the remembered button and the key must all stay as opening the menu
// left them.
TEST_F(MenuScene, ALockedGunChangesNothingWithoutTheAdManager) {
    openMenu();
    int g = store().getInt("G");
    menu().ButtonClickedGun(4);
    EXPECT_EQ(store().getInt("G"), g);
    EXPECT_EQ(store().getInt("LastGunButton"), 1);
    EXPECT_FALSE(store().exists("GUN4"));
}

// Works without the menu scene: boot() gives an empty world and build() adds just the holder and
// the component that equips it. build() can run repeatedly in one test, as boot() replaces the
// world; `holder` then points into the newest one.
class HuntEquip : public MenuScene {
protected:
    // A player's weapon list of nine weapon objects, all off, and the equip component.
    void build() {
        boot();
        SceneObject* holderObj = world->createObject("PlayerWeapons");
        holder = holderObj->add<WeaponHolder>();
        for (int i = 0; i < 9; ++i) {
            SceneObject* w = world->createObject("Weapon" + std::to_string(i), holderObj);
            // Not owned and switched off, so a weapon found owned and active later can only have
            // been equipped by the component.
            w->add<Weapon>()->haveWeapon = false;
            w->setActive(false);
            holder->weaponOrder.push_back(w);
        }
        SceneObject* o = world->createObject("GunSelected");
        // Off while the component is added, so that `_PlayerWeapon` is already set when the object
        // becomes active.
        o->setActive(false);
        o->add<GunSelected>()->_PlayerWeapon = holder;
        o->setActive(true);
    }
    WeaponHolder* holder = nullptr;
};

// The table is searched in order and a row can match by the stored text or by "G". With "M4" and 3
// both the AK47's and the M4's rows match, and the earlier one gives index 5. `index` is a
// position in weaponOrder.
TEST_F(HuntEquip, TheFirstMatchingRowWins) {
    struct Case {
        const char* gunText; // nullptr: key missing
        int g;               // -1: key missing
        int index;
    } cases[] = {
        {"M4", 3, 5},       // the AK47's row comes first
        {"SHORTGUN", 0, 2}, // "G" = 0 wins over any text
        {nullptr, -1, 2},   // nothing stored: the M1911
        {"SNIPER", 5, 7},   {"BOW", 6, 8}, {"", 1, 3},
    };
    for (const Case& c : cases) {
        build();
        if (c.gunText) store().setText("GUN", c.gunText);
        if (c.g >= 0) store().setInt("G", c.g);
        frames(1);
        EXPECT_EQ(holder->firstWeaponIndex, c.index) << (c.gunText ? c.gunText : "-") << " " << c.g;
        // Being first in line is not enough: the weapon in that slot must also be switched on and
        // marked as owned.
        SceneObject& w = *holder->weaponOrder[size_t(c.index)];
        EXPECT_TRUE(w.activeSelf());
        EXPECT_TRUE(w.get<Weapon>()->haveWeapon);
        EXPECT_TRUE(store().exists("GUN")) << "written back, \"\" when it was missing";
        // Switched off by something else: back on the next frame.
        w.setActive(false);
        // One frame is enough, so the choice is applied on each frame and not just once at the
        // start.
        frames(1);
        EXPECT_TRUE(w.activeSelf());
    }
}

// Neither value has a row. The index starts at 0, which none of the cases above yields, so a write
// from a matched row would show. The second frame checks that nothing happens later either.
TEST_F(HuntEquip, NoMatchingRowDoesNothing) {
    build();
    store().setText("GUN", "LASER");
    store().setInt("G", 9);
    holder->firstWeaponIndex = 0;
    frames(2);
    EXPECT_EQ(holder->firstWeaponIndex, 0);
    for (auto& w : holder->weaponOrder) EXPECT_FALSE(w->activeSelf());
}

} // namespace
} // namespace hunt::test

namespace hunt::test {
namespace {

// The menu as the game reaches it: the ad manager from the start-up scene is running.
class MenuWithAds : public MenuScene {
protected:
    // The menu opens first, then the manager is spawned from its template. The frame after that
    // lets it start, and the instance check stops a test that would otherwise run without ads.
    void SetUp() override {
        MenuScene::SetUp();
        openMenu();
        std::string error;
        SceneObject* manager = world->templateObject("AdManager", &error);
        ASSERT_NE(manager, nullptr) << error;
        world->spawn(*manager);
        frames(1);
        ASSERT_TRUE(AdEmpty::instance(*world));
    }
    // Plays the host's part: the message names the object, the method and its text. The frame run
    // here delivers it, even while the time scale is 0.
    void report(const std::string& text) {
        world->service<HostBridge>()->messages().post(
            {"AdManager", "ReceiveRewardFromAndroid", text});
        frames(1);
    }
    // Finds the dialog even when it is switched off, which the checks for a closed dialog rely on.
    SceneObject& dialog() { return at("/AdManager/CustomCanvas/Panel/RewardDialog"); }
};

TEST_F(MenuWithAds, ALockedGunOpensOnlyWhenTheRewardIsGranted) {
    MenuManager& m = menu();
    m.PanelSelect("GunSlectionPanel");
    frames(1);
    // Kept to show that neither opening the dialog nor a failed ad changes the chosen gun.
    int g = store().getInt("G");
    m.ButtonClickedGun(4);
    EXPECT_TRUE(dialog().activeSelf());
    EXPECT_EQ(dialog().find("Text_Dialog")->get<Text>()->text, "观看广告解锁");
    EXPECT_EQ(dialog().find("Text_Dialog_EN")->get<Text>()->text, "Watch an ad to unlock");
    EXPECT_EQ(store().getInt("G"), g);
    EXPECT_EQ(store().getInt("LastGunButton"), 1);

    dialog().find("Button_Yes")->get<Button>()->click(); // watch the ad: the game waits
    EXPECT_EQ(world->timeScale(), 0);
    report("the ad failed to load");
    EXPECT_FALSE(store().exists("GUN4")) << "a failed ad grants nothing";
    EXPECT_EQ(store().getInt("G"), g);

    // Granting writes the key, chooses the gun, moves the highlight, removes this gun's badge only
    // and lets time run again. Button arrays count from 0, so gun 4 is GunsButton[3].
    report("Reward"); // the pending unlock is still there and runs once
    EXPECT_EQ(store().getInt("GUN4"), 1);
    EXPECT_EQ(store().getInt("G"), 4);
    EXPECT_EQ(store().getText("GUN"), "M4");
    EXPECT_EQ(store().getInt("LastGunButton"), 4);
    EXPECT_FALSE(m.ADLock->ADImg4->activeSelf());
    EXPECT_TRUE(m.ADLock->ADImg5->activeSelf());
    EXPECT_TRUE(at("/GunsModel/M4").activeSelf());
    EXPECT_EQ(m.GunsButton[3]->localScale(), Vec3(1.15f, 1.15f, 1));
    EXPECT_EQ(world->timeScale(), 1);

    // Unlocked for good: the button chooses at once, without any dialog.
    guns().GunSelect(1);
    // Closed by hand, so that finding it closed after the click proves it was not opened again.
    // Gun 1 was chosen for the same reason: "G" has to change back to 4.
    dialog().setActive(false);
    m.ButtonClickedGun(4);
    EXPECT_FALSE(dialog().activeSelf());
    EXPECT_EQ(store().getInt("G"), 4);
}

// No unlock key was ever written for gun 1, yet its button must not lead to the dialog.
TEST_F(MenuWithAds, TheFreeGunNeverAsksForAnAd) {
    menu().ButtonClickedGun(1);
    EXPECT_FALSE(dialog().activeSelf());
    EXPECT_EQ(store().getInt("G"), 1);
}

} // namespace
} // namespace hunt::test
