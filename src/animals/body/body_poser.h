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
#include <unordered_set>
#include <vector>

#include "animals/body/body_mesh.h"
#include "animals/body/body_pose.h"
#include "platform/engine/lifetime.h"
#include "platform/engine/service.h"
#include "platform/engine/world.h"

namespace platform {
class ClipAnimation;
class Camera;
class BoxCollider;
class SphereCollider;
} // namespace platform

namespace hunt::creatures {
using namespace ::platform;

// The plan for an object's name: the species' own name, or it followed by a mark that is not
// a letter ("Zebra(Clone)", "Zebra 2"); null otherwise.
const BodyPlan* planForName(std::string_view objectName);

// A species' meshes, finest first, built on first use and kept for the process.
constexpr int kDetailLevels = 3;
// The level of detail for a body of that radius on screen (pixels, at 720 lines), and for a
// creature of that plan (never coarser than a small one's coarsest).
int detailLevelFor(float pixels);
int detailLevelFor(const BodyPlan& plan, float pixels);
const BodyMesh& speciesMesh(const BodyPlan& plan, int level);
// Grid cells along a plan's longest side at a level of detail.
int detailCells(const BodyPlan& plan, int level);

// A skeleton posed in the world: what a body is drawn and hit with.
struct PosedBody {
    const BodyPlan* plan = nullptr;
    int detail = 0;          // the level of detail its size in the view asks for (0 finest)
    std::vector<Mat4> bones; // rest model space to posed model space
    Mat4 model{1};           // model space to the world
    Vec3 center{0};          // of the rest bounds, in the world
    float radius = 0;        // around `center`, in the world
};

// Puts a posed body at `model` with a sphere round it for culling, `slack` times the rest
// pose's (limbs reach out of it in motion).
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
    // The bodies posed so far that are still there (drawn wherever a camera sees them).
    const std::vector<const PosedBody*>& posed() const { return posed_; }
    // The posed body of an object (the one carrying the species' animation), or null.
    const PosedBody* find(const SceneObject& body) const;
    // Whether the hunt's animal whose model that is wears its hit spheres now: it is in the
    // sights (near the line of the view, or close by), among the nearest few there.
    bool inSights(const SceneObject& model) const;
    // After a hit: the spheres of an animal whose boxes the game has just switched off (it
    // died) go off at once, as the boxes did, so the rest of the shot passes.
    void followLife();
    // What a hit on that object counts on: the animal's object or head part for one of their
    // hit spheres, else the object itself.
    SceneObject& countsOn(SceneObject& struck) const;

private:
    struct Instance {
        Ref<SceneObject> body;
        Vec3 lastPosition{0};
        bool placed = false;
        uint64_t seenAt = 0; // the pass that last found it
        Vec3 restCenter{0};  // of its plan's rest bounds, and a radius round them
        float restRadius = 0;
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
        bool posedNow = false;
        bool hunted = false; // a hunt's animal (not a model on a stand, not the crow)
        uint64_t order = 0;  // when it was first seen, to order equals the same in every run
        // What a shot meets while it is in the sights: the hit spheres in place of the game's
        // boxes (which shrink to nothing meanwhile and come back after). Body spheres sit on
        // the animal's object, which its body hits look for; head ones on its head part.
        struct Hits {
            bool tried = false, on = false;
            int level = -1;
            Ref<SceneObject> root, headPart;
            std::vector<std::pair<Ref<BoxCollider>, Vec3>> boxes; // with their own sizes
            std::vector<Ref<SceneObject>> onRoot, onHead;         // each with its sphere
            size_t rootUsed = 0, headUsed = 0; // of each pool, by the current level
            bool bodyOn = false, headOn = false;
            std::vector<const SceneObject*> made; // the spheres' objects, as they were made
        } hits;
    };
    struct Sighted {
        float along;
        Instance* instance;
    };
    // What the poses are made for: the current camera.
    struct View {
        const Camera* camera = nullptr;
        Vec3 eye{0}, forward{0, 0, 1};
        Vec3 sides[4]; // inward normals of the view's side planes
        float farClip = 0, focal = 1;
    };
    void lookThrough(const World& world);
    // The body's radius on screen (pixels at 720 lines; 0 out of view).
    float onScreen(const PosedBody& p) const;
    // Frames from one pose of a body of that size to the next (0: not while out of view).
    static int poseInterval(float pixels);
    // How far along the view a body lies when it is in the sights, or a negative number.
    float sightsDistance(const PosedBody& p) const;
    void wearHits(Instance& in, bool on);
    void placeHits(Instance& in);
    void followLife(Instance& in);
    void forgetHits(Instance& in);
    void followHead(World& world, Instance& in, const BodyPlan& plan,
                    const std::vector<Mat4>& bones);
    void dress(World& world, SceneObject& body, const BodyPlan& plan, ClipAnimation* animated,
               float dt, float now, bool onStand = false);

    std::unordered_map<const SceneObject*, Instance> instances_;
    uint64_t pass_ = 0, created_ = 0;
    std::unordered_set<const SceneObject*> hitObjects_;
    std::vector<Sighted> sighted_;
    std::vector<const PosedBody*> posed_;
    View view_;
};

// A model on the menu's stand faces the camera three-quarter on and swings slowly round to
// its side and back, `lift` metres up, clear of the lists below it.
Mat4 showcase(float now, float yawFrom, float lift);

} // namespace hunt::creatures
