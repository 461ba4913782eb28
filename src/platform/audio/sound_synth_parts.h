#pragma once
// The small pieces the sound synthesis is made of, shared by the one-off sounds
// (sound_synth.cpp) and the endless ones (sound_pieces.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/audio/sound_clip.h"

namespace platform::synth {

constexpr int kRate = 44100;
// The endless clips and the sting: mostly low sounds, kept at a lower rate.
constexpr int kEndlessRate = 12000;
constexpr double kStingSeconds = 5.4;
constexpr double kTau = 6.283185307179586;

inline uint64_t hashName(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Small, fast, deterministic noise.
struct Noise {
    uint64_t state;
    explicit Noise(uint64_t seed) : state(seed | 1) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return float(double(state >> 11) / double(1ull << 53)) * 2.f - 1.f;
    }
    // Uniform in [lo, hi].
    double range(double lo, double hi) { return lo + (hi - lo) * (0.5 + 0.5 * double(next())); }
    int below(int n) { return std::min(n - 1, int(range(0, n))); }
};

// One-pole low-pass, cutoff in Hz.
struct LowPass {
    float y = 0;
    double rate = kRate;
    float operator()(float x, float cutoff) {
        float a = 1.f - float(std::exp(-kTau * double(cutoff) / rate));
        y += a * (x - y);
        return y;
    }
};

inline float saw(double phase) {
    return float(2 * (phase - std::floor(phase + 0.5)));
}

// Attack-release envelope over a length.
inline float envelope(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0;
    if (t < attack) return float(t / attack);
    if (t > length - release) return float(std::max(0.0, (length - t) / release));
    return 1;
}

inline double noteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// The endless families: their samples and layers, made from the name's hash.
void makeMusic(uint64_t hash, SoundClip& clip);
// `open`: an open, windy place (wind and gusts, a hawk) rather than leaves and birds.
void makeAmbience(uint64_t hash, bool open, SoundClip& clip);
// The start-up sting: one clip, made as cheaply as the endless ones.
void makeSting(SoundClip& clip);

} // namespace platform::synth
