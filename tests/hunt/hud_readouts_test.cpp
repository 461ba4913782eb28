// The hunt panel's health bar (colour and number over the game manager's slider) and the name of
// the gun in hand.
#include <cmath>

#include "hunt/hud_readouts.h"
#include "hunt_fixture.h"
#include "platform/kit/weapon.h"
#include "platform/kit/weapon_holder.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Fractions outside 0 to 1 must behave like the nearer end, and NaN must come out red. Each colour
// is checked by the lead of one channel over another, so shades can be tuned without touching the
// test, while alpha must be exactly 1.
TEST(HealthBarColour, GreenWhenFullYellowAtHalfRedWhenLow) {
    struct Case {
        float fraction;
        const char* want; // the channel that leads
    };
    for (Case c :
         {Case{1.f, "green"}, Case{0.85f, "green"}, Case{0.5f, "yellow"}, Case{0.2f, "red"},
          Case{0.f, "red"}, Case{1.7f, "green"}, Case{-3.f, "red"}, Case{std::nanf(""), "red"}}) {
        Color k = HealthBar::colorAt(c.fraction);
        std::string want = c.want;
        SCOPED_TRACE(std::to_string(c.fraction) + " " + want);
        if (want == "green") {
            EXPECT_GT(k.g, k.r + 0.4f);
        } else if (want == "yellow") {
            EXPECT_TRUE(k.r > 0.8f && k.g > 0.7f && k.b < 0.3f);
        } else {
            EXPECT_GT(k.r, k.g + 0.6f);
        }
        EXPECT_EQ(k.a, 1.f);
    }
    // As health falls the colour only ever reddens: red never drops, green never rises.
    Color prev = HealthBar::colorAt(1.f);
    // Walks from 0.99 down to 0 in hundredths, comparing each colour with the one before. Equal
    // neighbours pass, and the 1e-6 slack absorbs float rounding.
    for (int i = 99; i >= 0; --i) {
        Color k = HealthBar::colorAt(float(i) / 100);
        EXPECT_GE(k.r, prev.r - 1e-6f) << i;
        EXPECT_LE(k.g, prev.g + 1e-6f) << i;
        prev = k;
    }
}

// Rounding up keeps a sliver of health visible: 0.3 shows as 1, and 0 appears only when nothing is
// left. Negative, NaN and infinite values all show 0.
TEST(HealthBarNumber, WholeHitPointsRoundedUpNeverBelowZero) {
    struct Case {
        float value;
        const char* shown;
    };
    for (Case c : {Case{100.f, "100"}, Case{75.f, "75"}, Case{74.2f, "75"}, Case{0.3f, "1"},
                   Case{0.f, "0"}, Case{-12.f, "0"}, Case{std::nanf(""), "0"}, Case{INFINITY, "0"}})
        EXPECT_EQ(HealthBar::number(c.value), c.shown) << c.value;
}

// The range starts at 50 so that a fraction computed as value / maxValue would fail. At 70 the
// fill is (70 - 50) / (150 - 50) = 0.2, while the label shows the raw 70 and not a percentage.
TEST_F(HuntTest, HealthBarFollowsItsSliderWhateverItsRange) {
    SceneObject* o = world->createObject("Health");
    auto* slider = o->add<Slider>();
    slider->minValue = 50;
    slider->maxValue = 150;
    slider->setValue(150);
    auto* fill = world->createObject("Fill", o)->add<Image>();
    auto* label = world->createObject("Value", o)->add<Text>();
    auto* bar = o->add<HealthBar>();
    bar->bar.reset(slider);
    bar->fill.reset(fill);
    bar->label.reset(label);
    frames(1);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.f);
    EXPECT_EQ(fill->color, HealthBar::colorAt(1.f));
    EXPECT_EQ(label->text, "150");

    slider->setValue(70);
    frames(1);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.2f);
    EXPECT_EQ(fill->color, HealthBar::colorAt(0.2f));
    EXPECT_EQ(label->text, "70");
    EXPECT_FLOAT_EQ(slider->value, 70.f) << "the bar only reads its slider";
}

// The order of the names matters: firstWeaponIndex picks from weaponOrder, so 0, 1 and 2 mean
// SNIPER, BOW and CROSSBOW.
TEST_F(HuntTest, GunLabelNamesTheWeaponInHand) {
    SceneObject* holderObject = world->createObject("PlayerWeapons");
    auto* holder = holderObject->add<WeaponHolder>();
    for (const char* name : {"SNIPER", "BOW", "CROSSBOW"}) {
        SceneObject* w = world->createObject(name, holderObject);
        // Every weapon starts inactive, so the one in hand comes from the holder's choice and not
        // from this set-up.
        w->setActive(false);
        auto* weapon = w->add<Weapon>();
        weapon->weaponName = name;
        weapon->haveWeapon = true;
        holder->weaponOrder.emplace_back(w);
    }
    auto* label = world->createObject("GunName")->add<Text>();
    auto* gun = label->object().add<GunLabel>();
    gun->weapons.reset(holder);
    gun->label.reset(label);
    frames(2);
    EXPECT_EQ(label->text, "狙击枪 Sniper");
    holder->firstWeaponIndex = 1;
    frames(2);
    EXPECT_EQ(label->text, "弓 Bow");
    holder->firstWeaponIndex = 2;
    frames(2);
    EXPECT_EQ(label->text, "CROSSBOW") << "a name the game does not know shows as stored";
    // Nothing in hand: no name.
    holderObject->setActive(false);
    // The index is still 2 here, so the label must look at whether the weapon is active in the
    // scene and not just at the selection; reactivating the holder brings the same name back.
    frames(1);
    EXPECT_EQ(label->text, "");
    holderObject->setActive(true);
    frames(1);
    EXPECT_EQ(label->text, "CROSSBOW");
    // Dropping the reference while a weapon is still in hand must empty the label, not leave the
    // last name standing.
    gun->weapons.reset();
    frames(1);
    EXPECT_EQ(label->text, "");
}

TEST(GunLabelNames, EveryGunTheHuntCanHandHasBothNames) {
    for (const char* stored : {"M1911", "SHORTGUN", "MP5", "AK47", "M4", "SNIPER", "BOW"}) {
        std::string shown = GunLabel::displayName(stored);
        // Chinese first, then the English after a blank.
        size_t blank = shown.find(' ');
        // Must be an ASSERT: the checks below use this position, and npos + 1 would wrap to 0 and
        // let the size check pass.
        ASSERT_NE(blank, std::string::npos) << stored << ": " << shown;
        // In UTF-8 a first byte of 0xe0 or more opens a sequence of three or four bytes, as
        // Chinese characters need; ASCII stays below 0x80. The cast matters because plain char may
        // be signed, which would make such bytes negative.
        EXPECT_GE(static_cast<unsigned char>(shown[0]), 0xe0u) << stored << ": " << shown;
        EXPECT_GT(shown.size(), blank + 1) << stored;
    }
    EXPECT_EQ(GunLabel::displayName("SHORTGUN"), "霰弹枪 Shotgun");
    EXPECT_EQ(GunLabel::displayName(""), "");
}

} // namespace
} // namespace hunt::test
