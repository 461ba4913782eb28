#include "platform/host/device_id.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace hunt {
namespace {

namespace fs = std::filesystem;

struct Dir {
    fs::path path;
    Dir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("hunt-device-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~Dir() { fs::remove_all(path); }
};

TEST(DeviceIdentifier, MadeOnceAndKeptNextToTheSave) {
    Dir dir;
    std::vector<std::string> reports;
    auto report = [&](const std::string& m) { reports.push_back(m); };
    fs::path save = dir.path / "save.db";
    std::string first = deviceIdentifier(save, report);
    EXPECT_TRUE(isDeviceIdentifier(first)) << first;
    EXPECT_TRUE(fs::exists(dir.path / "device-id"));
    EXPECT_EQ(deviceIdentifier(save, report), first);
    EXPECT_TRUE(reports.empty());

    Dir other;
    EXPECT_NE(deviceIdentifier(other.path / "save.db", report), first) << "random per install";
}

TEST(DeviceIdentifier, DamagedFileIsReportedAndReplaced) {
    for (std::string bad :
         {"", "not an id", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcde"}) {
        Dir dir;
        std::ofstream(dir.path / "device-id") << bad;
        std::vector<std::string> reports;
        std::string id = deviceIdentifier(dir.path / "save.db",
                                          [&](const std::string& m) { reports.push_back(m); });
        EXPECT_TRUE(isDeviceIdentifier(id));
        ASSERT_EQ(reports.size(), 1u) << "for '" << bad << "'";
        EXPECT_NE(reports[0].find("device-id"), std::string::npos);
        EXPECT_EQ(deviceIdentifier(dir.path / "save.db", [](const std::string&) {}), id);
    }
}

TEST(DeviceIdentifier, UnwritableDirectoryStillGivesAnIdentifier) {
    Dir dir;
    fs::path blocker = dir.path / "file";
    std::ofstream(blocker) << "x";
    std::vector<std::string> reports;
    std::string id =
        deviceIdentifier(blocker / "save.db", [&](const std::string& m) { reports.push_back(m); });
    EXPECT_TRUE(isDeviceIdentifier(id));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("cannot be written"), std::string::npos);
}

} // namespace
} // namespace hunt
