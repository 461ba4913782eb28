#pragma once
// What the window draws in place of an animal's primitive parts: every object named after a
// species (a hunt's animal model, the menu's models, the crow) gets its species' smooth body,
// posed from the clip its animation component plays and from how fast it moves. The game's
// own parts and colliders stay as they are; the window only leaves their shapes undrawn.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/window/creatures/body_mesh.h"
#include "app/window/creatures/body_pose.h"
#include "platform/engine/lifetime.h"
#include "platform/engine/world.h"

namespace hunt::window::creatures {
using namespace ::platform;

// The plan for an object's name: the species' own name, or it followed by a mark that is not
// a letter ("Zebra(Clone)", "Zebra 2"); null otherwise.
const BodyPlan* planForName(std::string_view objectName);

// A species' meshes, finest first, built on first use and kept for the process.
constexpr int kDetailLevels = 3;
const BodyMesh& speciesMesh(const BodyPlan& plan, int level);
// Grid cells along a plan's longest side at a level of detail.
int detailCells(const BodyPlan& plan, int level);

class Dressing {
public:
    struct Posed {
        const BodyPlan* plan = nullptr;
        std::vector<Mat4> bones; // rest model space to world
        Vec3 center{0};          // of the rest bounds, in the world
        float radius = 0;        // around `center`, in the world
    };

    // Finds this frame's bodies and poses them; `dt` is the game time since the last call.
    // A hunt's animal also moves its head part (and so its head collider) with the drawn head.
    void update(World& world, float dt);
    // Whether a shape on this object belongs to a body drawn in its place.
    bool hides(const SceneObject& object) const;
    const std::vector<Posed>& posed() const { return posed_; }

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
    };
    void followHead(Instance& in, const BodyPlan& plan, const std::vector<Mat4>& bones);
    void dress(SceneObject& body, const BodyPlan& plan, const SceneObject* animated, float dt,
               float now, bool onStand = false);
    void dressGun(SceneObject& gun, const BodyPlan& plan, float kick, float draw,
                  const Mat4& shown);
    void watchShots(const World& world, float now);
    static float recoil(double since);
    static float bowDraw(double since);

    std::unordered_map<const SceneObject*, Instance> instances_;
    std::unordered_set<const SceneObject*> bodies_;
    std::vector<Posed> posed_;
    std::unordered_set<const void*> shotMarks_;
    World* world_ = nullptr;
    double lastShot_ = -1e9, lastArrow_ = -1e9;
};

} // namespace hunt::window::creatures
