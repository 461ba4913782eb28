#pragma once
// The pose of every creature, worked out once a frame at its end, in every run (headless, the
// tests, the window): every object named after a species (a hunt's animal model, the menu's
// models, the crow) gets its species' skeleton posed from the clip its animation component
// plays and from how fast it moves. A hunt's animal moves its head part (and so its head
// collider) with the posed head, so what a shot meets is the body the window draws; the window
// only reads the result.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "animals/body/body_mesh.h"
#include "animals/body/body_pose.h"
#include "platform/engine/lifetime.h"
#include "platform/engine/service.h"
#include "platform/engine/world.h"

namespace platform {
class ClipAnimation;
}

namespace hunt::creatures {
using namespace ::platform;

// The plan for an object's name: the species' own name, or it followed by a mark that is not
// a letter ("Zebra(Clone)", "Zebra 2"); null otherwise.
const BodyPlan* planForName(std::string_view objectName);

// A species' meshes, finest first, built on first use and kept for the process.
constexpr int kDetailLevels = 3;
const BodyMesh& speciesMesh(const BodyPlan& plan, int level);
// Grid cells along a plan's longest side at a level of detail.
int detailCells(const BodyPlan& plan, int level);

// A skeleton posed into the world: what a body is drawn and hit with.
struct PosedBody {
    const BodyPlan* plan = nullptr;
    std::vector<Mat4> bones; // rest model space to world
    Vec3 center{0};          // of the rest bounds, in the world
    float radius = 0;        // around `center`, in the world
};

// Puts a posed body at `model`: its bones into the world and a sphere round it for culling,
// `slack` times the rest pose's (limbs reach out of it in motion).
void placeBody(PosedBody& p, const Mat4& model, float slack);

class BodyPoser : public Service {
public:
    // The world's poser, added when missing.
    static BodyPoser& of(World& world);
    // The world's poser, or null (a world without creatures' module).
    static const BodyPoser* in(const World& world) { return world.service<BodyPoser>(); }

    // Poses this frame's bodies; `dt` is the game time since the last call.
    void update(World& world, float dt);
    void endFrame(World& world) override { update(world, world.deltaTime()); }
    void sceneWillUnload(World&) override;

    // Whether a shape on this object belongs to a body drawn in its place.
    bool hides(const SceneObject& object) const;
    const std::vector<PosedBody>& posed() const { return posed_; }
    // The posed body of an object (the one carrying the species' animation), or null.
    const PosedBody* find(const SceneObject& body) const;

private:
    struct Instance {
        Ref<SceneObject> body;
        Vec3 lastPosition{0};
        bool placed = false;
        bool seen = false;
        float speed = 0, phase = 0;
        std::string clip;
        BodyPose last, from;
        float sinceChange = 10;
        float fit = 0, height = 0; // on a stand: scale to its parts, and the height then
        // The model's head part and its rest pose in the model (from the species' template).
        Ref<SceneObject> head;
        Vec3 headRestPosition{0};
        Quat headRestRotation{1, 0, 0, 0};
        bool headLooked = false;
        size_t posedIndex = 0;
    };
    void followHead(World& world, Instance& in, const BodyPlan& plan,
                    const std::vector<Mat4>& bones);
    void dress(World& world, SceneObject& body, const BodyPlan& plan, ClipAnimation* animated,
               float dt, float now, bool onStand = false);

    std::unordered_map<const SceneObject*, Instance> instances_;
    std::unordered_set<const SceneObject*> bodies_;
    std::vector<PosedBody> posed_;
};

// A model on the menu's stand faces the camera three-quarter on and swings slowly round to
// its side and back, `lift` metres up, clear of the lists below it.
Mat4 showcase(float now, float yawFrom, float lift);

} // namespace hunt::creatures
