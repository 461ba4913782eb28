/*
 * Collects the service settings from a JSON file and environment variables, then checks the merged
 * result. The table in serviceSettingsKeys drives both sources: readFile matches JSON keys against
 * it, and loadServiceSettings asks the environment for each row's variable, both writing through
 * field. Errors do not stop the load; they are gathered as texts in LoadedSettings::problems for
 * the caller to report.
 */
#include "services/service_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hunt {
namespace {

// A row must have either a member or a networkIndex from 0 to 3. With neither, the default index
// of -1 would become a huge size_t and run past the array.
std::string& field(ServiceSettings& s, const SettingsKey& k) {
    return k.member ? s.*k.member : s.adNetworkAppIds[size_t(k.networkIndex)];
}

// The endpoint branches exclude one another, so a bad endpoint yields one problem and is emptied,
// which is what turns sending off. A malformed pushAppId is reported but keeps its value. Empty
// values pass without a problem.
void checkValues(LoadedSettings& out) {
    const ServiceSettings& s = out.settings;
    if (!s.pushAppId.empty() && !isPushAppId(s.pushAppId))
        out.problems.push_back("setting pushAppId is not an identifier of five groups of 8, 4, "
                               "4, 4 and 12 lower-case hex digits");
    const std::string& e = s.analyticsEndpoint;
    auto scheme = e.find("://");
    auto control = std::find_if(e.begin(), e.end(), [](char c) {
        // Without the cast, bytes above 127 would be negative where char is signed and would count
        // as control characters. A CR as the ninth character is reported as byte 13 at position 8.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control != e.end()) {
        // A CR or LF in the address would make every request fail unseen.
        out.problems.push_back("setting analyticsEndpoint holds a control character (byte " +
                               std::to_string(int(static_cast<unsigned char>(*control))) +
                               " at position " + std::to_string(control - e.begin()) +
                               "); screen views are not sent");
        out.settings.analyticsEndpoint.clear();
    } else if (!e.empty() && scheme != std::string::npos && e.compare(0, scheme, "http") != 0 &&
               e.compare(0, scheme, "https") != 0) {
        out.problems.push_back("setting analyticsEndpoint must use http or https; screen views "
                               "are not sent");
        out.settings.analyticsEndpoint.clear();
    } else if (e.find_first_of("?#") != std::string::npos) {
        out.problems.push_back("setting analyticsEndpoint must be a scheme, host and port only; "
                               "screen views are not sent");
        out.settings.analyticsEndpoint.clear();
    }
}

void readFile(const std::filesystem::path& path, LoadedSettings& out) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as missing and is
    // passed over silently.
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.problems.push_back("settings file " + path.string() + ": cannot be read");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        out.problems.push_back("settings file " + path.string() + ": not valid JSON (at byte " +
                               std::to_string(e.byte) + ")");
        return;
    }
    // This has to come before the loop, since items() on an array would hand out its indexes as
    // keys.
    if (!doc.is_object()) {
        out.problems.push_back("settings file " + path.string() + ": must hold one JSON object");
        return;
    }
    // A bad entry is reported and skipped while the rest still load, so one misspelt key does not
    // cost the other settings.
    for (const auto& [key, value] : doc.items()) {
        const SettingsKey* known = nullptr;
        for (const auto& k : serviceSettingsKeys())
            if (key == k.jsonKey) known = &k;
        if (!known) {
            out.problems.push_back("settings file " + path.string() + ": unknown key \"" + key +
                                   "\"");
            continue;
        }
        if (!value.is_string()) {
            out.problems.push_back("settings file " + path.string() + ": \"" + key +
                                   "\" must be a text");
            continue;
        }
        field(out.settings, *known) = value.get<std::string>();
    }
}

} // namespace

// The table is built once and lives until the process ends, so readFile may hold pointers to its
// rows. A null member marks an element of adNetworkAppIds, which a pointer to member cannot name.
// A new row makes a setting readable from both sources.
const std::vector<SettingsKey>& serviceSettingsKeys() {
    static const std::vector<SettingsKey> keys = {
        {"analyticsEndpoint", "HUNT_ANALYTICS_ENDPOINT", &ServiceSettings::analyticsEndpoint},
        {"propertyID", "HUNT_PROPERTY_ID", &ServiceSettings::propertyID},
        {"bundleID", "HUNT_BUNDLE_ID", &ServiceSettings::bundleID},
        {"appName", "HUNT_APP_NAME", &ServiceSettings::appName},
        {"appVersion", "HUNT_APP_VERSION", &ServiceSettings::appVersion},
        {"pushAppId", "HUNT_PUSH_APP_ID", &ServiceSettings::pushAppId},
        {"BannerId", "HUNT_BANNER_ID", &ServiceSettings::bannerId},
        {"InterstitialId", "HUNT_INTERSTITIAL_ID", &ServiceSettings::interstitialId},
        {"adNetworkAppId1", "HUNT_AD_NETWORK_APP_ID_1", nullptr, 0},
        {"adNetworkAppId2", "HUNT_AD_NETWORK_APP_ID_2", nullptr, 1},
        {"adNetworkAppId3", "HUNT_AD_NETWORK_APP_ID_3", nullptr, 2},
        {"adNetworkAppId4", "HUNT_AD_NETWORK_APP_ID_4", nullptr, 3},
        {"adNetworkSignature", "HUNT_AD_NETWORK_SIGNATURE", &ServiceSettings::adNetworkSignature},
        {"adSdkKey", "HUNT_AD_SDK_KEY", &ServiceSettings::adSdkKey},
    };
    return keys;
}

bool isPushAppId(const std::string& t) {
    if (t.size() != 36) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        // The dashes follow from the group lengths: 8, then 8+1+4=13, 18 and 23, and 32 digits
        // plus 4 dashes make 36. Upper-case digits are refused.
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = t[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::optional<std::string> processEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

std::optional<std::filesystem::path> defaultSettingsFile(const SettingsSources& sources) {
    // Calling an empty std::function would throw, so the process environment stands in when the
    // sources carry no reader.
    auto env = sources.env ? sources.env : processEnv;
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty())
        return std::filesystem::path(*xdg) / "hunt" / "settings.json";
    if (auto home = env("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / ".config" / "hunt" / "settings.json";
    return std::nullopt;
}

LoadedSettings loadServiceSettings(const SettingsSources& sources) {
    LoadedSettings out;
    if (sources.file) readFile(*sources.file, out);
    // A variable that is set but empty still counts as a value, so an empty
    // HUNT_ANALYTICS_ENDPOINT clears the endpoint given by the file.
    if (sources.env) {
        for (const auto& k : serviceSettingsKeys())
            if (auto v = sources.env(k.envName)) field(out.settings, k) = *v;
    }
    // The check runs on the merged values, so a bad endpoint in the file raises no problem when
    // the environment replaces it.
    checkValues(out);
    return out;
}

LoadedSettings loadServiceSettings() {
    SettingsSources sources;
    sources.env = processEnv;
    sources.file = defaultSettingsFile(sources);
    return loadServiceSettings(sources);
}

} // namespace hunt
