#pragma once
// A region that shows its text while the player stands in it.
#include "platform/engine/world.h"

namespace platform {
class Text;
} // namespace platform

namespace hunt {
using namespace ::platform;

class SafeRegion : public Component {
public:
    Ref<Text> SafeRegionText;

    void onStart() override;
    void onContactBegin(const Contact& contact) override;
    void onContactEnd(const Contact& contact) override;

private:
    void show(const Contact& contact, bool on);
};

void registerSafeRegion();

} // namespace hunt
