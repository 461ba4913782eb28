/*
 * Checks the service options and puts the services the components rely on into the world.
 * installServices validates through hostOptionsFrom first, then merges the settings sources, and
 * finally adds the bridge, device, web requester, push client and settings. It has to run before
 * components that read ServicesConfig as they are created, since GoogleAnalytics copies its names
 * from there in onCreate.
 */
#include "services/services_config.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/host/desktop_host.h"
#include "platform/host/device.h"
#include "platform/host/device_id.h"
#include "platform/push/push_client.h"
#include "platform/store/store.h"
#include "platform/web/web_request.h"
#include "services/ad_empty.h"
#include "services/ad_placements.h"
#include "services/empty_hooks.h"
#include "services/game_pictures.h"
#include "services/google_analytics.h"

namespace hunt {
using namespace ::platform;

void registerServices() {
    registerAdEmpty();
    registerAdPlacements();
    registerGoogleAnalytics();
    registerEmptyHooks();
    addGamePictures();
}

// On failure `host` may already hold the parsed kind, so callers should use it only when the
// result is true. `error` may be null, in which case only the return value tells of the problem.
bool hostOptionsFrom(const ServiceOptions& options, HostOptions& host, std::string* error) {
    auto kind = parseHostKind(options.host);
    if (!kind) {
        if (error)
            *error = "--host: unknown host kind '" + options.host +
                     "' (expected none, recording or simulated)";
        return false;
    }
    host.kind = *kind;
    auto outcome = parseRewardOutcome(options.rewardOutcome);
    if (!outcome) {
        if (error)
            *error = "--reward-outcome: unknown outcome '" + options.rewardOutcome +
                     "' (expected reward or fail)";
        return false;
    }
    host.rewardOutcome = *outcome;
    // An empty option keeps the platform that HostOptions starts with.
    if (!options.storePlatform.empty()) host.storePlatform = options.storePlatform;
    host.rewardTarget = kAdManagerObject;
    return true;
}

bool installServices(World& world, const ServiceOptions& options, std::string* error) {
    HostOptions host;
    // Runs before the world is touched, so a bad option leaves no half-installed services behind.
    if (!hostOptionsFrom(options, host, error)) return false;

    LoadedSettings loaded = loadServiceSettings();
    for (const auto& p : loaded.problems) reportError(p);
    if (!options.analyticsEndpoint.empty()) {
        SettingsSources fromOption;
        // Answers for a single variable and sets no file, so the option's value passes through the
        // same loader as the environment's and gets the same checks.
        fromOption.env = [&](const std::string& name) -> std::optional<std::string> {
            if (name == "HUNT_ANALYTICS_ENDPOINT") return options.analyticsEndpoint;
            return std::nullopt;
        };
        LoadedSettings endpoint = loadServiceSettings(fromOption);
        for (const auto& p : endpoint.problems) reportError("--analytics-endpoint: " + p);
        // Copied even when problems were reported: an option the loader refuses does not fall back
        // to the endpoint from the file or environment.
        loaded.settings.analyticsEndpoint = endpoint.settings.analyticsEndpoint;
    }

    // The app may have put its own bridge in place from the same options; one is enough.
    if (!world.service<HostBridge>()) HostBridge::install(world, makeHostBridge(host));

    // Each piece only when nobody (the app, the window) has put one in place already.
    if (!world.service<DeviceInfo>()) {
        auto device = std::make_unique<DeviceInfo>();
        const std::string save = options.savePath.empty() ? Store::defaultPath() : options.savePath;
        // The identifier depends on the save path, so another savePath can give another
        // identifier, which analytics then sends as the client.
        device->uniqueIdentifier =
            deviceIdentifier(save, [](const std::string& m) { reportError(m); });
        world.addService(std::move(device));
    }
    if (!world.service<WebRequests>()) {
        WebRequestOptions web;
        web.report = [](const std::string& m) { reportError(m); };
        world.addService(std::make_unique<WebRequests>(web));
    }
    if (!world.service<PushClient>())
        world.addService<PushClient>(std::make_unique<DesktopPushClient>());
    // Added without looking for an existing one, unlike the services above. The settings are moved
    // out, so `loaded` must not be read after this.
    world.addService(std::make_unique<ServicesConfig>(std::move(loaded.settings)));
    return true;
}

} // namespace hunt
