// Arbitrary host reports to the ad manager. The input is the report text; after a byte 0x1E,
// further host messages for the manager's object follow, each "Operation<0x1F>text" and
// separated by 0x1E, delivered before the reward flow starts (a host may send anything).
// Whatever came before, a rewarded ad asked for through the dialog's Yes pauses the game, and
// the report then grants the reward only when it is exactly "Reward", always unpauses, and a
// second "Reward" runs the kept action once at most.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/host/desktop_host.h"
#include "platform/ui/module.h"
#include "platform/ui/widgets.h"
#include "services/ad_empty.h"
#include "services/module.h"
#include "services/services_config.h"

namespace {

constexpr char kMessageBreak = '\x1E';
constexpr char kTextBreak = '\x1F';
constexpr size_t kMostMessages = 8;

[[noreturn]] void fail(const char* what, const std::string& report) {
    std::string shown;
    for (unsigned char c : report) {
        if (c >= 0x20 && c < 0x7f) {
            shown += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        }
    }
    std::fprintf(stderr, "%s (report \"%s\")\n", what, shown.c_str());
    std::abort();
}

std::vector<std::string> split(const std::string& s, char at) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t cut = s.find(at, start);
        out.push_back(s.substr(start, cut == std::string::npos ? cut : cut - start));
        if (cut == std::string::npos) return out;
        start = cut + 1;
    }
}

void step(platform::World& world) {
    world.step(1.f / 60);
}

void clickYes(platform::World& world, const std::string& report) {
    platform::SceneObject* yes =
        world.findPath("/AdManager/CustomCanvas/Panel/RewardDialog/Button_Yes");
    platform::Button* button = yes ? yes->get<platform::Button>() : nullptr;
    if (!button) fail("the reward dialog has no Yes button", report);
    button->click();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        platform::setErrorObserver([](const std::string&) {});
        platform::ui_module::registerTypes();
        hunt::services_module::registerTypes();
        return true;
    }();
    (void)ready;
    platform::DebugLog::setEnabled(false);

    const std::vector<std::string> parts =
        split(std::string(reinterpret_cast<const char*>(data), size), kMessageBreak);
    const std::string& report = parts.front();

    platform::WorldConfig config;
    config.sceneDir = std::string(HUNT_SOURCE_DIR) + "/scenes";
    platform::World world(config);
    auto* host = static_cast<platform::RecordingHost*>(
        platform::HostBridge::install(world, std::make_unique<platform::RecordingHost>("VIVO")));
    std::string error;
    if (!world.addFromSceneData(R"({"objects": [{"instance": "AdManager"}]})", "fuzz", &error))
        fail(("the ad manager does not load: " + error).c_str(), report);
    step(world);

    for (size_t i = 1; i < parts.size() && i <= kMostMessages; ++i) {
        std::vector<std::string> m = split(parts[i], kTextBreak);
        host->messages().post({"AdManager", m[0], m.size() > 1 ? m[1] : std::string()});
        step(world);
    }

    hunt::AdEmpty* manager = hunt::AdEmpty::instance(world);
    if (!manager) fail("the host's messages took the ad manager away", report);
    int ran = 0;
    manager->ShowRewardPanel("观看广告解锁", [&] { ++ran; });
    host->clearRecordedCalls();
    clickYes(world, report);
    if (world.timeScale() != 0.f) fail("Yes did not pause the game", report);
    auto calls = host->recordedCalls();
    if (calls.empty() || calls.back() != "ADShowReward(Reward)")
        fail("Yes did not ask the host for the rewarded ad", report);

    host->messages().post({"AdManager", "ReceiveRewardFromAndroid", report});
    step(world);
    if (ran != (report == "Reward" ? 1 : 0))
        fail(ran ? "a report other than \"Reward\" granted the reward"
                 : "\"Reward\" granted nothing",
             report);
    if (world.timeScale() != 1.f) fail("the report left the game paused", report);

    host->messages().post({"AdManager", "ReceiveRewardFromAndroid", "Reward"});
    step(world);
    if (ran != 1) fail("the kept action did not run exactly once", report);
    if (world.timeScale() != 1.f) fail("a second report left the game paused", report);
    return 0;
}
