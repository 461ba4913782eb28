#include "platform/host/page_host.h"

#include <emscripten.h>

#include <atomic>

namespace platform {
namespace {

class PageHost;
// The page calls back with no world to name: the one page host is found here.
std::atomic<PageHost*> pageHost{nullptr};

// The page's script (web/host.js) shows the overlay for `kind` and, for a rewarded ad, later
// calls hunt_host_message with the report (`granted` or `failed`) on `target`'s `operation`.
// clang-format off
EM_JS(void, hunt_page_ad, (const char* kind, const char* method, const char* text,
                           const char* target, const char* operation, const char* granted,
                           const char* failed), {
    if (Module.huntHost)
        Module.huntHost.ad(UTF8ToString(kind), UTF8ToString(method), UTF8ToString(text), {
            target: UTF8ToString(target),
            operation: UTF8ToString(operation),
            granted: UTF8ToString(granted),
            failed: UTF8ToString(failed)
        });
});
// clang-format on

// The store app's methods, known and recorded as the simulated desktop host knows them; the
// answers come from the page instead of a timer.
class PageHost : public SimulatedHost {
public:
    explicit PageHost(HostOptions options) : SimulatedHost(options), target_(options.rewardTarget) {
        pageHost = this;
        setAdObserver([this](const AdRequest& r) {
            hunt_page_ad(std::string(adPlaceholderLabel(r.kind)).c_str(), r.method.c_str(),
                         r.text.c_str(), target_.c_str(), std::string(kRewardOperation).c_str(),
                         std::string(kRewardGranted).c_str(), std::string(kRewardFailed).c_str());
        });
    }

    ~PageHost() override {
        PageHost* self = this;
        pageHost.compare_exchange_strong(self, nullptr);
    }

    void beginFrame(World& world) override {
        takeAdRequests(); // the page draws them; the window does not
        HostBridge::beginFrame(world);
    }

private:
    std::string target_;
};

} // namespace

std::unique_ptr<HostBridge> makePageHost(const HostOptions& options) {
    return std::make_unique<PageHost>(options);
}

} // namespace platform

// The page's way back into the game: a host message, as the store app posts one.
extern "C" EMSCRIPTEN_KEEPALIVE void hunt_host_message(const char* object, const char* operation,
                                                       const char* text) {
    if (platform::HostBridge* bridge = platform::pageHost.load())
        bridge->messages().post(
            {object ? object : "", operation ? operation : "", text ? text : ""});
}
