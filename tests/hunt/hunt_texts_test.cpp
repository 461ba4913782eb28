/*
 * Pins the exact wording the hunt shows the player by comparing finished strings. One group covers
 * the clock, its rounding rule, the kill count and the result lines; the other covers the
 * bilingual text that explains a lost hunt. The functions are called directly with plain values,
 * so no scene, fixture or order of tests is involved.
 */
#include <gtest/gtest.h>

#include "hunt/hunt_texts.h"
#include "hunt/loss_reason.h"

namespace hunt::test {
namespace {

// The expected strings follow from flooring the minutes and rounding the signed remainder
// separately, with no carry: 119.5 gives 1 minute and a remainder of 59.5, which shows as 60. For
// -61 the minutes floor to -2 while the remainder stays -1.
TEST(HuntTexts, ClockMinutesAndRoundedSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    };
    const Case cases[] = {
        {70.f, "1 : 10"},   {65.3f, "1 : 5"},   {59.6f, "0 : 60"},  {0.3f, "0 : 0"},
        {-0.01f, "-1 : 0"}, {100.f, "1 : 40"},  {60.f, "1 : 0"},    {0.f, "0 : 0"},
        {2.5f, "0 : 2"},    {3.5f, "0 : 4"},    {62.5f, "1 : 2"},   {119.5f, "1 : 60"},
        {-0.5f, "-1 : 0"},  {-1.5f, "-1 : -2"}, {-61.f, "-2 : -1"}, {0.5f, "0 : 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(hunt_texts::clock(c.seconds), c.shown) << c.seconds;
}

// Ties go to the even neighbour, so 1.5 rises to 2 while 2.5 drops to 2; negatives mirror this, as
// -2.5 gives -2.
TEST(HuntTexts, RoundHalfEven) {
    const std::pair<double, double> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},  {-2.5, -2},
                                               {2.49, 2}, {2.51, 3},  {-0.4, 0}, {59.6, 60},
                                               {7, 7},    {-3.5, -4}, {4.5, 4}};
    for (auto [in, out] : cases) EXPECT_EQ(hunt_texts::roundHalfEven(in), out) << in;
}

TEST(HuntTexts, KillsAndResultLines) {
    EXPECT_EQ(hunt_texts::kills(3, 5), "3 / 5");
    EXPECT_EQ(hunt_texts::kills(0, 0), "0 / 0");
    // The labels carry their exact run of blanks: 12 on the complete panel, 31 on game over.
    EXPECT_EQ(hunt_texts::line(hunt_texts::kHeadShotsComplete, 2),
              "爆头率 :" + std::string(12, ' ') + "2");
    EXPECT_EQ(hunt_texts::line(hunt_texts::kBodyShotsComplete, 0),
              "命中率 :" + std::string(12, ' ') + "0");
    EXPECT_EQ(hunt_texts::line(hunt_texts::kScoreComplete, -10),
              "你的分数 :" + std::string(12, ' ') + "-10");
    EXPECT_EQ(hunt_texts::line(hunt_texts::kHeadShotsGameOver, 1),
              "爆头率 :" + std::string(31, ' ') + "1");
    EXPECT_EQ(hunt_texts::line(hunt_texts::kBodyShotsGameOver, 4),
              "命中率 :" + std::string(31, ' ') + "4");
    EXPECT_EQ(hunt_texts::line(hunt_texts::kScoreGameOver, 60),
              "你的分数 :" + std::string(31, ' ') + "60");
}

// The killed flag picks the cause, and the attacker's name counts only when it is set. Bystanders
// add a second line after a newline; 0 adds nothing, and 1 takes the English singular.
TEST(LossReason, SaysWhyInBothLanguagesAndCountsTheBystanders) {
    struct Case {
        bool killed;
        const char* attacker;
        int bystanders;
        const char* shown;
    };
    const Case cases[] = {
        {false, "", 0, "时间到了  Time is up"},
        // The clock ran out with an attacker still at the player: time is still the cause.
        {false, "Bear(Clone)", 0, "时间到了  Time is up"},
        {true, "Bear(Clone)", 0, "你被熊杀死了  Killed by a bear"},
        {true, "Tiranosaurus", 0, "你被霸王龙杀死了  Killed by a T. rex"},
        {true, "Velociraptor 3", 0, "你被迅猛龙杀死了  Killed by a velociraptor"},
        // A name that only begins like a species is not that species.
        {true, "Bearded", 0, "你被Bearded杀死了  Killed by Bearded"},
        {true, "", 0, "你被杀死了  You were killed"},
        {false, "", 1, "时间到了  Time is up\n误杀了 1 只无辜的动物  1 bystander shot"},
        {true, "Boar", 3,
         "你被野猪杀死了  Killed by a boar\n误杀了 3 只无辜的动物  3 bystanders shot"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LossReason::describe({c.killed, c.attacker, c.bystanders}), c.shown)
            << c.attacker << " " << c.bystanders;
    // A known name loses its clone suffix and gains both languages; an unknown one comes back
    // unchanged.
    EXPECT_EQ(LossReason::animalName("Stag(Clone)"), "雄鹿 a stag");
    EXPECT_EQ(LossReason::animalName("Unicorn"), "Unicorn");
}

} // namespace
} // namespace hunt::test
