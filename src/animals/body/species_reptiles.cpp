// The dinosaurs and the crow: two theropods on the two-legged frame, two great plant-eaters on
// the four-legged one, and a bird built by hand.
#include <cmath>

#include "animals/body/builders.h"

namespace hunt::creatures {

namespace {

// Shades one surface point by its normal, whose y runs from -1 (facing down) to 1 (facing up). The
// back darkens above 0.2 and the bands set in above 0.1, while the belly colour starts below -0.2,
// so flanks in between keep the colour they came with. With `back` at 0.3, a point facing straight
// up keeps 0.7 of its colour before any bands.
Vec3 shadeScales(Vec3 c, Vec3 x, Vec3 n, Vec3 belly, float back, float bandPeriod) {
    c *= 1 - back * softStep(0.2f, 0.9f, n.y);
    // Faint bands across the back.
    if (bandPeriod > 0)
        c *= 1 - 0.25f * stripes(x.z, bandPeriod, 0.35f) * softStep(0.1f, 0.6f, n.y);
    return glm::mix(c, belly, softStep(-0.2f, -0.75f, n.y));
}

// Small arms held under the chest: upper arm, forearm, two or three claws.
void arms(BodyPlan& plan, int chest, Vec3 shoulder, Vec3 elbow, Vec3 hand, float r, int claws,
          Vec3 skin, Vec3 claw) {
    for (float sx : {-1.f, 1.f}) {
        // The points are given for the side with positive x, and `m` flips them for the left arm.
        // Both capsules have radius r at the shared elbow, which leaves no step there.
        Vec3 m(sx, 1, 1);
        int up = plan.bone(sx < 0 ? "ArmL" : "ArmR", chest, shoulder * m, elbow * m, BoneRole::Arm);
        int fore =
            plan.bone(sx < 0 ? "ForearmL" : "ForearmR", up, elbow * m, hand * m, BoneRole::Arm);
        plan.capsule(up, shoulder * m, elbow * m, r * 1.3f, r, skin, 0.06f);
        plan.capsule(fore, elbow * m, hand * m, r, r * 0.8f, skin, 0.03f);
        for (int c = 0; c < claws; ++c) {
            // A claw reaches 2.2 r beyond the hand along the forearm's line and drops by r: with r
            // = 0.1, that is 0.22 onwards and 0.1 lower. Hand and elbow must differ, or there is
            // no direction to normalise.
            Vec3 dir = glm::normalize(hand - elbow);
            Vec3 tip = hand + dir * (r * 2.2f) + Vec3(sx * float(c - 1) * r * 0.8f, -r, 0);
            plan.capsule(fore, hand * m, tip * m, r * 0.45f, r * 0.12f, claw, 0.01f);
        }
    }
}

} // namespace

// Fills a BipedShape, passes it to buildBiped, then hangs the extra parts on the bones that
// returns. Those parts are placed in the same space as the shape, not relative to a bone, so
// moving the head in the shape means moving skull, jaw, teeth and eyes by hand.
BodyPlan makeTyrannosaurus() {
    BodyPlan p;
    p.name = "Tiranosaurus";
    BipedShape s;
    s.hipY = 3.3f;
    s.hipX = 0.68f;
    s.pelvis = {0, 3.65f, -0.4f};
    s.chest = {0, 3.7f, 0.95f};
    s.hipSize = {0.72f, 0.9f, 1.1f};
    s.chestSize = {0.8f, 0.95f, 1.05f};
    s.kneeAt = {0, 1.95f, 0.55f};
    s.ankleAt = {0, 0.6f, -0.45f};
    s.toeAt = {0, 0, 0.35f};
    s.thigh = 0.5f;
    s.shin = 0.28f;
    s.foot = 0.14f;
    s.neckTop = {0, 5.05f, 2.15f};
    s.neckRadius = 0.5f;
    s.headTip = {0, 4.85f, 3.95f};
    s.headRadius = 0.58f;
    s.snoutRadius = 0.36f;
    s.tailTip = {0, 2.9f, -7.2f};
    s.tailRadius = 0.72f;
    s.tailBones = 5;
    s.skin = {0.36f, 0.4f, 0.24f};
    s.belly = {0.72f, 0.68f, 0.5f};
    s.claw = {0.2f, 0.18f, 0.14f};
    BipedBones b = buildBiped(p, s);
    // The big skull: deep behind the eyes, with a brow ridge; the heavy jaw; teeth.
    p.ellipsoid(b.head, {0, 5.15f, 2.7f}, {0.62f, 0.66f, 0.8f}, s.skin, 0.2f);
    p.capsule(b.head, {0, 5.55f, 2.45f}, {0, 5.35f, 3.3f}, 0.18f, 0.12f, s.skin * 0.8f, 0.1f);
    p.capsule(b.jaw, {0, 4.55f, 2.4f}, {0, 4.4f, 3.8f}, 0.45f, 0.28f, s.belly * 0.9f, 0.08f);
    Vec3 tooth(0.95f, 0.93f, 0.85f);
    for (int t = 0; t < 6; ++t)
        for (float sx : {-1.f, 1.f}) {
            // The rows close towards the snout: from t = 0 to 5 the teeth go from 0.4 to 0.2 off
            // the middle and from z 2.9 to 3.8, where the jaw capsule ends. They hang on the head,
            // so they stay put when the jaw bone moves.
            Vec3 base(sx * (0.4f - 0.04f * float(t)), 4.58f, 2.9f + 0.18f * float(t));
            p.capsule(b.head, base, base + Vec3(0, -0.18f, 0.02f), 0.06f, 0.02f, tooth, 0.0f);
        }
    arms(p, b.chest, {0.55f, 3.35f, 1.6f}, {0.65f, 2.95f, 1.85f}, {0.65f, 3.05f, 2.25f}, 0.1f, 2,
         s.skin, s.claw);
    for (float sx : {-1.f, 1.f}) p.eyes.push_back({{sx * 0.56f, 5.35f, 2.75f}, 0.12f});
    p.eyeColor = {0.6f, 0.45f, 0.05f};
    p.stride = 4.5f;
    p.walkSpeed = 2;
    p.runSpeed = 7;
    p.attack = AttackKind::Bite;
    // The shape is captured by copy because the returned plan keeps this function after the local
    // `s` is gone.
    p.paint = [s](Vec3 x, Vec3 n, Vec3 c) {
        // Part colours double as labels: the teeth's red is 0.95 and the claws' 0.2, while skin
        // (0.36), brow (0.29) and jaw (0.65) fall between and get shaded. A changed colour has to
        // stay on its side of these limits.
        if (c.r > 0.9f || c.r < 0.25f) return c; // teeth, claws
        return shadeScales(c, x, n, s.belly, 0.35f, 0.9f);
    };
    return p;
}

BodyPlan makeVelociraptor() {
    BodyPlan p;
    p.name = "Velociraptor";
    BipedShape s;
    s.hipY = 0.92f;
    s.hipX = 0.13f;
    s.pelvis = {0, 0.98f, -0.12f};
    s.chest = {0, 1.02f, 0.22f};
    s.hipSize = {0.15f, 0.19f, 0.24f};
    s.chestSize = {0.14f, 0.19f, 0.27f};
    s.kneeAt = {0, 0.58f, 0.12f};
    s.ankleAt = {0, 0.2f, -0.1f};
    s.toeAt = {0, 0, 0.06f};
    s.thigh = 0.095f;
    s.shin = 0.042f;
    s.foot = 0.028f;
    s.neckTop = {0, 1.42f, 0.7f};
    s.neckRadius = 0.06f;
    s.headTip = {0, 1.37f, 1.05f};
    s.headRadius = 0.08f;
    s.snoutRadius = 0.035f;
    s.tailTip = {0, 1.0f, -1.35f};
    s.tailRadius = 0.11f;
    s.tailBones = 4;
    s.skin = {0.62f, 0.5f, 0.32f};
    s.belly = {0.86f, 0.8f, 0.65f};
    s.claw = {0.12f, 0.1f, 0.09f};
    BipedBones b = buildBiped(p, s);
    // The raised sickle claw on each foot and the long-clawed hands.
    for (const Leg& leg : p.legs) {
        const Bone& f = p.bones[size_t(leg.foot)];
        // Sits 0.02 towards the midline from the foot bone's end, whichever foot it is. From here
        // one capsule climbs 0.07 and the next comes down to 0.04 while reaching forward to 0.1,
        // which gives the claw its hook.
        Vec3 base = f.tail + Vec3(f.tail.x > 0 ? -0.02f : 0.02f, 0.05f, -0.01f);
        p.capsule(leg.foot, base, base + Vec3(0, 0.07f, 0.04f), 0.014f, 0.01f, s.claw, 0.01f);
        p.capsule(leg.foot, base + Vec3(0, 0.07f, 0.04f), base + Vec3(0, 0.04f, 0.1f), 0.01f,
                  0.003f, s.claw, 0.005f);
    }
    arms(p, b.chest, {0.11f, 1.0f, 0.38f}, {0.14f, 0.86f, 0.44f}, {0.13f, 0.84f, 0.6f}, 0.025f, 3,
         s.skin, s.claw);
    for (float sx : {-1.f, 1.f}) p.eyes.push_back({{sx * 0.065f, 1.47f, 0.82f}, 0.02f});
    p.eyeColor = {0.75f, 0.55f, 0.05f};
    p.stride = 1.4f;
    p.walkSpeed = 2;
    p.runSpeed = 8;
    p.attack = AttackKind::Bite;
    p.paint = [s](Vec3 x, Vec3 n, Vec3 c) {
        if (c.r < 0.2f) return c; // claws
        // A period of 0 leaves out the faint bands, as this animal gets its own stripes below.
        // Those go on after the shading, so the darkened back does not alter their colour.
        c = shadeScales(c, x, n, s.belly, 0.2f, 0);
        // Dark stripes across the back and tail.
        float band = stripes(x.z, 0.16f, 0.35f) * softStep(0.0f, 0.5f, n.y);
        return glm::mix(c, Vec3(0.3f, 0.2f, 0.12f), band * 0.8f);
    };
    return p;
}

BodyPlan makeTriceratops() {
    BodyPlan p;
    p.name = "Triceratops";
    QuadrupedShape s;
    s.legTop = 1.55f;
    s.shoulderZ = 1.15f;
    s.hipZ = -1.2f;
    s.legX = 0.68f;
    s.bodyY = 2.0f;
    s.chest = {0.95f, 0.92f, 1.3f};
    s.haunch = {0.95f, 1.0f, 1.35f};
    s.kneeY = 0.8f;
    s.hockBack = 0.1f;
    s.footY = 0.25f;
    s.thigh = 0.38f;
    s.shin = 0.2f;
    s.hoof = 0.24f;
    s.neckBase = {0, 2.05f, 1.9f};
    s.headJoint = {0, 2.35f, 2.3f};
    s.muzzle = {0, 1.8f, 3.6f};
    s.neckRadius = 0.62f;
    s.headRadius = 0.55f;
    s.muzzleRadius = 0.2f;
    s.tailBase = {0, 2.35f, -2.3f};
    s.tailTip = {0, 1.15f, -4.9f};
    s.tailRadius = 0.5f;
    s.tailTipRadius = 0.06f;
    s.tailBones = 3;
    s.earLength = 0;
    s.coat = s.legColor = {0.46f, 0.42f, 0.3f};
    s.hoofColor = {0.25f, 0.22f, 0.18f};
    s.muzzleColor = {0.22f, 0.2f, 0.16f};
    QuadrupedBones q = buildQuadruped(p, s);
    // The frill: a fan of ribs from the back of the skull, melted into one plate.
    Vec3 frillRoot(0, 2.7f, 2.15f);
    Vec3 frillColor(0.62f, 0.36f, 0.22f);
    for (int r = 0; r <= 8; ++r) {
        // Nine ribs from -80 to 80 degrees off upright; r = 4 gives 0 and a tip 1.4 above the
        // root. Near the top, neighbouring tips lie about 0.47 apart, more than two rib radii of
        // 0.2, so the melting has to close the gaps, and fewer or thinner ribs would widen them.
        float a = glm::radians(-80.f + 20.f * float(r));
        Vec3 tip = frillRoot + Vec3(std::sin(a) * 1.35f, std::cos(a) * 1.25f + 0.15f,
                                    -0.6f - 0.15f * std::cos(a));
        p.capsule(q.head, frillRoot, tip, 0.2f, 0.2f, frillColor, 0.22f);
    }
    // Two long brow horns, one short nose horn.
    Vec3 horn(0.9f, 0.86f, 0.74f);
    for (float sx : {-1.f, 1.f}) {
        // Rooted inside the brow, so that the horn grows out of the head.
        int h = p.bone(sx < 0 ? "BrowHornL" : "BrowHornR", q.head, {sx * 0.28f, 2.55f, 2.45f},
                       {sx * 0.4f, 3.25f, 3.5f}, BoneRole::Fixed);
        p.capsule(h, {sx * 0.28f, 2.5f, 2.4f}, {sx * 0.4f, 3.25f, 3.5f}, 0.16f, 0.025f, horn, 0.1f);
        p.eyes.push_back({{sx * 0.45f, 2.62f, 2.72f}, 0.09f});
    }
    int nose = p.bone("NoseHorn", q.head, {0, 2.2f, 3.3f}, {0, 2.65f, 3.55f}, BoneRole::Fixed);
    p.capsule(nose, {0, 2.15f, 3.28f}, {0, 2.62f, 3.55f}, 0.12f, 0.02f, horn, 0.06f);
    p.stride = 2.6f;
    p.walkSpeed = 1.6f;
    p.runSpeed = 5;
    p.attack = AttackKind::Charge;
    p.paint = [frillColor](Vec3 x, Vec3 n, Vec3 c) {
        if (c.r > 0.85f || c.r < 0.26f) return c; // horns, beak, feet
        // The frill is recognised by its colour, with a little room for blending. The coat is
        // about 0.19 away, so it falls through to the scale shading.
        if (glm::distance(c, frillColor) < 0.05f) {
            // A dark band round the frill's edge.
            float r = glm::length(Vec2(x.x, x.y - 2.7f));
            // The 2.7 in the distance above is frillRoot's height and has to follow it. Rib tips
            // lie about 1.4 out, so the plate is fully dark from 1.0 to its rim.
            return glm::mix(c, Vec3(0.3f, 0.18f, 0.12f), softStep(0.85f, 1.0f, r));
        }
        return shadeScales(c, x, n, Vec3(0.7f, 0.66f, 0.52f), 0.3f, 0.6f);
    };
    return p;
}

BodyPlan makeApatosaurus() {
    BodyPlan p;
    p.name = "Apatosaurus";
    // The longest body: finer cells, or its meshes would draw it a hand's width off its shapes.
    p.detail = 1.6f;
    QuadrupedShape s;
    s.legTop = 3.2f;
    s.shoulderZ = 1.9f;
    s.hipZ = -1.9f;
    s.legX = 0.95f;
    s.bodyY = 4.1f;
    s.chest = {1.4f, 1.5f, 2.1f};
    s.haunch = {1.45f, 1.65f, 1.9f};
    s.kneeY = 1.6f;
    s.hockBack = 0.1f;
    s.footY = 0.45f;
    s.thigh = 0.65f;
    s.shin = 0.42f;
    s.hoof = 0.48f;
    s.neckBase = {0, 4.7f, 2.9f};
    s.headJoint = {0, 9.9f, 6.6f};
    s.muzzle = {0, 9.7f, 7.75f};
    s.neckRadius = 0.8f;
    s.headRadius = 0.4f;
    s.muzzleRadius = 0.26f;
    s.neckBones = 5;
    s.tailBase = {0, 4.7f, -3.3f};
    s.tailTip = {0, 1.3f, -12.5f};
    s.tailRadius = 0.85f;
    s.tailTipRadius = 0.06f;
    s.tailBones = 6;
    s.earLength = 0;
    s.coat = s.legColor = {0.42f, 0.45f, 0.37f};
    s.hoofColor = {0.3f, 0.3f, 0.27f};
    s.muzzleColor = {0.38f, 0.4f, 0.33f};
    // The returned bones are not needed, since no extra shapes are hung on them. The eyes below
    // are fixed positions and have to be moved along with headJoint and muzzle.
    buildQuadruped(p, s);
    for (float sx : {-1.f, 1.f}) p.eyes.push_back({{sx * 0.33f, 10.0f, 6.95f}, 0.07f});
    p.stride = 4.0f;
    p.walkSpeed = 1.6f;
    p.runSpeed = 4;
    p.attack = AttackKind::Charge;
    p.paint = [](Vec3 x, Vec3 n, Vec3 c) {
        // Keeps the hoof colour, red 0.3, as it is; the muzzle at 0.38 is shaded along with the
        // coat at 0.42.
        if (c.r < 0.32f) return c;
        return shadeScales(c, x, n, Vec3(0.68f, 0.68f, 0.58f), 0.3f, 1.2f);
    };
    return p;
}

// Makes its own bones and shapes instead of filling a shape for a builder. The body bone comes
// first because the others name its index as their parent. Coordinates are centred on the body,
// not measured up from the ground, and stride and speeds stay at the plan's defaults.
BodyPlan makeCrow() {
    BodyPlan p;
    p.name = "Crow";
    Vec3 black(0.07f, 0.07f, 0.09f), beak(0.12f, 0.12f, 0.13f);
    int body = p.bone("Body", -1, {0, 0, -0.1f}, {0, 0.02f, 0.15f}, BoneRole::Root);
    p.ellipsoid(body, {0, 0, 0}, {0.09f, 0.09f, 0.19f}, black, 0.05f);
    int head = p.bone("Head", body, {0, 0.05f, 0.16f}, {0, 0.06f, 0.3f}, BoneRole::Head);
    p.ellipsoid(head, {0, 0.07f, 0.24f}, {0.06f, 0.06f, 0.07f}, black, 0.05f);
    p.capsule(head, {0, 0.065f, 0.28f}, {0, 0.045f, 0.38f}, 0.024f, 0.004f, beak, 0.02f);
    for (float sx : {-1.f, 1.f}) {
        int w = p.bone(sx < 0 ? "WingL" : "WingR", body, {sx * 0.06f, 0.04f, 0.03f},
                       {sx * 0.5f, 0.04f, -0.06f}, BoneRole::Wing);
        // A wing tapering outwards, its feathers swept back.
        p.ellipsoid(w, {sx * 0.17f, 0.035f, -0.01f}, {0.12f, 0.016f, 0.1f}, black, 0.04f);
        // Overlaps its neighbours so that the wing has no gaps: the inner ellipsoid covers 0.05 to
        // 0.29 outwards, this one 0.22 to 0.46, and the tip capsule starts at 0.42. All three hang
        // on one bone and move as a stiff piece.
        p.ellipsoid(w, {sx * 0.34f, 0.035f, -0.05f}, {0.12f, 0.012f, 0.08f}, black, 0.04f);
        p.capsule(w, {sx * 0.42f, 0.035f, -0.06f}, {sx * 0.52f, 0.035f, -0.12f}, 0.03f, 0.01f,
                  black, 0.03f);
        p.eyes.push_back({{sx * 0.045f, 0.09f, 0.27f}, 0.012f});
    }
    int tail = p.bone("Tail1", body, {0, 0, -0.17f}, {0, 0, -0.34f}, BoneRole::Tail);
    p.ellipsoid(tail, {0, 0.0f, -0.28f}, {0.07f, 0.012f, 0.11f}, black, 0.04f);
    p.eyeColor = {0.35f, 0.33f, 0.3f};
    p.flies = true;
    // There is no colour test, so the beak gets the sheen too. Black facing straight up goes from
    // (0.07, 0.07, 0.09) to (0.07, 0.08, 0.14).
    p.paint = [](Vec3, Vec3 n, Vec3 c) {
        // A blue sheen on the upper side.
        return c + Vec3(0.0f, 0.01f, 0.05f) * softStep(0.3f, 0.9f, n.y);
    };
    return p;
}

} // namespace hunt::creatures
