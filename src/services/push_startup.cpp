/*
 * Starts the world's push client with the identifier held by ServicesConfig, which must therefore
 * be added to the world before this runs.
 */
#include "services/push_startup.h"

#include "platform/engine/world.h"
#include "services/services_config.h"

namespace hunt {
using namespace ::platform;

void startPushNotifications(World& world, NotificationOpenedHandler onOpened) {
    PushClient* client = world.service<PushClient>();
    if (!client) return;
    const ServicesConfig* config = world.service<ServicesConfig>();
    // Without a configuration the client is still started, with an empty identifier.
    const std::string appId = config ? config->settings.pushAppId : std::string();
    client->startInit(appId).handleNotificationOpened(std::move(onOpened)).endInit();
    client->setForegroundDisplay(PushDisplay::Notification);
}

} // namespace hunt
