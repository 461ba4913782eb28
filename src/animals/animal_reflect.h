#pragma once
// Registers an animal behaviour: the fields every behaviour has, the target animals' own, and
// one operation per row of the behaviour's death and motion tables, under the rows' names. A
// behaviour then adds only the fields and routines that are its alone. `T::kRows` names the
// behaviour's tables.
#include <string>
#include <type_traits>

#include "animals/animal_base.h"
#include "animals/platform_parts.h"
#include "platform/engine/reflect.h"

namespace hunt {
using namespace ::platform;

template <class T> TypeBuilder<T> reflectAnimal(std::string name) {
    static_assert(std::is_base_of_v<AnimalBehaviour, T>);
    const AnimalRows& rows = T::kRows;
    TypeBuilder<T> b = reflectComponent<T>(std::move(name));
    b.field("agent", &T::agent)
        .field("Anim", &T::Anim)
        .field("Audio", &T::Audio)
        .field("DeathSound", &T::DeathSound)
        .field("WayPoints", &T::WayPoints)
        .field("index", &T::index)
        .field("AnimTime", &T::AnimTime)
        .field("ShotText", &T::ShotText)
        .field("ScoreText", &T::ScoreText)
        .field("MainCam", &T::MainCam)
        .field("BloodFX", &T::BloodFX)
        .field("_GameManager", &T::_GameManager);
    if constexpr (std::is_base_of_v<TargetAnimal, T>)
        b.field("RunSound", &T::RunSound)
            .field("IdleSound", &T::IdleSound)
            .field("PlayerDistance", &T::PlayerDistance)
            .field("HeadCollider", &T::HeadCollider);
    auto addOp = [&b](std::string_view opName, auto run) {
        OpInfo op;
        op.name = std::string(opName);
        op.call = [run](Component& c, const Value&) { run(static_cast<T&>(c)); };
        b.info().ops.push_back(std::move(op));
    };
    for (const DeathRow& row : rows.deaths) addOp(row.op, [r = &row](T& a) { a.die(*r); });
    for (const MotionRow& row : rows.motions) addOp(row.op, [m = row.motion](T& a) { a.move(m); });
    return b;
}

} // namespace hunt
