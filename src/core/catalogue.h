#pragma once
// The animals, guns and levels the game is built around, and the keys derived from them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hunt::catalogue {

inline constexpr int kAnimalCount = 8;
inline constexpr int kLevelCount = 10; // levels 1..10 per animal; level 1 is always open

struct Animal {
    int number;                   // 1..8, the number of its menu button
    int index;                    // 0..7, number - 1
    std::string_view storedName;  // the text kept under the key "Animal"
    std::string_view levelPrefix; // level key = prefix + level number
    std::string_view huntScene;
};

// The prefixes do not follow the names ("Velociraptor" owns "ELL"); the save files depend on
// this exact pairing.
inline constexpr std::array<Animal, kAnimalCount> kAnimals{{
    {1, 0, "Zebra", "ZL", "Jungle"},
    {2, 1, "Boar", "BORL", "Jungle"},
    {3, 2, "Bear", "BRL", "Desert"},
    {4, 3, "Stag", "STL", "Desert"},
    {5, 4, "Tiranosaurus", "LNL", "Desert"},
    {6, 5, "Triceratops", "RNL", "Desert"},
    {7, 6, "Velociraptor", "ELL", "Desert"},
    {8, 7, "Apatosaurus", "WFL", "Desert"},
}};

// nullptr when outside the table. Names match exactly, case included.
const Animal* animalByNumber(int number);
const Animal* animalByIndex(int index);
const Animal* animalByName(std::string_view storedName);

struct Gun {
    int number;                   // 0..6, kept under the key "G"
    std::string_view storedText;  // what the gun choice keeps under the key "GUN"
    std::string_view matchedText; // what the hunt's equip check compares "GUN" with
    int weaponOrderIndex;         // entry of the player's weapon list that the hunt equips
    std::string_view unlockKey;   // "" when the gun needs no unlock
};

inline constexpr int kGunCount = 7;
inline constexpr int kFreeGunButton = 1; // the gun button that is always allowed

// Guns 0 and 1 store the same text; only "G" tells them apart.
inline constexpr std::array<Gun, kGunCount> kGuns{{
    {0, "SHORTGUN", "M1911", 2, ""},
    {1, "SHORTGUN", "SHORTGUN", 3, ""},
    {2, "MP5", "MP5", 4, "GUN2"},
    {3, "AK47", "AK47", 5, "GUN3"},
    {4, "M4", "M4", 6, "GUN4"},
    {5, "SNIPER", "SNIPER", 7, "GUN5"},
    {6, "BOW", "BOW", 8, "GUN6"},
}};

const Gun* gunByNumber(int number);

// The key that opens a level: prefix + level in decimal ("STL7", "WFL10"). Only levels
// 2..10 have one.
std::optional<std::string> levelKey(const Animal& animal, int level);
std::optional<std::string> levelKey(std::string_view storedName, int level);

// The key that completing `level` of the named animal opens: levels 1..9 only, and only for a
// name of the table.
std::optional<std::string> successorLevelKey(std::string_view storedName, int level);

// "GUN" + number in decimal; the menu's unlock rule applies it to any gun button but 1.
std::string gunUnlockKey(int number);

} // namespace hunt::catalogue
