#pragma once
// The push-notification client layer. Start-up goes through a builder, as push clients do:
// begin with the service's application identifier, set the handler for an opened
// notification, end; the display option for notifications that arrive while the game is in
// front is set on the client itself.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/service.h"

namespace platform {

enum class PushDisplay { Nothing = 0, InAppAlert = 1, Notification = 2 };

struct OpenedNotification {
    std::string id;
    std::string payload;
};
using NotificationOpenedHandler = std::function<void(const OpenedNotification&)>;

class PushClient;

class PushInitBuilder {
public:
    PushInitBuilder& handleNotificationOpened(NotificationOpenedHandler handler);
    void endInit();

private:
    friend class PushClient;
    explicit PushInitBuilder(PushClient& client) : client_(&client) {}
    PushClient* client_;
};

// Installed in the world as a service (world.addService<PushClient>(...)).
class PushClient : public Service {
public:
    PushInitBuilder startInit(const std::string& appId);
    virtual void setForegroundDisplay(PushDisplay option) = 0;

protected:
    friend class PushInitBuilder;
    virtual void beginInit(const std::string& appId) = 0;
    virtual void setOpenedHandler(NotificationOpenedHandler handler) = 0;
    virtual void finishInit() = 0;
};

// The desktop client: there is no push service to reach, so it keeps what it was told and
// lets a test or the window pretend a notification was opened.
class DesktopPushClient : public PushClient {
public:
    void setForegroundDisplay(PushDisplay option) override;

    // "StartInit", "HandleNotificationOpened", "EndInit", "SetForegroundDisplay(2)", in order:
    // the last kKeptCalls of them, since the menu starts the client afresh on every visit.
    std::vector<std::string> calls() const;
    static constexpr size_t kKeptCalls = 256;
    std::string appId() const;
    bool initialised() const;
    PushDisplay foregroundDisplay() const;
    // Runs the opened-notification handler, if one was set; false when none was.
    bool openNotification(const OpenedNotification& notification);

protected:
    void beginInit(const std::string& appId) override;
    void setOpenedHandler(NotificationOpenedHandler handler) override;
    void finishInit() override;

private:
    mutable std::mutex mutex_;
    void record(std::string call); // under mutex_
    std::deque<std::string> calls_;
    std::string appId_;
    bool initialised_ = false;
    PushDisplay display_ = PushDisplay::InAppAlert;
    NotificationOpenedHandler handler_;
};

} // namespace platform
