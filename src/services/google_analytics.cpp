/*
 * Keeps one analytics component per world session and turns each LogScreen call into a GET
 * request. onCreate settles which component survives and takes the configured names, onStart adds
 * the device's values, and LogScreen combines both through fields(). A view logged before onStart
 * therefore carries whatever screenRes and clientID held until then.
 */
#include "services/google_analytics.h"

#include "platform/engine/log.h"
#include "platform/host/device.h"
#include "platform/web/web_request.h"
#include "services/services_config.h"

namespace hunt {
using namespace ::platform;

namespace {
struct Live {
    Ref<GoogleAnalytics> instance;
};
} // namespace

// Returns a reference to the session's slot, so onCreate and the reflected static field can both
// read and replace it.
Ref<GoogleAnalytics>& GoogleAnalytics::instance(World& world) {
    return world.session<Live>().instance;
}

void GoogleAnalytics::onCreate() {
    Ref<GoogleAnalytics>& kept = instance(world());
    if (kept && kept.get() != this) {
        // A second component, such as one from a reloaded scene, removes its own object and
        // returns before touching the slot or the settings.
        world().destroy(&object());
        return;
    }
    world().keepAcrossLoads(&object());
    kept.reset(this);
    // The deployment's values stand in for whatever the scene data left empty.
    if (const auto* config = world().service<ServicesConfig>()) {
        const ServiceSettings& s = config->settings;
        // A non-empty configured value replaces the component's own, even one the scene had set;
        // an empty one leaves it alone.
        if (!s.propertyID.empty()) propertyID = s.propertyID;
        if (!s.bundleID.empty()) bundleID = s.bundleID;
        if (!s.appName.empty()) appName = s.appName;
        if (!s.appVersion.empty()) appVersion = s.appVersion;
    }
}

void GoogleAnalytics::onStart() {
    if (const auto* device = world().service<DeviceInfo>()) {
        // A 1920 by 1080 screen gives "1920x1080".
        screenRes =
            std::to_string(device->screenWidth) + "x" + std::to_string(device->screenHeight);
        clientID = device->uniqueIdentifier;
    }
}

ScreenViewFields GoogleAnalytics::fields() const {
    // Filled by position: the order must match ScreenViewFields, and since every member is a
    // string, a swap would still compile.
    return {screenRes, appName, propertyID, bundleID, clientID, appVersion};
}

void GoogleAnalytics::LogScreen(std::string title) {
    const auto* config = world().service<ServicesConfig>();
    auto* web = world().service<WebRequests>();
    if (!config || config->settings.analyticsEndpoint.empty() || !web) {
        // Said once: every later view would only repeat it.
        if (!toldNotSent_)
            reportNote("GoogleAnalytics: no analytics endpoint is configured (settings file, "
                       "HUNT_ANALYTICS_ENDPOINT or --analytics-endpoint); screen views are not "
                       "sent");
        toldNotSent_ = true;
        return;
    }
    web->get(collectAddress(config->settings.analyticsEndpoint, screenViewQuery(fields(), title)));
}

void registerGoogleAnalytics() {
    using G = GoogleAnalytics;
    reflectComponent<G>("GoogleAnalytics")
        .field("propertyID", &G::propertyID)
        .field("bundleID", &G::bundleID)
        .field("appName", &G::appName)
        .field("appVersion", &G::appVersion)
        .field("screenRes", &G::screenRes)
        .field("clientID", &G::clientID)
        .staticField("instance", [](World& w) -> Ref<G>& { return G::instance(w); })
        .op("LogScreen", &G::LogScreen);
}

} // namespace hunt
