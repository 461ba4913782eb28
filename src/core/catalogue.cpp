/*
 * Finds rows in the fixed animal and gun tables and builds the store keys derived from them; a
 * failed lookup gives nullptr or nullopt, which the key builders pass on.
 */
#include "core/catalogue.h"

#include "core/keys.h"

namespace hunt::catalogue {

// Number 0 becomes index -1 and number 9 becomes 8, and the range test in animalByIndex turns both
// away.
const Animal* animalByNumber(int number) {
    return animalByIndex(number - 1);
}

const Animal* animalByIndex(int index) {
    if (index < 0 || index >= kAnimalCount) return nullptr;
    return &kAnimals[static_cast<size_t>(index)];
}

const Animal* animalByName(std::string_view storedName) {
    for (const Animal& a : kAnimals)
        if (a.storedName == storedName) return &a;
    return nullptr;
}

const Gun* gunByNumber(int number) {
    if (number < 0 || number >= kGunCount) return nullptr;
    return &kGuns[static_cast<size_t>(number)];
}

std::optional<std::string> levelKey(const Animal& animal, int level) {
    if (level < 2 || level > kLevelCount) return std::nullopt;
    return std::string(animal.levelPrefix) + std::to_string(level);
}

std::optional<std::string> levelKey(std::string_view storedName, int level) {
    const Animal* a = animalByName(storedName);
    if (!a) return std::nullopt;
    return levelKey(*a, level);
}

// "Stag" at level 6 gives "STL7"; level 10 gives nothing because no level follows it.
std::optional<std::string> successorLevelKey(std::string_view storedName, int level) {
    if (level < 1 || level >= kLevelCount) return std::nullopt;
    return levelKey(storedName, level + 1);
}

// Does no range check: 1 gives "GUN1", which keys::spec does not accept.
std::string gunUnlockKey(int number) {
    return std::string(keys::GunUnlockPrefix) + std::to_string(number);
}

} // namespace hunt::catalogue
