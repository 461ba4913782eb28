// The endless sounds: music made of phrases that follow each other in a drawn order, with a
// bell melody drawn on top of them, and ambience made of a noise bed with calls, insects and
// gusts at drawn moments. The pieces are made once from the name; which of them sounds when is
// the voice's (sound_layers.cpp). Made at 12 kHz, as is the start-up sting: nothing in them
// goes above five kilohertz, and it keeps start-up's synthesis and cache reads small.
#include <array>
#include <span>
#include <vector>

#include "platform/audio/sound_synth_parts.h"

namespace platform::synth {

namespace {

// A sine oscillator by rotation: two multiply-adds a sample instead of a sine call.
struct Sine {
    double c, s1, s2;
    explicit Sine(double hz, double phase = 0) {
        double w = kTau * hz / kEndlessRate;
        c = 2 * std::cos(w);
        s1 = std::sin(phase - w);
        s2 = std::sin(phase - 2 * w);
    }
    double next() {
        double s0 = c * s1 - s2;
        s2 = s1;
        s1 = s0;
        return s0;
    }
};

// exp(-t / tau) sample by sample, by one multiply each.
struct Decay {
    double k, e = 1;
    explicit Decay(double tau) : k(std::exp(-1.0 / (tau * kEndlessRate))) {}
    double next() {
        double v = e;
        e *= k;
        return v;
    }
};

// A one-pole low-pass whose cutoff is set, not worked out again every sample.
struct Pole {
    float a = 1, y = 0;
    explicit Pole(double cutoff) { tune(cutoff); }
    void tune(double cutoff) { a = 1.f - float(std::exp(-kTau * cutoff / kEndlessRate)); }
    float operator()(float x) { return y += a * (x - y); }
};

// The pieces of one layer, laid one after another into the clip's samples.
class Layer {
public:
    Layer(SoundClip& clip, SoundLayer shape) : clip_(clip), shape_(std::move(shape)) {}
    // A piece of `seconds`, zeroed, to be filled; it stays valid until the next add.
    std::span<float> add(double seconds) {
        size_t n = size_t(seconds * kEndlessRate);
        uint64_t begin = clip_.samples.size();
        clip_.samples.resize(begin + n, 0.f);
        shape_.pieces.push_back({begin, begin + n});
        return {clip_.samples.data() + begin, n};
    }
    // All pieces scaled together so the loudest reaches `peak`; the layer joins the clip.
    void finish(float peak) {
        float m = 0;
        for (const auto& p : shape_.pieces)
            for (uint64_t i = p.begin; i < p.end; ++i) m = std::max(m, std::abs(clip_.samples[i]));
        if (m > 1e-6f)
            for (const auto& p : shape_.pieces)
                for (uint64_t i = p.begin; i < p.end; ++i) clip_.samples[i] *= peak / m;
        clip_.layers.push_back(std::move(shape_));
    }

private:
    SoundClip& clip_;
    SoundLayer shape_;
};

// Adds a note of `hz` into `out` from `at` seconds for `length` seconds: `timbre(sine, t)`
// gives each sample from the oscillator and the time into the note.
template <class F>
void note(std::span<float> out, double at, double length, double hz, F&& timbre) {
    Sine osc(hz);
    size_t start = size_t(at * kEndlessRate), n = size_t(length * kEndlessRate);
    for (size_t k = 0; k < n && start + k < out.size(); ++k)
        out[start + k] += float(timbre(osc.next(), double(k) / kEndlessRate));
}

// A struck note: a quick rise over `attack` seconds, then dying away with time constant `tau`.
void pluck(std::span<float> out, double at, double length, double hz, double gain, double attack,
           double tau) {
    Sine osc(hz);
    Decay decay(tau);
    size_t start = size_t(at * kEndlessRate), n = size_t(length * kEndlessRate);
    const double rise = 1.0 / (attack * kEndlessRate);
    for (size_t k = 0; k < n && start + k < out.size(); ++k)
        out[start + k] += float(gain * osc.next() * decay.next() * std::min(1.0, double(k) * rise));
}

// ---- music -----------------------------------------------------------------------------------

// A minor and its neighbours, as semitones from A4.
using Chord = std::array<int, 3>;
constexpr Chord kAm{0, 3, 7}, kF{-4, 0, 3}, kC{3, 7, 10}, kG{-2, 2, 5}, kDm{-7, -4, 0},
    kEm{-5, -2, 2};
constexpr std::array<std::array<Chord, 2>, 8> kPairs{
    {{kAm, kF}, {kC, kG}, {kDm, kAm}, {kF, kG}, {kAm, kEm}, {kF, kC}, {kG, kAm}, {kDm, kG}}};
constexpr int kPentatonic[] = {0, 3, 5, 7, 10}; // A C D E G

constexpr double kBeat = 0.25;    // seconds an arpeggio step
constexpr double kChordLen = 2.0; // seconds a chord
constexpr double kTail = 1.25;    // what rings on under the next phrase

void phrase(std::span<float> out, const std::array<Chord, 2>& pair, Noise& pick) {
    // Each phrase walks its chords in a pattern of its own, with a rest here and there.
    std::array<int, 8> steps;
    for (int& s : steps) s = pick.below(6); // chord tone, two octaves
    const int rest = pick.below(8);
    for (int c = 0; c < 2; ++c) {
        const Chord& chord = pair[size_t(c)];
        double at = kChordLen * c;
        for (int k : chord)
            note(out, at, kChordLen + kTail, noteHz(k - 12), [](double x, double t) {
                return 0.16 * x * envelope(t, kChordLen + kTail, 0.3, kTail + 0.3);
            });
        pluck(out, at, kChordLen + 0.5, noteHz(chord[0] - 24), 0.3, 0.02, 0.9);
        for (int i = 0; i < 8; ++i) {
            if (i == rest) continue;
            int s = steps[size_t(i)];
            double hz = noteHz(chord[size_t(s % 3)] + (s >= 3 ? 12 : 0));
            pluck(out, at + kBeat * i, 0.6, hz, 0.2, 0.004, 0.14);
        }
    }
}

void motif(std::span<float> out, Noise& pick) {
    // Two to four bell notes of the pentatonic scale, which sits over every chord above.
    int notes = 2 + pick.below(3);
    double at = 0;
    int degree = pick.below(5);
    for (int i = 0; i < notes; ++i) {
        double hz = noteHz(12 + kPentatonic[degree]);
        pluck(out, at, 1.2, hz, 1, 0.003, 0.35);
        pluck(out, at, 0.5, hz * 2, 0.2, 0.001, 0.1);
        at += kBeat * (1 + pick.below(2));
        degree = std::clamp(degree + pick.below(5) - 2, 0, 4);
    }
}

// ---- ambience --------------------------------------------------------------------------------

// Noise bed pieces overlap by half; a sine window on each keeps the summed power steady.
constexpr double kBedSlot = 2.0;

void bed(std::span<float> out, Noise& n, bool open) {
    Pole body(open ? 600 : 2500), air(500), low(open ? 120 : 220);
    const double len = double(out.size()) / kEndlessRate;
    const double swell = n.range(0.15, 0.45);
    Sine window(0.5 / len), wave(1.5 / len, n.range(0, kTau));
    for (size_t i = 0; i < out.size(); ++i) {
        double mod = 1 + swell * wave.next();
        double x;
        if (open) {
            // Wind: low noise, its brightness breathing with its loudness.
            if (i % 64 == 0) body.tune(350 + 250 * mod);
            x = body(n.next()) * 1.4 * mod + 0.3 * low(n.next());
        } else {
            // Leaves: noise above a few hundred hertz, and a low murmur beneath.
            float hiss = n.next() - air(n.next());
            x = 0.5 * body(hiss) * mod + 0.5 * low(n.next());
        }
        out[i] += float(x * window.next());
    }
}

void bird(std::span<float> out, Noise& n, int kind) {
    switch (kind % 4) {
    case 0: { // a trill of quick upward chirps
        int chirps = 4 + n.below(5);
        double f0 = n.range(2400, 3400), gap = n.range(0.07, 0.11);
        for (int i = 0; i < chirps; ++i) {
            size_t start = size_t(i * gap * kEndlessRate), len = size_t(0.05 * kEndlessRate);
            double phase = 0;
            for (size_t k = 0; k < len && start + k < out.size(); ++k) {
                double t = double(k) / kEndlessRate;
                phase += (f0 + 16000 * t) / kEndlessRate;
                out[start + k] += float(std::sin(kTau * phase) * std::sin(M_PI * t / 0.05));
            }
        }
        break;
    }
    case 1: { // a two-note whistle, high then lower
        double f = n.range(1700, 2300);
        for (int i = 0; i < 2; ++i)
            note(out, 0.3 * i, 0.26, f * (i ? 0.8 : 1),
                 [](double x, double t) { return x * envelope(t, 0.26, 0.03, 0.1); });
        break;
    }
    case 2: { // a warble: a tone wobbling fast
        double f = n.range(2600, 3400), phase = 0, len = n.range(0.4, 0.7);
        size_t count = size_t(len * kEndlessRate);
        for (size_t k = 0; k < count && k < out.size(); ++k) {
            double t = double(k) / kEndlessRate;
            phase += (f + 350 * std::sin(kTau * 14 * t)) / kEndlessRate;
            out[k] += float(std::sin(kTau * phase) * envelope(t, len, 0.04, 0.15));
        }
        break;
    }
    default: { // a low call falling a third, as a dove or a cuckoo far off
        double f = n.range(520, 720);
        for (int i = 0; i < 2; ++i)
            note(out, 0.45 * i, 0.38, f * (i ? 0.8 : 1),
                 [](double x, double t) { return x * envelope(t, 0.38, 0.08, 0.18); });
        break;
    }
    }
}

void insects(std::span<float> out, Noise& n, bool cricket) {
    const double len = double(out.size()) / kEndlessRate;
    if (cricket) { // pulses of a pure high tone, three at a time
        double f = n.range(3800, 4600), every = n.range(0.4, 0.6);
        for (double at = 0; at + 0.12 < len; at += every)
            for (int p = 0; p < 3; ++p)
                note(out, at + 0.035 * p, 0.025, f,
                     [](double x, double t) { return x * std::sin(M_PI * t / 0.025); });
        return;
    }
    // A cicada: bright noise buzzing fast, swelling and fading.
    Pole lp(5500), hp(3500);
    Sine am(n.range(35, 60)), swell(0.5 / len);
    for (size_t i = 0; i < out.size(); ++i) {
        float x = n.next();
        float band = lp(x) - hp(x);
        out[i] += float(band * (0.5 + 0.5 * am.next()) * swell.next());
    }
}

void gust(std::span<float> out, Noise& n) {
    Pole lp(300);
    const double len = double(out.size()) / kEndlessRate;
    const double peak = n.range(0.35, 0.6);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kEndlessRate;
        double rise = t / len < peak ? t / (len * peak) : (len - t) / (len * (1 - peak));
        if (i % 64 == 0) lp.tune(300 + 1500 * rise);
        out[i] += float(lp(n.next()) * rise * rise * 2);
    }
}

void hawk(std::span<float> out, Noise& n) {
    // A screech falling away, with a rasp in it.
    double f0 = n.range(2600, 3200), phase = 0, len = n.range(0.6, 0.9);
    Pole lp(800);
    size_t count = std::min(out.size(), size_t(len * kEndlessRate));
    for (size_t k = 0; k < count; ++k) {
        double t = double(k) / kEndlessRate;
        phase += f0 * (1 - 0.35 * t / len) / kEndlessRate;
        double rasp = 0.7 + 0.3 * lp(n.next());
        out[k] += float(std::sin(kTau * phase) * rasp * envelope(t, len, 0.05, len * 0.6));
    }
}

// Rounds every sample to 16 bits, as the disk cache keeps it.
void toSteps(SoundClip& clip) {
    for (float& v : clip.samples)
        v = float(std::clamp<long>(std::lrint(v * 32767.f), -32767, 32767)) / 32767.f;
    clip.pcm16 = true;
}

} // namespace

