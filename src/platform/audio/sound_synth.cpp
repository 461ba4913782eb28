// Synthesised sounds. Each family is a few oscillators, noise and envelopes; the name's hash
// seeds the noise and nudges pitch and length.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/audio/sound_synth_parts.h"

namespace platform {

namespace {

using namespace synth;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which plain
// char can hold for bytes above 127.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Accepts either kind of slash. A name ending in a slash gives an empty part, and one without a
// slash comes back whole. The result views the caller's text, so that text must outlive it.
std::string_view lastPart(std::string_view name) {
    size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// One row of the lookup table. The words must be lower case, because soundFamily searches for them
// in a lower-cased name.
struct FamilyWords {
    SoundFamily family;
    std::vector<std::string> words;
};

// Most specific first: "BackgroundMusic" is music, not a "back" button; "RunAttack" attacks.
// The words here are the engine's own; the game adds the names of its own things (addSoundWords)
// to their family's list, which keeps the family's place in the order.
std::vector<FamilyWords> engineFamilies() {
    // Words match anywhere in a name, so a word that contains another must sit in an earlier row:
    // "wind" comes before "win", or every wind would be a victory tune. Likewise "shotgun_reload"
    // stops at Reload before "shot" or "gun" is tried.
    return {
        {SoundFamily::Music, {"music", "theme", "song", "background", "bgm"}},
        // Before the plain ambience: a windy place has the open bed even if birds call there.
        {SoundFamily::OpenAmbience, {"wind"}},
        {SoundFamily::Ambience, {"ambience", "ambient", "forest", "nature", "birds"}},
        // Before the deaths: "KillChime" is a chime, "WrongKill" a buzz.
        {SoundFamily::Sting, {"sting", "startup", "intro", "jingle", "logo"}},
        {SoundFamily::Chime, {"chime", "confirm"}},
        {SoundFamily::Buzz, {"wrong", "buzz", "mistake"}},
        {SoundFamily::Lose, {"gameover", "game_over", "lose", "fail", "defeat"}},
        {SoundFamily::Win, {"complete", "win", "victory", "success", "clear"}},
        {SoundFamily::Click, {"click", "button", "press", "tap", "back", "select", "beep"}},
        {SoundFamily::Slide, {"slide", "swipe", "whoosh"}},
        {SoundFamily::Reload, {"reload", "sway", "gunmov", "cock", "equip"}},
        {SoundFamily::Arrow, {"arrow"}},
        {SoundFamily::Shot, {"shot", "gun", "fire", "bang"}},
        {SoundFamily::Death, {"death", "die", "dead", "dying", "kill"}},
        {SoundFamily::Attack, {"attack", "bite", "claw"}},
        {SoundFamily::Roar, {"roar"}},
        {SoundFamily::Growl, {"growl", "snarl"}},
        {SoundFamily::Run, {"run", "gallop"}},
        {SoundFamily::Step, {"step", "walk", "foot"}},
        {SoundFamily::Breath, {"idle", "breath", "snort", "sniff"}},
        {SoundFamily::Hit, {"hit", "impact", "blood", "thud"}},
        {SoundFamily::Voice, {"call", "voice", "cry", "sound"}},
    };
}

// The sound prefetch asks from its worker while the game may still be adding words in a test
// run's later world: every look goes through the lock. Never destroyed: the prefetch may still
// be asking while the process exits.
struct FamilyTable {
    // Guards families, which addSoundWords changes while soundFamily may be walking it on another
    // thread.
    std::mutex lock;
    std::vector<FamilyWords> families = engineFamilies();
};
// The language runs the static's initialiser once even if two threads arrive together; holding a
// pointer means no destructor runs at exit.
FamilyTable& familyTable() {
    static auto* t = new FamilyTable;
    return *t;
}

// A mono buffer that starts silent and is mixed into: each() and event() add to what is there, so
// layers can be stacked in turn. normalise() comes last, once all layers are in.
class Builder {
public:
    // The fraction of a sample is cut off: 0.25 s gives 11025 samples. soundShape does the same
    // sum and must keep agreeing with it.
    Builder(double seconds, uint64_t seed) : out(size_t(seconds * kRate), 0.f), noise(seed) {}
    std::vector<float> out;
    // One stream for all layers: every draw moves it on, so reordering layers or adding a draw
    // changes all the noise that follows.
    Noise noise;
    // The length really held, after the cut to whole samples, so curves measured against it end
    // with the buffer.
    double seconds() const { return double(out.size()) / kRate; }
    // Adds f(t) over every sample.
    template <class F> void each(F&& f) {
        // Calls f once per sample in rising order; closures that keep a phase or a filter depend
        // on that.
        for (size_t i = 0; i < out.size(); ++i) out[i] += f(double(i) / kRate);
    }
    // Adds a short event `at` seconds in (wrapping round the end for seamless loops).
    template <class F> void event(double at, double length, F&& f, bool wrap = false) {
        // The closure's time counts from the event's own start, not from the start of the clip.
        size_t start = size_t(at * kRate), n = size_t(length * kRate);
        for (size_t k = 0; k < n; ++k) {
            size_t i = start + k;
            if (i >= out.size()) {
                // Without wrapping, whatever runs past the end is dropped.
                if (!wrap) break;
                // Needs a buffer that isn't empty; the wrapping callers, Step and Run, have fixed
                // lengths above zero.
                i %= out.size();
            }
            out[i] += f(double(k) / kRate);
        }
    }
    void normalise(float peak) {
        // Scales up as well as down, so the loudest sample lands on the peak whatever the layers
        // added up to. A buffer that is practically silent is left alone, which avoids dividing by
        // zero.
        float m = 0;
        for (float v : out) m = std::max(m, std::abs(v));
        if (m > 1e-6f)
            for (float& v : out) v *= peak / m;
    }
};

// A soft footfall: a low thump with a little grit.
auto thud(Noise& n, double pitch) {
    // The noise is held by reference, so the Builder must outlive the closure. The filter belongs
    // to the closure, so each footfall starts with it at rest; mutable lets it change between
    // samples.
    return [&n, pitch, lp = LowPass()](double t) mutable {
        // After 0.15 s, the length of a step's event, this is down to about 1.4%, so the cut there
        // is hardly heard.
        double e = std::exp(-t / 0.035);
        return float(e * (0.8 * std::sin(kTau * 70 * pitch * t) + 0.4 * lp(n.next(), 900)));
    };
}

// How long a one-off sound of a family lasts: the name's hash stretches most of them by up to
// ±10%. The disk cache checks a clip read back against it.
double oneOffSeconds(SoundFamily family, std::string_view name, uint64_t h) {
    // Uses other decimal digits of the hash than the pitch in make does, so the two vary
    // separately. A hash ending in 250500 gives a stretch of about 0.95 and a pitch of about 1.0.
    double stretch = 0.9 + 0.2 * double((h / 1000) % 1000) / 999.0;
    switch (family) {
    case SoundFamily::Shot:
        return 0.7 * stretch;
    case SoundFamily::Arrow:
        return 0.45 * stretch;
    case SoundFamily::Reload:
        return 0.5 * stretch;
    case SoundFamily::Click:
        return 0.07;
    case SoundFamily::Slide:
        return 0.35 * stretch;
    case SoundFamily::Growl:
        return 1.6 * stretch;
    case SoundFamily::Attack:
        return 0.7 * stretch;
    case SoundFamily::Roar:
        return 2.2 * stretch;
    case SoundFamily::Voice:
        return 1.0 * stretch;
    case SoundFamily::Death:
        return 1.4 * stretch;
    case SoundFamily::Step:
        // Not stretched: the falls at 0 and 0.5 s stay evenly spaced across the loop's seam only
        // if the clip lasts exactly 1 s.
        return 1.0;
    case SoundFamily::Run:
        // Four falls 0.15 s apart; the length has to stay four times that gap for an even gallop.
        return 0.6;
    case SoundFamily::Breath:
        return 2.0 * stretch;
    case SoundFamily::Hit:
        return 0.25;
    case SoundFamily::Win:
        // The last note starts at 0.45 s and lasts 0.85 s, which fills this exactly.
        return 1.3;
    case SoundFamily::Lose:
        return 1.6;
    case SoundFamily::Chime:
        // Leaves room for the notes make places: the second ends at 0.15 + 0.5 = 0.65 s, the third
        // at 0.24 + 0.5 = 0.74 s. The whole name is searched, folders included, and make has to
        // use the same test.
        return lower(name).find("head") != std::string::npos ? 0.8 : 0.65;
    case SoundFamily::Buzz:
        return 0.55;
    case SoundFamily::Music:
    case SoundFamily::Ambience:
    case SoundFamily::OpenAmbience:
    case SoundFamily::Sting:
    case SoundFamily::None:
        break;
    }
    // These families have no length here; make builds nothing for them.
    return 0;
}

// Depends on nothing but its arguments, so a name gives the same samples each time. Returns an
// empty vector for the families it doesn't make, and sets seamless on every path.
std::vector<float> make(SoundFamily family, std::string_view name, uint64_t h, bool& seamless) {
    // Up to ±12% pitch, ±10% length, from the name.
    double pitch = 0.88 + 0.24 * double(h % 1000) / 999.0;
    // Must stay the same formula as in oneOffSeconds, so that events placed with it keep their
    // place within the stretched length.
    double stretch = 0.9 + 0.2 * double((h / 1000) % 1000) / 999.0;
    const double length = oneOffSeconds(family, name, h);
    uint64_t seed = h ^ 0x9e3779b97f4a7c15ull;
    seamless = false;
    switch (family) {
    case SoundFamily::Shot: {
        Builder b(length, seed);
        LowPass lp;
        b.each([&](double t) {
            // The noise dulls as it fades: the cutoff starts at 9200 Hz, is near 3500 Hz after
            // 0.05 s and settles towards 200 Hz.
            double cutoff = 200 + 9000 * std::exp(-t / 0.05);
            double crack = lp(b.noise.next(), float(cutoff)) * std::exp(-t / 0.09);
            double f = (55 + 90 * std::exp(-t / 0.02)) * pitch;
            double boom = 0.9 * std::sin(kTau * f * t) * std::exp(-t / 0.14);
            return float(crack + boom);
        });
        b.normalise(0.9f);
        return b.out;
    }
    case SoundFamily::Arrow: {
        Builder b(length, seed);
        LowPass lp;
        double T = b.seconds();
        b.each([&](double t) {
            // Rises from 0 to 1 at the middle and back, so the whoosh is both brightest (4000 Hz
            // cutoff) and loudest halfway; squaring it softens the ends.
            double s = std::sin(M_PI * t / T);
            double whoosh = lp(b.noise.next(), float(1500 + 2500 * s)) * s * s;
            double twang = 0.5 * std::sin(kTau * 190 * pitch * t) * std::exp(-t / 0.08);
            return float(whoosh + twang);
        });
        b.normalise(0.7f);
        return b.out;
    }
    case SoundFamily::Reload: {
        Builder b(length, seed);
        // Three metallic clicks. Their starts stretch with the clip, but each click keeps its own
        // length.
        for (double at : {0.0, 0.18, 0.32})
            b.event(at * stretch, 0.05, [&](double t) {
                return float(b.noise.next() * std::exp(-t / 0.004) +
                             0.6 * std::sin(kTau * 2500 * pitch * t) * std::exp(-t / 0.012));
            });
        b.normalise(0.6f);
        return b.out;
    }
    case SoundFamily::Click: {
        Builder b(length, seed);
        b.each([&](double t) {
            return float(std::sin(kTau * 1400 * pitch * t) * std::exp(-t / 0.015));
        });
        b.normalise(0.5f);
        return b.out;
    }
    case SoundFamily::Slide: {
        Builder b(length, seed);
        LowPass lp;
        double T = b.seconds();
        b.each([&](double t) {
            double s = std::sin(M_PI * t / T);
            // The cutoff climbs from 400 to 5400 Hz over the slide, while the sine fades it in and
            // out.
            return float(lp(b.noise.next(), float(400 + 5000 * t / T)) * s);
        });
        b.normalise(0.4f);
        return b.out;
    }
    case SoundFamily::Growl:
    case SoundFamily::Attack: {
        bool attack = family == SoundFamily::Attack;
        Builder b(length, seed);
        LowPass lp;
        double T = b.seconds(), phase = 0;
        b.each([&](double t) {
            double f = (attack ? 140 : 90) * pitch * (1 + 0.04 * std::sin(kTau * 6 * t));
            // Phase is counted in cycles, as saw expects. Adding up small steps lets the wobbling
            // frequency bend the wave without jumps.
            phase += f / kRate;
            // Swings the loudness between 0.2 and 1, 18 times a second for an attack and 11 for a
            // growl.
            double tremolo = 0.6 + 0.4 * std::sin(kTau * (attack ? 18 : 11) * t);
            double x = lp(saw(phase) + 0.3f * b.noise.next(), 900);
            return float(x * tremolo * envelope(t, T, attack ? 0.02 : 0.12, 0.3));
        });
        b.normalise(0.8f);
        return b.out;
    }
    case SoundFamily::Roar: {
        Builder b(length, seed);
        LowPass lp;
        double T = b.seconds(), phase = 0;
        b.each([&](double t) {
            // Falls from 220 Hz towards 90 Hz, before the name's pitch is applied.
            double f = (90 + 130 * std::exp(-t / 0.6)) * pitch;
            phase += f / kRate;
            double x = lp(saw(phase) + 0.35f * b.noise.next(), float(700 + 900 * std::exp(-t)));
            return float(x * envelope(t, T, 0.15, 0.6));
        });
        b.normalise(0.9f);
        return b.out;
    }
    case SoundFamily::Voice: {
        Builder b(length, seed);
        double T = b.seconds(), phase = 0;
        b.each([&](double t) {
            double bend = std::sin(M_PI * t / T);
            // Glides from 260 Hz up to 400 Hz at the middle and back down.
            double f = (260 + 140 * bend) * pitch;
            phase += f / kRate;
            double x = std::sin(kTau * phase) + 0.5 * std::sin(2 * kTau * phase) +
                       0.25 * std::sin(3 * kTau * phase);
            return float(x * envelope(t, T, 0.05, 0.35));
        });
        b.normalise(0.7f);
        return b.out;
    }
    case SoundFamily::Death: {
        Builder b(length, seed);
        LowPass lp;
        double T = b.seconds(), phase = 0;
        b.each([&](double t) {
            // A long drop from 400 Hz towards 80 Hz.
            double f = (80 + 320 * std::exp(-t / 0.35)) * pitch;
            phase += f / kRate;
            double x = lp(saw(phase) + 0.25f * b.noise.next(), 1200);
            return float(x * envelope(t, T, 0.02, 0.7));
        });
        b.normalise(0.8f);
        return b.out;
    }
    case SoundFamily::Step:
    case SoundFamily::Run: {
        bool run = family == SoundFamily::Run;
        Builder b(length, seed);
        seamless = true;
        std::vector<double> falls =
            run ? std::vector<double>{0, 0.15, 0.3, 0.45} : std::vector<double>{0, 0.5};
        // Wrapping carries any tail past the end round to the start, so the loop isn't cut. Each
        // fall gets a fresh filter but goes on with the shared noise, so no two have the same
        // grit.
        for (double at : falls) b.event(at, 0.15, thud(b.noise, pitch), true);
        if (run) {
            LowPass lp;
            b.each([&](double t) {
                // The 0.6 is Run's length in oneOffSeconds and must follow it: the rustle has to
                // be zero at both ends for the loop to join.
                double s = std::sin(M_PI * t / 0.6);
                return float(0.15 * lp(b.noise.next(), 1200) * s * s);
            });
        }
        b.normalise(0.5f);
        return b.out;
    }
    case SoundFamily::Breath: {
        Builder b(length, seed);
        seamless = true;
        LowPass lp;
        double T = b.seconds();
        b.each([&](double t) {
            // One full sine turn, squared where it is used, makes two swells per clip, in and out.
            // It is zero at the start, middle and end, so the loop joins in silence.
            double s = std::sin(M_PI * t / T * 2);
            return float(lp(b.noise.next(), 700) * s * s);
        });
        b.normalise(0.3f);
        return b.out;
    }
    case SoundFamily::Hit: {
        Builder b(length, seed);
        // Pitched up by 1.3, the thump is around 91 Hz instead of a footfall's 70.
        b.event(0, 0.25, thud(b.noise, pitch * 1.3));
        b.normalise(0.7f);
        return b.out;
    }
    case SoundFamily::Music:
    case SoundFamily::Ambience:
    case SoundFamily::OpenAmbience:
        break; // endless: synthesizeSound makes them
    case SoundFamily::Win: {
        Builder b(length, seed);
        // Semitones from A4: a rising major chord from about 523 Hz to its octave. The name's
        // pitch isn't applied and no noise is drawn, so all Win names sound alike.
        const int notes[] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i) {
            double f = noteHz(notes[i]), len = i == 3 ? 0.85 : 0.3;
            b.event(0.15 * i, len, [f, len](double t) {
                return float(std::sin(kTau * f * t) * envelope(t, len, 0.01, len * 0.6));
            });
        }
        b.normalise(0.6f);
        return b.out;
    }
    case SoundFamily::Lose: {
        Builder b(length, seed);
        // Four semitone steps down, from about 392 to 330 Hz, again the same for every name.
        const int notes[] = {-2, -3, -4, -5};
        for (int i = 0; i < 4; ++i) {
            // At 0.35 s the notes overlap the next one's start, 0.33 s on, by a moment; the last
            // is held longer.
            double f = noteHz(notes[i]), len = i == 3 ? 0.6 : 0.35;
            b.event(0.33 * i, len, [f, len](double t) {
                return float((std::sin(kTau * f * t) + 0.3 * saw(f * t)) *
                             envelope(t, len, 0.01, len * 0.5));
            });
        }
        b.normalise(0.6f);
        return b.out;
    }
    case SoundFamily::Sting:
        break; // synthesizeSound makes it at the endless sounds' rate
    case SoundFamily::Chime: {
        // Two bright bell notes going up (three for a head shot), after a breath so that the
        // shot's own crack has gone by: the player hears it over everything.
        bool head = lower(name).find("head") != std::string::npos;
        Builder b(length, seed);
        const int notes[] = {7, 12, 19};
        for (int i = 0; i < (head ? 3 : 2); ++i)
            b.event(0.06 + 0.09 * i, 0.5, [f = noteHz(12 + notes[i])](double t) {
                // The 4 ms ramp keeps the note from starting with a click.
                double e = std::exp(-t / 0.18) * std::min(1.0, t / 0.004);
                // The overtone is slightly off twice the note, which gives the shimmer of a bell.
                return float(e * (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2.01 * f * t)));
            });
        b.normalise(0.8f);
        return b.out;
    }
    case SoundFamily::Buzz: {
        // Two dull notes going down: that one should not have been shot.
        Builder b(length, seed);
        LowPass lp;
        const double notes[] = {220, 165};
        for (int i = 0; i < 2; ++i)
            b.event(0.06 + 0.2 * i, 0.22, [&, f = notes[i]](double t) {
                // A hard square wave; the low-pass then takes the edge off it.
                double sq = std::sin(kTau * f * t) > 0 ? 1 : -1;
                return float(lp(float(sq), 900) * envelope(t, 0.22, 0.01, 0.08));
            });
        b.normalise(0.6f);
        return b.out;
    }
    case SoundFamily::None:
        break;
    }
    // Reached by the families that break out of the switch above.
    return {};
}

} // namespace

