// The fields that outlive a scene: each class reflects a value kept in its world's core state
// under its own name, so the driver's path and the core field are one and the same, and a
// second world has values of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/game_modules.h"
#include "core/static_state.h"
#include "platform/engine/reflect.h"

namespace hunt::test {
using namespace ::platform;
namespace {

const StaticInfo& reflected(const char* type, const char* field) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    const StaticInfo* s = t ? t->staticField(field) : nullptr;
    if (!s) throw std::logic_error(std::string(type) + "." + field + " is not reflected");
    return *s;
}

TEST(StaticState, EachReflectedNameIsItsWorldsCoreFieldAndNoOtherWorlds) {
    game::registerTypes();
    struct Row {
        const char* type;
        const char* field;
        Value written;
        std::function<Value(World&)> core; // the field in the world's core state
        Value atStart;
    };
    const Row rows[] = {
        {"LevelSelection", "Levelno", Value(7),
         [](World& w) { return Value(statics(w).menu.LevelNumber); }, Value(0)},
        {"MenuManager", "Next", Value(true), [](World& w) { return Value(statics(w).menu.Next); },
         Value(false)},
        {"MenuManager", "Forbidden", Value(true),
         [](World& w) { return Value(statics(w).menu.Forbidden); }, Value(false)},
        {"AnimalSelection", "LoadScene", Value("Desert"),
         [](World& w) { return Value(statics(w).menu.LoadScene); }, Value("")},
        {"GameManager", "Timer", Value(12.5f),
         [](World& w) { return Value(statics(w).hunt.Timer); }, Value(0.f)},
        {"GameManager", "AnimalKilled", Value(3),
         [](World& w) { return Value(statics(w).hunt.AnimalKilled); }, Value(0)},
        {"GameManager", "HeadShots", Value(2),
         [](World& w) { return Value(statics(w).hunt.HeadShots); }, Value(0)},
        {"GameManager", "BodyShots", Value(1),
         [](World& w) { return Value(statics(w).hunt.BodyShots); }, Value(0)},
        {"GameManager", "OneDeath", Value(true),
         [](World& w) { return Value(statics(w).hunt.OneDeath); }, Value(false)},
        {"GameManager", "PlayerDeath", Value(true),
         [](World& w) { return Value(statics(w).hunt.PlayerDeath); }, Value(false)},
    };
    World written, other;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + "." + r.field);
        const StaticInfo& s = reflected(r.type, r.field);
        EXPECT_EQ(formatValue(s.get(written)), formatValue(r.atStart));
        ASSERT_EQ(s.set(written, r.written), "");
        EXPECT_EQ(formatValue(r.core(written)), formatValue(r.written));
        EXPECT_EQ(formatValue(s.get(written)), formatValue(r.written));
        EXPECT_EQ(formatValue(s.get(other)), formatValue(r.atStart));
        EXPECT_EQ(formatValue(r.core(other)), formatValue(r.atStart));
    }
    // A world made after the writes starts from the start values too.
    World later;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + "." + r.field);
        EXPECT_EQ(formatValue(reflected(r.type, r.field).get(later)), formatValue(r.atStart));
    }
}

} // namespace
} // namespace hunt::test