void makeSting(SoundClip& clip) {
    // A hunting horn's call, A E A, that opens into a held A minor chord and dies away.
    clip.sampleRate = kEndlessRate;
    clip.samples.assign(size_t(kStingSeconds * kEndlessRate), 0.f);
    std::span<float> out(clip.samples);
    struct Call {
        double at, length;
        int semitone;
    };
    for (const Call& c : {Call{0.0, 0.7, -12}, Call{0.38, 0.7, -5}, Call{0.76, 1.9, 0}}) {
        // Brass: six harmonics, the upper ones dimming after the note's blare.
        const double hz = noteHz(c.semitone);
        std::array<Sine, 6> partials{Sine(hz),     Sine(2 * hz), Sine(3 * hz),
                                     Sine(4 * hz), Sine(5 * hz), Sine(6 * hz)};
        Decay bright(0.25);
        size_t start = size_t(c.at * kEndlessRate), n = size_t(c.length * kEndlessRate);
        for (size_t k = 0; k < n && start + k < out.size(); ++k) {
            double upper = 0.3 + 0.7 * bright.next(), x = partials[0].next();
            for (size_t h = 1; h < partials.size(); ++h)
                x += upper * partials[h].next() / double(h + 1);
            out[start + k] +=
                float(0.5 * x * envelope(double(k) / kEndlessRate, c.length, 0.04, 0.3));
        }
    }
    for (int k : {-12, -9, -5, 0, 3}) pluck(out, 1.1, 4.3, noteHz(k), 0.16, 0.6, 1.3);
    for (int i = 0; i < 4; ++i) // a shimmer of bells over the chord
        pluck(out, 1.3 + 0.22 * i, 1.5, noteHz(12 + (i % 2 ? 7 : 3) + 12 * (i / 2)), 0.12, 0.002,
              0.5);
    // The phrase closes on the low A, and the chord dies away to silence before the clip
    // ends: nothing is cut off.
    pluck(out, 2.6, 2.8, noteHz(-24), 0.2, 0.05, 0.9);
    const size_t tail = size_t(1.4 * kEndlessRate), n = out.size();
    for (size_t k = 0; k < tail && k < n; ++k) {
        double u = double(k) / double(tail); // 1 at the end
        out[n - 1 - k] *= float(0.5 - 0.5 * std::cos(3.14159265358979 * u));
    }
    float m = 0;
    for (float v : clip.samples) m = std::max(m, std::abs(v));
    if (m > 1e-6f)
        for (float& v : clip.samples) v *= 0.7f / m;
}

