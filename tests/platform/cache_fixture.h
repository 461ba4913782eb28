#pragma once
// A fresh disk cache directory for each test, set as the process's cache and removed after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/file_cache.h"

namespace hunt::test {
using namespace ::platform;

class CacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hunt-cache-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file_cache::setDirectory(dir.string());
    }
    void TearDown() override {
        file_cache::setDirectory({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Regular files under the cache directory.
    size_t entries() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            n += e.is_regular_file();
        return n;
    }
    std::filesystem::path dir;
};

} // namespace hunt::test
