#pragma once
// The common frames of the species: a four-legged body and a two-legged one, from a handful of
// measures. Each species file fills in the measures, then adds its own parts and paint.
#include "animals/body/body_plan.h"

namespace hunt::creatures {

struct QuadrupedShape {
    float legTop = 1.0f;            // height of the shoulder and hip joints
    float shoulderZ = 0.6f;         // z of the front legs
    float hipZ = -0.6f;             // z of the hind legs
    float legX = 0.18f;             // half the track
    float bodyY = 1.15f;            // centre height of the trunk
    Vec3 chest{0.3f, 0.36f, 0.55f}; // half sizes of the front of the trunk
    Vec3 haunch{0.28f, 0.34f, 0.5f};
    float kneeY = 0.45f;                             // front knee and hind hock height
    float hockBack = 0.12f;                          // how far behind the hip the hock sits
    float footY = 0.12f;                             // height of the fetlock above the ground
    float thigh = 0.11f, shin = 0.05f, hoof = 0.06f; // radii
    Vec3 neckBase{0, 1.35f, 0.75f};
    Vec3 headJoint{0, 1.9f, 1.15f};
    Vec3 muzzle{0, 1.65f, 1.6f}; // tip of the nose
    float neckRadius = 0.14f, headRadius = 0.12f, muzzleRadius = 0.07f;
    int neckBones = 1;
    Vec3 tailBase{0, 1.35f, -0.95f};
    Vec3 tailTip{0, 0.8f, -1.1f};
    float tailRadius = 0.04f, tailTipRadius = 0.02f;
    int tailBones = 2;
    float earLength = 0.15f, earRadius = 0.035f;
    Vec3 coat{0.6f, 0.4f, 0.25f};
    Vec3 legColor{0.6f, 0.4f, 0.25f};
    Vec3 hoofColor{0.1f, 0.08f, 0.06f};
    Vec3 muzzleColor{0.3f, 0.25f, 0.2f};
};

// Bones and shapes of a four-legged animal: trunk, neck chain, head with jaw and ears, tail
// chain, four legs of upper, lower and foot bones.
struct QuadrupedBones {
    int root = 0, chest = 0, head = 0, jaw = 0, earL = -1, earR = -1;
    std::vector<int> neck, tail;
};
QuadrupedBones buildQuadruped(BodyPlan& plan, const QuadrupedShape& s);

struct BipedShape {
    float hipY = 1.0f;
    float hipX = 0.2f;
    Vec3 kneeAt{0, 0.6f, 0.15f}; // per side: x from hipX
    Vec3 ankleAt{0, 0.18f, -0.1f};
    Vec3 toeAt{0, 0.0f, 0.2f};
    float thigh = 0.14f, shin = 0.07f, foot = 0.05f;
    Vec3 pelvis{0, 1.05f, 0}; // centre of the hips
    Vec3 chest{0, 1.1f, 0.5f};
    Vec3 hipSize{0.22f, 0.25f, 0.3f}, chestSize{0.22f, 0.28f, 0.35f};
    Vec3 neckTop{0, 1.4f, 0.8f};
    float neckRadius = 0.1f;
    Vec3 headTip{0, 1.35f, 1.2f};
    float headRadius = 0.12f, snoutRadius = 0.06f;
    Vec3 tailTip{0, 0.9f, -1.3f};
    float tailRadius = 0.15f;
    int tailBones = 4;
    Vec3 skin{0.4f, 0.5f, 0.3f};
    Vec3 belly{0.8f, 0.75f, 0.6f};
    Vec3 claw{0.15f, 0.12f, 0.1f};
};
struct BipedBones {
    int root = 0, chest = 0, neck = 0, head = 0, jaw = 0;
    std::vector<int> tail;
};
BipedBones buildBiped(BodyPlan& plan, const BipedShape& s);

// A chain of `count` bones along a quadratic curve from `a` through `control` to `b`, each the
// child of the one before; returns their indices.
std::vector<int> boneChain(BodyPlan& plan, const std::string& name, int parent, Vec3 a,
                           Vec3 control, Vec3 b, int count, BoneRole role);

} // namespace hunt::creatures
