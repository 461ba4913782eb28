#pragma once
// The pose of every creature, worked out once a frame at its end, in every run (headless, the
// tests, the window): every object named after a species (a hunt's animal model, the menu's
// models, the crow) gets its species' skeleton posed from the clip its animation component
// plays and from how fast it moves. A hunt's animal moves its head part (and so its head
// collider) with the posed head, so what a shot meets is the body the window draws; the window
// only reads the result.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "animals/body/body_mesh.h"
#include "animals/body/body_pose.h"
#include "platform/engine/lifetime.h"
#include "platform/engine/service.h"
#include "platform/engine/world.h"
#include "platform/physics/shape_group.h"

namespace platform {
class ClipAnimation;
class Camera;
} // namespace platform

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

// A skeleton posed in the world: what a body is drawn and hit with.
struct PosedBody {
    const BodyPlan* plan = nullptr;
    std::vector<Mat4> bones; // rest model space to posed model space
    Mat4 model{1};           // model space to the world
    Vec3 center{0};          // of the rest bounds, in the world
    float radius = 0;        // around `center`, in the world
    int detail = 0;          // the level of detail it is drawn (and hit) at, 0 finest
};

// The level of detail a body is drawn at by its radius on screen (pixels at 720 lines), no
// coarser than `coarsest`; and the coarsest a plan is drawn at.
int detailLevelFor(float pixels, int coarsest);
int coarsestLevel(const BodyPlan& plan);

// Puts a posed body at `model` with a sphere round it for culling, `slack` times the rest
// pose's (limbs reach out of it in motion).
void placeBody(PosedBody& p, const Mat4& model, float slack);

class BodyPoser : public Service {
public:
    ~BodyPoser() override;
    // The world's poser, added when missing.
    static BodyPoser& of(World& world);
    // The world's poser, or null (a world without creatures' module).
    static const BodyPoser* in(const World& world) { return world.service<BodyPoser>(); }

    // Poses this frame's bodies; `dt` is the game time since the last call.
    void update(World& world, float dt);
    void endFrame(World& world) override { update(world, world.deltaTime()); }
    void sceneWillUnload(World&) override;
    // The hit parts' groups no longer ask this poser to place their parts.
    void letGoOfHits();

    // Whether a shape on this object belongs to a body drawn in its place.
    bool hides(const SceneObject& object) const;
    // The bodies posed so far that are still there (drawn wherever a camera sees them).
    const std::vector<const PosedBody*>& posed() const { return posed_; }
    // The posed body of an object (the one carrying the species' animation), or null.
    const PosedBody* find(const SceneObject& body) const;
    // The shape group a hunt's animal model is hit through while it can be shot, or null.
    const ShapeGroup* hitShapes(const SceneObject& body) const;

private:
    struct Instance {
        Ref<SceneObject> body;
        Vec3 lastPosition{0};
        bool placed = false;
        uint64_t seenAt = 0; // the pass that last found it
        Vec3 restCenter{0};  // of its plan's rest bounds, and a radius round them
        float restRadius = 0;
        int coarsest = 0; // the coarsest level of detail its plan is drawn at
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
        BodyPose pose;
        PosedBody posed;
        bool posedOnce = false;
        int framesSincePose = 0;
        float sincePose = 0; // game time since it was last posed
        // A hunt's animal: the parts a shot meets, worn while it can be shot (within reach, in
        // or near the view); the game's own colliders answer otherwise. Indices into the
        // group's colliders: the animal's own, and its head part's.
        Ref<ShapeGroup> hits;
        bool hitsTried = false;
        int bodyCollider = 0, headCollider = 0;
        int hitsLevel = -1; // the level its parts were last placed at (-1: not since off)
    };
    // What the poses are made for: the current camera.
    struct View {
        const Camera* camera = nullptr;
        Vec3 eye{0}, forward{0, 0, 1};
        Vec3 sides[4]; // inward normals of the view's side planes
        Vec3 near[4];  // the same, for a view widened by what a quick turn brings in
        float farClip = 0, focal = 1;
    };
    void lookThrough(const World& world);
    // The body's radius on screen (pixels at 720 lines; 0: out of view).
    float onScreen(const PosedBody& p) const;
    // Frames from one pose of a body to the next (0: not while it is out of view).
    static int poseInterval(float pixels);
    // Whether a shot can need the body's fine parts: within reach, in or near the view.
    bool shootable(const PosedBody& p) const;
    // Puts on, moves or takes off a hunt's animal's parts after its pose.
    void wearHits(Instance& in, bool posedNow);
    bool findColliders(Instance& in);
    void followHead(World& world, Instance& in, const BodyPlan& plan,
                    const std::vector<Mat4>& bones);
    void dress(World& world, SceneObject& body, const BodyPlan& plan, ClipAnimation* animated,
               float dt, float now, bool onStand = false);

    std::unordered_map<const SceneObject*, Instance> instances_;
    uint64_t pass_ = 0;
    std::vector<const PosedBody*> posed_;
    View view_;
};

// A model on the menu's stand faces the camera three-quarter on and swings slowly round to
// its side and back, `lift` metres up, clear of the lists below it.
Mat4 showcase(float now, float yawFrom, float lift);

} // namespace hunt::creatures
