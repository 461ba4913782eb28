/*
 * Checks which weapon of the player's list is in hand as the game changes the wanted index, the
 * ownership flags and the active switches. The game writes those three and the holder reacts in
 * its own update, so a test changes them, runs a frame and then reads the current weapon and the
 * list of active ones. The recurring rule is that at most one weapon is active, and a wanted
 * weapon that is not owned changes nothing.
 */
#include "kit_fixture.h"

namespace hunt::test {
namespace {

// Gives the player one weapon every frame, as the hunt's gun component does.
class Giver : public Component {
public:
    Ref<WeaponHolder> holder;
    int index = 0;
    // Switches its own weapon on but never the others off; clearing the previous one is left to
    // the holder. The holder must be set and the index must lie within the list before the first
    // frame, as neither is checked.
    void onUpdate() override {
        holder->firstWeaponIndex = index;
        holder->weaponOrder[size_t(index)]->setActive(true);
        holder->weaponOrder[size_t(index)]->get<Weapon>()->haveWeapon = true;
    }
};

class WeaponListTest : public KitTest {
protected:
    WeaponListTest() {
        // The constructor runs for each test while the type registry outlives them, so the type is
        // registered once per process.
        static bool registered = false;
        if (!registered) {
            reflectComponent<Giver>("KitTestGiver");
            registered = true;
        }
        p = makePlayer();
        const char* names[] = {"Knife", "Hatchet", "M1911",  "SHORTGUN", "MP5",
                               "AK47",  "M4",      "SNIPER", "BOW"};
        // The order of the names fixes the indices used below: M1911 is 2, MP5 is 4, SNIPER is 7
        // and BOW is 8.
        for (const char* n : names) addWeapon(p, n, [](Weapon& w) { w.haveWeapon = false; });
    }
    std::vector<int> activeWeapons() const {
        std::vector<int> out;
        for (size_t i = 0; i < p.holder->weaponOrder.size(); ++i)
            if (p.holder->weaponOrder[i]->activeSelf()) out.push_back(int(i));
        return out;
    }
    TestPlayer p;
};

TEST_F(WeaponListTest, TheFirstWeaponIndexIsEquippedOnceOwned) {
    p.holder->firstWeaponIndex = 2;
    frames(1);
    // Nothing owned yet: the holder waits and leaves the list as it was.
    EXPECT_EQ(p.holder->current(), nullptr);
    EXPECT_EQ(p.holder->currentIndex, -1);
    p.holder->weaponAt(2)->haveWeapon = true;
    frames(1);
    ASSERT_NE(p.holder->current(), nullptr);
    EXPECT_EQ(p.holder->current()->weaponName, "M1911");
    EXPECT_EQ(activeWeapons(), (std::vector<int>{2}));

    // Another index that is not owned changes nothing; once owned it is switched to.
    p.holder->firstWeaponIndex = 7;
    frames(2);
    EXPECT_EQ(p.holder->current()->weaponName, "M1911");
    p.holder->weaponAt(7)->haveWeapon = true;
    frames(1);
    EXPECT_EQ(p.holder->current()->weaponName, "SNIPER");
    EXPECT_EQ(activeWeapons(), (std::vector<int>{7}));

    // Out of the list: nothing happens.
    p.holder->firstWeaponIndex = 42;
    frames(1);
    EXPECT_EQ(p.holder->current()->weaponName, "SNIPER");
}

TEST_F(WeaponListTest, AGameThatGivesAWeaponEveryFrameEndsWithThatOneInHand) {
    // Weapons given earlier stay owned, and the last 3 goes back to one of them, so the wanted
    // index must decide and not the newest ownership.
    for (int k : {2, 3, 4, 5, 6, 7, 8, 3}) {
        SCOPED_TRACE(k);
        SceneObject* g = world.createObject("GunSelected");
        auto* giver = g->add<Giver>();
        giver->holder.reset(p.holder);
        giver->index = k;
        // Two frames give the holder an update after the giver's first one, whichever of the two
        // runs first.
        frames(2);
        EXPECT_EQ(activeWeapons(), (std::vector<int>{k}));
        ASSERT_NE(p.holder->current(), nullptr);
        EXPECT_EQ(p.holder->current(), p.holder->weaponAt(k));
        world.destroy(g);
        frames(1);
    }
}

TEST_F(WeaponListTest, AWeaponSwitchedOffIsNotFired) {
    p.holder->firstWeaponIndex = 4;
    p.holder->weaponAt(4)->haveWeapon = true;
    frames(1);
    ASSERT_NE(p.holder->current(), nullptr);
    p.holder->weaponOrder[4]->setActive(false);
    // No frame is run in between: the answer must follow the switch at once.
    EXPECT_EQ(p.holder->current(), nullptr);
    EXPECT_NE(p.holder->weaponAt(4)->tryFire(true), "");
    p.holder->object().setActive(false); // the hunt hides the weapons when the player is dead
    p.holder->weaponOrder[4]->setActive(true);
    EXPECT_EQ(p.holder->current(), nullptr);
}

} // namespace
} // namespace hunt::test
