#pragma once
// The settings panel's graphics page: quality (low, medium, high), shadows on or off and the
// view distance, each a button that steps through its choices and shows the current one, kept
// in the store (keys::GraphicsQuality, keys::Shadows, keys::ViewDistance) at once. The window
// reads the same keys every frame.
#include "platform/engine/world.h"

namespace platform {
class Store;
class Text;
} // namespace platform

namespace hunt {
using namespace ::platform;

enum class GraphicsQuality { Low = 0, Medium = 1, High = 2 };

// The view distances the page steps through, in metres; the last is the default, far enough
// for the sniper's range.
inline constexpr float kViewDistances[] = {200, 320, 450};

struct GraphicsChoice {
    GraphicsQuality quality = GraphicsQuality::Medium;
    bool qualityStored = false; // false: no quality chosen yet (a first run)
    bool shadows = true;
    float viewDistance = kViewDistances[2];
};
// What the store holds, values out of range read as the defaults.
GraphicsChoice readGraphics(const Store& store);
void storeQuality(Store& store, GraphicsQuality quality);

class GraphicsSetting : public Component {
public:
    Ref<SceneObject> page;   // the page's panel, shown by Open and hidden by Close
    Ref<Text> qualityLabel;  // "画质 Quality: 中 Medium"
    Ref<Text> shadowsLabel;  // "阴影 Shadows: 开 On"
    Ref<Text> distanceLabel; // "视距 View distance: 450 m"

    void Open();
    void Close();
    void NextQuality();
    void ToggleShadows();
    void NextViewDistance();

    void onEnable() override;

private:
    void show();
};

void registerGraphicsSetting();

} // namespace hunt
