/*
 * Builds animal bodies as a skeleton of named bones with simple shapes hung on them, all in the
 * rest pose. Two builders, for four legs and for two, turn a set of measures into trunk, neck,
 * head, jaw, tail and legs by calling the plan's own bone and shape adders. Bones refer to each
 * other by index, so a parent is added before its children. Finished plans sit in a table built on
 * first use and are looked up by species name. The pattern helpers are pure functions giving
 * values from 0 to 1.
 */
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "animals/body/builders.h"

namespace hunt::creatures {

// Returns the new bone's index, which stays valid because bones are only appended here; a parent
// of -1 makes a root. Names are not checked for duplicates, and findBone returns the first match.
int BodyPlan::bone(std::string boneName, int parent, Vec3 head, Vec3 tail, BoneRole role) {
    Bone b;
    b.name = std::move(boneName);
    b.parent = parent;
    b.head = head;
    b.tail = tail;
    b.role = role;
    bones.push_back(std::move(b));
    return int(bones.size()) - 1;
}

// The returned reference allows further changes to the shape, but only until the next shape is
// added, as the vector may then move its contents.
Blob& BodyPlan::capsule(int boneIndex, Vec3 a, Vec3 b, float ra, float rb, Vec3 color,
                        float blend) {
    Blob s;
    s.kind = Blob::Kind::Capsule;
    s.bone = boneIndex;
    s.a = a;
    s.b = b;
    s.ra = ra;
    s.rb = rb;
    s.color = color;
    s.blend = blend;
    blobs.push_back(s);
    return blobs.back();
}

Blob& BodyPlan::ellipsoid(int boneIndex, Vec3 center, Vec3 radii, Vec3 color, float blend) {
    Blob s;
    s.kind = Blob::Kind::Ellipsoid;
    s.bone = boneIndex;
    s.a = center;
    s.radii = radii;
    s.color = color;
    s.blend = blend;
    blobs.push_back(s);
    return blobs.back();
}

Blob& BodyPlan::box(int boneIndex, Vec3 center, Vec3 half, float round, Vec3 color, float pitch,
                    float blend) {
    // Shares the ellipsoid's fields: the centre lies in `a` and the half sizes in `radii`, while
    // `ra` holds the rounding of the corners. The pitch is in degrees about x, and a positive one
    // tips the +z side down.
    Blob& s = ellipsoid(boneIndex, center, half, color, blend);
    s.kind = Blob::Kind::Box;
    s.ra = round;
    s.turn = glm::angleAxis(glm::radians(pitch), Vec3(1, 0, 0));
    return s;
}

int BodyPlan::findBone(std::string_view boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return int(i);
    return -1;
}

int BodyPlan::headBone() const {
    // Goes by role, not by name, so the head may be called anything; -1 means the plan has none.
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].role == BoneRole::Head) return int(i);
    return -1;
}

const std::vector<std::string>& speciesNames() {
    // Kept apart from the table in bodyPlan, whose keys come from the plans themselves, so a new
    // species has to be entered in both places.
    static const std::vector<std::string> names{
        "Zebra",        "Stag",        "Goat",         "Cow",         "Boar", "Bear",
        "Tiranosaurus", "Triceratops", "Velociraptor", "Apatosaurus", "Crow"};
    return names;
}

const BodyPlan* bodyPlan(std::string_view species) {
    // Built once, on first use; the plans are only read afterwards.
    static const std::map<std::string, BodyPlan, std::less<>> plans = [] {
        std::map<std::string, BodyPlan, std::less<>> m;
        BodyPlan (*makers[])() = {makeZebra,         makeStag,        makeGoat,
                                  makeCow,           makeBoar,        makeBear,
                                  makeTyrannosaurus, makeTriceratops, makeVelociraptor,
                                  makeApatosaurus,   makeCrow};
        for (auto make : makers) {
            BodyPlan p = make();
            // The key is copied out first because the plan is moved from in the next call. If two
            // plans shared a name, the first would stay.
            std::string key = p.name;
            m.emplace(std::move(key), std::move(p));
        }
        return m;
    }();
    auto it = plans.find(species);
    // Null for an unknown species. Otherwise the pointer stays good, as the table is static and
    // does not change once built.
    return it == plans.end() ? nullptr : &it->second;
}

