/*
 * Runs client start-up as a chain, startInit, handleNotificationOpened, endInit, in which the
 * builder only forwards to the client that made it. The desktop client turns these steps into
 * state and a call log behind one mutex. openNotification later passes a notification to the
 * stored handler.
 */
#include "platform/push/push_client.h"

namespace platform {

PushInitBuilder& PushInitBuilder::handleNotificationOpened(NotificationOpenedHandler handler) {
    client_->setOpenedHandler(std::move(handler));
    return *this;
}

void PushInitBuilder::endInit() {
    client_->finishInit();
}

PushInitBuilder PushClient::startInit(const std::string& appId) {
    beginInit(appId);
    // The builder keeps a bare pointer to this client, so the client must outlive it.
    return PushInitBuilder(*this);
}

void DesktopPushClient::beginInit(const std::string& appId) {
    std::lock_guard lock(mutex_);
    record("StartInit");
    appId_ = appId;
    // Starting again clears the flag until finishInit, but a handler set earlier stays until it is
    // replaced.
    initialised_ = false;
}

void DesktopPushClient::setOpenedHandler(NotificationOpenedHandler handler) {
    std::lock_guard lock(mutex_);
    record("HandleNotificationOpened");
    handler_ = std::move(handler);
}

void DesktopPushClient::finishInit() {
    std::lock_guard lock(mutex_);
    record("EndInit");
    initialised_ = true;
}

void DesktopPushClient::setForegroundDisplay(PushDisplay option) {
    std::lock_guard lock(mutex_);
    record("SetForegroundDisplay(" + std::to_string(int(option)) + ")");
    display_ = option;
}

void DesktopPushClient::record(std::string call) {
    calls_.push_back(std::move(call));
    if (calls_.size() > kKeptCalls) calls_.pop_front();
}

std::vector<std::string> DesktopPushClient::calls() const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}
std::string DesktopPushClient::appId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}
bool DesktopPushClient::initialised() const {
    std::lock_guard lock(mutex_);
    return initialised_;
}
PushDisplay DesktopPushClient::foregroundDisplay() const {
    std::lock_guard lock(mutex_);
    return display_;
}

bool DesktopPushClient::openNotification(const OpenedNotification& notification) {
    NotificationOpenedHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock and run after its release: the mutex is not recursive, so a
        // handler calling back into this client would otherwise deadlock.
        handler = handler_;
    }
    if (!handler) return false;
    handler(notification);
    return true;
}

} // namespace platform
