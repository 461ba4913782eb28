#pragma once
#include "services/service_options.h"

namespace platform {
class World;
} // namespace platform

namespace hunt::services_module {
// AdEmpty, AdInitialization, GameOver, AdShow, OppoOnly, ChangeBg, GoogleAnalytics, FbScript and
// FirebaseAnalyticsTest.
void registerTypes();
// Adds the host bridge chosen by --host (with --store-platform and --reward-outcome), the
// device, the web requester, the push client and the service settings (with
// --analytics-endpoint over them). Throws std::invalid_argument naming the option when one
// of them holds a value it does not know.
void install(platform::World& world, const ServiceOptions& options);
} // namespace hunt::services_module