// Reads between samples by straight-line blending: position 2.25 is three quarters of sample 2 and
// a quarter of sample 3. Time isn't wrapped, so even a seamless clip gives silence past its end
// and a looping caller must wrap the time itself.
float SoundClip::sampleAt(double seconds) const {
    if (seconds < 0 || samples.empty()) return 0;
    double x = seconds * sampleRate;
    size_t i = size_t(x);
    if (i >= samples.size()) return 0;
    float f = float(x - double(i));
    float a = samples[i];
    // After the last sample a loop blends into its first one, and a one-off into silence.
    float b = i + 1 < samples.size() ? samples[i + 1] : (seamless ? samples[0] : 0.f);
    return a + (b - a) * f;
}

SoundFamily soundFamily(std::string_view name) {
    // Folders are dropped, so "music/click" is a click.
    std::string n = lower(lastPart(name));
    FamilyTable& t = familyTable();
    std::lock_guard hold(t.lock);
    // The first row with a match wins, wherever in the name the word stands and however long it
    // is.
    for (const FamilyWords& fw : t.families)
        for (const std::string& w : fw.words)
            if (n.find(w) != std::string::npos) return fw.family;
    return SoundFamily::None;
}

// Gives a clip's sample rate and sample count without making it. A count of 0 with a rate stands
// for an endless family, whose length isn't told here; both are 0 when the name has no family.
SoundShape soundShape(const std::string& name) {
    const SoundFamily family = soundFamily(name);
    switch (family) {
    case SoundFamily::None:
        return {0, 0};
    case SoundFamily::Music:
    case SoundFamily::Ambience:
    case SoundFamily::OpenAmbience:
        return {kEndlessRate, 0};
    case SoundFamily::Sting:
        return {kEndlessRate, size_t(kStingSeconds * kEndlessRate)};
    default:
        // The same product and rounding down as in Builder, so the count equals what make returns.
        return {kRate, size_t(oneOffSeconds(family, name, hashName(name)) * kRate)};
    }
}

