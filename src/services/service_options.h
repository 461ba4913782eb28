#pragma once
// What the services read when they install: where the save lives (the device identifier is kept
// beside it), the host bridge to put in place, and the analytics endpoint from the command line.
#include <string>

namespace hunt {

struct ServiceOptions {
    std::string savePath;           // the store file; empty: the default under the data directory
    std::string host = "recording"; // none | recording | simulated
    std::string storePlatform;      // the host's "platformName", passed as given
    std::string analyticsEndpoint;  // scheme, host and port
    std::string rewardOutcome = "reward"; // reward | fail (simulated host)
};

} // namespace hunt
