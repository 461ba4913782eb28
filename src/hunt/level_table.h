#pragma once
// The ten levels of every animal: time limit, number of targets, bystanders and the crow.
#include <array>
#include <span>

namespace hunt::levels {

enum class Bystander { Goat, Cow };

// A bystander spawned at one bystander point, turned like another (the goats at points 2 and 3
// face as points 0 and 1 do).
struct BystanderSpawn {
    Bystander kind;
    int positionPoint;
    int rotationPoint;
};

struct Level {
    int number;
    float timer; // seconds
    int targets; // copies of the chosen animal at target points 0 .. targets-1
    int bystanderCount;
    std::array<BystanderSpawn, 4> bystanders;
    bool crow; // the level wakes the crow
};

// nullptr for any number outside 1..10.
const Level* level(int number);

inline std::span<const BystanderSpawn> bystandersOf(const Level& l) {
    return {l.bystanders.data(), size_t(l.bystanderCount)};
}

} // namespace hunt::levels
