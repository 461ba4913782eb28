/*
 * Holds the ten levels as compile-time data and hands out pointers into it, which stay valid for
 * the whole run.
 */
#include "hunt/level_table.h"

namespace hunt::levels {
namespace {

using enum Bystander;
// Padding for unused slots. It looks like a real goat at point 0, so a level's bystanderCount must
// stop before it: 2 with kTwoGoats or kTwoCows, 4 with kHerd.
constexpr BystanderSpawn kNone{Goat, 0, 0};
constexpr std::array<BystanderSpawn, 4> kNoBystanders{kNone, kNone, kNone, kNone};
constexpr std::array<BystanderSpawn, 4> kTwoGoats{{{Goat, 0, 0}, {Goat, 1, 1}, kNone, kNone}};
constexpr std::array<BystanderSpawn, 4> kTwoCows{{{Cow, 0, 0}, {Cow, 1, 1}, kNone, kNone}};
constexpr std::array<BystanderSpawn, 4> kHerd{
    {{Cow, 0, 0}, {Cow, 1, 1}, {Goat, 2, 0}, {Goat, 3, 1}}};

// Not monotonic on purpose: levels 2 and 3 are shorter than 1, level 9 is easier than 8.
constexpr std::array<Level, 10> kLevels{{
    {1, 70.f, 1, 0, kNoBystanders, false},
    {2, 60.f, 2, 0, kNoBystanders, false},
    {3, 60.f, 3, 0, kNoBystanders, false},
    {4, 80.f, 3, 2, kTwoGoats, false},
    {5, 80.f, 4, 2, kTwoCows, false},
    {6, 80.f, 5, 4, kHerd, false},
    {7, 100.f, 6, 4, kHerd, false},
    {8, 100.f, 7, 0, kNoBystanders, true},
    {9, 80.f, 6, 4, kHerd, true},
    {10, 100.f, 8, 4, kHerd, true},
}};

} // namespace

const Level* level(int number) {
    if (number < 1 || number > int(kLevels.size())) return nullptr;
    // Level 1 is row 0 and level 10 is row 9; the rows must stay in order, since their own number
    // is not consulted.
    return &kLevels[size_t(number - 1)];
}

} // namespace hunt::levels
