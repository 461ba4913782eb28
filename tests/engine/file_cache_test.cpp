#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "../platform/cache_fixture.h"
#include "platform/engine/file_cache.h"

namespace hunt {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;

constexpr size_t kAnySize = size_t(1) << 30;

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
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    ASSERT_TRUE(file_cache::write("things", "one", bytes.data(), bytes.size()));
    auto back = file_cache::read("things", "one", kAnySize);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, bytes);
    EXPECT_FALSE(file_cache::read("things", "two", kAnySize).has_value());
    EXPECT_FALSE(file_cache::read("other", "one", kAnySize).has_value()) << "kinds keep apart";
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
        ASSERT_TRUE(file_cache::write("things", "key", bytes.data(), bytes.size()));
        std::string path = file_cache::entryPath("things", "key");
        spit(path, c.damage(slurp(path)));
        EXPECT_FALSE(file_cache::read("things", "key", kAnySize).has_value());
        EXPECT_FALSE(fs::exists(path)) << "the damaged file goes, so it is made again";
    }
}

// Entries installed with the game are read when the user's cache has none, the user's own
// entry wins over them, and a bad one is reported but left in place (installed data is not the
// game's to change); what is made again goes to the user's cache.
TEST_F(FileCacheTest, ShippedEntriesFillInAndAreNeverRemoved) {
    const fs::path shipped = dir / "installed";
    const std::string user = dir.string() + "/user";
    std::vector<unsigned char> theirs(300, 0x11), mine(200, 0x22);
    file_cache::setDirectory(shipped.string());
    ASSERT_TRUE(file_cache::write("things", "both", theirs.data(), theirs.size()));
    ASSERT_TRUE(file_cache::write("things", "shipped only", theirs.data(), theirs.size()));
    ASSERT_TRUE(file_cache::write("things", "bad", theirs.data(), theirs.size()));
    ASSERT_TRUE(file_cache::write("things", "refused", theirs.data(), theirs.size()));
    const std::string badPath = file_cache::entryPath("things", "bad");
    const std::string refusedPath = file_cache::entryPath("things", "refused");
    spit(badPath, slurp(badPath).substr(0, 50));
    file_cache::setDirectory(user);
    file_cache::setShippedDirectory(shipped.string());
    std::vector<std::string> said;
    file_cache::setReport([&](const std::string& line) { said.push_back(line); });
    ASSERT_TRUE(file_cache::write("things", "both", mine.data(), mine.size()));

    EXPECT_EQ(file_cache::read("things", "shipped only", kAnySize), theirs);
    EXPECT_FALSE(fs::exists(file_cache::entryPath("things", "shipped only")))
        << "read in place, not copied";
    EXPECT_EQ(file_cache::read("things", "both", kAnySize), mine);
    EXPECT_TRUE(said.empty());

    EXPECT_FALSE(file_cache::read("things", "bad", kAnySize).has_value());
    EXPECT_TRUE(fs::exists(badPath));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("shipped"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(badPath), std::string::npos) << said[0];

    // The kind's own checks refused what it read: the shipped file stays, the user's goes.
    file_cache::discard("things", "refused", "a bad payload");
    EXPECT_TRUE(fs::exists(refusedPath));
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[1].find("a bad payload"), std::string::npos) << said[1];
    file_cache::discard("things", "both", "a bad payload");
    EXPECT_FALSE(fs::exists(file_cache::entryPath("things", "both")));
    EXPECT_EQ(file_cache::read("things", "both", kAnySize), theirs);

    file_cache::setReport(nullptr);
    file_cache::setShippedDirectory({});
    EXPECT_FALSE(file_cache::read("things", "shipped only", kAnySize).has_value());
}

TEST_F(FileCacheTest, AnEntryWrittenUnderAnotherKeyWithTheSameFileIsNotTaken) {
    // Two keys whose files were swapped: the key stored inside tells them apart.
    std::vector<unsigned char> a(64, 1), b(64, 2);
    ASSERT_TRUE(file_cache::write("things", "a", a.data(), a.size()));
    ASSERT_TRUE(file_cache::write("things", "b", b.data(), b.size()));
    fs::copy_file(file_cache::entryPath("things", "a"), file_cache::entryPath("things", "b"),
                  fs::copy_options::overwrite_existing);
    EXPECT_FALSE(file_cache::read("things", "b", kAnySize).has_value());
    EXPECT_EQ(file_cache::read("things", "a", kAnySize).value(), a);
}

