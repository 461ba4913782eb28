/*
 * Builds the gun models from simple solids hung on bones, finds them by object name, and works out
 * the bone matrices that draw the bow. A caller gets a plan from gunPlan, asks gunParts for a
 * second plan that moves on it, and passes each to gunBones for the matrices to place it with, as
 * GunDressing::dressGun does. Plans are built on first use and then shared by pointer, so only the
 * matrices differ from frame to frame. At rest the bow's string is straight and its arrow forward;
 * gunBounds allows for the full draw as well.
 */
#include "app/window/gun_models.h"

#include <cctype>
#include <map>

#include "animals/body/body_mesh.h"

namespace hunt::window {
using namespace ::platform;

using creatures::BodyPlan;
using creatures::BoneRole;

namespace {

// How far a bow's string comes back at full draw (metres).
constexpr float kDrawBack = 0.5f;

const Vec3 kSteel{0.16f, 0.16f, 0.18f}, kBlack{0.07f, 0.07f, 0.075f}, kWood{0.42f, 0.24f, 0.11f},
    kDarkWood{0.3f, 0.17f, 0.08f}, kGrey{0.3f, 0.3f, 0.32f};

// Every model starts here so that its root is bone 0, the index the solids of the rigid guns are
// attached to. Bones added afterwards count up from 1, which gunBones relies on for the string and
// arrow.
BodyPlan frame(const char* name) {
    BodyPlan p;
    p.name = name;
    p.detail = 1.6f;
    p.rigid = true;
    p.bone("Frame", -1, Vec3(0), Vec3(0, 0, 0.1f), BoneRole::Root);
    return p;
}

// Pistol grip with a trigger and its guard, below the receiver at z = 0.
void grip(BodyPlan& p, Vec3 color, float height = 0.1f) {
    // The centre stays put whatever the height, and the size is given as half extents, so a change
    // moves both ends. Before the tilt, 0.1 spans y from -0.095 to 0.005, while the sniper's 0.05
    // spans -0.07 to -0.02.
    p.box(0, {0, -0.045f, -0.035f}, {0.014f, height * 0.5f, 0.02f}, 0.006f, color, -18);
    p.capsule(0, {0, -0.01f, 0.0f}, {0, -0.03f, 0.045f}, 0.004f, 0.004f, kSteel, 0.002f);
    p.capsule(0, {0, -0.03f, 0.045f}, {0, -0.005f, 0.055f}, 0.004f, 0.004f, kSteel, 0.002f);
    p.capsule(0, {0, -0.005f, 0.018f}, {0, -0.022f, 0.022f}, 0.003f, 0.003f, kSteel, 0.001f);
}

BodyPlan m1911() {
    BodyPlan p = frame("M1911");
    p.detail = 0.9f; // small: its parts are caught by coarser cells
    p.box(0, {0, 0.035f, 0.045f}, {0.013f, 0.016f, 0.105f}, 0.004f, kSteel);
    p.box(0, {0, 0.012f, 0.035f}, {0.012f, 0.01f, 0.08f}, 0.003f, kSteel);
    // Reaches z = 0.152, just past the slide's front at 0.045 + 0.105 = 0.15, so the black muzzle
    // shows instead of being buried in the steel.
    p.capsule(0, {0, 0.035f, 0.148f}, {0, 0.035f, 0.152f}, 0.006f, 0.006f, kBlack, 0.001f);
    p.box(0, {0, 0.054f, 0.135f}, {0.002f, 0.004f, 0.004f}, 0.001f, kSteel);
    p.box(0, {0, 0.045f, -0.065f}, {0.004f, 0.01f, 0.006f}, 0.002f, kSteel);
    grip(p, kWood, 0.11f);
    return p;
}

BodyPlan shotgun() {
    BodyPlan p = frame("Shotgun");
    p.box(0, {0, 0.012f, 0.0f}, {0.022f, 0.03f, 0.085f}, 0.006f, kSteel);
    p.capsule(0, {0, 0.025f, 0.07f}, {0, 0.025f, 0.72f}, 0.012f, 0.012f, kSteel, 0.003f);
    p.capsule(0, {0, -0.004f, 0.07f}, {0, -0.004f, 0.62f}, 0.011f, 0.011f, kSteel, 0.003f);
    // Spans y from -0.024 to 0.012, which wraps the lower tube (-0.015 to 0.007) yet stops a
    // millimetre below the barrel, whose underside is at 0.013.
    p.box(0, {0, -0.006f, 0.36f}, {0.02f, 0.018f, 0.09f}, 0.008f, kWood);
    p.capsule(0, {0, 0.04f, 0.715f}, {0, 0.041f, 0.716f}, 0.003f, 0.003f, kGrey, 0.001f);
    p.box(0, {0, -0.035f, -0.2f}, {0.02f, 0.035f, 0.13f}, 0.008f, kWood, -9);
    p.box(0, {0, -0.055f, -0.33f}, {0.021f, 0.055f, 0.025f}, 0.01f, kDarkWood, 0, 0.01f);
    grip(p, kWood, 0.06f);
    return p;
}

BodyPlan mp5() {
    BodyPlan p = frame("MP5");
    p.capsule(0, {0, 0.025f, -0.1f}, {0, 0.025f, 0.2f}, 0.02f, 0.02f, kBlack, 0.003f);
    p.box(0, {0, 0.008f, 0.2f}, {0.022f, 0.025f, 0.065f}, 0.01f, kBlack);
    p.capsule(0, {0, 0.025f, 0.2f}, {0, 0.025f, 0.3f}, 0.009f, 0.009f, kSteel, 0.002f);
    p.capsule(0, {0, 0.028f, 0.3f}, {0, 0.028f, 0.33f}, 0.012f, 0.01f, kSteel, 0.002f);
    p.box(0, {0, 0.055f, 0.285f}, {0.008f, 0.012f, 0.006f}, 0.003f, kBlack);
    p.box(0, {0, 0.052f, -0.05f}, {0.008f, 0.01f, 0.012f}, 0.003f, kBlack);
    p.box(0, {0, -0.055f, 0.1f}, {0.012f, 0.055f, 0.018f}, 0.004f, kSteel, 14);
    // Two struts, one on each side, end at z = -0.25, inside the butt plate that spans -0.263 to
    // -0.247. Moving the plate means moving both ends, or it floats free of the gun.
    p.capsule(0, {0.015f, 0.03f, -0.1f}, {0.015f, 0.03f, -0.25f}, 0.005f, 0.005f, kSteel, 0.002f);
    p.capsule(0, {-0.015f, 0.03f, -0.1f}, {-0.015f, 0.03f, -0.25f}, 0.005f, 0.005f, kSteel, 0.002f);
    p.box(0, {0, 0.01f, -0.255f}, {0.02f, 0.04f, 0.008f}, 0.005f, kBlack);
    grip(p, kBlack);
    return p;
}

BodyPlan ak47() {
    BodyPlan p = frame("AK47");
    p.box(0, {0, 0.02f, 0.03f}, {0.021f, 0.027f, 0.14f}, 0.005f, kSteel);
    p.box(0, {0, 0.015f, 0.25f}, {0.021f, 0.022f, 0.075f}, 0.008f, kWood);
    p.capsule(0, {0, 0.048f, 0.17f}, {0, 0.048f, 0.33f}, 0.008f, 0.008f, kWood, 0.003f);
    p.capsule(0, {0, 0.022f, 0.3f}, {0, 0.022f, 0.54f}, 0.009f, 0.008f, kSteel, 0.002f);
    p.box(0, {0, 0.05f, 0.48f}, {0.004f, 0.022f, 0.006f}, 0.002f, kSteel);
    // The curved magazine: three slabs, each turned further forward.
    p.box(0, {0, -0.045f, 0.1f}, {0.012f, 0.04f, 0.026f}, 0.004f, kSteel, -10, 0.01f);
    p.box(0, {0, -0.1f, 0.115f}, {0.012f, 0.035f, 0.025f}, 0.004f, kSteel, -25, 0.012f);
    p.box(0, {0, -0.15f, 0.145f}, {0.012f, 0.03f, 0.024f}, 0.004f, kSteel, -40, 0.012f);
    p.box(0, {0, -0.02f, -0.23f}, {0.018f, 0.03f, 0.13f}, 0.008f, kWood, -7);
    p.box(0, {0, -0.045f, -0.34f}, {0.019f, 0.05f, 0.02f}, 0.008f, kDarkWood, 0, 0.01f);
    grip(p, kWood);
    return p;
}

BodyPlan m4() {
    BodyPlan p = frame("M4");
    p.box(0, {0, 0.03f, 0.03f}, {0.018f, 0.025f, 0.13f}, 0.004f, kBlack);
    p.box(0, {0, 0.005f, 0.0f}, {0.017f, 0.018f, 0.09f}, 0.004f, kBlack);
    p.box(0, {0, 0.062f, 0.03f}, {0.009f, 0.008f, 0.12f}, 0.002f, kGrey); // the rail
    p.capsule(0, {0, 0.03f, 0.16f}, {0, 0.03f, 0.34f}, 0.022f, 0.022f, kBlack, 0.003f);
    p.capsule(0, {0, 0.03f, 0.34f}, {0, 0.03f, 0.52f}, 0.008f, 0.008f, kSteel, 0.002f);
    // Starts 2 cm before the barrel's end at 0.52, so the wider muzzle piece overlaps the barrel
    // and leaves no gap.
    p.capsule(0, {0, 0.03f, 0.5f}, {0, 0.03f, 0.54f}, 0.011f, 0.011f, kBlack, 0.002f);
    p.box(0, {0, 0.065f, 0.35f}, {0.005f, 0.03f, 0.008f}, 0.002f, kBlack, -10);
    p.box(0, {0, -0.07f, 0.07f}, {0.012f, 0.06f, 0.028f}, 0.004f, kGrey, 8);
    p.capsule(0, {0, 0.03f, -0.1f}, {0, 0.03f, -0.24f}, 0.014f, 0.014f, kBlack, 0.004f);
    // Covers z from -0.31 to -0.19 and so swallows the last 5 cm of the tube above, which ends at
    // -0.24.
    p.box(0, {0, 0.012f, -0.25f}, {0.018f, 0.045f, 0.06f}, 0.01f, kBlack, 0, 0.01f);
    grip(p, kBlack);
    return p;
}

BodyPlan sniper() {
    BodyPlan p = frame("Sniper");
    p.box(0, {0, -0.005f, 0.02f}, {0.022f, 0.028f, 0.3f}, 0.01f, kWood);
    p.box(0, {0, -0.045f, -0.33f}, {0.022f, 0.06f, 0.1f}, 0.012f, kWood, -5, 0.03f);
    p.box(0, {0, 0.018f, 0.0f}, {0.016f, 0.016f, 0.1f}, 0.005f, kSteel);
    p.capsule(0, {0, 0.022f, 0.1f}, {0, 0.022f, 0.82f}, 0.011f, 0.008f, kSteel, 0.003f);
    // The scope on two rings: tube, objective bell, eyepiece, turrets.
    p.capsule(0, {0, 0.075f, -0.09f}, {0, 0.075f, 0.2f}, 0.016f, 0.016f, kBlack, 0.002f);
    p.capsule(0, {0, 0.075f, 0.17f}, {0, 0.075f, 0.25f}, 0.024f, 0.027f, kBlack, 0.01f);
    p.capsule(0, {0, 0.075f, -0.12f}, {0, 0.075f, -0.07f}, 0.021f, 0.019f, kBlack, 0.01f);
    p.capsule(0, {0, 0.075f, 0.05f}, {0, 0.1f, 0.05f}, 0.009f, 0.009f, kBlack, 0.003f);
    p.capsule(0, {0, 0.075f, 0.05f}, {0.025f, 0.075f, 0.05f}, 0.008f, 0.008f, kBlack, 0.003f);
    // The rings bridge receiver and scope: each spans y from 0.034, the receiver's top (0.018 +
    // 0.016), to 0.062, just inside the tube, whose underside is at 0.059. Raising the scope means
    // raising or lengthening these too.
    for (float z : {-0.04f, 0.12f})
        p.box(0, {0, 0.048f, z}, {0.01f, 0.014f, 0.008f}, 0.003f, kSteel);
    p.capsule(0, {0.015f, 0.025f, -0.06f}, {0.05f, 0.012f, -0.07f}, 0.004f, 0.004f, kSteel, 0.002f);
    p.ellipsoid(0, {0.053f, 0.01f, -0.07f}, Vec3(0.009f), kSteel, 0.002f);
    grip(p, kWood, 0.05f);
    return p;
}

BodyPlan bow() {
    BodyPlan p = frame("Bow");
    Vec3 limb(0.32f, 0.2f, 0.1f);
    p.box(0, {0, 0, 0}, {0.015f, 0.065f, 0.02f}, 0.008f, kWood);
    // Each limb bends back towards the archer, recurving forward at its tip; the string runs
    // between the tips, a hand's breadth behind the grip.
    const Vec3 arc[] = {{0, 0.06f, -0.005f},
                        {0, 0.2f, -0.035f},
                        {0, 0.34f, -0.08f},
                        {0, 0.45f, -0.125f},
                        {0, 0.5f, -0.11f}};
    for (float sy : {1.f, -1.f})
        for (int i = 0; i + 1 < 5; ++i) {
            // Flipping y mirrors the upper limb into the lower one. Each segment begins at the
            // radius where the last one ended, so the limb tapers without a step: 0.011 to 0.0095,
            // then to 0.008, down to 0.005 at the tip.
            Vec3 a = arc[i] * Vec3(1, sy, 1), b = arc[i + 1] * Vec3(1, sy, 1);
            p.capsule(0, a, b, 0.011f - 0.0015f * float(i), 0.0095f - 0.0015f * float(i), limb,
                      0.004f);
        }
    return p;
}

// The bow's string and arrow, meshed apart from the bow so that drawing them back pulls no
// skin off the limbs.
BodyPlan bowString() {
    // The order of the bones matters: gunBones takes 1 and 2 for the string's halves and 3 for the
    // arrow, by index and not by name.
    BodyPlan p = frame("BowString");
    Vec3 string(0.85f, 0.82f, 0.75f);
    // The string's ends sit at the limb tips of bow(), within 5 mm in z. The two models share no
    // data, so a change to the last point of the arc there has to be repeated here.
    Vec3 top(0, 0.5f, -0.115f), bottom(0, -0.5f, -0.115f), nock(0, 0, -0.115f);
    // The head is at the tip and the tail at the nock, because gunBones turns each half about its
    // head and aims its tail at the drawn nock.
    int upper = p.bone("StringTop", 0, top, nock, BoneRole::Fixed);
    int lower = p.bone("StringBottom", 0, bottom, nock, BoneRole::Fixed);
    p.capsule(upper, top, nock, 0.0025f, 0.0025f, string, 0);
    p.capsule(lower, bottom, nock, 0.0025f, 0.0025f, string, 0);
    int arrow = p.bone("Arrow", 0, nock, nock + Vec3(0, 0, 0.7f), BoneRole::Fixed);
    // Set 0.02 to the side so that the shaft, 0.004 in radius, passes the bow's grip, which is
    // 0.015 wide on that side, with a millimetre to spare.
    p.capsule(arrow, nock + Vec3(0.02f, 0, 0.03f), nock + Vec3(0.02f, 0, 0.66f), 0.004f, 0.004f,
              kWood, 0);
    p.capsule(arrow, nock + Vec3(0.02f, 0, 0.66f), nock + Vec3(0.02f, 0, 0.72f), 0.007f, 0.001f,
              kGrey, 0.002f);
    for (float sx : {-1.f, 1.f})
        p.box(arrow, nock + Vec3(0.02f + sx * 0.008f, 0, 0.05f), {0.006f, 0.001f, 0.03f}, 0.0005f,
              {0.8f, 0.15f, 0.1f});
    return p;
}

// Reduces an object's name to a lookup key: the leading run of letters and digits, in lower case.
// A name that starts with anything else gives an empty key, which matches no gun.
std::string lowered(std::string_view s) {
    std::string out;
    for (char c : s) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        if (!std::isalnum(static_cast<unsigned char>(c))) break; // "AK47 (1)", "M4(Clone)"
        out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace

const std::vector<std::string>& gunNames() {
    static const std::vector<std::string> names{"M1911", "Shotgun", "MP5", "AK47",
                                                "M4",    "Sniper",  "Bow"};
    return names;
}

// The map is built on the first call and never changed, so the returned pointer stays valid and
// may be kept in a posed body. The whole key must match: "M4 (2)" finds the M4, but "M4A1" finds
// nothing. A new gun needs an entry here under its lowered name and one in gunNames.
const creatures::BodyPlan* gunPlan(std::string_view objectName) {
    static const std::map<std::string, BodyPlan> plans = [] {
        std::map<std::string, BodyPlan> m;
        m.emplace("m1911", m1911());
        m.emplace("shotgun", shotgun());
        m.emplace("mp5", mp5());
        m.emplace("ak47", ak47());
        m.emplace("m4", m4());
        m.emplace("sniper", sniper());
        m.emplace("bow", bow());
        return m;
    }();
    std::string key = lowered(objectName);
    if (key == "shortgun") key = "shotgun"; // the scenes' spelling
    auto it = plans.find(key);
    return it == plans.end() ? nullptr : &it->second;
}

// Chosen by the plan's own name, exactly as bow() sets it, not by the object's name. The string's
// plan is called "BowString", so asking for its parts gives null.
const creatures::BodyPlan* gunParts(const creatures::BodyPlan& gun) {
    static const BodyPlan string = bowString();
    return gun.name == "Bow" ? &string : nullptr;
}

// An unknown name leaves both corners at the origin, an empty box.
void gunBounds(std::string_view gun, Vec3& min, Vec3& max) {
    min = max = Vec3(0);
    const BodyPlan* p = gunPlan(gun);
    if (!p) return;
    creatures::planBounds(*p, min, max);
    if (const BodyPlan* parts = gunParts(*p)) {
        // The string and arrow as far back as they are drawn.
        Vec3 lo, hi;
        creatures::planBounds(*parts, lo, hi);
        // Only the near corner moves, since drawing goes towards -z: the string's centre line goes
        // from -0.115 to -0.615. The far corner keeps the arrow at rest, when it reaches furthest
        // forward.
        min = glm::min(min, lo - Vec3(0, 0, kDrawBack));
        max = glm::max(max, hi);
    }
}

void gunBones(const BodyPlan& plan, float draw, std::vector<Mat4>& out) {
    out.assign(plan.bones.size(), Mat4(1));
    // Plans with only the frame bone, the bow's own body among them, keep the identity matrix
    // whatever the draw.
    if (plan.bones.size() < 4) return;
    // The nock comes back by up to 0.5 m; each half of the string turns about its tip.
    float back = kDrawBack * std::clamp(draw, 0.f, 1.f);
    for (int i = 1; i <= 2; ++i) {
        const creatures::Bone& b = plan.bones[size_t(i)];
        // Vectors from the tip to the nock, at rest and drawn. For the upper half at full draw,
        // (0, -0.5, 0) becomes (0, -0.5, -0.5): a turn of atan2(0.25, 0.25) = 45 degrees and a
        // stretch of 0.707 / 0.5 = 1.41. The lower half turns by -45 degrees.
        Vec3 rest = b.tail - b.head, pulled = rest + Vec3(0, 0, -back);
        float angle = std::atan2(rest.y * pulled.z - rest.z * pulled.y,
                                 rest.y * pulled.y + rest.z * pulled.z);
        float stretch = glm::length(pulled) / glm::length(rest);
        // Read from right to left: the tip moves to the origin, the half is stretched, turned, and
        // moved back. The stretch must come before the turn, while the string still lies along y;
        // otherwise the halves would not meet at the nock. This holds only while the resting
        // string is vertical.
        out[size_t(i)] =
            glm::translate(Mat4(1), b.head) * glm::rotate(Mat4(1), angle, Vec3(1, 0, 0)) *
            glm::scale(Mat4(1), Vec3(1, stretch, 1)) * glm::translate(Mat4(1), -b.head);
    }
    // The arrow slides straight back by the same distance as the nock, so it stays on the string
    // at every draw.
    out[3] = glm::translate(Mat4(1), Vec3(0, 0, -back));
}

} // namespace hunt::window