void makeMusic(uint64_t hash, SoundClip& clip) {
    clip.sampleRate = kEndlessRate;
    clip.seamless = true;
    Noise pick(hash ^ 0x5bd1e995ull);
    // Six phrases of two chords each, from the eight pairs in an order of the name's.
    std::array<int, kPairs.size()> order;
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    for (size_t i = order.size() - 1; i > 0; --i)
        std::swap(order[i], order[size_t(pick.below(int(i + 1)))]);
    Layer phrases(clip, SoundLayer{2 * kChordLen, {}, 1, 0, 0, 0.8f, 1});
    for (int i = 0; i < 6; ++i)
        phrase(phrases.add(2 * kChordLen + kTail), kPairs[size_t(order[size_t(i)])], pick);
    phrases.finish(0.45f);
    // Bell motifs on the beat, in most slots of three seconds: against the phrases' four
    // they fall differently each time a phrase comes back.
    Layer bells(clip, SoundLayer{12 * kBeat, {}, 0.75f, 1.0, kBeat, 0.6f, 1});
    for (int i = 0; i < 8; ++i) motif(bells.add(2.0), pick);
    bells.finish(0.3f);
}

void makeAmbience(uint64_t hash, bool open, SoundClip& clip) {
    clip.sampleRate = kEndlessRate;
    clip.seamless = true;
    Noise n(hash ^ 0x27d4eb2full);
    Layer beds(clip, SoundLayer{kBedSlot, {}, 1, 0, 0, 0.8f, 1});
    for (int i = 0; i < 6; ++i) bed(beds.add(2 * kBedSlot), n, open);
    beds.finish(0.3f);
    if (open) {
        Layer gusts(clip, SoundLayer{4.0, {}, 0.45f, 2.0, 0, 0.4f, 1});
        for (int i = 0; i < 4; ++i) gust(gusts.add(n.range(3, 4.5)), n);
        gusts.finish(0.3f);
        Layer calls(clip, SoundLayer{2.5, {}, 0.3f, 1.5, 0, 0.25f, 0.8f});
        for (int i = 0; i < 2; ++i) hawk(calls.add(1.0), n);
        insects(calls.add(2.0), n, true);
        calls.finish(0.3f);
    } else {
        Layer bugs(clip, SoundLayer{3.0, {}, 0.5f, 2.0, 0, 0.3f, 0.8f});
        insects(bugs.add(4.0), n, false);
        insects(bugs.add(3.0), n, true);
        insects(bugs.add(5.0), n, false);
        bugs.finish(0.12f);
        Layer birds(clip, SoundLayer{1.7, {}, 0.45f, 1.2, 0, 0.25f, 0.9f});
        for (int i = 0; i < 8; ++i) bird(birds.add(1.2), n, i);
        birds.finish(0.35f);
    }
    toSteps(clip);
}

} // namespace platform::synth
