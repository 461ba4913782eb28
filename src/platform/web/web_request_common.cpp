#include <cstdio>

#include "platform/web/web_request.h"

// What the desktop's worker and the browser's fetch() share: the address, and how drops are told.
namespace platform {
namespace {

void reportToStderr(const std::string& message) {
    std::fprintf(stderr, "hunt: %s\n", message.c_str());
}

} // namespace

std::string WebRequests::withScheme(std::string_view url) {
    if (url.find("://") != std::string_view::npos) return std::string(url);
    return "https://" + std::string(url);
}

void WebRequests::useDefaultReport() {
    if (!options_.report) options_.report = reportToStderr;
}

std::string WebRequests::noteDrop(size_t waiting) {
    ++dropped_;
    ++unreported_;
    // A silent collector drops one a screen: said once, then counted a minute at a time.
    const auto now = std::chrono::steady_clock::now();
    if (reportedOnce_ && now - lastReport_ < options_.reportEvery) return {};
    std::string why =
        reportedOnce_
            ? std::to_string(unreported_) + " web request(s) dropped since the last report, " +
                  std::to_string(waiting) + " requests waiting"
            : "web request dropped: " + std::to_string(waiting) + " requests already waiting";
    reportedOnce_ = true;
    lastReport_ = now;
    unreported_ = 0;
    return why;
}

void WebRequests::reportLeftoverDrops(uint64_t count) const {
    if (count)
        options_.report(std::to_string(count) + " more web request(s) dropped since the " +
                        "last report");
}

} // namespace platform
