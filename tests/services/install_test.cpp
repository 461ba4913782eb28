// The services module as the app installs it: the command line's host options, the settings
// from the user's config folder and the environment, the device identifier beside the save,
// and the push client's start-up as the menu makes it.
#include <cstdlib>
#include <stdexcept>

#include "platform/host/device_id.h"
#include "platform/push/push_client.h"
#include "platform/web/web_request.h"
#include "services/push_startup.h"
#include "tests/services/services_fixture.h"

namespace hunt {
using namespace ::platform;
namespace {

// Points the settings at the test's own config folder and hides any HUNT_* variable of the
// machine running the tests; puts everything back afterwards.
class Install : public testing::ServicesTest {
protected:
    // The environment belongs to the whole process, so a variable is remembered before it is
    // changed. Both steps come before any install, which reads the settings.
    void SetUp() override {
        ServicesTest::SetUp();
        remember("XDG_CONFIG_HOME");
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        for (const auto& k : serviceSettingsKeys()) {
            remember(k.envName);
            unsetenv(k.envName);
        }
        options.savePath = (dir / "data" / "save.db").string();
    }
    void TearDown() override {
        // An entry without a value was unset before the test and is unset again, which is not the
        // same as setting it to an empty string.
        for (const auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        ServicesTest::TearDown();
    }
    // Call once per variable and before changing it: entries are restored in order, so a second
    // one holding the test's value would win. The text is copied because a later setenv may
    // invalidate what getenv returned.
    void remember(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    // The path follows from XDG_CONFIG_HOME as set in SetUp. Call it before installError, which is
    // when the file is read.
    void writeSettings(const std::string& json) {
        testing::writeFile(dir / "config" / "hunt" / "settings.json", json);
    }
    // Installs into the current world and returns the message of a refused option, or an empty
    // string on success. Other exception types are not caught and fail the test.
    std::string installError() {
        try {
            services_module::install(*world, options);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return {};
    }

    ServiceOptions options;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(Install, HostKindsAndTheStorePlatformFollowTheOptions) {
    struct Case {
        std::string host, platform;
        HostKind kind;
    } cases[] = {{"none", "", HostKind::None},
                 {"recording", "OPPO", HostKind::Recording},
                 {"simulated", "MI", HostKind::Simulated}};
    for (const auto& c : cases) {
        // A bridge already in the world is kept by install, so without a new world the second case
        // would still find the first one's host.
        world = std::make_unique<World>();
        options.host = c.host;
        options.storePlatform = c.platform;
        ASSERT_EQ(installError(), "");
        HostBridge* host = world->service<HostBridge>();
        ASSERT_TRUE(host);
        EXPECT_EQ(host->kind(), c.kind);
        EXPECT_EQ(world->service<HostBridge>(), host);
        if (c.kind == HostKind::None) continue;
        // The platform is reached in steps: the player class, the activity in its static field,
        // the activity's own class, then the text field on that class.
        HostHandle cls = host->findClass(kHostPlayerClass);
        HostHandle activity = host->staticObjectField(cls, kHostActivityField);
        HostHandle activityClass = host->classOf(activity);
        EXPECT_EQ(host->staticTextField(activityClass, kHostPlatformField), c.platform);
    }
}

TEST_F(Install, WithoutAStorePlatformTheHostHasNoSuchField) {
    options.host = "recording";
    ASSERT_EQ(installError(), "");
    HostBridge* host = world->service<HostBridge>();
    HostHandle cls = host->findClass(kHostPlayerClass);
    HostHandle activity = host->staticObjectField(cls, kHostActivityField);
    HostHandle activityClass = host->classOf(activity);
    // With no platform given the field is missing rather than empty, so reading it throws.
    EXPECT_THROW(host->staticTextField(activityClass, kHostPlatformField), HostError);
}

TEST_F(Install, ABridgeTheAppAlreadyInstalledIsKept) {
    RecordingHost* own = useRecordingHost("OPPO");
    // Asks for another kind than the bridge present, so keeping the same pointer shows that the
    // option did not replace it.
    options.host = "simulated";
    ASSERT_EQ(installError(), "");
    EXPECT_EQ(world->service<HostBridge>(), own);
    EXPECT_EQ(world->service<HostBridge>(), own);
}

TEST_F(Install, UnknownOptionValuesAreRefusedByName) {
    options.host = "android";
    EXPECT_NE(installError().find("--host: unknown host kind 'android'"), std::string::npos);
    // Back to a valid kind, so that the outcome is the one value left to refuse.
    options.host = "simulated";
    options.rewardOutcome = "maybe";
    EXPECT_NE(installError().find("--reward-outcome: unknown outcome 'maybe'"), std::string::npos);
}

TEST_F(Install, TheEndpointOptionWinsOverTheSettingsFileAndBadOnesAreRefused) {
    // The file sets two values and the option overrides one, which shows that the sources are
    // merged key by key: the name still comes from the file.
    writeSettings(R"({"analyticsEndpoint": "http://file.example:1", "appName": "From File"})");
    options.analyticsEndpoint = "http://127.0.0.1:9";
    ASSERT_EQ(installError(), "");
    auto* config = world->service<ServicesConfig>();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->settings.analyticsEndpoint, "http://127.0.0.1:9");
    EXPECT_EQ(config->settings.appName, "From File");
    EXPECT_TRUE(world->service<WebRequests>());

    // Starts over in a new world, while the settings file with its usable endpoint stays in place.
    world = std::make_unique<World>();
    errors.clear();
    options.analyticsEndpoint = "ftp://127.0.0.1:9";
    // Unlike an unknown host kind, a bad endpoint does not make install throw; it is reported
    // through errors.
    ASSERT_EQ(installError(), "");
    // Empty although the file still names an endpoint: a refused option does not fall back to the
    // file's value.
    EXPECT_EQ(world->service<ServicesConfig>()->settings.analyticsEndpoint, "")
        << "a bad endpoint sends nothing rather than something odd";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("--analytics-endpoint"), std::string::npos);
    EXPECT_EQ(errors[0].find("127.0.0.1"), std::string::npos) << "values are never repeated";
}

TEST_F(Install, TheEnvironmentWinsOverTheFile) {
    writeSettings(R"({"propertyID": "file", "pushAppId": "00000000-0000-0000-0000-000000000000"})");
    // Set after SetUp has cleared the settings variables, and put back by TearDown with the rest.
    setenv("HUNT_PROPERTY_ID", "env", 1);
    ASSERT_EQ(installError(), "");
    const auto& s = world->service<ServicesConfig>()->settings;
    EXPECT_EQ(s.propertyID, "env");
    EXPECT_EQ(s.pushAppId, "00000000-0000-0000-0000-000000000000");
}

TEST_F(Install, TheDeviceKeepsOneIdentifierBesideTheSave) {
    ASSERT_EQ(installError(), "");
    auto* device = world->service<DeviceInfo>();
    ASSERT_TRUE(device);
    EXPECT_TRUE(isDeviceIdentifier(device->uniqueIdentifier)) << device->uniqueIdentifier;
    // A copy, because the DeviceInfo goes away with its world below.
    const std::string first = device->uniqueIdentifier;
    EXPECT_TRUE(std::filesystem::exists(deviceIdFile(options.savePath)));
    // A new world with the same save path acts as a second run of the app, so the identifier has
    // to come from the file.
    world = std::make_unique<World>();
    ASSERT_EQ(installError(), "");
    EXPECT_EQ(world->service<DeviceInfo>()->uniqueIdentifier, first) << "kept, not made anew";
}

TEST_F(Install, PushStartUpMakesItsFourCallsInOrderEachTimeTheMenuLoads) {
    writeSettings(R"({"pushAppId": "0a1b2c3d-4e5f-6789-abcd-ef0123456789"})");
    ASSERT_EQ(installError(), "");
    // The cast reaches the desktop client's record of calls, which the checks below read.
    auto* push = dynamic_cast<DesktopPushClient*>(world->service<PushClient>());
    ASSERT_TRUE(push);
    int opened = 0;
    startPushNotifications(*world, [&](const OpenedNotification&) { ++opened; });
    const std::vector<std::string> once = {"StartInit", "HandleNotificationOpened", "EndInit",
                                           "SetForegroundDisplay(2)"};
    EXPECT_EQ(push->calls(), once);
    EXPECT_EQ(push->appId(), "0a1b2c3d-4e5f-6789-abcd-ef0123456789");
    EXPECT_TRUE(push->initialised());
    EXPECT_EQ(push->foregroundDisplay(), PushDisplay::Notification);
    // The handler has run by the time this returns, so opened can be checked at once.
    EXPECT_TRUE(push->openNotification({"n1", "{}"}));
    EXPECT_EQ(opened, 1) << "the opened handler given is the one the client runs";

    // The record is not cleared between starts: four calls from the first and four from this one
    // make 8.
    startPushNotifications(*world, [](const OpenedNotification&) {});
    EXPECT_EQ(push->calls().size(), 8u) << "a second menu load starts the client again";
}

TEST_F(Install, PushStartUpWithoutAClientDoesNothing) {
    // Nothing is installed in this test, so the world has no push client to start.
    EXPECT_NO_THROW(startPushNotifications(*world, [](const OpenedNotification&) {}));
}

} // namespace
} // namespace hunt
