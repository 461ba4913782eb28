#pragma once
// Short-lived visual effects (an impact puff, blood, a muzzle flash): a component that removes
// its object once its lifetime of game time has passed. The shape the window draws is the
// object's Renderer; `kind` lets the window dress it up.
#include <optional>
#include <string>

#include "platform/engine/world.h"

namespace platform {

class Effect : public Component {
public:
    std::string kind;      // "impact", "blood", "muzzleFlash", ...
    float lifetime = 0.5f; // seconds of game time; 0 or less removes it on its first frame
    Color color = colors::white;

    // Game time since its first frame, and that as a share of its lifetime (0..1).
    float age() const { return age_; }
    float progress() const;

    void onUpdate() override;

    // A new object "Effect <kind>" at `position` (beneath `parent` when given) with a sphere
    // Renderer of `diameter` in `color` (emissive for flashes) and an Effect of `lifetime`.
    static SceneObject* spawn(World& world, std::string kind, Vec3 position, Color color,
                              float lifetime, float diameter = 0.1f, bool emissive = false,
                              SceneObject* parent = nullptr);

private:
    float age_ = 0;
    bool removing_ = false;
};

void registerEffectTypes();

} // namespace platform