float softStep(float edge0, float edge1, float x) {
    // Clamped outside the edges and level at both ends; the edges must differ. A quarter of the
    // way gives 0.0625 * 2.5, about 0.16.
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

float stripes(float along, float period, float width) {
    // 1 on a stripe, 0 between, with a soft edge a tenth of the period wide.
    float u = along / period;
    // Taking off the floor makes the pattern repeat for negative positions too. With period 0.2,
    // position 0.1 gives 0, mid-stripe, and 0.2 gives 1, midway between stripes, so `width` is
    // roughly the share of the period a stripe covers.
    float f = std::abs(u - std::floor(u) - 0.5f) * 2; // 0 at a stripe's middle, 1 between
    return 1 - softStep(width - 0.1f, width + 0.1f, f);
}

float patches(Vec3 p, float scale) {
    // A sum of a few waves at odd angles: blotches that do not repeat on a body's scale.
    Vec3 q = p / scale;
    float v = std::sin(q.x * 1.7f + q.z * 0.9f) + std::sin(q.y * 2.3f - q.z * 1.3f + 1.1f) +
              std::sin(q.z * 1.9f + q.x * 0.7f - q.y * 1.1f + 2.3f);
    // Three sines sum to between -3 and 3, which is brought to the range 0 to 1.
    return v / 3 * 0.5f + 0.5f;
}

// Lays `count` bones end to end along a quadratic curve from a to b, drawn towards `control`
// without passing through it. Each bone is the parent of the next, and names count from 1. The
// steps are even in the curve's parameter, so the bones can differ in length. A count of zero
// gives an empty chain.
std::vector<int> boneChain(BodyPlan& plan, const std::string& chainName, int parent, Vec3 a,
                           Vec3 control, Vec3 b, int count, BoneRole role) {
    std::vector<int> out;
    auto at = [&](float t) {
        return (1 - t) * (1 - t) * a + 2 * (1 - t) * t * control + t * t * b;
    };
    for (int i = 0; i < count; ++i) {
        float t0 = float(i) / float(count), t1 = float(i + 1) / float(count);
        int idx = plan.bone(chainName + std::to_string(i + 1), parent, at(t0), at(t1), role);
        out.push_back(idx);
        parent = idx;
    }
    return out;
}

namespace {

// Bones and shapes of one leg of a four-legged animal.
void quadrupedLeg(BodyPlan& plan, const QuadrupedShape& s, int parent, bool front, bool left) {
    // Left is the side of negative x, here and in the ears and the biped's legs.
    float x = left ? -s.legX : s.legX;
    float z = front ? s.shoulderZ : s.hipZ;
    // The front knee sits straight below the shoulder, the hind hock behind the hip.
    Vec3 top(x, s.legTop, z);
    Vec3 knee(x, s.kneeY, front ? z + 0.015f : z - s.hockBack);
    Vec3 ankle(x, s.footY, front ? z - 0.005f : z - s.hockBack * 0.6f);
    Vec3 ground(x, 0, ankle.z + 0.02f);
    std::string side = std::string(front ? "Front" : "Hind") + (left ? "L" : "R");
    int upper = plan.bone("Upper" + side, parent, top, knee, BoneRole::Leg);
    int lower = plan.bone("Lower" + side, upper, knee, ankle, BoneRole::Leg);
    int foot = plan.bone("Foot" + side, lower, ankle, ground, BoneRole::Leg);
    // The upper leg swells into the trunk: a shoulder or a thigh.
    float upperTop = front ? s.thigh * 1.15f : s.thigh * 1.5f;
    // Starts the muscle above the leg's top, 60 % of the way to the trunk's centre line, so that
    // it is buried in the body: with bodyY 1.0 and legTop 0.8 it starts 0.12 higher.
    Vec3 muscleTop = top + Vec3(0, (s.bodyY - s.legTop) * 0.6f, front ? 0.02f : -0.02f);
    plan.capsule(upper, muscleTop, knee, upperTop, s.shin * 1.25f, s.coat, 0.08f);
    plan.capsule(lower, knee, ankle, s.shin * 1.1f, s.shin * 0.85f, s.legColor, 0.04f);
    // The round end sits 0.8 of its radius above the ground, so a fifth of the radius reaches
    // below y = 0.
    plan.capsule(foot, ankle, ground + Vec3(0, s.hoof * 0.8f, 0.01f), s.shin * 0.9f, s.hoof,
                 s.hoofColor, 0.02f);
    Leg leg;
    leg.upper = upper;
    leg.lower = lower;
    leg.foot = foot;
    leg.front = front;
    leg.left = left;
    // The sign follows the rest pose: the front knee lies slightly ahead of the shoulder, the hind
    // hock behind the hip.
    leg.bend = front ? 1.f : -1.f;
    plan.legs.push_back(leg);
}

} // namespace

QuadrupedBones buildQuadruped(BodyPlan& plan, const QuadrupedShape& s) {
    QuadrupedBones q;
    Vec3 hip(0, s.bodyY, s.hipZ), shoulder(0, s.bodyY, s.shoulderZ);
    // Root and chest bones meet at z = 0, so the trunk can bend in the middle.
    q.root = plan.bone("Hips", -1, hip, Vec3(0, s.bodyY, 0), BoneRole::Root);
    q.chest = plan.bone("Chest", q.root, Vec3(0, s.bodyY, 0), shoulder, BoneRole::Chest);
    // The trunk: haunch and chest melt into one barrel.
    plan.ellipsoid(q.root, Vec3(0, s.bodyY, s.hipZ + s.haunch.z * 0.25f), s.haunch, s.coat, 0.1f);
    // Both ellipsoids are shifted by a quarter of their length to overlap. In a plan that starts
    // empty, the haunch has nothing before it to melt into, so it is this wide blend that joins
    // the two.
    plan.ellipsoid(q.chest, Vec3(0, s.bodyY, s.shoulderZ - s.chest.z * 0.25f), s.chest, s.coat,
                   0.25f);
    // Neck and head.
    Vec3 control = s.neckBase + Vec3(0, (s.headJoint.y - s.neckBase.y) * 0.6f, 0);
    // The control point stands straight above the neck's base, so the neck rises first and then
    // leans towards the head.
    q.neck = boneChain(plan, "Neck", q.chest, s.neckBase, control, s.headJoint, s.neckBones,
                       BoneRole::Neck);
    // Needs at least one neck bone, since the head hangs on the last of them.
    int last = q.neck.back();
    for (size_t i = 0; i < q.neck.size(); ++i) {
        // The reference holds because this loop adds only shapes; adding a bone could move the
        // vector's contents and leave it dangling.
        const Bone& b = plan.bones[size_t(q.neck[i])];
        float t0 = float(i) / float(q.neck.size()), t1 = float(i + 1) / float(q.neck.size());
        // Tapers to 65 % at the head. Two bones run from 1 to 0.825 and from 0.825 to 0.65, so
        // neighbours meet at the same radius.
        float r0 = s.neckRadius * (1 - 0.35f * t0), r1 = s.neckRadius * (1 - 0.35f * t1);
        // The base of the neck starts inside the chest.
        Vec3 a = i == 0 ? b.head + Vec3(0, -0.3f * s.neckRadius, -0.5f * s.neckRadius) : b.head;
        plan.capsule(q.neck[i], a, b.tail, r0 * (i == 0 ? 1.3f : 1.f), r1, s.coat,
                     i == 0 ? 0.15f : 0.06f);
    }
    q.head = plan.bone("Head", last, s.headJoint, s.muzzle, BoneRole::Head);
    Vec3 skull = s.headJoint + (s.muzzle - s.headJoint) * 0.12f;
    plan.capsule(q.head, skull, s.muzzle, s.headRadius, s.muzzleRadius, s.coat, 0.06f);
    // Cheeks: the head is deep behind, narrow at the nose.
    plan.ellipsoid(q.head, skull + (s.muzzle - skull) * 0.2f + Vec3(0, -s.headRadius * 0.25f, 0),
                   Vec3(s.headRadius * 0.95f, s.headRadius * 1.25f, s.headRadius * 1.3f), s.coat,
                   0.08f);
    Vec3 mouth = s.muzzle - Vec3(0, s.muzzleRadius * 0.9f, 0);
    Vec3 jawHinge = skull + Vec3(0, -s.headRadius * 0.6f, 0);
    // A child of the head, hinged below the skull, so it follows the head and can still turn by
    // itself.
    q.jaw = plan.bone("Jaw", q.head, jawHinge, mouth, BoneRole::Jaw);
    plan.capsule(q.jaw, jawHinge, mouth + Vec3(0, 0, -s.muzzleRadius * 0.3f), s.headRadius * 0.55f,
                 s.muzzleRadius * 0.6f, s.coat, 0.03f);
    // The nose's tip in the muzzle's colour.
    plan.ellipsoid(q.head, s.muzzle, Vec3(s.muzzleRadius * 1.2f), s.muzzleColor, 0.03f);
    // A length of zero leaves the animal without ear bones or shapes.
    if (s.earLength > 0) {
        for (int side = 0; side < 2; ++side) {
            float sx = side == 0 ? -1.f : 1.f;
            Vec3 base = s.headJoint + Vec3(sx * s.headRadius * 0.6f, s.headRadius * 0.7f, 0);
            Vec3 tip =
                base + Vec3(sx * s.earLength * 0.6f, s.earLength * 0.75f, -s.earLength * 0.2f);
            int ear = plan.bone(side == 0 ? "EarL" : "EarR", q.head, base, tip, BoneRole::Ear);
            // A leaf: widest a third of the way up.
            Vec3 mid = base + (tip - base) * 0.35f;
            plan.capsule(ear, base, mid, s.earRadius, s.earRadius * 1.25f, s.coat, 0.02f);
            plan.capsule(ear, mid, tip, s.earRadius * 1.25f, s.earRadius * 0.3f, s.coat, 0.01f);
            (side == 0 ? q.earL : q.earR) = ear;
        }
    }
    // Tail.
    if (s.tailBones > 0) {
        // The control point is raised and set back from the midpoint, which arches the tail up and
        // away from the rump.
        Vec3 tc = (s.tailBase + s.tailTip) * 0.5f + Vec3(0, 0.05f, -0.1f);
        q.tail =
            boneChain(plan, "Tail", q.root, s.tailBase, tc, s.tailTip, s.tailBones, BoneRole::Tail);
        for (size_t i = 0; i < q.tail.size(); ++i) {
            const Bone& b = plan.bones[size_t(q.tail[i])];
            float t0 = float(i) / float(q.tail.size()), t1 = float(i + 1) / float(q.tail.size());
            plan.capsule(q.tail[i], b.head, b.tail, glm::mix(s.tailRadius, s.tailTipRadius, t0),
                         glm::mix(s.tailRadius, s.tailTipRadius, t1), s.coat,
                         i == 0 ? 0.06f : 0.02f);
        }
    }
    // Fixes the order of plan.legs: front left, front right, hind left, hind right. Front legs
    // hang on the chest and hind legs on the root, so each pair follows its half of the trunk.
    for (bool front : {true, false})
        for (bool left : {true, false})
            quadrupedLeg(plan, s, front ? q.chest : q.root, front, left);
    return q;
}

BipedBones buildBiped(BodyPlan& plan, const BipedShape& s) {
    BipedBones b;
    b.root = plan.bone("Hips", -1, s.pelvis, s.chest, BoneRole::Root);
    b.chest = plan.bone("Chest", b.root, s.chest, s.neckTop, BoneRole::Chest);
    plan.ellipsoid(b.root, s.pelvis, s.hipSize, s.skin, 0.1f);
    plan.ellipsoid(b.chest, s.chest, s.chestSize, s.skin, 0.3f);
    // Lies inside the chest ellipsoid, as 0.3² + 0.6² = 0.45 is below 1, so the neck grows out of
    // the body without a gap.
    Vec3 neckBase = s.chest + Vec3(0, s.chestSize.y * 0.3f, s.chestSize.z * 0.6f);
    b.neck = plan.bone("Neck1", b.chest, neckBase, s.neckTop, BoneRole::Neck);
    plan.capsule(b.neck, neckBase - Vec3(0, 0, s.neckRadius * 0.5f), s.neckTop, s.neckRadius * 1.3f,
                 s.neckRadius, s.skin, 0.15f);
    b.head = plan.bone("Head", b.neck, s.neckTop, s.headTip, BoneRole::Head);
    plan.capsule(b.head, s.neckTop + (s.headTip - s.neckTop) * 0.1f, s.headTip, s.headRadius,
                 s.snoutRadius, s.skin, 0.08f);
    Vec3 hinge = s.neckTop + Vec3(0, -s.headRadius * 0.5f, (s.headTip.z - s.neckTop.z) * 0.15f);
    Vec3 chin = s.headTip + Vec3(0, -s.snoutRadius * 1.6f, -s.snoutRadius * 0.8f);
    b.jaw = plan.bone("Jaw", b.head, hinge, chin, BoneRole::Jaw);
    plan.capsule(b.jaw, hinge, chin, s.headRadius * 0.7f, s.snoutRadius * 0.7f, s.belly, 0.04f);
    // Inside the hip ellipsoid in the same way: 0.2² + 0.8² = 0.68.
    Vec3 tailBase = s.pelvis + Vec3(0, s.hipSize.y * 0.2f, -s.hipSize.z * 0.8f);
    // Lifted by 12 % of the tail's drop, so a tail that hangs curves upwards on its way down; one
    // that ends level with its base stays straight.
    Vec3 control = (tailBase + s.tailTip) * 0.5f + Vec3(0, 0.12f * (tailBase.y - s.tailTip.y), 0);
    b.tail =
        boneChain(plan, "Tail", b.root, tailBase, control, s.tailTip, s.tailBones, BoneRole::Tail);
    for (size_t i = 0; i < b.tail.size(); ++i) {
        const Bone& t = plan.bones[size_t(b.tail[i])];
        float t0 = float(i) / float(b.tail.size()), t1 = float(i + 1) / float(b.tail.size());
        // The tail thins to 15 % of its radius at the tip.
        plan.capsule(b.tail[i], t.head, t.tail, s.tailRadius * (1 - 0.85f * t0),
                     s.tailRadius * (1 - 0.85f * t1), s.skin, i == 0 ? 0.12f : 0.03f);
    }
    for (int side = 0; side < 2; ++side) {
        float sx = side == 0 ? -1.f : 1.f;
        Vec3 hip(sx * s.hipX, s.hipY, s.pelvis.z);
        // For knee, ankle and toe, y is the height above the ground and z the offset from the
        // pelvis; their x is not read, so the leg stays in one plane at hipX.
        Vec3 knee = Vec3(sx * s.hipX, 0, s.pelvis.z) + Vec3(0, s.kneeAt.y, s.kneeAt.z);
        Vec3 ankle = Vec3(sx * s.hipX, 0, s.pelvis.z) + Vec3(0, s.ankleAt.y, s.ankleAt.z);
        Vec3 toe = Vec3(sx * s.hipX, 0, s.pelvis.z) + Vec3(0, s.toeAt.y, s.toeAt.z);
        std::string n = side == 0 ? "L" : "R";
        int upper = plan.bone("Thigh" + n, b.root, hip, knee, BoneRole::Leg);
        int lower = plan.bone("Shin" + n, upper, knee, ankle, BoneRole::Leg);
        int foot = plan.bone("Foot" + n, lower, ankle, toe, BoneRole::Leg);
        plan.capsule(upper, hip + Vec3(0, s.thigh * 0.6f, 0), knee, s.thigh * 1.4f, s.shin * 1.3f,
                     s.skin, 0.12f);
        plan.capsule(lower, knee, ankle, s.shin * 1.2f, s.shin * 0.8f, s.skin, 0.04f);
        plan.capsule(foot, ankle, toe + Vec3(0, s.foot * 0.6f, 0), s.shin * 0.8f, s.foot, s.skin,
                     0.03f);
        // Three toes with claws spread at the front of the foot.
        for (int t = -1; t <= 1; ++t) {
            // The middle toe reaches 2.4 foot radii forward and the outer two 1.6, each set 1.6 to
            // the side.
            Vec3 tip = toe + Vec3(sx * 0 + float(t) * s.foot * 1.6f, s.foot * 0.3f,
                                  s.foot * (t == 0 ? 2.4f : 1.6f));
            plan.capsule(foot, toe + Vec3(0, s.foot * 0.5f, 0), tip, s.foot * 0.8f, s.foot * 0.35f,
                         s.skin, 0.02f);
            plan.capsule(foot, tip, tip + Vec3(0, -s.foot * 0.3f, s.foot * 0.8f), s.foot * 0.35f,
                         s.foot * 0.12f, s.claw, 0.01f);
        }
        Leg leg;
        leg.upper = upper;
        leg.lower = lower;
        leg.foot = foot;
        leg.front = false;
        leg.left = side == 0;
        // Both legs bend the same way, with the sign a quadruped's front legs have.
        leg.bend = 1;
        plan.legs.push_back(leg);
    }
    return b;
}

} // namespace hunt::creatures
