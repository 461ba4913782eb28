#pragma once
// Starting the push-notification client, as the menu does each time it loads.
#include "platform/push/push_client.h"

namespace platform {
class World;
} // namespace platform

namespace hunt {
using namespace ::platform;

// The four start-up calls in their order: begin with the service's application identifier,
// set the opened-notification handler, end, and show notifications that arrive while the
// game is in front as ordinary system notifications. Without a push client nothing happens.
void startPushNotifications(World& world, NotificationOpenedHandler onOpened);

} // namespace hunt
