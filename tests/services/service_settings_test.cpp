/*
 * Exercises the loading of service settings from a JSON file and from environment variables, along
 * with the default file location and the shape test for push identifiers. The tests write real
 * files into a scratch folder, while the environment is a plain map wrapped in a function, so
 * variables set on the machine cannot leak in. Each load returns the settings together with a list
 * of problems, and the tests look at both, because a problem with one key does not throw the rest
 * away.
 */
#include "services/service_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

namespace hunt {
namespace {

namespace fs = std::filesystem;

// Owns a randomly named scratch folder that the destructor deletes with all its contents, so paths
// taken from it are good only while the object lives.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("hunt-settings-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    // Replaces an earlier file of the same name, which lets one test feed many texts through a
    // single path. The temporary stream closes at the end of its statement, so the text is
    // complete on disk before the path is returned. Binary mode keeps the bytes as given.
    fs::path write(const std::string& name, const std::string& text) const {
        fs::path p = path_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    fs::path path_;
};

SettingsSources sources(std::optional<fs::path> file, std::map<std::string, std::string> env) {
    SettingsSources s;
    s.file = std::move(file);
    // The map is captured by value because the function outlives the parameter. A name that is not
    // in the map gives nullopt, which differs from a variable that is set but empty.
    s.env = [env](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    return s;
}

std::string allProblems(const LoadedSettings& l) {
    std::string s;
    for (const auto& p : l.problems) s += p + "\n";
    return s;
}

TEST(ServiceSettings, NothingConfiguredMeansEmptyAndNoComplaint) {
    TempDir dir;
    // The folder exists but the file was never written: a missing file is a normal state, not a
    // problem.
    auto loaded = loadServiceSettings(sources(dir.path() / "absent.json", {}));
    EXPECT_TRUE(loaded.problems.empty()) << allProblems(loaded);
    EXPECT_EQ(loaded.settings.analyticsEndpoint, "");
    EXPECT_EQ(loaded.settings.propertyID, "");
    EXPECT_EQ(loaded.settings.pushAppId, "");
}

TEST(ServiceSettings, FileFillsEveryKeyAndTheEnvironmentWins) {
    TempDir dir;
    auto file = dir.write("settings.json", R"({
        "analyticsEndpoint": "http://127.0.0.1:9",
        "propertyID": "UA-1-1", "bundleID": "org.example.hunt", "appName": "Hunt",
        "appVersion": "2.1", "pushAppId": "01234567-89ab-cdef-0123-456789abcdef",
        "BannerId": "b", "InterstitialId": "i",
        "adNetworkAppId1": "n1", "adNetworkAppId2": "n2", "adNetworkAppId3": "n3",
        "adNetworkAppId4": "n4", "adNetworkSignature": "sig", "adSdkKey": "key"
    })");
    // The variables number the ad networks from one and the array counts from zero, so
    // HUNT_AD_NETWORK_APP_ID_3 replaces "n3" at index 2 and leaves its three neighbours as the
    // file set them.
    auto loaded = loadServiceSettings(
        sources(file, {{"HUNT_APP_NAME", "From Env"}, {"HUNT_AD_NETWORK_APP_ID_3", "env3"}}));
    ASSERT_TRUE(loaded.problems.empty()) << allProblems(loaded);
    const auto& s = loaded.settings;
    EXPECT_EQ(s.analyticsEndpoint, "http://127.0.0.1:9");
    EXPECT_EQ(s.propertyID, "UA-1-1");
    EXPECT_EQ(s.bundleID, "org.example.hunt");
    EXPECT_EQ(s.appName, "From Env");
    EXPECT_EQ(s.appVersion, "2.1");
    EXPECT_EQ(s.pushAppId, "01234567-89ab-cdef-0123-456789abcdef");
    EXPECT_EQ(s.bannerId, "b");
    EXPECT_EQ(s.interstitialId, "i");
    EXPECT_EQ(s.adNetworkAppIds, (std::array<std::string, 4>{"n1", "n2", "env3", "n4"}));
    EXPECT_EQ(s.adNetworkSignature, "sig");
    EXPECT_EQ(s.adSdkKey, "key");
}

TEST(ServiceSettings, EveryKeyHasItsVariable) {
    for (const auto& k : serviceSettingsKeys()) {
        // The problem list is not compared here, since one text serves every key whatever shape
        // that key wants. What counts is that the value reaches the right field.
        auto loaded = loadServiceSettings(sources(std::nullopt, {{k.envName, "http://v"}}));
        ServiceSettings expected;
        auto& slot = k.member ? expected.*k.member : expected.adNetworkAppIds[k.networkIndex];
        slot = "http://v";
        const auto& got = loaded.settings;
        // A key names its field either by a member pointer or, when that pointer is null, by an
        // index into adNetworkAppIds.
        const std::string& gotSlot = k.member ? got.*k.member : got.adNetworkAppIds[k.networkIndex];
        EXPECT_EQ(gotSlot, "http://v") << k.envName;
    }
}

TEST(ServiceSettings, BadFilesAreNamedWithTheKeyButNeverTheValue) {
    TempDir dir;
    struct Case {
        std::string text;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {R"({"appName": "Hunt", )", "not valid JSON"},
        {R"(["appName"])", "must hold one JSON object"},
        {R"({"appname": "s3cr3t-value"})", "unknown key \"appname\""},
        {R"({"propertyID": 42})", "\"propertyID\" must be a text"},
        {R"({"pushAppId": "s3cr3t-value"})", "pushAppId"},
        {R"({"analyticsEndpoint": "ftp://s3cr3t-value"})", "analyticsEndpoint must use http"},
        {R"({"analyticsEndpoint": "http://s3cr3t-value/collect?x=1"})", "scheme, host and port"},
        {R"({"analyticsEndpoint": "http://s3cr3t-value\r\nX-Extra: 1"})",
         "control character (byte 13 at position 19)"},
        {R"({"analyticsEndpoint": "http://s3cr3t-value\u0000"})", "control character (byte 0"},
        {R"({"analyticsEndpoint": "http://s3cr3t-value\t:80"})", "control character (byte 9"},
    };
    for (const auto& c : cases) {
        auto file = dir.write("settings.json", c.text);
        auto loaded = loadServiceSettings(sources(file, {}));
        // Must be an ASSERT: the lines below index problems[0], which needs at least one entry.
        // Exactly one also means that a single mistake is not reported twice.
        ASSERT_EQ(loaded.problems.size(), 1u) << c.text << "\n" << allProblems(loaded);
        EXPECT_NE(loaded.problems[0].find(c.mentions), std::string::npos) << loaded.problems[0];
        if (c.mentions.find("unknown") == std::string::npos) {
            EXPECT_EQ(loaded.problems[0].find("s3cr3t"), std::string::npos) << loaded.problems[0];
        }
        EXPECT_EQ(loaded.settings.analyticsEndpoint, "") << "a refused endpoint sends nothing";
    }
    // A file problem names the file.
    auto file = dir.write("settings.json", "{");
    auto loaded = loadServiceSettings(sources(file, {}));
    ASSERT_FALSE(loaded.problems.empty());
    EXPECT_NE(loaded.problems[0].find(file.string()), std::string::npos);
}

TEST(ServiceSettings, GoodValuesSurviveNextToABadKey) {
    TempDir dir;
    // Two problems are expected, one for the unknown key and one for the number where a text
    // belongs. appName comes through although bad keys follow it.
    auto file = dir.write("settings.json", R"({"appName": "Hunt", "bogus": "x", "propertyID": 7})");
    auto loaded = loadServiceSettings(sources(file, {}));
    EXPECT_EQ(loaded.problems.size(), 2u) << allProblems(loaded);
    EXPECT_EQ(loaded.settings.appName, "Hunt");
}

TEST(ServiceSettings, FileLivesInTheUsersConfigDirectory) {
    // XDG_CONFIG_HOME takes precedence and gets only hunt/settings.json added, while HOME also
    // needs .config in between. With neither, the answer is nullopt and not some relative path.
    EXPECT_EQ(defaultSettingsFile(sources({}, {{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/h"}})),
              fs::path("/x/cfg/hunt/settings.json"));
    EXPECT_EQ(defaultSettingsFile(sources({}, {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}})),
              fs::path("/h/.config/hunt/settings.json"));
    EXPECT_EQ(defaultSettingsFile(sources({}, {})), std::nullopt);
}

TEST(ServiceSettings, PushIdentifierShape) {
    EXPECT_TRUE(isPushAppId("01234567-89ab-cdef-0123-456789abcdef"));
    EXPECT_FALSE(isPushAppId("01234567-89AB-cdef-0123-456789abcdef")); // upper case
    // Still 36 characters with three dashes, but the groups are 12-4-4-13 and not 8-4-4-4-12, so
    // checking the length alone would let it through.
    EXPECT_FALSE(isPushAppId("0123456789ab-cdef-0123-456789abcdef0")); // groups moved
    EXPECT_FALSE(isPushAppId("01234567-89ab-cdef-0123-456789abcde"));  // short
    // Right length and grouping; only the final g, which is not a hex digit, rules it out.
    EXPECT_FALSE(isPushAppId("01234567-89ab-cdef-0123-456789abcdeg"));
    EXPECT_FALSE(isPushAppId(""));
}

} // namespace
} // namespace hunt
