/*
 * Forwards type registration and service installation, turning installServices' false result and
 * error text into an exception for the caller.
 */
#include "services/module.h"

#include <stdexcept>

#include "services/services_config.h"

namespace hunt::services_module {
using namespace ::platform;

void registerTypes() {
    registerServices();
}

void install(World& world, const ServiceOptions& options) {
    std::string error;
    if (!installServices(world, options, &error)) throw std::invalid_argument(error);
}

} // namespace hunt::services_module
