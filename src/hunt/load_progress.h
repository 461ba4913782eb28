#pragma once
// Shows how far the scene load the hunt started has come, on the loading panel.
#include <memory>

#include "platform/engine/world.h"

namespace platform {
class Slider;
class Text;
} // namespace platform

namespace hunt {
using namespace ::platform;

class LoadProgress : public Component {
public:
    Ref<Slider> bar; // filled from its minimum (nothing read) to its maximum (ready)
    Ref<Text> label; // "42%"

    void onEnable() override { show(); }
    void onUpdate() override { show(); }

    // The load to follow in this world from now on (Restart, Menu and Next hand theirs over).
    static void watch(World& world, const std::shared_ptr<SceneLoad>& load);
    // 0..1; 0 while nothing is being loaded.
    static float progress(World& world);

private:
    void show();
};

void registerLoadProgress();

} // namespace hunt
