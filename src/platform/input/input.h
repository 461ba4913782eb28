#pragma once
// Input state that the window or the script driver writes and the game reads: held keys, named
// axes and taps on objects.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/world.h"
#include "platform/input/bindings.h"

namespace platform {

// A ray from a camera through a point of the screen.
struct PointerRay {
    Vec3 origin{0, 0, 0};
    Vec3 dir{0, 0, 1};
};

class Input : public Service {
public:
    // The device's back key.
    static constexpr std::string_view kBack = "escape";

    // The world's input service, added when missing.
    static Input& of(World& world);

    // Keys by name, case-insensitive: "escape", "w", "a", "s", "d", "shift", "space", "fire",
    // "aim", ... A key never set reads as not held.
    bool keyHeld(std::string_view name) const;
    // Went down / up between the previous frame's start and this one's.
    bool keyDown(std::string_view name) const;
    bool keyUp(std::string_view name) const;
    // Some key (or button) went down since the previous frame.
    bool anyKeyDown() const { return !down_.empty(); }
    // keyDown, and the press is used up: until the key is released it reads as neither down
    // nor held (a dialog answering the back key, so that the screen behind does not see it).
    bool takeKeyDown(std::string_view name);
    void setKey(std::string_view name, bool held);
    void releaseAll();
    // The keys that went down between the previous frame's start and this one's.
    const std::unordered_set<std::string>& keysWentDown() const { return down_; }

    // The hunt's actions through the player's bindings (bindings.h).
    bool actionHeld(Action a) const;
    bool actionDown(Action a) const;
    Bindings& bindings() { return bindings_; }
    const Bindings& bindings() const { return bindings_; }

    // Waiting for a key to bind: the next key of that device pressed is kept for
    // takeCaptured() instead of being held, so that nothing else sees it; the back key
    // ends the wait with nothing. Keys held before the wait began are not taken.
    void beginCapture(Device d);
    void cancelCapture() { capturing_.reset(); }
    bool capturing() const { return capturing_.has_value(); }
    std::optional<Device> captureDevice() const { return capturing_; }
    // The key taken by the wait that ended ("" when it was cancelled), once.
    std::optional<std::string> takeCaptured();

    // Named axes, case-sensitive: "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Horizontal",
    // "Vertical". A set axis keeps its value until changed (the window resets the mouse deltas
    // each frame). "Horizontal" adds the right minus the left action and "Vertical" forward
    // minus backward (by default d/right, a/left, w/up, s/down), clamped to -1..1. Reading a name
    // that is neither standard nor ever set reports it once.
    float axis(std::string_view name) const;
    void setAxis(std::string_view name, float value);

    // A tap along a pointer ray: the first collider hit (triggers included, not the "Ignore
    // Raycast" layer) gets the tap moment on its object, at once. Returns that object.
    SceneObject* tap(Vec3 rayOrigin, Vec3 rayDir);
    // The ray through a camera object (looking along +z) for a point of the screen given in
    // -1..1 (x right, y up), with the vertical field of view in degrees and width / height.
    static PointerRay screenRay(const SceneObject& camera, float fieldOfView, float aspect,
                                Vec2 screen);

    explicit Input(World& world) : world_(&world) {}
    void beginFrame(World& world) override;

private:
    static std::string keyName(std::string_view name);

    World* world_;
    std::unordered_set<std::string> held_;
    // Presses and releases since the current frame began; they become down_/up_ next frame,
    // so a press and release between two frames still shows as both.
    std::unordered_set<std::string> pressed_, released_;
    std::unordered_set<std::string> down_, up_;
    std::unordered_set<std::string> taken_; // held presses used up by takeKeyDown
    std::unordered_map<std::string, float> axes_;
    Bindings bindings_;
    std::optional<Device> capturing_;
    std::optional<std::string> captured_;
    mutable std::unordered_set<std::string> reportedUnknown_;
};

} // namespace platform
