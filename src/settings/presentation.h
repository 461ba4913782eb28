#pragma once
// Small presentation components of the menu and hunt scenes: a billboard, a typewriter text,
// two tap toggles, a timed removal, a trigger switch, two editor markers and camera values.
#include <array>
#include <string>

#include "platform/engine/routine.h"
#include "platform/engine/world.h"

namespace platform {
class Camera;
class Text;
class ClipAnimation;
class BoxCollider;
} // namespace platform

namespace hunt {
using namespace ::platform;

class LookAtCamera : public Component {
public:
    Ref<Camera> lookAtCamera;
    bool lookOnlyOnAwake = false;
    void LookAtCamera2(); // turn the forward axis at the camera, world up kept
    void onStart() override;
    void onUpdate() override;
};

class TextTyper : public Component {
public:
    float letterPause = 0.5f;
    std::string message;
    Ref<Text> textComp;
    void onStart() override;
    Routine TypeText();
};

class BL_DeadTime : public Component {
public:
    float deadTime = 0;
    void onCreate() override;
};

class BL_StopCAM : public Component {
public:
    Ref<ClipAnimation> camAnim;
    bool myCheck = true;
    void onTap() override;
};

class BL_VisibleBG : public Component {
public:
    Ref<SceneObject> BG;
    bool myCheck = true;
    void onTap() override;
};

class EdgeClimbTriggerActivate : public Component {
public:
    Ref<BoxCollider> triggerToActivate;
    void onContactBegin(const Contact&) override;
};

// Editor markers: the window draws a sphere of radius 1 at the object while its debug overlay
// is on (yellow, red); nothing at run time otherwise.
class DrawGizmos : public Component {};
class DrawGizmosRed : public Component {};

enum class DepthTextureMode { None, Depth, DepthNormals, MotionVectors };
enum class RenderPath { Default, VertexLit, Forward, Deferred };
} // namespace hunt

namespace platform {
template <> struct EnumNames<hunt::DepthTextureMode> {
    static constexpr std::array names{"None", "Depth", "DepthNormals", "MotionVectors"};
};
template <> struct EnumNames<hunt::RenderPath> {
    static constexpr std::array names{"Default", "VertexLit", "Forward", "Deferred"};
};
} // namespace platform

namespace hunt {

// Carries camera values for tools; no behaviour.
class CameraInfo : public Component {
public:
    DepthTextureMode currentDepthMode = DepthTextureMode::None;
    RenderPath currentRenderPath = RenderPath::Default;
    int recognizedPostFxCount = 0;
};

void registerPresentation();

} // namespace hunt
