/*
 * Polls state that other components own and redraws two readouts from it each frame, so no change
 * notice is needed. The health bar takes the slider's normalized value for the fill's length and
 * colour, but its raw value for the number. The gun label asks the weapon holder for its current
 * weapon and translates the stored name through a table.
 */
#include "hunt/hud_readouts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/kit/weapon.h"
#include "platform/kit/weapon_holder.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

namespace {

// One point of the colour ramp. Stops must rise strictly in `at`, because colorAt divides by the
// gap between neighbours.
struct Stop {
    float at;
    Color color;
};
// Red stays red through the last fifth, yellow sits at half, green holds the top fifth.
constexpr std::array<Stop, 5> kStops{{
    {0.0f, {0.95f, 0.12f, 0.10f, 1}},
    {0.2f, {0.95f, 0.12f, 0.10f, 1}},
    {0.5f, {0.95f, 0.82f, 0.10f, 1}},
    {0.8f, {0.20f, 0.82f, 0.25f, 1}},
    {1.0f, {0.20f, 0.82f, 0.25f, 1}},
}};

Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

struct GunName {
    std::string_view stored, shown;
};
constexpr std::array<GunName, 9> kGunNames{{
    {"Knife", "匕首 Knife"},
    {"Hatchet", "斧头 Hatchet"},
    {"M1911", "手枪 M1911"},
    {"SHORTGUN", "霰弹枪 Shotgun"},
    {"MP5", "冲锋枪 MP5"},
    {"AK47", "步枪 AK47"},
    {"M4", "步枪 M4"},
    {"SNIPER", "狙击枪 Sniper"},
    {"BOW", "弓 Bow"},
}};

} // namespace

Color HealthBar::colorAt(float fraction) {
    float t = std::isfinite(fraction) ? std::clamp(fraction, 0.f, 1.f) : 0.f;
    // Finds the first stop at or above t and blends from the one before it. For 0.35 that is the
    // 0.5 stop, 0.15 / 0.3 = halfway from red to yellow, so green comes to 0.47. A non-finite
    // fraction has already become 0, which is red.
    for (size_t i = 1; i < kStops.size(); ++i)
        if (t <= kStops[i].at) {
            const Stop &lo = kStops[i - 1], &hi = kStops[i];
            return mix(lo.color, hi.color, (t - lo.at) / (hi.at - lo.at));
        }
    return kStops.back().color;
}

std::string HealthBar::number(float value) {
    if (!std::isfinite(value) || value <= 0) return "0";
    // The cap at 1e9 keeps the cast in range; 74.2 reads "75" and 0.3 reads "1".
    return std::to_string(static_cast<long long>(std::ceil(std::min(value, 1e9f))));
}

void HealthBar::show() {
    if (!bar) return;
    float t = bar->normalizedValue();
    if (fill) {
        fill->fillMethod = FillMethod::Horizontal;
        fill->setFillAmount(t);
        fill->color = colorAt(t);
    }
    if (label) label->text = number(bar->value);
}

std::string GunLabel::displayName(std::string_view weaponName) {
    for (const GunName& g : kGunNames)
        if (g.stored == weaponName) return std::string(g.shown);
    return std::string(weaponName);
}

void GunLabel::onLateUpdate() {
    if (!label) return;
    const Weapon* held = weapons ? weapons->current() : nullptr;
    // With no weapon held the text is emptied, so the last gun's name does not linger.
    label->text = held ? displayName(held->weaponName) : std::string();
}

void registerHudReadouts() {
    reflectComponent<HealthBar>("HealthBar")
        .field("bar", &HealthBar::bar)
        .required()
        .field("fill", &HealthBar::fill)
        .field("label", &HealthBar::label);
    reflectComponent<GunLabel>("GunLabel")
        .field("weapons", &GunLabel::weapons)
        .field("label", &GunLabel::label)
        .required();
}

} // namespace hunt
