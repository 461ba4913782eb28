// Endless clips: each slot of each layer draws its piece from a hash of the voice's seed, the
// layer and the slot, so any moment can be heard again from the seed alone; only "not the same
// piece twice running" needs the slot before, which is why the draws are kept in order.
#include <algorithm>
#include <cmath>

#include "platform/audio/sound_clip.h"

namespace platform {

namespace {

uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Uniform in [0, 1).
double unit(uint64_t& state) {
    state = mix(state);
    return double(state >> 11) / double(1ull << 53);
}

// Draws older than this many slots behind the one being read are let go.
constexpr int64_t kKeep = 64;

} // namespace

EndlessReader::EndlessReader(std::shared_ptr<const SoundClip> clip, uint64_t seed)
    : clip_(std::move(clip)), seed_(seed) {
    drawn_.resize(clip_->layers.size());
    const double rate = clip_->sampleRate > 0 ? clip_->sampleRate : 1;
    for (size_t i = 0; i < drawn_.size(); ++i) {
        const SoundLayer& l = clip_->layers[i];
        uint64_t longest = 0;
        for (const auto& p : l.pieces) longest = std::max(longest, p.end - p.begin);
        double slot = std::max(l.slot, 1e-3);
        drawn_[i].reach = int(std::ceil((double(longest) / rate + l.delayMax) / slot)) + 1;
    }
}

EndlessReader::Draw EndlessReader::drawFresh(size_t layer, int64_t slot, int previous) const {
    const SoundLayer& l = clip_->layers[layer];
    uint64_t state = mix(seed_ ^ mix(layer + 1) ^ mix(uint64_t(slot) * 0x2545f4914f6cdd1dull));
    Draw d;
    const int n = int(l.pieces.size());
    if (n == 0 || unit(state) >= double(l.chance)) return d;
    if (n == 1 || previous < 0) {
        d.piece = std::min(n - 1, int(unit(state) * n));
    } else {
        int k = std::min(n - 2, int(unit(state) * (n - 1)));
        d.piece = k >= previous ? k + 1 : k;
    }
    double delay = unit(state) * l.delayMax;
    if (l.delayStep > 0) delay = std::floor(delay / l.delayStep) * l.delayStep;
    d.start = delay;
    d.gain = float(l.gainMin + (l.gainMax - l.gainMin) * unit(state));
    return d;
}

const EndlessReader::Draw& EndlessReader::draw(size_t layer, int64_t slot) {
    Drawn& d = drawn_[layer];
    if (d.draws.empty() || slot < d.first) {
        // Before what is kept (or nothing yet): draw again from the first slot, which a seek
        // backwards or a jump far ahead costs once.
        d.first = 0;
        d.draws.clear();
        d.draws.push_back(drawFresh(layer, 0, -1));
    }
    while (d.first + int64_t(d.draws.size()) <= slot) {
        int64_t next = d.first + int64_t(d.draws.size());
        d.draws.push_back(drawFresh(layer, next, d.draws.back().piece));
        if (int64_t(d.draws.size()) > 2 * kKeep) {
            d.draws.erase(d.draws.begin(), d.draws.begin() + kKeep);
            d.first += kKeep;
        }
    }
    return d.draws[size_t(slot - d.first)];
}

int EndlessReader::pieceAt(size_t layer, int64_t slot) {
    if (layer >= drawn_.size() || slot < 0) return -1;
    return draw(layer, slot).piece;
}

float EndlessReader::at(double seconds) {
    if (seconds < 0) return 0;
    const SoundClip& c = *clip_;
    const double rate = c.sampleRate;
    float sum = 0;
    for (size_t i = 0; i < drawn_.size(); ++i) {
        const SoundLayer& l = c.layers[i];
        const double slotLen = std::max(l.slot, 1e-3);
        const int64_t slot = int64_t(seconds / slotLen);
        // The oldest slot first, so that the draws are made in order.
        for (int64_t s = std::max<int64_t>(0, slot - drawn_[i].reach + 1); s <= slot; ++s) {
            const Draw& d = draw(i, s);
            if (d.piece < 0) continue;
            const SoundLayer::Piece& p = l.pieces[size_t(d.piece)];
            double x = (seconds - double(s) * slotLen - d.start) * rate;
            if (x < 0) continue;
            uint64_t k = uint64_t(x);
            if (k >= p.end - p.begin) continue;
            uint64_t at = p.begin + k;
            if (at >= c.samples.size()) continue;
            float a = c.samples[at];
            float b =
                k + 1 < p.end - p.begin && at + 1 < c.samples.size() ? c.samples[at + 1] : 0.f;
            sum += d.gain * (a + (b - a) * float(x - double(k)));
        }
    }
    return sum;
}

} // namespace platform
