#include "animals/body/body_pose.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/clip_motion.h"

namespace hunt::creatures {
using namespace ::platform;

namespace {

constexpr float kPi = 3.14159265358979f;

Quat aboutX(float radians) {
    return glm::angleAxis(radians, Vec3(1, 0, 0));
}
Quat aboutY(float radians) {
    return glm::angleAxis(radians, Vec3(0, 1, 0));
}
Quat aboutZ(float radians) {
    return glm::angleAxis(radians, Vec3(0, 0, 1));
}
float deg(float d) {
    return glm::radians(d);
}
float smooth(float u) {
    u = std::clamp(u, 0.f, 1.f);
    return u * u * (3 - 2 * u);
}
float frac(float x) {
    return x - std::floor(x);
}
// The turn about x that takes direction `from` to `to`, both seen in the y-z plane.
float pitchBetween(Vec3 from, Vec3 to) {
    return std::atan2(from.y * to.z - from.z * to.y, from.y * to.y + from.z * to.z);
}

Mat4 aboutJoint(Vec3 joint, const Quat& q) {
    // The turn, with the joint kept where it is: translate(joint) * turn * translate(-joint).
    glm::mat3 r = glm::mat3_cast(q);
    Mat4 m(r);
    m[3] = glm::vec4(joint - r * joint, 1);
    return m;
}

// a * b for matrices whose last rows are (0 0 0 1), as every bone's is.
Mat4 affineTimes(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        out[c] = a[0] * b[c][0] + a[1] * b[c][1] + a[2] * b[c][2] + (c == 3 ? a[3] : glm::vec4(0));
    return out;
}

float legLength(const BodyPlan& plan, const Leg& leg) {
    const Bone &u = plan.bones[size_t(leg.upper)], &l = plan.bones[size_t(leg.lower)],
               &f = plan.bones[size_t(leg.foot)];
    return glm::distance(u.head, u.tail) + glm::distance(l.head, l.tail) +
           glm::distance(f.head, f.tail);
}

// Where each leg is in its cycle: a walk puts the feet down one after another round the body,
// a run bounds with the hind pair then the front pair, two legs alternate.
float legOffset(const BodyPlan& plan, const Leg& leg, bool run) {
    if (plan.legs.size() <= 2) return leg.left ? 0 : 0.5f;
    if (run) return (leg.front ? 0.5f : 0) + (leg.left ? 0 : 0.12f);
    if (leg.front) return leg.left ? 0.25f : 0.75f;
    return leg.left ? 0 : 0.5f;
}

} // namespace

Motion motionOf(std::string_view clip) {
    switch (clipShape(clip).motion) {
    case ClipMotion::Death:
        return Motion::Death;
    case ClipMotion::Attack:
        return Motion::Attack;
    case ClipMotion::Run:
        return Motion::Run;
    case ClipMotion::Walk:
        return Motion::Walk;
    case ClipMotion::Idle:
        return clip.find('2') != std::string_view::npos ? Motion::Idle2 : Motion::Idle1;
    default:
        return Motion::Still;
    }
}

namespace {
// Share of the cycle a foot stands on the ground.
float dutyOf(bool run) {
    return run ? 0.38f : 0.62f;
}
// How far a standing foot may travel under the body, as a share of the hip's height over the
// ankle: the trunk sinks a little so that the legs reach that far.
constexpr float kReach = 0.75f;
// The shortest reach from a hip to its ankle at rest, over the legs.
float hipToAnkle(const BodyPlan& plan) {
    float r = 1e9f;
    for (const Leg& leg : plan.legs)
        r = std::min(r, glm::distance(plan.bones[size_t(leg.upper)].head,
                                      plan.bones[size_t(leg.lower)].tail));
    return r;
}
} // namespace

float strideLength(const BodyPlan& plan, float speed, bool run) {
    // Longer strides as the pace rises, as animals do, up to about twice the walking one.
    float k = speed / std::max(plan.walkSpeed, 0.1f);
    float stride = plan.stride * std::clamp(0.55f + 0.45f * k, 0.55f, 2.4f);
    if (!plan.legs.empty()) stride = std::min(stride, kReach * hipToAnkle(plan) / dutyOf(run));
    return stride;
}

float nominalSpeed(const BodyPlan& plan, Motion motion) {
    if (motion == Motion::Walk) return plan.walkSpeed;
    if (motion == Motion::Run) return plan.runSpeed;
    return 0;
}

Vec3 footRest(const BodyPlan& plan, const Leg& leg) {
    return plan.bones[size_t(leg.lower)].tail;
}

BodyPose restPose(const BodyPlan& plan) {
    BodyPose p;
    p.local.assign(plan.bones.size(), Quat(1, 0, 0, 0));
    return p;
}

void boneMatrices(const BodyPlan& plan, const BodyPose& pose, std::vector<Mat4>& out) {
    out.resize(plan.bones.size());
    for (size_t i = 0; i < plan.bones.size(); ++i) {
        const Bone& b = plan.bones[i];
        Quat q = i < pose.local.size() ? pose.local[i] : Quat(1, 0, 0, 0);
        Mat4 parent =
            b.parent >= 0 ? out[size_t(b.parent)] : glm::translate(Mat4(1), pose.rootOffset);
        out[i] = affineTimes(parent, aboutJoint(b.head, q));
    }
}

BodyPose blend(const BodyPose& from, const BodyPose& to, float weight) {
    BodyPose out = to;
    blendInto(from, out, weight);
    return out;
}

void blendInto(const BodyPose& from, BodyPose& to, float weight) {
    float w = std::clamp(weight, 0.f, 1.f);
    for (size_t i = 0; i < to.local.size() && i < from.local.size(); ++i)
        to.local[i] = glm::normalize(glm::slerp(from.local[i], to.local[i], w));
    to.rootOffset = glm::mix(from.rootOffset, to.rootOffset, w);
}

BodyPose posePlan(const BodyPlan& plan, const PoseInput& in) {
    BodyPose pose;
    posePlan(plan, in, pose);
    return pose;
}

void posePlan(const BodyPlan& plan, const PoseInput& in, BodyPose& pose) {
    pose.local.assign(plan.bones.size(), Quat(1, 0, 0, 0));
    pose.rootOffset = Vec3(0);
    auto turn = [&](int bone, const Quat& q) {
        if (bone >= 0 && size_t(bone) < pose.local.size())
            pose.local[size_t(bone)] = glm::normalize(pose.local[size_t(bone)] * q);
    };
    const bool gait = in.motion == Motion::Walk || in.motion == Motion::Run;
    const bool run = in.motion == Motion::Run;
    const float phase = in.phase, u = in.clip;
    const float wave = std::sin(2 * kPi * phase);

    // Bones by role, in the order of the plan.
    std::vector<int> neck, tail, ears, wings, arms;
    int root = -1, chest = -1, head = -1, jaw = -1;
    for (size_t i = 0; i < plan.bones.size(); ++i) {
        switch (plan.bones[i].role) {
        case BoneRole::Root:
            root = int(i);
            break;
        case BoneRole::Chest:
            chest = int(i);
            break;
        case BoneRole::Neck:
            neck.push_back(int(i));
            break;
        case BoneRole::Head:
            head = int(i);
            break;
        case BoneRole::Jaw:
            jaw = int(i);
            break;
        case BoneRole::Tail:
            tail.push_back(int(i));
            break;
        case BoneRole::Ear:
            ears.push_back(int(i));
            break;
        case BoneRole::Wing:
            wings.push_back(int(i));
            break;
        case BoneRole::Arm:
            arms.push_back(int(i));
            break;
        default:
            break;
        }
    }
    float legLen = 1;
    if (!plan.legs.empty()) legLen = legLength(plan, plan.legs.front());
    auto spreadNeck = [&](const Quat& q) {
        // A turn shared along the neck, so that it curves rather than kinks.
        float n = float(std::max<size_t>(neck.size(), 1));
        Vec3 axis = glm::axis(q);
        float angle = glm::angle(q);
        for (int b : neck) turn(b, glm::angleAxis(angle / n, axis));
        if (neck.empty()) turn(head, q);
    };

    if (plan.flies) {
        // Wings beat about three times a second, the body rising a little on each downstroke.
        float beat = std::sin(2 * kPi * in.time * 3);
        for (int w : wings) {
            float side = plan.bones[size_t(w)].tail.x < 0 ? -1.f : 1.f;
            turn(w, aboutZ(side * deg(35) * beat));
        }
        pose.rootOffset.y = -0.02f * beat;
        for (int t : tail) turn(t, aboutX(deg(6) * std::sin(2 * kPi * in.time * 0.7f)));
        turn(head, aboutY(deg(15) * std::sin(2 * kPi * in.time * 0.3f)));
        return;
    }

    // Trunk: a walk dips twice a cycle, a run bounds and rocks.
    if (gait && !plan.legs.empty()) {
        // Sunk enough for the legs to reach a foot at either end of its stand, then bobbing
        // (down only: a leg at full stretch cannot lift the body).
        float reachTo = hipToAnkle(plan);
        float halfReach = 0.5f * dutyOf(run) * strideLength(plan, in.speed, run);
        float sink = reachTo - std::sqrt(std::max(reachTo * reachTo - halfReach * halfReach, 0.f));
        float bob = run ? 0.04f * legLen * (std::abs(wave) - 1)
                        : -0.012f * legLen * (1 + std::cos(4 * kPi * phase));
        pose.rootOffset.y += bob - sink * 1.1f - 0.01f * legLen;
        if (run) turn(chest, aboutX(deg(2) * std::cos(2 * kPi * phase)));
        spreadNeck(aboutX(run ? deg(8) + deg(4) * wave : deg(3) * std::sin(4 * kPi * phase)));
        turn(head, aboutX(run ? deg(-4) * wave : deg(-2) * std::sin(4 * kPi * phase)));
        for (size_t i = 0; i < tail.size(); ++i) {
            float lag = float(i) * 0.12f;
            float sway = (run ? 10.f : 7.f) * std::sin(2 * kPi * (phase - lag));
            turn(tail[i], aboutY(deg(sway)) * aboutX(deg(run ? -4.f : 2.f)));
        }
        for (int a : arms) turn(a, aboutX(deg(run ? 15.f : 5.f) * wave));
    }

    switch (in.motion) {
    case Motion::Idle1: {
        // Head down to graze and up again, breath in the chest, a slow tail swish.
        float graze = smooth(u < 0.5f ? u * 3 : (1 - u) * 3);
        bool eatsPlants = plan.attack == AttackKind::Charge;
        spreadNeck(aboutX(deg(eatsPlants ? 45.f : 12.f) * graze));
        turn(head, aboutX(deg(eatsPlants ? 20.f : 5.f) * graze));
        turn(chest, aboutX(deg(1.5f) * std::sin(2 * kPi * in.time * 0.4f)));
        for (size_t i = 0; i < tail.size(); ++i)
            turn(tail[i], aboutY(deg(12) * std::sin(2 * kPi * (u * 2 - float(i) * 0.1f))));
        for (size_t i = 0; i < ears.size(); ++i)
            turn(ears[i],
                 aboutZ(deg(10) * std::max(0.f, std::sin(2 * kPi * in.time * 0.5f + float(i)))));
        break;
    }
    case Motion::Idle2: {
        // Looking round: up, to one side, to the other.
        float look = std::sin(2 * kPi * u);
        spreadNeck(aboutY(deg(35) * look) * aboutX(deg(-8)));
        turn(head, aboutY(deg(15) * look));
        for (int e : ears) turn(e, aboutX(deg(-15) * std::abs(look)));
        for (size_t i = 0; i < tail.size(); ++i)
            turn(tail[i], aboutY(deg(6) * std::sin(2 * kPi * (in.time * 0.5f - float(i) * 0.1f))));
        break;
    }
    case Motion::Attack: {
        float s = std::sin(kPi * std::clamp(u, 0.f, 1.f));
        float reach = (plan.legs.size() <= 2 ? 0.15f : 0.1f) * legLen;
        if (plan.attack == AttackKind::Bite) {
            // A lunge with the jaws wide, snapping shut at the end.
            pose.rootOffset.z += reach * s;
            spreadNeck(aboutX(deg(15) * s));
            turn(head, aboutX(deg(-10) * s));
            float open = u < 0.6f ? smooth(u / 0.45f) : 1 - smooth((u - 0.6f) / 0.15f);
            turn(jaw, aboutX(deg(35) * open));
            for (int a : arms) turn(a, aboutX(deg(-40) * s));
        } else {
            // Head down, horns or tusks first, a rush forward.
            pose.rootOffset.z += reach * 2.5f * s;
            turn(root, aboutX(deg(6) * s));
            spreadNeck(aboutX(deg(40) * s));
            turn(head, aboutX(deg(15) * s));
        }
        for (size_t i = 0; i < tail.size(); ++i) turn(tail[i], aboutX(deg(-10) * s));
        break;
    }
    case Motion::Death: {
        // The model lies on its side (its clip rolls it); here the legs stiffen out, the neck
        // sinks to the ground and the jaw falls open.
        float e = smooth(u * 1.3f);
        // The roll lifts the model by a quarter of its height (to the head) as it turns about
        // its feet; the trunk is let down by what that leaves between its flank and the
        // ground. The model's up is then the world's side: its +x points up.
        float lifted = 0.25f * (head >= 0 ? plan.bones[size_t(head)].head.y : 0);
        float flank = 0;
        for (const Blob& b : plan.blobs)
            if (b.bone == root || b.bone == chest) flank = std::max(flank, b.radii.x);
        float rolled = 1 - (1 - std::clamp(u, 0.f, 1.f)) * (1 - std::clamp(u, 0.f, 1.f));
        pose.rootOffset.x -= std::max(lifted - flank, 0.f) * rolled;
        spreadNeck(aboutZ(deg(25) * e) * aboutX(deg(-15) * e));
        turn(head, aboutZ(deg(10) * e));
        turn(jaw, aboutX(deg(20) * e));
        for (size_t i = 0; i < tail.size(); ++i) turn(tail[i], aboutZ(deg(8) * e));
        for (const Leg& leg : plan.legs) {
            turn(leg.upper, aboutX(deg(leg.front ? -25.f : 20.f) * e));
            turn(leg.lower, aboutX(deg(leg.front ? 15.f : -10.f) * e));
        }
        for (int e2 : ears) turn(e2, aboutX(deg(30) * e));
        return;
    }
    default:
        break;
    }

    // Legs: each foot's place on or above the ground, reached by the two leg bones.
    std::vector<Mat4> world;
    boneMatrices(plan, pose, world);
    const float duty = dutyOf(run);
    const float stride = strideLength(plan, in.speed, run);
    const float charge = in.motion == Motion::Attack && plan.attack == AttackKind::Charge
                             ? std::sin(kPi * std::clamp(u, 0.f, 1.f))
                             : 0;
    for (const Leg& leg : plan.legs) {
        const Bone &up = plan.bones[size_t(leg.upper)], &lo = plan.bones[size_t(leg.lower)];
        Vec3 ankle = lo.tail;
        Vec3 target = ankle;
        float footPitch = 0;
        if (gait) {
            float q = frac(phase + legOffset(plan, leg, run));
            float reach = duty * stride; // how far the body passes over a standing foot
            if (q < duty) {
                target.z += reach * (0.5f - q / duty);
            } else {
                float s = (q - duty) / (1 - duty);
                target.z += reach * (smooth(s) - 0.5f);
                target.y += (run ? 0.3f : 0.2f) * legLen * std::sin(kPi * s);
                footPitch = deg(leg.front ? 60.f : 35.f) * std::sin(kPi * s);
            }
        }
        // In a charge the feet push off where they stood.
        target.z -= charge * 0.1f * legLen * (leg.front ? 1.f : 2.f);
        // The reach is worked out in the rest frame of the bone the leg hangs from.
        Mat4 parentWorld = up.parent >= 0 ? world[size_t(up.parent)] : Mat4(1);
        Vec3 t = Vec3(glm::inverse(parentWorld) * glm::vec4(target, 1));
        Vec3 hip = up.head, knee0 = up.tail, ankle0 = lo.tail;
        float l1 = glm::distance(hip, knee0), l2 = glm::distance(knee0, ankle0);
        Vec3 d(0, t.y - hip.y, t.z - hip.z);
        float dist = std::clamp(glm::length(d), 0.2f * (l1 + l2), 0.999f * (l1 + l2));
        Vec3 dir = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec3(0, -1, 0);
        float along = (l1 * l1 - l2 * l2 + dist * dist) / (2 * dist);
        float h = std::sqrt(std::max(l1 * l1 - along * along, 0.f));
        Vec3 perp(0, dir.z, -dir.y);
        Vec3 knee = hip + dir * along + perp * h * leg.bend;
        Vec3 reached = hip + dir * dist;
        Vec3 rest0 = knee0 - hip, rest1 = ankle0 - knee0;
        rest0.x = rest1.x = 0;
        float upperAngle = pitchBetween(rest0, knee - hip);
        float lowerWorld = pitchBetween(rest1, reached - knee);
        pose.local[size_t(leg.upper)] = aboutX(upperAngle);
        pose.local[size_t(leg.lower)] = aboutX(lowerWorld - upperAngle);
        pose.local[size_t(leg.foot)] = aboutX(footPitch - lowerWorld);
    }
}

} // namespace hunt::creatures
