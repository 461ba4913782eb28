/*
 * Plants, damages and forges disk entries for sounds, then checks what obtainSound makes of them
 * against a direct synthesizeSound of the same name, which serves as the truth throughout. The
 * usual path is to write a payload under soundEntryKey, ask for the name once, compare the clip,
 * and read the entry back to see that it was replaced. The order matters: the entry has to be in
 * place before the first ask, since later asks in the process get the clip already held. Other
 * tests cover several askers at once, prefetching, and the collection of sound names from scene
 * files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../cache_fixture.h"
#include "platform/audio/sound_clip.h"
#include "platform/engine/file_cache.h"

namespace hunt {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;

// The limit given to file_cache::read, 2^30 = 1073741824, far above the size of these clips'
// entries, so that a failed read means a missing or refused entry and not a large one.
constexpr size_t kAnySize = size_t(1) << 30;

class SoundCacheTest : public test::CacheTest {
protected:
    // Built from the same folder and key as the reads and writes, so a test can change the very
    // file that obtainSound will open.
    static std::string entry(const std::string& name) {
        return file_cache::entryPath("sounds", soundEntryKey(name));
    }
    // Layers are not compared here. The size check has to come before memcmp, which would
    // otherwise run past the shorter buffer; when it fails, only this helper returns and the
    // calling test goes on.
    static void expectSame(const SoundClip& a, const SoundClip& b) {
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.sampleRate, b.sampleRate);
        EXPECT_EQ(a.seamless, b.seamless);
        ASSERT_EQ(a.samples.size(), b.samples.size());
        // Bit for bit: a NaN or a sign of zero would slip past ==.
        EXPECT_EQ(
            0, std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)));
    }
};

// Distinct names for each test: obtainSound keeps what it made for the whole process.
TEST_F(SoundCacheTest, ACachedSoundIsTheSynthesisedOneBitForBit) {
    const std::vector<std::string> names = {"sounds/CacheTestMusic", "sounds/CacheTestBearRun",
                                            "sounds/CacheTestShot"};
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        auto direct = synthesizeSound(n);
        ASSERT_NE(direct, nullptr);
        auto made = obtainSound(n);
        ASSERT_NE(made, nullptr);
        expectSame(*made, *direct);
        ASSERT_TRUE(fs::exists(entry(n))) << "written to the cache";
        // Compares the pointers, not the contents: the second ask has to give the same object.
        EXPECT_EQ(obtainSound(n), made) << "made once a process";
    }
    // A fresh process would read them back: the reading path on its own.
    for (const std::string& n : names) {
        auto bytes = file_cache::read("sounds", soundEntryKey(n), kAnySize);
        ASSERT_TRUE(bytes.has_value());
        auto direct = synthesizeSound(n);
        EXPECT_GT(bytes->size(), direct->samples.size() * sizeof(float));
    }
}

// What a cache entry of a sound holds (the name's tag, rate, flags, sample count, samples), with
// the sample count given.
constexpr size_t kCountAt = 8 + 4 + 1, kSamplesAt = kCountAt + 8;
// Overwrites the eight bytes at offset 13 (8 + 4 + 1) and leaves the rest of the entry as
// soundEntryBytes wrote it, with the samples from offset 21. The copy goes through memcpy because
// offset 13 is not aligned for a 64-bit value. Given the clip's true count, the payload is
// unchanged.
std::string payloadOf(const SoundClip& c, uint64_t count) {
    auto bytes = soundEntryBytes(c);
    std::memcpy(bytes.data() + kCountAt, &count, sizeof count);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(SoundCacheTest, ADamagedCacheFileIsMadeAgainNeverPlayed) {
    struct Case {
        const char* name;
        bool flipSample;   // a sample changed after the entry was written
        int64_t countSkew; // a well-formed entry whose sample count disagrees with its samples
    } cases[] = {
        {"sounds/CacheTestDamagedGrowl", true, 0},
        {"sounds/CacheTestShortDeath", false, 1000},
        {"sounds/CacheTestLongDeath", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto direct = synthesizeSound(c.name);
        ASSERT_NE(direct, nullptr);
        std::string key = soundEntryKey(c.name);
        // With N samples, a skew of 1000 claims 4000 bytes more than the entry holds, and a skew
        // of -1 leaves one sample of four bytes over. The sum is done signed so that the negative
        // skew works.
        std::string payload =
            payloadOf(*direct, uint64_t(int64_t(direct->samples.size()) + c.countSkew));
        ASSERT_TRUE(file_cache::write("sounds", key, payload.data(), payload.size()));
        // The change goes straight into the file, behind file_cache, so the checksum stored by the
        // write above no longer fits the contents.
        if (c.flipSample) {
            std::ifstream in(entry(c.name), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            in.close();
            // The mask is not zero, so the byte differs whatever it held before.
            bytes[bytes.size() - 8] ^= 0x7f;
            // The temporary stream closes at the end of this statement, so the damaged bytes are
            // on disk before obtainSound reads them.
            std::ofstream(entry(c.name), std::ios::binary | std::ios::trunc) << bytes;
        }
        auto made = obtainSound(c.name);
        ASSERT_NE(made, nullptr);
        expectSame(*made, *direct);
        // This read comes after the ask, so it sees the replacement; the comparison below, with
        // the true count, tells it from the entry planted above.
        auto bytes = file_cache::read("sounds", key, kAnySize);
        ASSERT_TRUE(bytes.has_value()) << "made again and written afresh";
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()),
                  payloadOf(*direct, direct->samples.size()));
    }
}

// A clip's entry with its 100th sample replaced.
std::string withSample(const SoundClip& own, float v) {
    // Writes four bytes at offset 21 + 4 * 100 = 421, so the clip needs at least 101 samples. The
    // callers put in a NaN, a huge but finite value, and one below -1.
    std::string p = payloadOf(own, own.samples.size());
    std::memcpy(p.data() + kSamplesAt + 4 * 100, &v, sizeof v);
    return p;
}

// Entries whose checksum was made to match what was put in: read, checked, refused, made
// again and written afresh, with one line naming the entry.
TEST_F(SoundCacheTest, ForgedEntriesAreMadeAgainWithOneLine) {
    using Forge = std::string (*)(const SoundClip& own, const SoundClip& other);
    // Each forge gets the clip that belongs to the name and a second clip made for another name,
    // and returns a whole payload. The lambdas capture nothing, which lets them convert to the
    // plain function pointer.
    struct Case {
        const char* name;
        Forge forge;
    } cases[] = {
        {"sounds/ForgedNanShot",
         [](const SoundClip& own, const SoundClip&) { return withSample(own, std::nanf("")); }},
        {"sounds/ForgedHugeShot",
         [](const SoundClip& own, const SoundClip&) { return withSample(own, 3e38f); }},
        {"sounds/ForgedLoudShot",
         [](const SoundClip& own, const SoundClip&) { return withSample(own, -1.5f); }},
        {"sounds/ForgedOtherShot",
         [](const SoundClip&, const SoundClip& other) {
             // A complete and consistent entry, but the tag in its first eight bytes belongs to
             // the other name.
             return payloadOf(other, other.samples.size());
         }},
        {"sounds/ForgedRateShot",
         [](const SoundClip& own, const SoundClip&) {
             std::string p = payloadOf(own, own.samples.size());
             int32_t rate = 48000;
             // The rate is the four bytes after the eight-byte tag, so only offsets 8 to 11
             // change.
             std::memcpy(p.data() + 8, &rate, sizeof rate);
             return p;
         }},
        {"sounds/ForgedShortShot",
         [](const SoundClip& own, const SoundClip&) {
             SoundClip shorter = own;
             // The count is taken from the halved clip, so count and samples agree and the entry
             // contradicts nothing within itself.
             shorter.samples.resize(own.samples.size() / 2);
             return payloadOf(shorter, shorter.samples.size());
         }},
        {"sounds/ForgedSilentMusic",
         [](const SoundClip& own, const SoundClip&) {
             SoundClip gaps = own; // a piece moved off the samples it was cut from
             gaps.layers[0].pieces[0].begin += 1;
             auto b = soundEntryBytes(gaps);
             return std::string(b.begin(), b.end());
         }},
    };
    auto other = synthesizeSound("sounds/ForgedSourceShot");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto direct = synthesizeSound(c.name);
        ASSERT_NE(direct, nullptr);
        std::string forged = c.forge(*direct, *other);
        ASSERT_TRUE(
            file_cache::write("sounds", soundEntryKey(c.name), forged.data(), forged.size()));
        std::vector<std::string> lines;
        // Set only after the planted write, so the lines come from obtainSound alone. The lambda
        // holds a reference to this round's vector, so the report is cleared before the vector
        // goes.
        file_cache::setReport([&](const std::string& l) { lines.push_back(l); });
        auto made = obtainSound(c.name);
        file_cache::setReport({});
        ASSERT_NE(made, nullptr);
        expectSame(*made, *direct);
        // Has to stop the test on a mismatch, as the next check reads the first line.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(entry(c.name)), std::string::npos) << lines[0];
        auto kept = file_cache::read("sounds", soundEntryKey(c.name), kAnySize);
        ASSERT_TRUE(kept.has_value()) << "written afresh";
        auto want = soundEntryBytes(*direct);
        EXPECT_TRUE(*kept == want) << "the made sound replaced the forged one";
    }
}

TEST_F(SoundCacheTest, ManyAskersAtOnceGetOneSound) {
    const std::string name = "sounds/CacheTestConcurrentRoar";
    // Sized before any thread starts and never resized, so each thread writes its own element
    // without a lock. The joins come before the first read.
    std::vector<std::shared_ptr<const SoundClip>> got(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = obtainSound(name); });
    for (auto& t : threads) t.join();
    ASSERT_NE(got[0], nullptr);
    for (const auto& g : got) EXPECT_EQ(g, got[0]);
    expectSame(*got[0], *synthesizeSound(name));
}

TEST_F(SoundCacheTest, PrefetchedSoundsAreTheOnesTheLoadGets) {
    installSoundMaker();
    const std::vector<std::string> names = {"sounds/CacheTestPrefetchWin",
                                            "sounds/CacheTestPrefetchStep"};
    // Still alive during the loop below, so a find may come while the worker is busy with that
    // clip; both ways have to end at one object.
    SoundPrefetch prefetch(names);
    for (const std::string& n : names) {
        auto viaAssets = Assets<SoundClip>::find(n);
        ASSERT_NE(viaAssets, nullptr);
        EXPECT_EQ(viaAssets, obtainSound(n));
        expectSame(*viaAssets, *synthesizeSound(n));
    }
}

TEST_F(SoundCacheTest, APrefetchStopsBetweenTwoClipsWhenItGoes) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("sounds/CacheTestStopRoar" + std::to_string(i));
    { SoundPrefetch prefetch(names); } // gone at once: its worker is joined, not left running
    // Counts the names already present among the assets. Looking them up with find instead could
    // make the missing ones and spoil the count.
    size_t made = 0;
    for (const std::string& n : names) made += Assets<SoundClip>::all().count(n);
    EXPECT_LT(made, names.size()) << "it stopped before the last";
    // What it did not make is made when asked, as without a prefetch.
    expectSame(*obtainSound(names.back()), *synthesizeSound(names.back()));
}

TEST(SoundNames, EverySoundTextOfTheScenesOnce) {
    std::string tmpl = (fs::temp_directory_path() / "hunt-scenes-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs a string of its
    // own that can be changed.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    fs::path dir = tmpl;
    fs::create_directories(dir / "templates");
    std::ofstream(dir / "A.json") << R"({"clip": "sounds/Shot", "b": "sounds/Shot", "n": "Back"})";
    std::ofstream(dir / "templates" / "T.json") << R"({"x": ["sounds/BearRun", "sounds/Nothing"]})";
    std::ofstream(dir / "notes.txt") << R"("sounds/Click")";
    auto names = soundNamesInScenes(dir.string());
    // Shot stands twice in A.json and comes out once, BearRun is found in the subfolder, and the
    // results are sorted, not in file order. Left out are "Back", "sounds/Nothing" and the name in
    // the .txt file.
    EXPECT_EQ(names, (std::vector<std::string>{"sounds/BearRun", "sounds/Shot"}));
    // The long ones are made first.
    std::ofstream(dir / "B.json") << R"({"m": "sounds/MenuMusic", "w": "sounds/DesertAmbience"})";
    EXPECT_EQ(soundNamesInScenes(dir.string()),
              (std::vector<std::string>{"sounds/DesertAmbience", "sounds/MenuMusic",
                                        "sounds/BearRun", "sounds/Shot"}));
    fs::remove_all(dir);
}

} // namespace
} // namespace hunt
