#pragma once
// Poses of a body plan's skeleton for the clips the game plays: a gait whose stride follows the
// speed so that standing feet keep still on the ground (two-bone reach per leg), head and tail
// swinging with it, two idles, a bite or a charge, a fall; and a short blend between poses.
#include <string_view>
#include <vector>

#include "animals/body/body_plan.h"

namespace hunt::creatures {

enum class Motion { Idle1, Idle2, Walk, Run, Attack, Death, Still };

// The motion a clip of that name plays ("Idle2" looks around, other idles graze and breathe).
Motion motionOf(std::string_view clip);

struct BodyPose {
    std::vector<Quat> local; // per bone, about its head, in its parent's rest frame
    Vec3 rootOffset{0};      // the whole skeleton moved (model space)
};

struct PoseInput {
    Motion motion = Motion::Idle1;
    float clip = 0;  // 0..1 through the clip (looping ones wrap)
    float phase = 0; // 0..1 through the gait's cycle
    float speed = 0; // metres a second over the ground
    float time = 0;  // seconds, for what moves on its own (breath, wings)
};

// Ground covered by one gait cycle at a speed, walking or running (capped by what the legs
// reach); the caller advances the phase by
// speed / strideLength per second.
float strideLength(const BodyPlan& plan, float speed, bool run);
// The speed a gait clip shows when the body is not moving (the menu, the gallery).
float nominalSpeed(const BodyPlan& plan, Motion motion);

BodyPose restPose(const BodyPlan& plan);
BodyPose posePlan(const BodyPlan& plan, const PoseInput& in);
// The same into a pose kept from frame to frame (no allocation once it has its size).
void posePlan(const BodyPlan& plan, const PoseInput& in, BodyPose& out);
BodyPose blend(const BodyPose& from, const BodyPose& to, float weight);
// `to` moved back towards `from` by 1 - `weight`.
void blendInto(const BodyPose& from, BodyPose& to, float weight);

// Rest-pose model space to posed model space, per bone.
void boneMatrices(const BodyPlan& plan, const BodyPose& pose, std::vector<Mat4>& out);

// Where a leg's foot touches the ground in the rest pose (model space).
Vec3 footRest(const BodyPlan& plan, const Leg& leg);

} // namespace hunt::creatures
