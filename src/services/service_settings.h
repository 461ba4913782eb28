#pragma once
// Deployment values of the ad and analytics services: where screen views go, the analytics
// property and application names, the push service's application identifier, the ad unit
// identifiers and the ad SDK key. None of them is written in the code or logged; they come
// from the user's settings file and the environment (which wins), and are empty when not
// configured (an empty analytics endpoint sends nothing).
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hunt {

struct ServiceSettings {
    std::string analyticsEndpoint; // scheme, host and port
    std::string propertyID;
    std::string bundleID;
    std::string appName;
    std::string appVersion;
    std::string pushAppId;
    std::string bannerId;
    std::string interstitialId;
    std::array<std::string, 4> adNetworkAppIds;
    std::string adNetworkSignature;
    std::string adSdkKey;
};

struct SettingsSources {
    // The settings file; a missing file is not an error.
    std::optional<std::filesystem::path> file;
    // Reads one environment variable; empty optional when unset.
    std::function<std::optional<std::string>(const std::string&)> env;
};

struct LoadedSettings {
    ServiceSettings settings;
    // Problems found, each naming the file or variable and the key (never the value).
    std::vector<std::string> problems;
};

// $XDG_CONFIG_HOME/hunt/settings.json, else ~/.config/hunt/settings.json; none without either.
std::optional<std::filesystem::path> defaultSettingsFile(const SettingsSources& sources);
// The process environment.
std::optional<std::string> processEnv(const std::string& name);

LoadedSettings loadServiceSettings(const SettingsSources& sources);
// The user's file and the process environment.
LoadedSettings loadServiceSettings();

// The keys of the settings file and their environment variables, e.g. {"appName",
// "HUNT_APP_NAME"}, in the order of the struct.
struct SettingsKey {
    const char* jsonKey;
    const char* envName;
    std::string ServiceSettings::*member = nullptr;
    int networkIndex = -1; // for adNetworkAppIds
};
const std::vector<SettingsKey>& serviceSettingsKeys();

// A push application identifier: five groups of 8, 4, 4, 4 and 12 lower-case hex digits.
bool isPushAppId(const std::string& text);

} // namespace hunt
