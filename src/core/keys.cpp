/*
 * Decides which names are store keys, and with what type and default. spec() tries the fixed
 * names, then the gun unlock keys, then each animal's level prefix. all() builds the same set from
 * the catalogue, so a change to one has to be matched in the other.
 */
#include "core/keys.h"

#include <array>
#include <utility>

#include "core/catalogue.h"

namespace hunt::keys {

namespace {

// The 0 in the last three rows fills intDefault, so that the value after it lands in floatDefault.
constexpr std::array<std::pair<std::string_view, Spec>, 12> kFixed{{
    {Animal, {Type::Text}},
    {PlayCount1, {Type::Int}},
    {PlayCount, {Type::Int}},
    {G, {Type::Int}},
    {GUN, {Type::Text}},
    {LastAnimalButton, {Type::Int}},
    {LastGunButton, {Type::Int}},
    {LastValue, {Type::Float}},
    {LastValueGuns, {Type::Float}},
    {CurVol, {Type::Float, 0, kCurVolDefault}},
    {Sound, {Type::Float, 0, kSoundDefault}},
    {Sensitivity, {Type::Float, 0, kSensitivityDefault}},
}};

// The decimal number that ends a built key: no sign, no leading zero, so "ZL02" is no key.
std::optional<int> numberSuffix(std::string_view key, std::string_view prefix) {
    if (!key.starts_with(prefix)) return std::nullopt;
    std::string_view digits = key.substr(prefix.size());
    // Two digits are enough for level 10, and the limit keeps n at 99 or less.
    if (digits.empty() || digits.size() > 2 || digits[0] == '0') return std::nullopt;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

std::optional<Spec> spec(std::string_view key) {
    for (const auto& [name, s] : kFixed)
        if (name == key) return s;
    // "GUN1" and "GUN7" fail this range and match no level prefix below, so they end as nullopt.
    if (auto n = numberSuffix(key, GunUnlockPrefix); n && *n >= 2 && *n < catalogue::kGunCount)
        return Spec{Type::Int};
    for (const catalogue::Animal& a : catalogue::kAnimals)
        if (auto n = numberSuffix(key, a.levelPrefix); n && *n >= 2 && *n <= catalogue::kLevelCount)
            return Spec{Type::Int};
    return std::nullopt;
}

std::vector<std::string> all() {
    std::vector<std::string> out;
    for (const auto& [name, s] : kFixed) out.emplace_back(name);
    // Starts at 2 because levelKey has no value for level 1, and the result is dereferenced
    // unchecked.
    for (const catalogue::Animal& a : catalogue::kAnimals)
        for (int level = 2; level <= catalogue::kLevelCount; ++level)
            out.push_back(*catalogue::levelKey(a, level));
    for (const catalogue::Gun& g : catalogue::kGuns)
        if (!g.unlockKey.empty()) out.emplace_back(g.unlockKey);
    return out;
}

} // namespace hunt::keys
