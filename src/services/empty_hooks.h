#pragma once
// Two components that scene data carries for the mobile SDKs: every step they own is empty on
// purpose (the SDKs are the host's), so placing them changes nothing.
#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;

class FbScript : public Component {
public:
    void onCreate() override {}
    void onStart() override {}
    void InitCallback() {}
    void OnVisibilityChange(bool) {}
    void HandleNotificationOpened() {}
};

class FirebaseAnalyticsTest : public Component {
public:
    void onStart() override {}
    void onUpdate() override {}
};

void registerEmptyHooks();

} // namespace hunt