TEST_F(FileCacheTest, HalfWrittenFilesOfWritersNoLongerRunningAreSweptAway) {
    // Left before this process first writes into the folder: one by a writer killed halfway (a
    // pid far above any the kernel hands out), one by a writer still running (this process).
    fs::path folder = fs::path(file_cache::entryPath("sweep", "k")).parent_path();
    fs::create_directories(folder);
    fs::path dead = folder / "0123.bin.tmp-999999999-0";
    fs::path alive = folder / ("0124.bin.tmp-" + std::to_string(::getpid()) + "-7");
    spit(dead.string(), "half");
    spit(alive.string(), "half");
    unsigned char x = 1;
    ASSERT_TRUE(file_cache::write("sweep", "k", &x, 1));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(alive)) << "a running writer's file is its own";
    EXPECT_EQ(file_cache::read("sweep", "k", kAnySize).value(), std::vector<unsigned char>{1});
}

TEST_F(FileCacheTest, WithoutADirectoryNothingIsKept) {
    file_cache::setDirectory({});
    unsigned char x = 1;
    EXPECT_FALSE(file_cache::write("things", "k", &x, 1));
    EXPECT_FALSE(file_cache::read("things", "k", kAnySize).has_value());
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

// What sits at an entry's name when it is not a plain file of ours: refused at once (never
// waited on, never allocated for), removed with one line, and nothing it points at touched.
TEST_F(FileCacheTest, EntriesThatAreNoPlainFileOrTooLargeAreRefusedAtOnce) {
    std::vector<unsigned char> bytes(256, 7);
    ASSERT_TRUE(file_cache::write("things", "k", bytes.data(), bytes.size()));
    const std::string path = file_cache::entryPath("things", "k");
    const std::string valid = slurp(path);
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
    spit(outside.string(), valid);
    struct Case {
        const char* what;
        void (*plant)(const std::string& path, const std::string& valid, const fs::path& outside);
    } cases[] = {
        {"a FIFO", [](const std::string& p, const std::string&,
                      const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a whole entry elsewhere", [](const std::string& p, const std::string&,
                                                 const fs::path& o) { fs::create_symlink(o, p); }},
        {"a folder", [](const std::string& p, const std::string&,
                        const fs::path&) { fs::create_directory(p); }},
        {"64 GB, mostly holes, with a whole header",
         [](const std::string& p, const std::string& v, const fs::path&) {
             spit(p, v);
             fs::resize_file(p, uintmax_t(64) << 30);
         }},
        {"1 TB, mostly holes, with a whole header",
         [](const std::string& p, const std::string& v, const fs::path&) {
             spit(p, v);
             fs::resize_file(p, uintmax_t(1) << 40);
         }},
    };
    std::vector<std::string> lines;
    file_cache::setReport([&](const std::string& l) { lines.push_back(l); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        c.plant(path, valid, outside);
        lines.clear();
        // A cap below what the file claims; a whole entry of 256 bytes would pass it.
        EXPECT_FALSE(file_cache::read("things", "k", 4096).has_value());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "removed, so it is made again";
        EXPECT_EQ(slurp(outside.string()), valid) << "what a link pointed at is untouched";
    }
    file_cache::setReport({});
    // A payload larger than its kind's cap is refused the same way.
    ASSERT_TRUE(file_cache::write("things", "k", bytes.data(), bytes.size()));
    EXPECT_FALSE(file_cache::read("things", "k", 255).has_value());
    EXPECT_FALSE(fs::exists(path));
    fs::remove(outside);
}

// Links planted where a writer writes: at the names its temporary file used to take, at the
// entry's own name, and in place of its kind's folder. Nothing outside the folder is opened
// for writing, and the entry ends as a plain file.
TEST_F(FileCacheTest, WritesFollowNoLinkAndStayInTheFolder) {
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
    fs::create_directories(outside);
    const fs::path victim = outside / "victim";
    spit(victim.string(), "keep");
    const fs::path folder = fs::path(file_cache::entryPath("things", "k")).parent_path();
    fs::create_directories(folder);
    const std::string path = file_cache::entryPath("things", "k");
    for (int n = 0; n < 64; ++n)
        fs::create_symlink(victim,
                           path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    fs::create_symlink(victim, path);
    std::vector<unsigned char> bytes(1000, 3);
    ASSERT_TRUE(file_cache::write("things", "k", bytes.data(), bytes.size()));
    EXPECT_EQ(slurp(victim.string()), "keep");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "the link was replaced";
    EXPECT_EQ(file_cache::read("things", "k", kAnySize).value(), bytes);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The kind's folder itself a link to somewhere else: nothing is written there.
    fs::create_symlink(outside, dir / "other");
    EXPECT_FALSE(file_cache::write("other", "k", bytes.data(), bytes.size()));
    std::vector<std::string> there;
    for (const auto& e : fs::directory_iterator(outside)) there.push_back(e.path().filename());
    EXPECT_EQ(there, std::vector<std::string>{"victim"});
    fs::remove_all(outside);
}

} // namespace
} // namespace hunt
