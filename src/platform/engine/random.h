#pragma once
#include <cstdint>
#include <random>

namespace platform {

// One seedable generator for all game draws, so a seed replays a session.
class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // Uniform integer in [lo, hi); returns lo when the range is empty.
    int range(int lo, int hiExclusive) {
        if (hiExclusive <= lo) return lo;
        uint64_t span = uint64_t(int64_t(hiExclusive) - lo);
        return int(int64_t(lo) + int64_t(gen_() % span));
    }
    // Uniform float in [lo, hi], both ends included.
    float range(float lo, float hi) {
        double u = double(gen_() >> 11) / double((uint64_t(1) << 53) - 1);
        return float(lo + (double(hi) - lo) * u);
    }
    uint64_t next() { return gen_(); }

private:
    std::mt19937_64 gen_;
};

} // namespace platform
