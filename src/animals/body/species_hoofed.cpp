// The hoofed animals and the bear: four legs on the quadruped frame, each with its own build,
// parts and markings. Sizes follow the templates' colliders, so that shots land on the body
// one sees.
#include <cmath>

#include "animals/body/builders.h"

namespace hunt::creatures {

namespace {

// Darker along the back, paler under the belly: light from above on a countershaded coat.
Vec3 countershade(Vec3 c, Vec3 n, float back, Vec3 belly, float bellyAmount) {
    // The factor is 1 where the step is 0 and 1 - back where it is full, so 0.25 leaves three
    // quarters of the colour. A negative `back` lightens the top instead, as the bear's -0.15
    // does.
    c *= 1 - back * softStep(0.3f, 0.9f, n.y);
    // The edges fall from -0.3 to -0.8, so the belly colour grows as the normal turns down. It is
    // mixed in after the darkening and the two ranges of n.y do not meet, which leaves the flanks
    // in the plain coat.
    return glm::mix(c, belly, bellyAmount * softStep(-0.3f, -0.8f, n.y));
}

// Two horns curving from the top of the head: up and out, then their tips `tipTurn`.
void horns(BodyPlan& plan, int head, Vec3 base, Vec3 mid, Vec3 tip, float r0, Vec3 color) {
    // The points are given for the +x side and mirrored by `m`: the goat's base at x 0.045 becomes
    // -0.045 for HornL.
    for (float sx : {-1.f, 1.f}) {
        Vec3 m(sx, 1, 1);
        // A single bone spans base to tip and carries both capsules, so the curve cannot bend at
        // `mid`. It hangs on `head`, and carriedByHead climbs parents, so spheres riding mostly on
        // a horn count as head hits when `head` is the plan's head bone.
        int b = plan.bone(sx < 0 ? "HornL" : "HornR", head, base * m, tip * m, BoneRole::Fixed);
        // Both capsules have 0.7 of r0 at `mid`, so the horn tapers without a step there. For the
        // goat's 0.028 the radii run 0.028, 0.0196, 0.0056.
        plan.capsule(b, base * m, mid * m, r0, r0 * 0.7f, color, 0.02f);
        plan.capsule(b, mid * m, tip * m, r0 * 0.7f, r0 * 0.2f, color, 0.01f);
    }
}

} // namespace

BodyPlan makeZebra() {
    BodyPlan p;
    p.name = "Zebra";
    // The shape has to be filled in before buildQuadruped reads it; fields not set here, such as
    // thigh and shin, keep what QuadrupedShape starts with. In these coordinates y is up, z runs
    // from tail (negative) to muzzle (positive), and x is mirrored about 0.
    QuadrupedShape s;
    s.legTop = 0.95f;
    s.shoulderZ = 0.6f;
    s.hipZ = -0.6f;
    s.legX = 0.16f;
    s.bodyY = 1.12f;
    s.chest = {0.27f, 0.34f, 0.58f};
    s.haunch = {0.28f, 0.33f, 0.52f};
    s.kneeY = 0.5f;
    s.neckBase = {0, 1.32f, 0.78f};
    s.headJoint = {0, 1.92f, 1.08f};
    s.muzzle = {0, 1.62f, 1.62f};
    s.neckRadius = 0.15f;
    s.headRadius = 0.12f;
    s.muzzleRadius = 0.075f;
    s.tailBase = {0, 1.36f, -0.95f};
    s.tailTip = {0, 0.72f, -1.08f};
    s.tailRadius = 0.035f;
    s.earLength = 0.17f;
    // The legs share the coat colour because the stripes are laid on by `paint`, which tells parts
    // apart by their base colour. A coat with red below 0.3 would be left unstriped.
    s.coat = s.legColor = {0.94f, 0.93f, 0.9f};
    s.muzzleColor = {0.08f, 0.08f, 0.08f};
    QuadrupedBones q = buildQuadruped(p, s);
    // The standing mane along the top of the neck, and the dark tuft of the tail.
    int neck = q.neck.back();
    // Drawn in the coat colour, and with both ends above y 1.3 and ahead of z 0.65, the mane falls
    // in the neck branch of `paint` and carries the neck's stripes.
    p.capsule(neck, {0, 1.5f, 0.72f}, {0, 2.02f, 1.0f}, 0.05f, 0.04f, s.coat, 0.06f);
    p.ellipsoid(q.tail.back(), s.tailTip, {0.05f, 0.12f, 0.05f}, {0.08f, 0.08f, 0.08f}, 0.03f);
    for (float sx : {-1.f, 1.f}) p.eyes.push_back({{sx * 0.1f, 1.86f, 1.2f}, 0.03f});
    p.stride = 1.6f;
    p.walkSpeed = 1.6f;
    p.runSpeed = 6;
    // The function captures nothing, so the plan can outlive `s`. The price is that its heights
    // and lengths are plain numbers matched to the shape above: move the legs or neck and these
    // limits must move too.
    p.paint = [](Vec3 x, Vec3 n, Vec3 c) {
        if (c.r < 0.3f) return c; // hooves, muzzle, tail tuft
        float dark;
        if (x.y < 0.8f) {
            // The pattern depends on height alone here, so points at one height get one shade and
            // the bands lie level round the leg.
            dark = stripes(x.y, 0.1f, 0.45f); // rings round the legs
        } else if (x.z > 0.65f && x.y > 1.3f) {
            // (0.88, 0.47) is nearly a unit vector along the neck, so the bands cross it and keep
            // their true width. From neck base to head joint the value goes from 1.53 to 2.20, a
            // step of 0.67, which is the neck's own length.
            dark = stripes(0.88f * x.y + 0.47f * x.z, 0.13f, 0.45f); // across the neck
            if (x.z > 1.35f) dark *= 0.6f;
        } else {
            // Upright on the trunk, slanting back over the haunch.
            float slant = x.z < -0.3f ? (x.z + 0.3f) * 0.8f : 0;
            // The slant is 0 at z -0.3, so the bands join there without a break, and grows towards
            // the tail. At z -0.9 and y 1.3 it is -0.48 and shifts the value by -0.48 * 0.4 =
            // -0.19; at y 0.9 it shifts nothing.
            dark = stripes(x.z + 0.25f * (x.y - 1.1f) + slant * (x.y - 0.9f), 0.15f, 0.45f);
            dark *= 1 - softStep(-0.6f, -0.9f, n.y); // a white belly
        }
        return glm::mix(c, Vec3(0.07f), dark);
    };
    return p;
}

BodyPlan makeStag() {
    BodyPlan p;
    p.name = "Stag";
    QuadrupedShape s;
    s.legTop = 0.98f;
    s.shoulderZ = 0.55f;
    s.hipZ = -0.55f;
    s.legX = 0.14f;
    s.bodyY = 1.16f;
    s.chest = {0.24f, 0.31f, 0.52f};
    s.haunch = {0.24f, 0.3f, 0.48f};
    s.kneeY = 0.52f;
    s.thigh = 0.09f;
    s.shin = 0.035f;
    s.hoof = 0.045f;
    s.neckBase = {0, 1.36f, 0.68f};
    s.headJoint = {0, 1.98f, 1.0f};
    s.muzzle = {0, 1.86f, 1.45f};
    s.neckRadius = 0.12f;
    s.headRadius = 0.11f;
    s.muzzleRadius = 0.06f;
    s.tailBase = {0, 1.38f, -0.88f};
    s.tailTip = {0, 1.22f, -0.96f};
    s.tailRadius = 0.05f;
    s.tailBones = 1;
    s.earLength = 0.19f;
    s.earRadius = 0.04f;
    s.coat = {0.55f, 0.32f, 0.17f};
    s.legColor = {0.45f, 0.28f, 0.16f};
    s.muzzleColor = {0.12f, 0.1f, 0.09f};
    QuadrupedBones q = buildQuadruped(p, s);
    // Antlers: a beam sweeping up, out and back from each side of the crown, with three tines
    // pointing forward and up.
    Vec3 antler(0.75f, 0.7f, 0.55f);
    // Points are chained by offsets, so moving `base` moves the whole antler. On the +x side base
    // (0.07, 2.06, 0.98) leads to mid (0.27, 2.36, 0.88) and top (0.39, 2.68, 0.86).
    for (float sx : {-1.f, 1.f}) {
        Vec3 base(sx * 0.07f, 2.06f, 0.98f);
        Vec3 mid = base + Vec3(sx * 0.2f, 0.3f, -0.1f);
        Vec3 top = mid + Vec3(sx * 0.12f, 0.32f, -0.02f);
        int b = p.bone(sx < 0 ? "AntlerL" : "AntlerR", q.head, base, top, BoneRole::Fixed);
        p.capsule(b, base, mid, 0.03f, 0.026f, antler, 0.02f);
        p.capsule(b, mid, top, 0.026f, 0.016f, antler, 0.01f);
        // A quarter of the way up the lower beam, (0.12, 2.135, 0.955) on the +x side, is where
        // the lowest tine leaves it.
        Vec3 along = base + (mid - base) * 0.25f;
        p.capsule(b, along, along + Vec3(sx * 0.02f, 0.1f, 0.18f), 0.02f, 0.01f, antler, 0.01f);
        p.capsule(b, mid, mid + Vec3(sx * 0.03f, 0.16f, 0.15f), 0.02f, 0.01f, antler, 0.01f);
        // The beam ends in a fork: this prong leans inward and forward (note the -sx), the next
        // outward and back.
        p.capsule(b, top, top + Vec3(-sx * 0.06f, 0.12f, 0.08f), 0.015f, 0.008f, antler, 0.01f);
        p.capsule(b, top, top + Vec3(sx * 0.07f, 0.1f, -0.06f), 0.015f, 0.008f, antler, 0.01f);
        p.eyes.push_back({{sx * 0.095f, 1.96f, 1.12f}, 0.026f});
    }
    p.stride = 1.5f;
    p.walkSpeed = 1.6f;
    p.runSpeed = 7;
    p.paint = [](Vec3 x, Vec3 n, Vec3 c) {
        // This must test the base colour before any shading alters it. Antlers go by their green
        // of 0.7, hooves and nose by low red; the coat (0.55, 0.32) and legs (0.45, 0.28) pass on.
        if (c.r < 0.2f || c.g > 0.6f) return c; // hooves, nose, antlers
        Vec3 cream(0.93f, 0.88f, 0.78f);
        c = countershade(c, n, 0.25f, Vec3(0.75f, 0.62f, 0.48f), 0.7f);
        // The pale rump patch around the tail.
        float rump = softStep(-0.75f, -0.92f, x.z) * softStep(0.85f, 1.0f, x.y) *
                     softStep(-0.1f, -0.5f, n.z);
        // The soft patch needs a normal facing back, which the tail's top and sides lack. Inside
        // this box the normal is ignored, so the tail, from z -0.88 to -0.96, is cream all round.
        if (x.z < -0.85f && x.y > 1.15f && x.y < 1.45f) rump = 1; // the scut
        return glm::mix(c, cream, rump);
    };
    return p;
}

BodyPlan makeGoat() {
    BodyPlan p;
    p.name = "Goat";
    QuadrupedShape s;
    s.legTop = 0.72f;
    s.shoulderZ = 0.42f;
    s.hipZ = -0.38f;
    s.legX = 0.12f;
    s.bodyY = 0.86f;
    s.chest = {0.2f, 0.25f, 0.4f};
    s.haunch = {0.19f, 0.23f, 0.36f};
    s.kneeY = 0.36f;
    s.hockBack = 0.08f;
    s.footY = 0.09f;
    s.thigh = 0.075f;
    s.shin = 0.032f;
    s.hoof = 0.04f;
    s.neckBase = {0, 0.98f, 0.48f};
    s.headJoint = {0, 1.22f, 0.62f};
    s.muzzle = {0, 1.06f, 0.95f};
    s.neckRadius = 0.1f;
    s.headRadius = 0.085f;
    s.muzzleRadius = 0.05f;
    s.tailBase = {0, 1.02f, -0.62f};
    // The tip is higher than the base, so this tail stands up; the other animals here have theirs
    // hanging.
    s.tailTip = {0, 1.16f, -0.7f};
    s.tailRadius = 0.035f;
    s.tailBones = 1;
    s.earLength = 0.14f;
    s.earRadius = 0.03f;
    s.coat = {0.78f, 0.72f, 0.62f};
    s.legColor = {0.62f, 0.55f, 0.45f};
    s.muzzleColor = {0.35f, 0.3f, 0.27f};
    QuadrupedBones q = buildQuadruped(p, s);
    // Horns sweeping back over the neck, and the beard.
    horns(p, q.head, {0.045f, 1.3f, 0.66f}, {0.08f, 1.44f, 0.55f}, {0.11f, 1.42f, 0.4f}, 0.028f,
          {0.35f, 0.3f, 0.24f});
    // The beard rides the jaw bone, so it moves with the mouth.
    p.capsule(q.jaw, {0, 1.0f, 0.86f}, {0, 0.88f, 0.82f}, 0.03f, 0.015f, {0.45f, 0.4f, 0.35f},
              0.03f);
    for (float sx : {-1.f, 1.f}) p.eyes.push_back({{sx * 0.075f, 1.22f, 0.72f}, 0.022f});
    p.stride = 1.0f;
    p.walkSpeed = 1.3f;
    p.runSpeed = 5;
    p.paint = [](Vec3, Vec3 n, Vec3 c) {
        // The muzzle (0.35, 0.3) is kept as well. The beard, with red 0.45, fails the test and is
        // shaded like the coat.
        if (c.r < 0.4f && c.g < 0.35f) return c; // horns, hooves
        return countershade(c, n, 0.2f, Vec3(0.9f, 0.87f, 0.8f), 0.6f);
    };
    return p;
}

BodyPlan makeCow() {
    BodyPlan p;
    p.name = "Cow";
    QuadrupedShape s;
    s.legTop = 0.85f;
    s.shoulderZ = 0.85f;
    s.hipZ = -0.55f;
    s.legX = 0.22f;
    s.bodyY = 1.1f;
    s.chest = {0.38f, 0.42f, 0.75f};
    s.haunch = {0.38f, 0.4f, 0.65f};
    s.kneeY = 0.42f;
    s.hockBack = 0.1f;
    s.thigh = 0.13f;
    s.shin = 0.055f;
    s.hoof = 0.065f;
    s.neckBase = {0, 1.25f, 1.15f};
    s.headJoint = {0, 1.45f, 1.45f};
    s.muzzle = {0, 1.12f, 1.85f};
    s.neckRadius = 0.22f;
    s.headRadius = 0.15f;
    s.muzzleRadius = 0.11f;
    s.tailBase = {0, 1.45f, -1.05f};
    s.tailTip = {0, 0.55f, -1.15f};
    s.tailRadius = 0.03f;
    s.earLength = 0.14f;
    s.earRadius = 0.045f;
    s.coat = s.legColor = {0.95f, 0.94f, 0.92f};
    s.muzzleColor = {0.85f, 0.6f, 0.6f};
    QuadrupedBones q = buildQuadruped(p, s);
    horns(p, q.head, {0.1f, 1.58f, 1.47f}, {0.2f, 1.64f, 1.5f}, {0.25f, 1.78f, 1.55f}, 0.035f,
          {0.88f, 0.84f, 0.7f});
    // The udder between the hind legs, the tail's tuft.
    p.ellipsoid(q.root, {0, 0.72f, -0.35f}, {0.16f, 0.12f, 0.18f}, {0.9f, 0.65f, 0.65f}, 0.08f);
    p.ellipsoid(q.tail.back(), s.tailTip, {0.05f, 0.12f, 0.05f}, {0.12f, 0.1f, 0.1f}, 0.03f);
    for (float sx : {-1.f, 1.f}) p.eyes.push_back({{sx * 0.13f, 1.42f, 1.58f}, 0.035f});
    p.stride = 1.4f;
    p.walkSpeed = 1.3f;
    p.runSpeed = 5;
    p.paint = [](Vec3 x, Vec3 n, Vec3 c) {
        // The coat (0.95, 0.94, 0.92) has to pass all three limits to get patches. The horns are
        // caught by their blue of 0.7, udder and muzzle by green below 0.7, hooves and tail tuft
        // by low red.
        if (c.r < 0.2f || c.g < 0.7f || c.b < 0.75f) return c; // hooves, muzzle, udder, horns
        // Black patches; the legs' lower half and the belly stay white.
        float spot = softStep(0.55f, 0.6f, patches(x * Vec3(1, 1.2f, 1) + Vec3(0.3f, 0, 0), 0.22f));
        // Patches fade out between heights 0.6 and 0.45, and where the surface faces down.
        spot *= softStep(0.45f, 0.6f, x.y) * (1 - softStep(-0.5f, -0.8f, n.y));
        return glm::mix(c, Vec3(0.07f, 0.06f, 0.06f), spot);
    };
    return p;
}

BodyPlan makeBoar() {
    BodyPlan p;
    p.name = "Boar";
    QuadrupedShape s;
    s.legTop = 0.5f;
    s.shoulderZ = 0.42f;
    s.hipZ = -0.42f;
    s.legX = 0.15f;
    s.bodyY = 0.7f;
    s.chest = {0.28f, 0.32f, 0.5f};
    s.haunch = {0.25f, 0.26f, 0.42f};
    s.kneeY = 0.24f;
    s.hockBack = 0.06f;
    s.footY = 0.07f;
    s.thigh = 0.1f;
    s.shin = 0.045f;
    s.hoof = 0.045f;
    s.neckBase = {0, 0.75f, 0.6f};
    // The head joint is just 0.13 from the neck base, less than the neck's radius of 0.24, so the
    // head sits almost straight on the trunk.
    s.headJoint = {0, 0.8f, 0.72f};
    s.muzzle = {0, 0.6f, 1.12f};
    s.neckRadius = 0.24f;
    s.headRadius = 0.17f;
    s.muzzleRadius = 0.075f;
    s.tailBase = {0, 0.85f, -0.7f};
    s.tailTip = {0, 0.6f, -0.78f};
    s.tailRadius = 0.025f;
    s.tailTipRadius = 0.012f;
    s.earLength = 0.12f;
    s.earRadius = 0.04f;
    s.coat = {0.3f, 0.24f, 0.2f};
    s.legColor = {0.22f, 0.18f, 0.15f};
    s.hoofColor = {0.06f, 0.05f, 0.05f};
    s.muzzleColor = {0.45f, 0.33f, 0.3f};
    QuadrupedBones q = buildQuadruped(p, s);
    // The bristly crest over the shoulders, the snout's flat disc, the tusks curving up.
    p.capsule(q.chest, {0, 0.98f, 0.05f}, {0, 0.98f, 0.55f}, 0.09f, 0.08f, {0.18f, 0.15f, 0.13f},
              0.12f);
    p.ellipsoid(q.head, {0, 0.6f, 1.14f}, {0.075f, 0.07f, 0.03f}, s.muzzleColor, 0.02f);
    for (float sx : {-1.f, 1.f}) {
        Vec3 base(sx * 0.07f, 0.56f, 1.0f);
        // The tusks hang on the jaw, not the head, and so move with it.
        int t = p.bone(sx < 0 ? "TuskL" : "TuskR", q.jaw, base,
                       base + Vec3(sx * 0.05f, 0.12f, 0.04f), BoneRole::Fixed);
        Vec3 ivory(0.95f, 0.92f, 0.82f);
        // Out from the lips, then up and back: long enough to read from across a clearing.
        Vec3 bend = base + Vec3(sx * 0.06f, 0.05f, 0.08f);
        p.capsule(t, base, bend, 0.024f, 0.02f, ivory, 0.01f);
        // On the +x side the tusk goes from (0.07, 0.56, 1.0) through (0.13, 0.61, 1.08) to (0.16,
        // 0.73, 1.07).
        p.capsule(t, bend, bend + Vec3(sx * 0.03f, 0.12f, -0.01f), 0.02f, 0.006f, ivory, 0.005f);
        p.eyes.push_back({{sx * 0.11f, 0.84f, 0.86f}, 0.022f});
    }
    p.stride = 0.8f;
    p.walkSpeed = 1.2f;
    p.runSpeed = 5;
    p.attack = AttackKind::Charge;
    p.paint = [](Vec3, Vec3 n, Vec3 c) {
        // What is left to shade has red from 0.1 to 0.4: coat 0.3, legs 0.22, crest 0.18. A new
        // coat colour must stay in that range or it loses its countershading.
        if (c.r > 0.8f || c.r < 0.1f || c.r > 0.4f) return c; // tusks, hooves, snout
        return countershade(c, n, 0.3f, Vec3(0.42f, 0.36f, 0.3f), 0.5f);
    };
    return p;
}

BodyPlan makeBear() {
    BodyPlan p;
    p.name = "Bear";
    QuadrupedShape s;
    s.legTop = 0.85f;
    s.shoulderZ = 0.62f;
    s.hipZ = -0.6f;
    s.legX = 0.26f;
    s.bodyY = 1.08f;
    s.chest = {0.45f, 0.5f, 0.7f};
    s.haunch = {0.42f, 0.44f, 0.6f};
    s.kneeY = 0.42f;
    s.hockBack = 0.05f;
    s.footY = 0.1f;
    s.thigh = 0.19f;
    s.shin = 0.1f;
    s.hoof = 0.1f;
    s.neckBase = {0, 1.25f, 0.85f};
    s.headJoint = {0, 1.35f, 1.05f};
    s.muzzle = {0, 1.2f, 1.55f};
    s.neckRadius = 0.3f;
    s.headRadius = 0.23f;
    s.muzzleRadius = 0.09f;
    s.tailBase = {0, 1.25f, -1.0f};
    s.tailTip = {0, 1.15f, -1.1f};
    s.tailRadius = 0.06f;
    s.tailBones = 1;
    s.earLength = 0.13f;
    s.earRadius = 0.07f;
    s.coat = {0.33f, 0.21f, 0.12f};
    s.legColor = {0.27f, 0.17f, 0.1f};
    s.hoofColor = {0.22f, 0.14f, 0.08f};
    s.muzzleColor = {0.08f, 0.06f, 0.05f};
    QuadrupedBones q = buildQuadruped(p, s);
    // The hump over the shoulders, a paler muzzle, flat paws with claws.
    p.ellipsoid(q.chest, {0, 1.45f, 0.4f}, {0.32f, 0.2f, 0.35f}, s.coat, 0.25f);
    p.capsule(q.head, {0, 1.28f, 1.25f}, {0, 1.22f, 1.5f}, 0.12f, 0.1f, {0.5f, 0.36f, 0.24f},
              0.05f);
    // buildQuadruped has filled the legs by now. `f` refers into the plan's bones, so add no bones
    // inside this loop: growing the list could move them.
    for (const Leg& leg : p.legs) {
        const Bone& f = p.bones[size_t(leg.foot)];
        for (int c = -1; c <= 1; ++c) {
            // The claws sit at x offsets -0.05, 0 and 0.05 from the end of the foot bone and ride
            // that bone, so they need none of their own.
            Vec3 tip = f.tail + Vec3(float(c) * 0.05f, 0.03f, 0.17f);
            p.capsule(leg.foot, tip - Vec3(0, 0, 0.05f), tip, 0.018f, 0.008f, {0.85f, 0.8f, 0.7f},
                      0.01f);
        }
        p.capsule(leg.foot, f.tail + Vec3(0, 0.06f, -0.03f), f.tail + Vec3(0, 0.06f, 0.12f), 0.08f,
                  0.07f, s.hoofColor, 0.04f);
    }
    for (float sx : {-1.f, 1.f}) p.eyes.push_back({{sx * 0.13f, 1.42f, 1.26f}, 0.03f});
    p.stride = 1.3f;
    p.walkSpeed = 1.3f;
    p.runSpeed = 6;
    p.attack = AttackKind::Bite;
    p.paint = [](Vec3, Vec3 n, Vec3 c) {
        // The paws, in the hoof colour with red 0.22, and the paler muzzle at 0.5 both pass and
        // are shaded with the fur.
        if (c.r > 0.6f || c.r < 0.1f) return c; // claws, nose
        // The negative amount makes the back lighter, up to 1.15 times: the coat's red of 0.33
        // becomes 0.38. The belly colour is darker than the coat.
        return countershade(c, n, -0.15f, Vec3(0.25f, 0.15f, 0.09f), 0.5f);
    };
    return p;
}

} // namespace hunt::creatures
