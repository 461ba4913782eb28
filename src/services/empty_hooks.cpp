/*
 * Registers the two empty components by name, with FbScript's three operations, so that scene data
 * naming them can be resolved.
 */
#include "services/empty_hooks.h"

namespace hunt {

void registerEmptyHooks() {
    reflectComponent<FbScript>("FbScript")
        .op("InitCallback", &FbScript::InitCallback)
        .op("OnVisibilityChange", &FbScript::OnVisibilityChange)
        .op("HandleNotificationOpened", &FbScript::HandleNotificationOpened);
    reflectComponent<FirebaseAnalyticsTest>("FirebaseAnalyticsTest");
}

} // namespace hunt
