// Music and ambience as the device gets them: a minute of the mix has no stretch that comes
// round again, while one seed always plays the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "../cache_fixture.h"
#include "platform/audio/audio.h"
#include "platform/audio/module.h"

namespace hunt {
using namespace ::platform;
namespace {

constexpr int kRate = 22050;

// `seconds` of the left channel of the mix of one looped clip, played as the window plays it:
// a frame of game time, then the device pulls that much.
std::vector<float> mixOf(std::shared_ptr<const SoundClip> clip, uint64_t seed, double seconds) {
    audio_module::registerTypes();
    WorldConfig config;
    config.seed = seed;
    World world(config);
    Audio& audio = Audio::of(world);
    audio.mixer().setOutputRate(kRate);
    Assets<SoundClip>::add(clip->name, clip);
    SceneObject* o = world.createObject("Music");
    o->setActive(false);
    auto* s = o->add<AudioSource>();
    s->clip = {clip->name, clip};
    s->loop = true;
    o->setActive(true);
    std::vector<float> out;
    std::vector<float> buf;
    const int perFrame = kRate / 30;
    buf.resize(2 * size_t(perFrame));
    audio.mixer().pull(buf.data(), perFrame); // someone listens from here on
    while (out.size() < size_t(seconds * kRate)) {
        world.step(1.f / 30);
        audio.mixer().pull(buf.data(), perFrame);
        for (int i = 0; i < perFrame; ++i) out.push_back(buf[2 * size_t(i)]);
    }
    EXPECT_TRUE(s->isPlaying()) << clip->name << ": a looped clip plays on past its samples";
    return out;
}

// How close the mix comes to repeating itself: over every lag of a second or more and every
// stretch of `window` seconds, the least difference of the loudness envelopes (20 ms steps)
// of the stretch and the one a lag later, against the stretch's loudness. An exact loop comes
// out near 0, whatever its length and however the device's blocks fall.
double closestRepeat(const std::vector<float>& mix, double window) {
    const size_t step = kRate / 50;
    std::vector<double> env;
    for (size_t at = 0; at + step <= mix.size(); at += step) {
        double sum = 0;
        for (size_t i = at; i < at + step; ++i) sum += double(mix[i]) * mix[i];
        env.push_back(std::sqrt(sum / double(step)));
    }
    const size_t w = size_t(window * 50), n = env.size();
    double best = 1e9;
    for (size_t lag = 50; lag + w < n; ++lag) {
        // Running sums over the stretch starting at t.
        double diff = 0, level = 0;
        for (size_t t = 0; t < w; ++t) {
            diff += std::abs(env[t] - env[t + lag]);
            level += env[t];
        }
        for (size_t t = 0;; ++t) {
            if (level > 1e-9) best = std::min(best, diff / level);
            if (t + w + lag >= n) break;
            diff += std::abs(env[t + w] - env[t + w + lag]) - std::abs(env[t] - env[t + lag]);
            level += env[t + w] - env[t];
        }
    }
    return best;
}

float peak(const std::vector<float>& mix) {
    float m = 0;
    for (float x : mix) m = std::max(m, std::abs(x));
    return m;
}

double rms(const std::vector<float>& mix) {
    double sum = 0;
    for (float x : mix) sum += double(x) * x;
    return std::sqrt(sum / double(mix.size()));
}

class EndlessTest : public ::testing::Test {};

TEST_F(EndlessTest, AMinuteOfMusicOrAmbienceNeverComesRound) {
    // The kind that came before: one seamless clip of eight seconds, looped. The measure must
    // find it.
    auto loop = std::make_shared<SoundClip>(*synthesizeSound("sounds/Footsteps"));
    loop->name = "sounds/EightSecondLoop";
    {
        auto phrases = synthesizeSound("sounds/MenuMusic");
        loop->sampleRate = phrases->sampleRate;
        loop->samples.assign(phrases->samples.begin(),
                             phrases->samples.begin() + 8 * phrases->sampleRate);
        loop->layers.clear();
    }
    EXPECT_LT(closestRepeat(mixOf(loop, 7, 60), 6), 0.01) << "an exact loop is found";

    for (const char* name : {"sounds/MenuMusic", "sounds/ForestAmbience", "sounds/WindAmbience"}) {
        auto clip = synthesizeSound(name);
        ASSERT_TRUE(clip->endless()) << name;
        EXPECT_LT(clip->length(), 60.f) << name << ": made of pieces shorter than the minute";
        for (uint64_t seed : {7, 11}) {
            SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed));
            std::vector<float> mix = mixOf(clip, seed, 60);
            // A phrase may come back within the minute; six seconds of the mix do not.
            EXPECT_GT(closestRepeat(mix, 6), 0.04);
            EXPECT_GT(rms(mix), 0.03) << "heard";
            EXPECT_LE(peak(mix), AudioMixer::kCeiling + 1e-5f);
        }
    }
}

