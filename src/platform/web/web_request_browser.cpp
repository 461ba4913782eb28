#include <emscripten.h>

#include <map>

#include "platform/web/web_request.h"

// In a browser the page's fetch() sends the request: it runs beside the game without a thread
// of ours, and its answer is thrown away as the desktop's is. A request counts as pending from
// get() until its fetch settles (answered, failed or timed out).
namespace platform {
namespace {

// Each live requester's fetches: those in flight, and those settled.
struct Flights {
    size_t inFlight = 0;
    uint64_t settled = 0;
};

std::map<const WebRequests*, Flights>& live() {
    static std::map<const WebRequests*, Flights> all;
    return all;
}

// The page's own address counts as a different origin from the collector's: the request goes
// out without reading its answer ("no-cors"), and keepalive lets it outlive a closed tab.
// clang-format off
EM_JS(void, hunt_fetch, (void* owner, const char* url, int timeoutMs), {
    const address = UTF8ToString(url);
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), timeoutMs);
    fetch(address, {mode : 'no-cors', keepalive : true, cache : 'no-store', signal : stop.signal})
        .catch(() => {})
        .finally(() => {
            clearTimeout(timer);
            _hunt_web_request_settled(owner);
        });
});
// clang-format on

} // namespace

WebRequests::WebRequests(WebRequestOptions options) : options_(std::move(options)) {
    useDefaultReport();
    live()[this] = {};
}

WebRequests::~WebRequests() {
    // The desktop's worker state has nothing to do here.
    stopping_ = true;
    finished_ = live()[this].settled;
    multi_ = nullptr;
    live().erase(this);
    reportLeftoverDrops(unreported_);
}

bool WebRequests::get(std::string url) {
    std::string why;
    if (url.empty()) {
        why = "web request dropped: empty address";
    } else if (live()[this].inFlight >= options_.maxPending) {
        why = noteDrop(live()[this].inFlight);
        if (why.empty()) return false;
    }
    if (!why.empty()) {
        options_.report(why);
        return false;
    }
    ++live()[this].inFlight;
    hunt_fetch(this, withScheme(url).c_str(), int(options_.totalTimeout.count()));
    return true;
}

uint64_t WebRequests::dropped() const {
    return dropped_;
}
uint64_t WebRequests::finished() const {
    return live()[this].settled;
}
size_t WebRequests::pending() const {
    return live()[this].inFlight;
}

void WebRequests::run() {}
void WebRequests::perform(const std::string&) {}

} // namespace platform

// Called by the page when a fetch settles; a requester gone meanwhile is not touched.
extern "C" EMSCRIPTEN_KEEPALIVE void hunt_web_request_settled(void* owner) {
    auto it = platform::live().find(static_cast<const platform::WebRequests*>(owner));
    if (it == platform::live().end()) return;
    --it->second.inFlight;
    ++it->second.settled;
}