// Affects lookups from now on. Words go at the end of the family's own row, and a family without a
// row, such as None, is ignored.
void addSoundWords(SoundFamily family, std::initializer_list<std::string_view> words) {
    FamilyTable& t = familyTable();
    std::lock_guard hold(t.lock);
    for (FamilyWords& fw : t.families) {
        if (fw.family != family) continue;
        for (std::string_view w : words) {
            std::string word = lower(w);
            // Skipping known words makes it harmless to add the same ones again.
            if (std::find(fw.words.begin(), fw.words.end(), word) == fw.words.end())
                fw.words.push_back(std::move(word));
        }
    }
}

std::shared_ptr<const SoundClip> synthesizeSound(const std::string& name) {
    // The table's lock is held for this lookup alone, so slow synthesis doesn't block other
    // threads.
    SoundFamily family = soundFamily(name);
    if (family == SoundFamily::None) return nullptr;
    auto clip = std::make_shared<SoundClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    // Hashes the full name, case and folders included: "a/shot" and "b/shot" share a family but
    // differ in pitch, length and noise.
    const uint64_t h = hashName(name);
    if (family == SoundFamily::Music)
        makeMusic(h, *clip);
    else if (family == SoundFamily::Sting)
        makeSting(*clip);
    else if (family == SoundFamily::Ambience || family == SoundFamily::OpenAmbience)
        makeAmbience(h, family == SoundFamily::OpenAmbience, *clip);
    else
        clip->samples = make(family, name, h, clip->seamless);
    return clip;
}

} // namespace platform
