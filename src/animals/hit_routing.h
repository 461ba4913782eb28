#pragma once
// Where a shot or an arrow that struck an animal's collider goes: the struck object's tag picks
// one row of the animal tag table, whose animal behaviour is found on that object (or, for the
// rows that allow it, on the nearest ancestor that has one) and dies or counts the hit.
#include <span>
#include <string_view>

namespace platform {
class SceneObject;
class World;
} // namespace platform

namespace hunt {
using namespace ::platform;

enum class HitSource { Weapon, Arrow };

// One row of the animal tag table.
struct TagRow {
    std::string_view tag;
    std::string_view behaviour; // the behaviour looked up, for messages
    bool ownOrAncestor;         // false: the struck object itself only
    bool arrows;                // an arrow on this tag has the effect too
    // Finds the behaviour from `struck` and applies the row's effect; false when none is there.
    bool (*apply)(SceneObject& struck, bool ownOrAncestor);
};

// The table, in the order the tags are compared.
std::span<const TagRow> animalTagTable();

enum class HitOutcome {
    NoRow,         // the tag is no animal's, or the row is not for this source
    Applied,       // the row's effect ran
    MissingAnimal, // the row matched but no behaviour was found (reported)
};

// Applies the table to a hit on a collider of `struck`.
HitOutcome routeHit(SceneObject& struck, HitSource source);

// Installs the table into the kit's weapon and arrow hit hooks (replacing what was there).
void installHitRouting(World& world);

} // namespace hunt
