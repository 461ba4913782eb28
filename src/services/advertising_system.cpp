/*
 * Turns static calls into by-name method calls on the host activity. An operation hands its host
 * method name to CallHost, whose two forms both end in callActivity, the one place where the
 * bridge is looked up and errors are caught. Nothing is kept between calls: bridge, class and
 * activity are fetched again each time, so a bridge installed later is picked up by the next call.
 */
#include "services/advertising_system.h"

#include "platform/engine/log.h"
#include "platform/host/host_bridge.h"

namespace hunt {
using namespace ::platform;
namespace {

// A null text selects the host method without an argument. An empty but non-null text still
// selects the one-argument form, so ADShowReward("") passes an empty string.
void callActivity(std::string_view method, const std::string_view* text) {
    try {
        HostBridge* host = HostBridge::current();
        // The throw lands in the catch below, so a missing bridge ends like any other failure and
        // callers need no check.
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

void AdvertisingSystem::CallHost(std::string_view method) {
    callActivity(method, nullptr);
}
void AdvertisingSystem::CallHost(std::string_view method, std::string_view text) {
    callActivity(method, &text);
}

void AdvertisingSystem::ADShowKaiPing() {
    DebugLog::write("ADShowKaiPing");
    CallHost("ADShowKaiPing");
}
void AdvertisingSystem::ADShowBanner() {
    DebugLog::write("ADShowBanner");
    CallHost("ADShowBanner");
}
void AdvertisingSystem::ADShowReward(std::string award) {
    DebugLog::write("ADShowReward:" + award);
    CallHost("ADShowReward", award);
}
void AdvertisingSystem::ADShowNative() {
    DebugLog::write("ADShowNative");
    CallHost("ADShowNative");
}
void AdvertisingSystem::ADShowNative_IntervalTime() {
    DebugLog::write("ADShowNative_IntervalTime");
    CallHost("ADShowNative_IntervalTime");
}
void AdvertisingSystem::ADShowNative_IntervalNumber() {
    DebugLog::write("ADShowNative_IntervalNumber");
    CallHost("ADShowNative_IntervalNumber");
}
void AdvertisingSystem::ADShowChaPing() {
    DebugLog::write("ADShowChaPing");
    CallHost("ADShowChaPing");
}
void AdvertisingSystem::ADShowQuit() {
    CallHost("ADShowQuit");
}
void AdvertisingSystem::ADShowMoreExciting() {
    DebugLog::write("ADShowMoreExciting");
    // The host method carries no ADShow prefix, so the logged name and the called name differ
    // here.
    CallHost("MoreExciting");
}
void AdvertisingSystem::ADShowMobileType() {
    DebugLog::write("ADShowMobileType");
    CallHost("ADShowMobileType");
}
void AdvertisingSystem::YinSiZhengCe() {
    DebugLog::write("YinSiZhengCe");
    CallHost("YinSiZhengCe");
}

} // namespace hunt