TEST_F(EndlessTest, OneSeedPlaysTheSameAnotherSeedOther) {
    for (const char* name : {"sounds/MenuMusic", "sounds/ForestAmbience"}) {
        SCOPED_TRACE(name);
        auto clip = synthesizeSound(name);
        std::vector<float> a = mixOf(clip, 7, 12), b = mixOf(clip, 7, 12), c = mixOf(clip, 8, 12);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
        EXPECT_NE(a, c);
    }
}

TEST_F(EndlessTest, PhrasesComeInADrawnOrderNeverTwiceRunning) {
    auto music = synthesizeSound("sounds/MenuMusic");
    ASSERT_GE(music->layers.size(), 1u);
    const size_t pieces = music->layers[0].pieces.size();
    ASSERT_GE(pieces, 4u);
    EndlessReader reader(music, 42);
    std::vector<int> order;
    for (int64_t slot = 0; slot < 300; ++slot) order.push_back(reader.pieceAt(0, slot));
    std::set<int> used(order.begin(), order.end());
    EXPECT_EQ(used.size(), pieces) << "every phrase is heard";
    EXPECT_EQ(used.count(-1), 0u) << "the phrases fill every slot";
    for (size_t i = 1; i < order.size(); ++i) ASSERT_NE(order[i], order[i - 1]) << "slot " << i;
    for (size_t period = 1; period < 100; ++period) {
        bool differs = false;
        for (size_t i = 0; i + period < order.size() && !differs; ++i)
            differs = order[i] != order[i + period];
        EXPECT_TRUE(differs) << "the order repeats every " << period << " phrases";
    }
    // Read again from anywhere, the draws are the same: the mixer can pick a voice up late.
    EndlessReader late(music, 42);
    EXPECT_EQ(late.pieceAt(0, 250), order[250]);
    EXPECT_EQ(late.pieceAt(0, 3), order[3]);
    EXPECT_FLOAT_EQ(late.at(123.456), EndlessReader(music, 42).at(123.456));
}

class EndlessCacheTest : public test::CacheTest {};

TEST_F(EndlessCacheTest, AnEndlessClipComesBackFromTheCacheWithItsLayers) {
    auto key = [](const std::string& n) { return soundEntryKey(n); };
    const std::string name = "sounds/CacheTestForestAmbience";
    auto made = obtainSound(name); // made and written
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->endless());
    auto bytes = file_cache::read("sounds", key(name), size_t(1) << 30);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_LT(bytes->size(), 3 * made->samples.size()) << "two bytes a sample";

    // Another name's entry holding this one's samples is not that sound: it is made afresh,
    // as is one cut short.
    const std::string copy = "sounds/CacheTestCopiedForestAmbience",
                      cut = "sounds/CacheTestCutForestAmbience";
    ASSERT_TRUE(file_cache::write("sounds", key(copy), bytes->data(), bytes->size()));
    ASSERT_TRUE(file_cache::write("sounds", key(cut), bytes->data(), bytes->size() - 8));
    EXPECT_EQ(obtainSound(copy)->samples, synthesizeSound(copy)->samples);
    EXPECT_NE(synthesizeSound(copy)->samples, made->samples);

    // An entry of its own comes back with its layers as written: a gain changed in the entry
    // shows that it was read, not made.
    const std::string kept = "sounds/CacheTestKeptForestAmbience";
    SoundClip marked = *synthesizeSound(kept);
    marked.layers[0].gainMax *= 0.5f;
    auto markedBytes = soundEntryBytes(marked);
    ASSERT_TRUE(file_cache::write("sounds", key(kept), markedBytes.data(), markedBytes.size()));
    auto read = obtainSound(kept);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->samples, marked.samples);
    ASSERT_EQ(read->layers.size(), marked.layers.size());
    for (size_t i = 0; i < marked.layers.size(); ++i) {
        const SoundLayer &a = read->layers[i], &b = marked.layers[i];
        EXPECT_EQ(a.slot, b.slot);
        EXPECT_EQ(a.chance, b.chance);
        EXPECT_EQ(a.delayMax, b.delayMax);
        EXPECT_EQ(a.delayStep, b.delayStep);
        EXPECT_EQ(a.gainMin, b.gainMin);
        EXPECT_EQ(a.gainMax, b.gainMax);
        ASSERT_EQ(a.pieces.size(), b.pieces.size());
        for (size_t k = 0; k < a.pieces.size(); ++k) {
            EXPECT_EQ(a.pieces[k].begin, b.pieces[k].begin);
            EXPECT_EQ(a.pieces[k].end, b.pieces[k].end);
        }
    }
    EXPECT_EQ(obtainSound(cut)->samples, synthesizeSound(cut)->samples);
}

} // namespace
} // namespace hunt
