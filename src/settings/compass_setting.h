#pragma once
// The settings panel's compass switch: shows whether the hunt's compass strip is on and turns
// it on or off, kept in the store (keys::ShowCompass) at once.
#include "platform/engine/world.h"

namespace platform {
class Text;
} // namespace platform

namespace hunt {
using namespace ::platform;

class CompassSetting : public Component {
public:
    Ref<Text> label; // shows the state

    void Toggle();

    void onEnable() override;

private:
    void show();
};

void registerCompassSetting();

} // namespace hunt
