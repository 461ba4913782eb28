/*
 * Pins down the fixed tables of animals and guns and the names under which progress is stored. The
 * catalogue finds an entry by number, index or name and builds level and gun keys from it; the
 * keys module must then recognise those same names and give each its type and default. Lookups
 * answer with a null pointer or an empty optional for anything outside the tables, and the tests
 * probe the values just past each end. No store is opened: only names and table entries are
 * compared.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "core/catalogue.h"
#include "core/keys.h"

namespace cat = hunt::catalogue;
namespace keys = hunt::keys;

// The lookups are compared by address, so they must return pointers into kAnimals itself and not
// to copies.
TEST(Catalogue, AnimalLookupsAgreeAndRejectOutsiders) {
    for (const cat::Animal& a : cat::kAnimals) {
        EXPECT_EQ(a.index, a.number - 1) << a.storedName;
        EXPECT_EQ(cat::animalByNumber(a.number), &a);
        EXPECT_EQ(cat::animalByIndex(a.index), &a);
        EXPECT_EQ(cat::animalByName(a.storedName), &a);
    }
    // Numbers run from 1 to 8 and indexes from 0 to 7, so these four are the nearest values
    // outside.
    EXPECT_EQ(cat::animalByNumber(0), nullptr);
    EXPECT_EQ(cat::animalByNumber(9), nullptr);
    EXPECT_EQ(cat::animalByIndex(-1), nullptr);
    EXPECT_EQ(cat::animalByIndex(8), nullptr);
    // Stored names match letter for letter: the dictionary spelling and other cases are no animal.
    for (const char* name : {"Tyrannosaurus", "zebra", "ZEBRA", "Zebra ", " Zebra", "", "Zebr"})
        EXPECT_EQ(cat::animalByName(name), nullptr) << '"' << name << '"';
    EXPECT_NE(cat::animalByName("Tiranosaurus"), nullptr);
}

TEST(Catalogue, HuntScenes) {
    EXPECT_EQ(cat::animalByName("Zebra")->huntScene, "Jungle");
    EXPECT_EQ(cat::animalByName("Boar")->huntScene, "Jungle");
    for (int n = 3; n <= 8; ++n) EXPECT_EQ(cat::animalByNumber(n)->huntScene, "Desert") << n;
}

// Keys exist for levels 2 to 10. Level 1 has none, and neither has a level out of range or an
// unknown name.
TEST(Catalogue, LevelKeys) {
    struct Case {
        const char* name;
        int level;
        std::optional<std::string> key;
    } cases[] = {
        {"Stag", 7, "STL7"},        {"Apatosaurus", 10, "WFL10"},
        {"Zebra", 2, "ZL2"},        {"Boar", 10, "BORL10"},
        {"Bear", 5, "BRL5"},        {"Tiranosaurus", 3, "LNL3"},
        {"Triceratops", 4, "RNL4"}, {"Velociraptor", 8, "ELL8"},
        {"Zebra", 1, std::nullopt}, {"Zebra", 11, std::nullopt},
        {"Zebra", 0, std::nullopt}, {"Tyrannosaurus", 3, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cat::levelKey(c.name, c.level), c.key) << c.name << ' ' << c.level;

    // 72 keys, no two animals sharing one (the prefixes BRL and BORL are close).
    std::set<std::string> all;
    for (const cat::Animal& a : cat::kAnimals)
        for (int level = 2; level <= cat::kLevelCount; ++level)
            all.insert(*cat::levelKey(a, level));
    // Eight animals times the nine levels 2 to 10. The set drops duplicates, so a shared key would
    // show as a smaller size.
    EXPECT_EQ(all.size(), 72u);
}

// The key belongs to the level after the given one: Tiranosaurus at level 5 gives LNL6. Level 10
// has no successor, although levelKey itself accepts 10.
TEST(Catalogue, SuccessorKeyOnlyForLevelsOneToNineOfAKnownName) {
    struct Case {
        const char* name;
        int level;
        std::optional<std::string> key;
    } cases[] = {
        {"Velociraptor", 9, "ELL10"}, // not the eighth animal's WFL10
        {"Apatosaurus", 9, "WFL10"},
        {"Zebra", 1, "ZL2"},
        {"Tiranosaurus", 5, "LNL6"},
        {"Velociraptor", 10, std::nullopt},
        {"Zebra", 0, std::nullopt},
        {"Zebra", -1, std::nullopt},
        {"Zebra", 11, std::nullopt},
        {"velociraptor", 9, std::nullopt},
        {"Tyrannosaurus", 5, std::nullopt},
        {"", 1, std::nullopt}, // a first run, before any animal was chosen
    };
    for (const Case& c : cases)
        EXPECT_EQ(cat::successorLevelKey(c.name, c.level), c.key) << c.name << ' ' << c.level;
}

TEST(Catalogue, Guns) {
    const cat::Gun* g0 = cat::gunByNumber(0);
    const cat::Gun* g1 = cat::gunByNumber(1);
    // Ends the test here on a missing gun, since the lines below dereference both pointers.
    ASSERT_TRUE(g0 && g1);
    // Same stored text; the hunt tells them apart by "G" and equips different weapons.
    EXPECT_EQ(g0->storedText, g1->storedText);
    EXPECT_EQ(g0->matchedText, "M1911");
    EXPECT_EQ(g0->weaponOrderIndex, 2);
    EXPECT_EQ(g1->weaponOrderIndex, 3);
    EXPECT_TRUE(g0->unlockKey.empty());
    EXPECT_TRUE(g1->unlockKey.empty());
    for (int n = 2; n <= 6; ++n) {
        const cat::Gun* g = cat::gunByNumber(n);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->unlockKey, cat::gunUnlockKey(n));
        EXPECT_EQ(g->storedText, g->matchedText);
        // Gun 2 has index 4 and gun 6 has index 8, which continues the 2 and 3 of guns 0 and 1.
        EXPECT_EQ(g->weaponOrderIndex, n + 2);
    }
    EXPECT_EQ(cat::gunByNumber(6)->storedText, "BOW");
    EXPECT_EQ(cat::gunByNumber(-1), nullptr);
    EXPECT_EQ(cat::gunByNumber(7), nullptr);
    EXPECT_EQ(cat::gunUnlockKey(4), "GUN4");
}

TEST(Keys, TypesAndDefaults) {
    struct Case {
        const char* key;
        std::optional<keys::Type> type;
        // Rows that leave this out expect 0, so int and text keys are also checked to carry no
        // float default.
        float floatDefault = 0.f;
    } cases[] = {
        {"Animal", keys::Type::Text},
        {"GUN", keys::Type::Text},
        {"G", keys::Type::Int},
        {"PlayCount1", keys::Type::Int},
        {"LastValueGuns", keys::Type::Float},
        {"CurVol", keys::Type::Float, 1.0f},
        {"Sound", keys::Type::Float, 1.0f},
        {"Sensitivity", keys::Type::Float, 5.0f},
        {"GUN2", keys::Type::Int},
        {"GUN6", keys::Type::Int},
        {"ELL10", keys::Type::Int},
        {"BORL2", keys::Type::Int},
        // Names the game never builds.
        {"GUN1", std::nullopt},
        {"GUN7", std::nullopt},
        {"GUN02", std::nullopt},
        {"ZL1", std::nullopt},
        {"ZL11", std::nullopt},
        {"ZL02", std::nullopt},
        {"ZL", std::nullopt},
        {"ZL2x", std::nullopt},
        {"animal", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto s = keys::spec(c.key);
        // Must be an ASSERT: the lines below dereference both optionals, and the skip after it
        // looks only at s.
        ASSERT_EQ(s.has_value(), c.type.has_value()) << c.key;
        if (!s) continue;
        EXPECT_EQ(s->type, *c.type) << c.key;
        EXPECT_EQ(s->floatDefault, c.floatDefault) << c.key;
        EXPECT_EQ(s->intDefault, 0) << c.key;
        EXPECT_EQ(s->textDefault, "") << c.key;
    }
}

TEST(Keys, EveryKeyTheGameKeepsIsListedOnceAndKnown) {
    auto all = keys::all();
    std::set<std::string> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size());
    // The 72 level keys, the 5 gun keys GUN2 to GUN6, and 12 others. A new stored key changes this
    // sum.
    EXPECT_EQ(all.size(), 12u + 72u + 5u);
    // Listing and recognition must agree: a key that all() names but spec() refuses would have no
    // type or default.
    for (const std::string& k : all) EXPECT_TRUE(keys::spec(k).has_value()) << k;
    EXPECT_TRUE(unique.count(std::string(keys::Sensitivity)));
    EXPECT_TRUE(unique.count("WFL10"));
    EXPECT_TRUE(unique.count("GUN5"));
}
