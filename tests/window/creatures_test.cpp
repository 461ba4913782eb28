// The creatures' bodies and poses, without a display: every species meshes into one closed
// surface with sane weights and its markings, standing feet keep still on the ground through
// the gait, the clips move what they should, and names find their plans.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "animals/body/body_mesh.h"
#include "animals/body/body_pose.h"
#include "animals/body/body_poser.h"
#include "app/window/gun_models.h"
#include "platform/anim/animation.h"

namespace hunt::creatures {
using namespace ::platform;
using namespace ::hunt::window; // the guns, meshed as bodies are
namespace {

// Every edge of a closed surface is walked once each way.
bool closed(const BodyMesh& m) {
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            uint32_t a = m.indices[t + size_t(k)], b = m.indices[t + size_t((k + 1) % 3)];
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    for (const auto& [e, n] : edges)
        if (n != 0) return false;
    return true;
}

TEST(CreatureBodies, EverySpeciesMeshesIntoOneClosedWeightedSurface) {
    for (const std::string& species : speciesNames()) {
        SCOPED_TRACE(species);
        const BodyPlan* plan = bodyPlan(species);
        ASSERT_NE(plan, nullptr);
        const BodyMesh& m = speciesMesh(*plan, 1);
        ASSERT_GT(m.vertices.size(), 300u);
        EXPECT_TRUE(closed(m));
        Vec3 center = (m.min + m.max) * 0.5f;
        float outward = 0;
        for (const SkinVertex& v : m.vertices) {
            float sum = v.weights[0] + v.weights[1] + v.weights[2];
            ASSERT_NEAR(sum, 1, 1e-4f);
            ASSERT_LT(v.bones[0], plan->bones.size());
            ASSERT_NEAR(glm::length(v.normal), 1, 1e-3f);
            outward += glm::dot(v.normal, glm::normalize(v.position - center));
        }
        // Normals point out of the body, taken over the whole surface.
        EXPECT_GT(outward / float(m.vertices.size()), 0.3f);
        // Walkers stand on the ground: the lowest point is the soles, at y = 0.
        if (!plan->flies) {
            EXPECT_NEAR(m.min.y, 0, 0.06f * (m.max.y - m.min.y));
        }
        // The finer level has more to it.
        EXPECT_GT(speciesMesh(*plan, 0).vertices.size(), m.vertices.size());
    }
}

// Share of a body's vertices for which `pred(vertex)` holds.
template <class F> double share(const BodyMesh& m, F pred) {
    size_t n = 0;
    for (const SkinVertex& v : m.vertices) n += pred(v) ? 1 : 0;
    return double(n) / double(m.vertices.size());
}

TEST(CreatureBodies, MarkingsShowInTheVertexColours) {
    auto dark = [](const SkinVertex& v) { return v.color.r < 0.2f && v.color.g < 0.2f; };
    auto pale = [](const SkinVertex& v) { return v.color.r > 0.8f && v.color.g > 0.8f; };
    // The zebra's trunk is striped: plenty of both; the goat is not striped at all.
    const BodyMesh& zebra = speciesMesh(*bodyPlan("Zebra"), 1);
    auto trunk = [](const SkinVertex& v) {
        return v.position.y > 0.9f && std::abs(v.position.z) < 0.5f;
    };
    EXPECT_GT(share(zebra, [&](auto& v) { return trunk(v) && dark(v); }), 0.08);
    EXPECT_GT(share(zebra, [&](auto& v) { return trunk(v) && pale(v); }), 0.08);
    EXPECT_LT(share(speciesMesh(*bodyPlan("Goat"), 1), dark), 0.08);
    // The stag's rump is pale against a brown body.
    const BodyMesh& stag = speciesMesh(*bodyPlan("Stag"), 1);
    EXPECT_GT(share(stag, [](auto& v) { return v.position.z < -0.85f && v.color.r > 0.85f; }),
              0.003);
    EXPECT_LT(share(stag,
                    [](auto& v) {
                        return std::abs(v.position.z) < 0.3f && v.position.y > 1.2f &&
                               v.color.r > 0.85f;
                    }),
              0.001);
    // The cow is patched black on white.
    const BodyMesh& cow = speciesMesh(*bodyPlan("Cow"), 1);
    EXPECT_GT(share(cow, dark), 0.1);
    EXPECT_GT(share(cow, pale), 0.2);
    // Eyes: the plan's eye spots carry the eye colour.
    for (const std::string& species : speciesNames()) {
        const BodyPlan& plan = *bodyPlan(species);
        const BodyMesh& m = speciesMesh(plan, 0);
        EXPECT_GT(share(m, [&](auto& v) { return v.color == plan.eyeColor; }), 0) << species;
    }
}

TEST(CreaturePoses, StandingFeetKeepStillWhileTheBodyWalksOrRuns) {
    for (const std::string& species : speciesNames()) {
        const BodyPlan& plan = *bodyPlan(species);
        for (Motion motion : {Motion::Walk, Motion::Run}) {
            SCOPED_TRACE(species + (motion == Motion::Walk ? " walking" : " running"));
            float speed = nominalSpeed(plan, motion);
            float cycle = strideLength(plan, speed, motion == Motion::Run) / std::max(speed, 1e-3f);
            std::vector<Mat4> bones;
            // Where each foot is on the ground, with the body carried forward at `speed`.
            auto feet = [&](float t) {
                PoseInput in;
                in.motion = motion;
                in.speed = speed;
                in.phase = t / cycle - std::floor(t / cycle);
                boneMatrices(plan, posePlan(plan, in), bones);
                std::vector<Vec3> out;
                for (const Leg& leg : plan.legs) {
                    Vec3 ankle = Vec3(bones[size_t(leg.lower)] * glm::vec4(footRest(plan, leg), 1));
                    out.push_back(ankle + Vec3(0, 0, speed * t));
                }
                return out;
            };
            int planted = 0;
            const float dt = cycle / 200;
            for (float t = 0; t < cycle; t += dt) {
                std::vector<Vec3> a = feet(t), b = feet(t + dt);
                for (size_t i = 0; i < a.size(); ++i) {
                    float ground = footRest(plan, plan.legs[i]).y;
                    if (a[i].y > ground + 0.001f || b[i].y > ground + 0.001f) continue;
                    ++planted;
                    // Standing on the ground, the foot must not slide.
                    EXPECT_LT(glm::distance(a[i], b[i]), 0.02f * speed * dt + 1e-4f)
                        << "leg " << i << " at t " << t;
                }
            }
            if (!plan.legs.empty()) {
                EXPECT_GT(planted, 50);
            }
        }
    }
}

TEST(CreaturePoses, ClipsMoveWhatTheyShould) {
    const BodyPlan& bear = *bodyPlan("Bear");
    const BodyPlan& boar = *bodyPlan("Boar");
    std::vector<Mat4> rest, posed;
    auto at = [](const BodyPlan& plan, Motion m, float u, std::vector<Mat4>& out) {
        PoseInput in;
        in.motion = m;
        in.clip = u;
        in.time = u;
        boneMatrices(plan, posePlan(plan, in), out);
    };
    auto tipOf = [](const BodyPlan& plan, const std::vector<Mat4>& m, int bone) {
        return Vec3(m[size_t(bone)] * glm::vec4(plan.bones[size_t(bone)].tail, 1));
    };
    boneMatrices(bear, restPose(bear), rest);
    // A bite: jaws wide and the head thrust forward at mid-lunge.
    at(bear, Motion::Attack, 0.5f, posed);
    int jaw = bear.findBone("Jaw"), head = bear.headBone();
    EXPECT_LT(tipOf(bear, posed, jaw).y - tipOf(bear, posed, head).y,
              tipOf(bear, rest, jaw).y - tipOf(bear, rest, head).y - 0.05f);
    EXPECT_GT(tipOf(bear, posed, head).z, tipOf(bear, rest, head).z + 0.05f);
    // A charge: head lowered.
    std::vector<Mat4> boarRest;
    boneMatrices(boar, restPose(boar), boarRest);
    at(boar, Motion::Attack, 0.5f, posed);
    EXPECT_LT(tipOf(boar, posed, boar.headBone()).y,
              tipOf(boar, boarRest, boar.headBone()).y - 0.05f);
    // Grazing puts a plant-eater's nose far down; looking round turns it aside.
    at(boar, Motion::Idle1, 0.3f, posed);
    EXPECT_LT(tipOf(boar, posed, boar.headBone()).y,
              tipOf(boar, boarRest, boar.headBone()).y - 0.1f);
    at(boar, Motion::Idle2, 0.25f, posed);
    EXPECT_GT(std::abs(tipOf(boar, posed, boar.headBone()).x), 0.1f);
    // Blends run from one pose to the other.
    PoseInput walk;
    walk.motion = Motion::Walk;
    walk.phase = 0.3f;
    walk.speed = 2;
    BodyPose a = restPose(bear), b = posePlan(bear, walk);
    BodyPose half = blend(a, b, 0.5f), full = blend(a, b, 1);
    for (size_t i = 0; i < b.local.size(); ++i) {
        EXPECT_NEAR(std::abs(glm::dot(full.local[i], b.local[i])), 1, 1e-5f);
        EXPECT_LE(glm::angle(half.local[i]), glm::angle(b.local[i]) + 1e-4f);
    }
}

TEST(CreatureNames, ObjectNamesFindTheirPlansAndGuns) {
    struct Case {
        const char* name;
        const char* plan; // nullptr: none
    };
    for (Case c : {Case{"Zebra", "Zebra"}, Case{"Zebra(Clone)", "Zebra"}, Case{"Stag 2", "Stag"},
                   Case{"Zebras", nullptr}, Case{"Model", nullptr}, Case{"Crow", "Crow"}}) {
        const BodyPlan* p = planForName(c.name);
        EXPECT_EQ(p ? p->name : std::string("none"), c.plan ? c.plan : "none") << c.name;
    }
    for (Case c : {Case{"SHORTGUN", "Shotgun"}, Case{"ShortGun", "Shotgun"}, Case{"Ak47", "AK47"},
                   Case{"SNIPER", "Sniper"}, Case{"BOW", "Bow"}, Case{"M1911", "M1911"},
                   Case{"Knife", nullptr}, Case{"M4A", nullptr}}) {
        const BodyPlan* p = gunPlan(c.name);
        EXPECT_EQ(p ? p->name : std::string("none"), c.plan ? c.plan : "none") << c.name;
    }
    // Every gun meshes closed; the bow's string and arrow come back when drawn.
    for (const std::string& gun : gunNames()) {
        const BodyPlan& plan = *gunPlan(gun);
        EXPECT_TRUE(closed(speciesMesh(plan, 2))) << gun;
    }
    ASSERT_NE(gunParts(*gunPlan("Bow")), nullptr);
    EXPECT_EQ(gunParts(*gunPlan("M4")), nullptr);
    const BodyPlan& bow = *gunParts(*gunPlan("Bow"));
    std::vector<Mat4> loose, drawn;
    gunBones(bow, 0, loose);
    gunBones(bow, 1, drawn);
    int arrow = bow.findBone("Arrow");
    Vec3 nock = bow.bones[size_t(arrow)].head;
    EXPECT_LT(Vec3(drawn[size_t(arrow)] * glm::vec4(nock, 1)).z,
              Vec3(loose[size_t(arrow)] * glm::vec4(nock, 1)).z - 0.3f);
}

} // namespace
} // namespace hunt::creatures

