/*
 * Turns a struck collider into an effect on the animal it belongs to. The two hooks set by
 * installHitRouting pass each hit and its source to routeStruck, which hands the struck object to
 * routeHit; that looks for the row with the object's tag and calls the row's function. The outcome
 * travels back the same way, so the crosshair shows a hit only when an effect ran.
 */
#include "animals/hit_routing.h"

#include <array>
#include <string>

#include "animals/attacking_ai.h"
#include "animals/attacking_beast_ai.h"
#include "animals/other_animal_ai.h"
#include "animals/survival_ai.h"
#include "platform/engine/bounds.h"
#include "platform/engine/log.h"
#include "platform/kit/hooks.h"
#include "platform/physics/physics.h"
#include "platform/render/screen_feedback.h"

namespace hunt {
using namespace ::platform;
namespace {

template <class T> T* lookUp(SceneObject& struck, bool ownOrAncestor) {
    return ownOrAncestor ? struck.getInParents<T>() : struck.get<T>();
}

// Takes the effect as a template argument, so that each use becomes a plain function with the one
// signature a table row can point to.
template <class T, auto Effect> bool call(SceneObject& struck, bool ownOrAncestor) {
    T* animal = lookUp<T>(struck, ownOrAncestor);
    if (!animal) return false;
    (animal->*Effect)();
    return true;
}

// The beast's body only counts a hit; its own frame logic kills it at the fifth.
bool countBeastBodyHit(SceneObject& struck, bool ownOrAncestor) {
    AttackingBeastAI* beast = lookUp<AttackingBeastAI>(struck, ownOrAncestor);
    if (!beast) return false;
    beast->HitBody = bounds::saturatingAdd(beast->HitBody, 1);
    return true;
}

const std::array<TagRow, 7> kTable{{
    {"OtherAnimal", "OtherAnimalAI", false, true, &call<OtherAnimalAI, &OtherAnimalAI::BodyDeath>},
    {"Body", "SurvivalAI", false, true, &call<SurvivalAI, &SurvivalAI::BodyDeath>},
    {"Head", "SurvivalAI", true, true, &call<SurvivalAI, &SurvivalAI::HedDeath>},
    {"AttackBody", "AttackingAI", false, true, &call<AttackingAI, &AttackingAI::BodyDeath>},
    {"AttackHead", "AttackingAI", true, true, &call<AttackingAI, &AttackingAI::HedDeath>},
    {"AttackHeadBeast", "AttackingBeastAI", true, false,
     &call<AttackingBeastAI, &AttackingBeastAI::HedDeath>},
    {"AttackBodyBeast", "AttackingBeastAI", true, false, &countBeastBodyHit},
}};

// The tag is read again after the effect has run, so an effect must not destroy the struck object
// on the spot. "AttackHeadBeast" contains "Head" and so shows red as well.
void routeStruck(const RaycastHit& hit, HitSource source) {
    if (!hit.collider) return;
    SceneObject& struck = hit.collider->object();
    // The player sees each hit that counted at the crosshair, red on a head.
    if (routeHit(struck, source) == HitOutcome::Applied)
        ScreenFeedback::of(struck.world()).hit(struck.tag().find("Head") != std::string::npos);
}

} // namespace

std::span<const TagRow> animalTagTable() {
    return kTable;
}

// An arrow on either beast tag ends quietly in NoRow, as does a tag that is not in the table. Only
// a matching row whose animal cannot be found is reported.
HitOutcome routeHit(SceneObject& struck, HitSource source) {
    const std::string& tag = struck.tag();
    for (const TagRow& row : kTable) {
        if (row.tag != tag) continue;
        // A tag matches at most one row.
        if (source == HitSource::Arrow && !row.arrows) return HitOutcome::NoRow;
        if (row.apply(struck, row.ownOrAncestor)) return HitOutcome::Applied;
        reportError("hit on " + struck.path() + " tagged \"" + tag + "\", but " +
                    (row.ownOrAncestor ? "neither it nor an ancestor carries " : "it carries no ") +
                    std::string(row.behaviour) + "; the hit does nothing");
        return HitOutcome::MissingAnimal;
    }
    return HitOutcome::NoRow;
}

void installHitRouting(World& world) {
    KitHooks& hooks = KitHooks::of(world);
    hooks.weaponHit = [](const RaycastHit& hit, Vec3, bool) {
        routeStruck(hit, HitSource::Weapon);
    };
    hooks.arrowHit = [](Arrow&, const RaycastHit& hit) { routeStruck(hit, HitSource::Arrow); };
}

} // namespace hunt
