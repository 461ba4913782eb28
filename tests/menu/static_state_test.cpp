// The fields that outlive a scene: each class reflects the one value kept in core under its own
// name, so the driver's path, the class's member and the core field are one and the same; one
// reset puts them all back to a fresh process's values.
#include <gtest/gtest.h>

#include <string>

#include "app/game_modules.h"
#include "core/static_state.h"
#include "hunt/game_manager.h"
#include "menu/animal_selection.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "platform/engine/process_state.h"
#include "platform/engine/reflect.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Looks the type up first and its static field second, so a miss in either ends in the same
// exception naming the pair. googletest turns the throw into a failure of the running test, and
// callers can use the reference without a null check.
const StaticInfo& reflected(const char* type, const char* field) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    const StaticInfo* s = t ? t->staticField(field) : nullptr;
    if (!s) throw std::logic_error(std::string(type) + "." + field + " is not reflected");
    return *s;
}

TEST(StaticState, EachReflectedNameIsTheCoreFieldAndOneResetClearsThemAll) {
    // Comes before the first lookup: reflected() finds only what the registry has been given, and
    // throws otherwise.
    game::registerTypes();
    // The core and member columns are functions, not values, because each is read again after a
    // write or a reset. A plain Value would keep what the field held when the table was built.
    struct Row {
        const char* type;
        const char* field;
        Value written;
        std::function<Value()> core;   // the field in core
        std::function<Value()> member; // the owning class's member
        Value atStart;
    };
    // In each row the written value differs from the starting one, 7 against 0 for Levelno, so
    // neither a lost write nor a missed reset can pass unnoticed.
    const Row rows[] = {
        {"LevelSelection", "Levelno", Value(7), [] { return Value(statics.menu.LevelNumber); },
         [] { return Value(LevelSelection::LevelNumber); }, Value(0)},
        {"MenuManager", "Next", Value(true), [] { return Value(statics.menu.Next); },
         [] { return Value(MenuManager::Next); }, Value(false)},
        {"MenuManager", "Forbidden", Value(true), [] { return Value(statics.menu.Forbidden); },
         [] { return Value(MenuManager::Forbidden); }, Value(false)},
        {"AnimalSelection", "LoadScene", Value("Desert"),
         [] { return Value(statics.menu.LoadScene); },
         [] { return Value(AnimalSelection::LoadScene); }, Value("")},
        {"GameManager", "Timer", Value(12.5f), [] { return Value(statics.hunt.Timer); },
         [] { return Value(GameManager::Timer); }, Value(0.f)},
        {"GameManager", "AnimalKilled", Value(3), [] { return Value(statics.hunt.AnimalKilled); },
         [] { return Value(GameManager::AnimalKilled); }, Value(0)},
        {"GameManager", "HeadShots", Value(2), [] { return Value(statics.hunt.HeadShots); },
         [] { return Value(GameManager::HeadShots); }, Value(0)},
        {"GameManager", "BodyShots", Value(1), [] { return Value(statics.hunt.BodyShots); },
         [] { return Value(GameManager::BodyShots); }, Value(0)},
        {"GameManager", "OneDeath", Value(true), [] { return Value(statics.hunt.OneDeath); },
         [] { return Value(GameManager::OneDeath); }, Value(false)},
        {"GameManager", "PlayerDeath", Value(true), [] { return Value(statics.hunt.PlayerDeath); },
         [] { return Value(GameManager::PlayerDeath); }, Value(false)},
    };
    // The fields belong to the process, so a test run earlier may have left values in them.
    resetProcessState();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + "." + r.field);
        const StaticInfo& s = reflected(r.type, r.field);
        EXPECT_EQ(formatValue(s.get()), formatValue(r.atStart));
        // set() answers with an error text, empty when the write went through. A refused write
        // ends the test here, as the reads after it would mean nothing.
        ASSERT_EQ(s.set(r.written), "");
        EXPECT_EQ(formatValue(r.core()), formatValue(r.written));
        EXPECT_EQ(formatValue(r.member()), formatValue(r.written));
    }
    // By now all ten fields hold their written values, so this single call has to restore each of
    // them.
    resetProcessState();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + "." + r.field);
        EXPECT_EQ(formatValue(reflected(r.type, r.field).get()), formatValue(r.atStart));
        EXPECT_EQ(formatValue(r.core()), formatValue(r.atStart));
    }
}

} // namespace
} // namespace hunt::test
