/*
 * Keeps one alert per charging attacker, each with a deadline in world time, and plays a warning
 * sound on each warn. announce finds the scene's cue, if it is active, and passes the attacker to
 * warn; of and alerted are the read side, through which a caller asks whether an object's mark is
 * an alert now.
 */
#include "hunt/threat_cue.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/engine/log.h"

namespace hunt {
using namespace ::platform;

void ThreatCue::warn(SceneObject& attacker) {
    const double now = world().time();
    // Expired alerts and those whose attacker reference is now empty go first, so the list does
    // not grow over a long hunt.
    std::erase_if(alerts_, [&](const Alert& a) { return !a.attacker || a.until <= now; });
    auto it = std::find_if(alerts_.begin(), alerts_.end(),
                           [&](const Alert& a) { return a.attacker.get() == &attacker; });
    if (it == alerts_.end()) {
        alerts_.push_back({});
        it = alerts_.end() - 1;
        it->attacker.reset(&attacker);
    }
    // A second charge moves the same deadline: with markSeconds at 3, warnings at 10 and 12 leave
    // one alert ending at 15.
    it->until = now + markSeconds;
    AudioSource* source = audio.get();
    if (source && warning) {
        source->playOneShot(warning, volume);
    } else if (!reported_) {
        // The mark still warns; the scene data wants putting right.
        reported_ = true;
        reportError("ThreatCue on " + object().path() + ": " + (source ? "warning" : "audio") +
                    " is not set, so a charge goes unheard");
    }
}

bool ThreatCue::alerted(const SceneObject& o) const {
    const double now = world().time();
    // Entries are pruned in warn alone, so an old one can still be here and the time has to be
    // tested again.
    for (const Alert& a : alerts_)
        if (a.attacker.get() == &o && now < a.until) return true;
    return false;
}

const ThreatCue* ThreatCue::of(const World& world) {
    const ThreatCue* cue = world.first<ThreatCue>();
    return cue && cue->activeAndEnabled() ? cue : nullptr;
}

void ThreatCue::announce(World& world, SceneObject& attacker) {
    if (ThreatCue* cue = world.first<ThreatCue>(); cue && cue->activeAndEnabled())
        cue->warn(attacker);
}

void registerThreatCue() {
    reflectComponent<ThreatCue>("ThreatCue")
        .field("audio", &ThreatCue::audio)
        .field("warning", &ThreatCue::warning)
        .field("volume", &ThreatCue::volume)
        .field("markSeconds", &ThreatCue::markSeconds);
}

} // namespace hunt