namespace hunt::creatures {
namespace {

// A hunt's animal: its head part (which carries the head collider) goes where the drawn head
// goes, in the attack's lunge as in the fall, posed by the world's own frame.
TEST(CreatureDressing, TheHeadPartFollowsTheDrawnHead) {
    registerAnimTypes();
    World world;
    SceneObject* root = world.createObject("Bear");
    SceneObject* model = world.createObject("Model", root);
    SceneObject* head = world.createObject("Head", model);
    const Vec3 rest(0, 1.35f, 1.05f);
    head->setLocalPosition(rest);
    auto* anim = model->add<ClipAnimation>();
    anim->clips = {"Idle1", "Attack"};
    anim->play("Attack");
    BodyPoser& poser = BodyPoser::of(world);
    const BodyPlan& bear = *bodyPlan("Bear");
    // Seen first at rest (no template here to take the rest pose from), then halfway into the
    // bite, past the blend from the pose before.
    for (int i = 0; i < 25; ++i) world.step(1.f / 60);
    ASSERT_EQ(poser.posed().size(), 1u);
    const PosedBody& p = *poser.posed().front();
    EXPECT_EQ(poser.find(*model), &p);
    EXPECT_TRUE(poser.hides(*head));
    EXPECT_FALSE(anim->movesParts()) << "the clip no longer nods the part the skeleton poses";
    // The part sits where the head bone carries its rest place, in the world.
    Vec3 carried = Vec3(p.model * p.bones[size_t(bear.headBone())] * glm::vec4(rest, 1));
    EXPECT_LT(glm::distance(head->position(), carried), 1e-3f);
    EXPECT_GT(head->localPosition().z, rest.z + 0.05f) << "the lunge carries the head forward";
}

} // namespace
} // namespace hunt::creatures
