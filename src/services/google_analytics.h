#pragma once
// Screen views for the analytics service: one request per view, sent in the background and
// never waited for or looked at again.
#include <string>

#include "platform/engine/world.h"
#include "services/analytics_query.h"

namespace hunt {
using namespace ::platform;

class GoogleAnalytics : public Component {
public:
    // The world's live analytics component (reflected as the static "instance"): empty until
    // the first is created, and once it is gone.
    static Ref<GoogleAnalytics>& instance(World& world);
    static GoogleAnalytics* live(World& world) { return instance(world).get(); }

    std::string propertyID;
    std::string bundleID;
    std::string appName;
    std::string appVersion;
    std::string screenRes;
    std::string clientID;

    void onCreate() override;
    void onStart() override;
    void LogScreen(std::string title);

    ScreenViewFields fields() const;

private:
    bool toldNotSent_ = false;
};

void registerGoogleAnalytics();

} // namespace hunt
