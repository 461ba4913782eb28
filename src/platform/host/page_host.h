#pragma once
// The web page as the game's host, in place of the store app's activity: each ad method is
// handed to the page's script, which draws its overlay, and the page answers a rewarded ad
// through the same host-message path as any host (see hunt_host_message).
#include <memory>

#include "platform/host/desktop_host.h"

namespace platform {

std::unique_ptr<HostBridge> makePageHost(const HostOptions& options);

} // namespace platform
