/*
 * Gives each test an empty directory of its own with a path for a save file in it, and removes
 * both afterwards. Stores opened through the fixture send their messages to a list the test can
 * check, and the file helpers read, write and measure the raw bytes on disk without going through
 * a store.
 */
#pragma once
// A scratch directory per test, the store's reports, and file helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/store.h"

namespace hunt::test {
using namespace ::platform;

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hunt-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own buffer, and
        // tmpl then holds the real name.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "save.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken permissions off the directory, which would stop its files from
        // being deleted.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }

    // Opens `p` (default: the test's file); a failure to open fails the test.
    std::unique_ptr<Store> openStore(const std::string& p = {}) {
        std::string error;
        // The callback holds a pointer to this fixture, so a store must not outlive the test.
        auto s = Store::open(p.empty() ? path : p, &error,
                             [this](const std::string& m) { reports.push_back(m); });
        EXPECT_NE(s, nullptr) << error;
        return s;
    }

    static std::string readFile(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const std::string& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static long long fileSize(const std::string& p) {
        std::error_code ec;
        auto n = std::filesystem::file_size(p, ec);
        // -1 tells a file that cannot be measured, such as a missing one, from an empty one, which
        // gives 0.
        return ec ? -1 : static_cast<long long>(n);
    }

    std::filesystem::path dir;
    std::string path;
    std::vector<std::string> reports;
};

} // namespace hunt::test
