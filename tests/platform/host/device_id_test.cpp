/*
 * Checks how deviceIdentifier keeps an identifier in a file beside the save and what it does when
 * that file is unusable. The tests prepare the path deviceIdFile names, call deviceIdentifier,
 * sometimes twice, and count the messages its callback collects. A kept identifier comes back
 * unchanged and without a message; one that cannot be kept is still valid but is reported.
 */
#include "platform/host/device_id.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace hunt {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;

// The random suffix keeps directories apart, which matters where one test holds two at once.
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
    // No save is ever created; only its path matters here.
    fs::path save = dir.path / "save.db";
    std::string first = deviceIdentifier(save, report);
    EXPECT_TRUE(isDeviceIdentifier(first)) << first;
    EXPECT_TRUE(fs::exists(deviceIdFile(save)));
    EXPECT_EQ(deviceIdFile(save).filename(), "save.db.device-id") << "a name of the game's own";
    EXPECT_EQ(deviceIdentifier(save, report), first);
    EXPECT_TRUE(reports.empty());

    Dir other;
    EXPECT_NE(deviceIdentifier(other.path / "save.db", report), first) << "random per install";
}

TEST(DeviceIdentifier, AFileHoldingSomethingElseIsReportedAndNeverWrittenOver) {
    // Two of these are near misses: the second has 32 characters but in capitals, the third is
    // lowercase but only 31 long.
    for (std::string other : {"not an id", "0123456789ABCDEF0123456789ABCDEF",
                              "0123456789abcdef0123456789abcde", "somebody's notes\n"}) {
        Dir dir;
        const fs::path save = dir.path / "save.db", file = deviceIdFile(save);
        std::ofstream(file) << other;
        std::vector<std::string> reports;
        auto report = [&](const std::string& m) { reports.push_back(m); };
        std::string id = deviceIdentifier(save, report);
        EXPECT_TRUE(isDeviceIdentifier(id));
        ASSERT_EQ(reports.size(), 1u) << "for '" << other << "'";
        EXPECT_NE(reports[0].find(file.string()), std::string::npos) << reports[0];
        std::ifstream in(file);
        std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(now, other) << "the file is left as it was";
        // Nothing was stored, so the second call draws a new identifier and reports again,
        // bringing the messages to two.
        EXPECT_NE(deviceIdentifier(save, report), id) << "an identifier of this run only";
        EXPECT_EQ(reports.size(), 2u);
    }
    // An empty file holds nothing to keep: a new identifier goes there and stays.
    Dir dir;
    const fs::path save = dir.path / "save.db";
    // Opening the stream is enough to create the file with no content.
    std::ofstream(deviceIdFile(save)).flush();
    std::vector<std::string> reports;
    std::string id = deviceIdentifier(save, [&](const std::string& m) { reports.push_back(m); });
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(deviceIdentifier(save, [](const std::string&) {}), id);
}

TEST(DeviceIdentifier, UnwritableDirectoryStillGivesAnIdentifier) {
    Dir dir;
    // A regular file stands where the save's directory should be, so nothing can be created
    // beneath it, whatever rights the user running the test has.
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
