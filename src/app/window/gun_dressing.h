#pragma once
// The guns as the window shows them: the one in the player's hands (with its kick and a bow's
// draw) and the menu's on their stand, each posed as one smooth body in place of its primitive
// parts. The creatures' poses come from the world (animals/body/body_poser.h); this only reads
// the world and writes nothing into it.
#include <unordered_set>
#include <vector>

#include "animals/body/body_poser.h"
#include "platform/engine/world.h"

namespace hunt::window {
using namespace ::platform;
using hunt::creatures::PosedBody;

class GunDressing {
public:
    // Finds this frame's guns and poses them.
    void update(const World& world);
    // Whether a shape on this object belongs to a gun drawn in its place.
    bool hides(const SceneObject& object) const;
    const std::vector<PosedBody>& posed() const { return posed_; }

private:
    void dressGun(const SceneObject& gun, const hunt::creatures::BodyPlan& plan, float kick,
                  float draw, const Mat4& shown);
    void watchShots(const World& world, float now);
    static float recoil(double since);
    static float bowDraw(double since);

    std::unordered_set<const SceneObject*> guns_;
    std::vector<PosedBody> posed_;
    std::unordered_set<const void*> shotMarks_;
    double lastShot_ = -1e9, lastArrow_ = -1e9;
};

} // namespace hunt::window
