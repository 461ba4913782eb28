/*
 * Runs the on-disk cache of byte blobs through its whole life: written under a kind and a key,
 * read back, damaged, swept and switched off. The tests work on real files, taking a path from
 * entryPath, altering the file behind the cache's back, then asking read what it makes of it. A
 * bad or foreign entry has to look the same to the caller as one never written. The last test
 * stands apart from the fixture and checks how the default folder follows the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "../platform/cache_fixture.h"
#include "platform/engine/file_cache.h"

namespace hunt {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;

class FileCacheTest : public test::CacheTest {
protected:
    // Binary mode keeps each byte as stored. A file that cannot be opened gives an empty string,
    // not an error.
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Replaces the whole file. The stream is a temporary, closed at the end of the statement, so
    // the bytes are on disk before the next read.
    static void spit(const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(FileCacheTest, WhatIsWrittenReadsBackUnderItsKeyOnly) {
    std::vector<unsigned char> bytes(10000);
    // 7 is odd, so the pattern runs through all 256 byte values, zero included, before repeating:
    // index 36 gives 255, index 37 wraps to 6.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    ASSERT_TRUE(file_cache::write("things", "one", bytes.data(), bytes.size()));
    auto back = file_cache::read("things", "one");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, bytes);
    EXPECT_FALSE(file_cache::read("things", "two").has_value());
    EXPECT_FALSE(file_cache::read("other", "one").has_value()) << "kinds keep apart";
    // No temporary file is left beside the entry.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileCacheTest, ADamagedEntryReadsAsMissingAndIsRemoved) {
    std::vector<unsigned char> bytes(4096, 0x5a);
    struct Case {
        const char* what;
        std::string (*damage)(std::string);
    } cases[] = {
        {"cut short", [](std::string s) { return s.substr(0, s.size() - 100); }},
        {"a payload byte flipped",
         [](std::string s) {
             // The length stays the same, so a size check alone would not notice this change.
             s[s.size() - 10] ^= 0x01;
             return s;
         }},
        {"longer than written", [](std::string s) { return s + "extra"; }},
        {"not a cache file", [](std::string s) { return std::string(s.size(), 'x'); }},
        {"empty", [](std::string) { return std::string(); }},
        {"a header byte changed",
         [](std::string s) {
             s[9] ^= 0x40;
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written afresh in each round, as the round before ended with the file removed.
        ASSERT_TRUE(file_cache::write("things", "key", bytes.data(), bytes.size()));
        std::string path = file_cache::entryPath("things", "key");
        spit(path, c.damage(slurp(path)));
        EXPECT_FALSE(file_cache::read("things", "key").has_value());
        EXPECT_FALSE(fs::exists(path)) << "the damaged file goes, so it is made again";
    }
}

TEST_F(FileCacheTest, AnEntryWrittenUnderAnotherKeyWithTheSameFileIsNotTaken) {
    // Two keys whose files were swapped: the key stored inside tells them apart.
    std::vector<unsigned char> a(64, 1), b(64, 2);
    ASSERT_TRUE(file_cache::write("things", "a", a.data(), a.size()));
    ASSERT_TRUE(file_cache::write("things", "b", b.data(), b.size()));
    // The file now at b's path is whole and undamaged, so only the key inside it can give it away.
    fs::copy_file(file_cache::entryPath("things", "a"), file_cache::entryPath("things", "b"),
                  fs::copy_options::overwrite_existing);
    EXPECT_FALSE(file_cache::read("things", "b").has_value());
    EXPECT_EQ(file_cache::read("things", "a").value(), a);
}

TEST_F(FileCacheTest, HalfWrittenFilesOfWritersNoLongerRunningAreSweptAway) {
    // Left before this process first writes into the folder: one by a writer killed halfway (a
    // pid far above any the kernel hands out), one by a writer still running (this process).
    fs::path folder = fs::path(file_cache::entryPath("sweep", "k")).parent_path();
    // Nothing has been written under this kind yet, so the folder may not exist.
    fs::create_directories(folder);
    fs::path dead = folder / "0123.bin.tmp-999999999-0";
    fs::path alive = folder / ("0124.bin.tmp-" + std::to_string(::getpid()) + "-7");
    spit(dead.string(), "half");
    spit(alive.string(), "half");
    unsigned char x = 1;
    ASSERT_TRUE(file_cache::write("sweep", "k", &x, 1));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(alive)) << "a running writer's file is its own";
    EXPECT_EQ(file_cache::read("sweep", "k").value(), std::vector<unsigned char>{1});
}

TEST_F(FileCacheTest, WithoutADirectoryNothingIsKept) {
    file_cache::setDirectory({});
    unsigned char x = 1;
    EXPECT_FALSE(file_cache::write("things", "k", &x, 1));
    EXPECT_FALSE(file_cache::read("things", "k").has_value());
}

TEST(FileCacheDirectory, FollowsXdgCacheHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because the setenv calls below may invalidate the pointers getenv returned.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_CACHE_HOME", "/x/cache", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(file_cache::defaultDirectory(), "/x/cache/hunt");
    setenv("XDG_CACHE_HOME", "relative", 1);
    EXPECT_EQ(file_cache::defaultDirectory(), "/h/.cache/hunt") << "a relative value is ignored";
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(file_cache::defaultDirectory(), "/h/.cache/hunt");
    // No else is needed here: the variable was already unset above. HOME is still "/h" and needs
    // both branches.
    if (oldXdg) setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
    if (!oldHome) unsetenv("HOME");
}

} // namespace
} // namespace hunt
