/*
 * Forwards ad requests to the host application as calls by method name on its activity object. The
 * public operations go through CallHost, whose two overloads meet in callActivity. That helper
 * looks the activity up again on each call, so no handle or state is kept between requests, and
 * callers get no result to branch on.
 */
#include "services/advertising_system.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/host/host_bridge.h"

namespace hunt {
using namespace ::platform;
namespace {

// A null `text` picks the call without an argument; a pointer to an empty string still passes that
// empty string, so the two cases stay distinct.
void callActivity(World& world, std::string_view method, const std::string_view* text) {
    try {
        HostBridge* host = world.service<HostBridge>();
        // Thrown only to land in the catch below, so a world without a bridge ends the same way as
        // a failed lookup or call.
        if (!host) throw HostError("no host bridge");
        HostHandle playerClass = host->findClass(kHostPlayerClass);
        HostHandle activity = host->staticObjectField(playerClass, kHostActivityField);
        if (text)
            host->callMethod(activity, method, *text);
        else
            host->callMethod(activity, method);
        activity.release();
        playerClass.release();
    } catch (...) {
        // Off Android, or a host build without this method: the request simply does nothing.
    }
}

} // namespace

void AdvertisingSystem::CallHost(World& world, std::string_view method) {
    callActivity(world, method, nullptr);
}
void AdvertisingSystem::CallHost(World& world, std::string_view method, std::string_view text) {
    // The address of the local view is enough, because callActivity reads it before returning and
    // keeps no pointer to it.
    callActivity(world, method, &text);
}

void AdvertisingSystem::ADShowKaiPing(World& world) {
    DebugLog::write("ADShowKaiPing");
    CallHost(world, "ADShowKaiPing");
}
void AdvertisingSystem::ADShowBanner(World& world) {
    DebugLog::write("ADShowBanner");
    CallHost(world, "ADShowBanner");
}
void AdvertisingSystem::ADShowReward(World& world, std::string award) {
    DebugLog::write("ADShowReward:" + award);
    CallHost(world, "ADShowReward", award);
}
void AdvertisingSystem::ADShowNative(World& world) {
    DebugLog::write("ADShowNative");
    CallHost(world, "ADShowNative");
}
void AdvertisingSystem::ADShowNative_IntervalTime(World& world) {
    DebugLog::write("ADShowNative_IntervalTime");
    CallHost(world, "ADShowNative_IntervalTime");
}
void AdvertisingSystem::ADShowNative_IntervalNumber(World& world) {
    DebugLog::write("ADShowNative_IntervalNumber");
    CallHost(world, "ADShowNative_IntervalNumber");
}
void AdvertisingSystem::ADShowChaPing(World& world) {
    DebugLog::write("ADShowChaPing");
    CallHost(world, "ADShowChaPing");
}
void AdvertisingSystem::ADShowQuit(World& world) {
    CallHost(world, "ADShowQuit");
}
void AdvertisingSystem::ADShowMoreExciting(World& world) {
    DebugLog::write("ADShowMoreExciting");
    // The host's method name lacks the prefix that the log line carries, so the two strings must
    // stay separate.
    CallHost(world, "MoreExciting");
}
void AdvertisingSystem::ADShowMobileType(World& world) {
    DebugLog::write("ADShowMobileType");
    CallHost(world, "ADShowMobileType");
}
void AdvertisingSystem::YinSiZhengCe(World& world) {
    DebugLog::write("YinSiZhengCe");
    CallHost(world, "YinSiZhengCe");
}

} // namespace hunt
