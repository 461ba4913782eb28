#pragma once
// The service settings as a world service, so components read them where they need them.
#include <string>
#include <vector>

#include "platform/engine/service.h"
#include "platform/host/desktop_host.h"
#include "services/service_options.h"
#include "services/service_settings.h"

namespace platform {
class World;
} // namespace platform

namespace hunt {
using namespace ::platform;

class ServicesConfig : public Service {
public:
    explicit ServicesConfig(ServiceSettings s = {}) : settings(std::move(s)) {}
    ServiceSettings settings;
};

// Registers every component of this folder with the engine's reflection.
void registerServices();

// The scene object the ad manager lives on, to which the host addresses its report on a
// rewarded ad.
inline constexpr const char* kAdManagerObject = "AdManager";

// The desktop host the options ask for (--host, --store-platform, --reward-outcome), reporting
// to the ad manager's object. False, with the option and its value in *error, on a value it does
// not know.
bool hostOptionsFrom(const ServiceOptions& options, HostOptions& host, std::string* error);

// Installs what the ad, analytics and push components stand on: the host bridge chosen by
// --host (made current; a bridge the world already has is kept), the device (identifier kept next
// to the save, screen, sleep), the web requester, the push client and the settings (the file and
// environment, with
// --analytics-endpoint over them). False, with the reason in *error, on a bad option; setting
// problems are reported and leave that setting empty.
bool installServices(World& world, const ServiceOptions& options, std::string* error);

} // namespace hunt
