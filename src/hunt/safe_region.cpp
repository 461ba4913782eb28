/*
 * Switches a text on and off as an object tagged "Player" begins and ends contact with the region.
 */
#include "hunt/safe_region.h"

#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

// Hidden at the start, so the text waits for the first contact.
void SafeRegion::onStart() {
    if (SafeRegionText) SafeRegionText->setEnabled(false);
}

void SafeRegion::show(const Contact& contact, bool on) {
    // Other objects, such as animals passing through, must neither show the text nor hide it.
    if (!contact.otherObject || contact.otherObject->tag() != "Player") return;
    if (SafeRegionText) SafeRegionText->setEnabled(on);
}

void SafeRegion::onContactBegin(const Contact& contact) {
    show(contact, true);
}

void SafeRegion::onContactEnd(const Contact& contact) {
    show(contact, false);
}

void registerSafeRegion() {
    reflectComponent<SafeRegion>("SafeRegion").field("SafeRegionText", &SafeRegion::SafeRegionText);
}

} // namespace hunt
