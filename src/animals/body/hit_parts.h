#pragma once
// What a shot meets of a creature: its plan's shapes, one part each, riding the bone the shape
// hangs on and as thick as the mesh drawn at a level of detail shows it (the coarser meshes
// thicken thin shapes), so that a ray meets the body the window draws. Tens of parts an animal,
// moved in place in one shape group (platform/physics/shape_group.h).
#include <vector>

#include "animals/body/body_plan.h"
#include "platform/physics/shape_group.h"

namespace hunt::creatures {

struct HitPart {
    ShapeGroup::Part rest; // in the rest pose, model space
    // The bones each end (a capsule's two, another part's middle) follows, as the skin there
    // does: the parts bend with the drawn body at its joints.
    struct Follow {
        uint8_t bones[3] = {0, 0, 0};
        float weights[3] = {1, 0, 0};
    };
    Follow atA, atB;
    bool head = false; // on the head bone or one it carries (jaw, ears, horns)
};

// The parts of a plan at a level of detail (0 finest), built on first use and kept for the
// process.
const std::vector<HitPart>& hitParts(const BodyPlan& plan, int level);

// The parts posed by `bones` (rest model space to posed model space), each answering for the
// group's collider `head` or `body` (indices into its list).
void placeHitParts(const std::vector<HitPart>& parts, const std::vector<Mat4>& bones, int body,
                   int head, std::vector<ShapeGroup::Part>& out);

} // namespace hunt::creatures
