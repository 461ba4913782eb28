// The four behaviours' motion and death tables. A behaviour's operations are these rows: the
// motion routine and the death routine in animal_base.cpp do what a row says, and the
// reflection registers one operation per row under the row's name. A row leaves out the
// columns its motion does not use (see MotionRow and DeathRow).
#include "animals/animal_rows.h"

namespace hunt {

using enum Motion;
using enum AgentStep;
using enum Voice;
using enum LookupOrder;
using namespace colors;

// What a death switches off, and when the object goes.
constexpr uint8_t kOffTarget = kOffComponent | kOffBoxCollider | kOffHeadCollider;
constexpr uint8_t kOffBystander = kOffComponent | kOffBoxCollider;
constexpr float kRemoval = 5; // a dead target's object goes after this many seconds

// clang-format off

// The attacking animal plays its clips on the animator under the names GetAnimName resolves.
// Its walk clears the voice only when silent and never plays; its Idle2 sets the idle sound
// only when silent; a paused game stops its attack altogether.
constexpr MotionRow kAttackingMotions[] = {
    // motion op       clip      speed voice                  sound          clip speed, ...
    {Walk,   "walk",   "Walk",   2,    WhenSilentSet},
    {Idle1,  "Idle1",  "Idle1",  0,    SetThenPlayWhenSilent, Sound::Idle},
    {Idle2,  "Idle2",  "Idle2",  0,    WhenSilentSetAndPlay,  Sound::Idle},
    {Run,    "Run",    "Run",    6,    SetThenPlayWhenSilent, Sound::Run,    1.5f},
    {Attack, "Attack", "Attack", 0,    SetThenPlayWhenSilent, Sound::Attack, 0, Keep, true, true},
};
constexpr DeathRow kAttackingDeaths[] = {
    // op         hit text    colour  points text colour points counter             log, routine
    {"BodyDeath", "命中身体", yellow, "+20",      white, 20,    Counter::BodyShots, "BodyDeath"},
    {"HedDeath",  "命中头部", red,    "+40",      green, 40,    Counter::HeadShots},
};
constexpr AnimalRows kAttackingRows{{CameraFirst, true, "W", 20}, kAttackingMotions,
                                    kAttackingDeaths, {true, false, kOffTarget, kRemoval}};

// The beast plays fixed clip names on Anim, bites also while the game is paused, and shows
// its death camera.
constexpr MotionRow kBeastMotions[] = {
    {Walk,   "walk",   "Walk",   2,    SetThenPlayWhenSilent},
    {Idle1,  "Idle1",  "Idle1",  0,    SetThenPlayWhenSilent, Sound::Idle},
    {Idle2,  "Idle2",  "Idle2",  0,    SetThenPlayWhenSilent, Sound::Idle},
    {Run,    "Run",    "Run",    6,    SetThenPlayWhenSilent, Sound::Run,    1.5f},
    {Attack, "Attack", "Attack", 0,    SetThenPlayWhenSilent, Sound::Attack, 0, Keep, true},
};
constexpr DeathRow kBeastDeaths[] = {
    {"BodyDeath", "BODY SHOT", yellow, "+20", white, 20, Counter::BodyShots, "", "DeathCam"},
    {"HedDeath",  "Head SHOT", red,    "+40", green, 40, Counter::HeadShots, "", "DeathCam"},
};
constexpr AnimalRows kBeastRows{{CameraFirst, true, "W", 20}, kBeastMotions,
                                kBeastDeaths, {true, false, kOffTarget, kRemoval}};

// The survival animal stops its agent to idle and resumes it to move; only its run has a
// sound, and its deaths stop the agent but leave the voice.
constexpr MotionRow kSurvivalMotions[] = {
    {Walk,   "walk",   "Walk",   2,    SetThenPlayWhenSilent, Sound::NoClip, 0,    Resume},
    {Idle1,  "Idle1",  "Idle1",  0,    SetThenPlayWhenSilent, Sound::NoClip, 0,    Stop},
    {Idle2,  "Idle2",  "Idle2",  0,    SetThenPlayWhenSilent, Sound::NoClip, 0,    Stop},
    {Run,    "Run",    "Run",    8,    SetThenPlayWhenSilent, Sound::Run,    1.5f, Resume},
};
constexpr DeathRow kSurvivalDeaths[] = {
    {"BodyDeath", "BODY SHOT", yellow, "+10", white, 10, Counter::BodyShots},
    {"HedDeath",  "Head SHOT", red,    "+20", green, 20, Counter::HeadShots},
};
constexpr AnimalRows kSurvivalRows{{ManagerFirst, true, "W", 20}, kSurvivalMotions,
                                   kSurvivalDeaths, {false, true, kOffTarget, kRemoval}};

// The bystander moves in silence and leaves GameManager.OneDeath alone. Its death counts no
// kill and raises no alarm, and the carcass stays: the penalty is all it costs.
constexpr MotionRow kBystanderMotions[] = {
    {Walk,   "walk",   "Walk",   2},
    {Idle1,  "Idle1",  "Idle1",  0},
    {Idle2,  "Idle2",  "Idle2",  0},
    {Run,    "Run",    "Run",    6,    None,                  Sound::NoClip, 1.5f},
};
constexpr DeathRow kBystanderDeaths[] = {
    {"BodyDeath", "Ooop! YOU HAVE NOT KILLED THE SELECTED ANIMAL ", red, "-10", red, -10,
     Counter::None},
};
constexpr AnimalRows kBystanderRows{{CameraFirst, false, "P", 7}, kBystanderMotions,
                                    kBystanderDeaths, {false, false, kOffBystander, {}}};

// clang-format on

// The motion routine finds a row by its motion's place in the table.
template <size_t N> constexpr bool inMotionOrder(const MotionRow (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (size_t(rows[i].motion) != i) return false;
    return true;
}
static_assert(inMotionOrder(kAttackingMotions) && inMotionOrder(kBeastMotions) &&
              inMotionOrder(kSurvivalMotions) && inMotionOrder(kBystanderMotions));

} // namespace hunt
