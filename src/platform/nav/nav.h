#pragma once
// Navigation agents and the service that moves them over the scene's navigation mesh.
//
//   auto* agent = object->get<NavAgent>();
//   agent->setDestination(target);   // off the mesh: the nearest point on it
//   agent->setSpeed(6);              // 0 stands still
//   agent->stop();  agent->resume(); // stop halts on the path and keeps the destination
//
// The service bakes the mesh when a scene loads, from the scene's terrain and its static
// obstacles, and moves every enabled agent on an active object once a frame (after the frame
// steps, so a destination set in a frame step counts in that frame) with the scaled frame time.
// A scene without a mesh moves agents straight at their destination over the ground.
//
// Agents of different sizes walk different meshes baked from the same geometry: each mesh keeps
// its radius clear of obstacles, so a big agent's path leaves it room to pass. An agent walks
// the mesh of the smallest size class that holds its radius (the bake's own radius, then steps
// of kClassStep metres); a class's mesh is baked when a scene loads if one of the scene's agents
// or loaded templates needs it, else the first time an agent of that size arrives. Each class
// has its own crowd.
//
// Agents far from the view (beyond farRange of it and outside its field of view, or beyond
// distantRange wherever they are) are steered every kFarPeriod-th frame over that many frames'
// time, and glide along their last velocity in between: nothing of it shows near the player (an
// agent beyond distantRange is a few pixels tall), and a crowd of thousands costs a fraction.
// The near ones have their path's corners found and a shortcut looked for every kFarPeriod-th
// frame; between, one whose corridor is unchanged walks on the corners it has.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/world.h"
#include "platform/nav/nav_mesh.h"

class dtCrowd;

namespace platform {

class Navigation;

class NavAgent : public Component {
public:
    // Reflected fields (scene data); the service reads them every frame.
    float speed = 3.5f;         // metres per second, top speed along the path
    float acceleration = 8;     // metres per second squared
    float angularSpeed = 120;   // degrees per second the object turns toward its motion
    float radius = 0.5f;        // metres, for keeping agents apart
    float height = 2;           // metres
    float stoppingDistance = 0; // metres short of the destination where the agent halts

    void setDestination(Vec3 point);
    // Heads for the object's current position (an operation scene data and scripts can call).
    void setDestinationObject(SceneObject* target);
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Where on the mesh the agent actually heads: the nearest point of the mesh to the
    // destination, or the destination itself when there is no mesh.
    Vec3 pathTarget() const { return pathTarget_; }
    void setSpeed(float s) { speed = s; }
    float getSpeed() const { return speed; }
    void stop();
    void resume();
    bool isStopped() const { return stopped_; }
    // Within the stopping distance (at least a few centimetres) of the path target; cleared by
    // a new destination.
    bool arrived() const { return arrived_; }
    // Steered now and then: far from the view (see Navigation).
    bool isFar() const { return far_; }
    // Horizontal distance still to go to the path target (0 without a destination).
    float remainingDistance() const;
    Vec3 velocity() const { return velocity_; }
    // On the crowd of a baked mesh (false while off duty or on a scene without a mesh).
    bool onMesh() const { return crowdIndex_ >= 0; }
    // The radius of the mesh it walks (its size class; 0 while off duty).
    float meshRadius() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class Navigation;
    Navigation* nav_ = nullptr;
    size_t slot_ = 0;     // index in the service's agent list while registered
    int class_ = -1;      // the size class whose mesh and crowd it is on
    int crowdIndex_ = -1; // index in the class's crowd while placed on its mesh
    bool far_ = false;    // steered only every kFarPeriod-th frame
    bool hasDestination_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    bool targetDirty_ = false; // the crowd must be told about a new or renewed target
    bool moving_ = false;      // the crowd holds a target for this agent
    Vec3 destination_{0};
    Vec3 pathTarget_{0};
    unsigned int targetPolygon_ = 0; // mesh polygon of the path target (0: none)
    Vec3 requested_{0};              // the path target the crowd was last given
    Vec3 velocity_{0};
    Vec3 written_{0}; // where the service last put the object; anything else is a teleport
    float paramSpeed_ = -1, paramAccel_ = -1, paramRadius_ = -1, paramHeight_ = -1;
};

// Where the player looks from, for telling far agents (the module installs the current camera).
struct NavView {
    Vec3 position{0};
    Vec3 forward{0, 0, 1};     // unit
    float cosHalfAngle = 0.5f; // cosine of half the widest angle the view shows
    // How much larger things look than through a 60 degree field of view (a scope: above 1);
    // the distant range grows with it, so what a scope brings near counts as near.
    float magnification = 1;
};

struct NavClass;

class Navigation : public Service {
public:
    static constexpr float kClassStep = 0.5f; // metres between the radii of two size classes
    static constexpr int kFarPeriod = 4;      // frames between two steerings of a far agent

    explicit Navigation(NavBakeSettings settings = {});
    ~Navigation() override;
    // The world's navigation service, added (without a scene gatherer) when missing.
    static Navigation& of(World& world);

    void sceneWillUnload(World& world) override;
    void sceneLoaded(World& world) override;
    void afterUpdate(World& world) override;

    // A mesh is in place.
    bool ready() const { return mesh_ != nullptr; }
    // The nearest point of the mesh, or p itself when there is no mesh.
    Vec3 nearestPoint(Vec3 p) const;
    // The mesh of the bake's own radius (the smallest class).
    const NavMesh* mesh() const { return mesh_.get(); }
    // The radius of the size class an agent of `agentRadius` walks.
    float classRadius(float agentRadius) const;
    // The mesh agents of `agentRadius` walk, baked now if it was not yet; the base mesh when
    // there is no scene geometry to bake from (a mesh put in place by setMesh); null without.
    const NavMesh* meshFor(float agentRadius);
    // Radii of the classes whose meshes are baked.
    std::vector<float> bakedClasses() const;

    // Bakes the current scene's geometry now (what a scene load does). Baking the same
    // geometry as the last bake (a level restarted) reuses that mesh.
    bool bakeScene(World& world, std::string* error = nullptr);
    // Bakes the given geometry and puts the mesh in place; false with the message when it fails
    // (the old mesh is dropped either way).
    bool bake(const NavGeometry& geometry, std::string* error = nullptr);
    // Puts a mesh baked elsewhere in place (null: none); agents are placed on it afresh.
    void setMesh(std::shared_ptr<NavMesh> mesh);
    double lastBakeMilliseconds() const { return lastBakeMs_; }
    bool lastBakeReused() const { return lastBakeReused_; }

    const NavBakeSettings& settings() const { return settings_; }
    void setSettings(const NavBakeSettings& s) { settings_ = s; }

    // How a scene's walkable geometry is gathered (the module installs sceneNavGeometry);
    // without one a scene load bakes nothing.
    std::function<NavGeometry(World&)> gatherGeometry;
    // Ground height under a point for the no-mesh fallback (the module installs the scene's
    // terrain); nullopt or no function keeps the agent's height.
    std::function<std::optional<float>(World&, Vec3)> groundHeight;

    size_t agentCount() const { return agents_.size(); } // enabled agents on active objects
    size_t crowdCount() const;                           // of those, placed on the mesh
    size_t farCount() const;                             // of those, steered now and then

    // Where the view is (none: every agent counts as near) and how far "far" begins: outside
    // the view beyond farRange, and in it beyond distantRange (times the view's magnification).
    std::function<std::optional<NavView>(World&)> view;
    float farRange = 40;
    float distantRange = 120;

    // Called by NavAgent.
    void add(NavAgent& agent);
    void remove(NavAgent& agent);
    void destinationChanged(NavAgent& agent);

private:
    // The class an agent of that radius walks, made (and its mesh baked) when missing.
    NavClass* classOf(float agentRadius);
    NavClass* findClass(float radius) const;
    void prepareClasses(const SceneObject& tree); // the classes of the agents in a tree
    std::shared_ptr<NavMesh> bakeClass(float radius, std::string* error);
    void dropCrowds();
    void dropCrowd(NavClass& c);
    bool ensureCrowd(NavClass& c, int needed, float radius);
    bool place(NavClass& c, NavAgent& agent, Vec3 at);
    void unplace(NavAgent& agent);
    void syncParameters(NavClass& c, NavAgent& agent);
    void steer(NavClass& c, NavAgent& agent);
    void moveOnMesh(World& world, float dt);
    void moveClass(World& world, NavClass& c, std::vector<NavAgent*>& members, float dt);
    void glide(World& world, NavAgent& agent, float dt);
    void standOnGround(World& world, Vec3& p) const;
    void moveStraight(World& world, NavAgent& agent, float dt);
    void turn(NavAgent& agent, float dt);
    void updateArrival(NavAgent& agent, Vec3 at);
    NavMesh* meshOf(const NavAgent& agent) const;

    NavBakeSettings settings_;
    std::shared_ptr<NavMesh> mesh_; // the base class's
    // Size classes, the base first; a class without a mesh of its own walks the base mesh.
    std::vector<std::unique_ptr<NavClass>> classes_;
    // What the scene's meshes are baked from (empty: a mesh given by setMesh).
    std::shared_ptr<const NavGeometry> geometry_;
    std::vector<NavAgent*> agents_;
    double lastBakeMs_ = 0;
    bool lastBakeReused_ = false;
    uint64_t frame_ = 0;
    // Meshes of the last baked scene geometry, by digest (the radius is in it), to reuse them
    // when the same scene loads again.
    std::vector<std::pair<uint64_t, std::shared_ptr<NavMesh>>> baked_;
};

// Walkable geometry of a scene: every active terrain as a height grid, and every enabled,
// solid collider without a rigid body (trees, rocks, walls) on the Default, "World Collision"
// or "Terrain" layers as an obstacle (an upright box's top is walkable ground as well).
// Colliders of agents and of the player are not obstacles.
NavGeometry sceneNavGeometry(World& world);
// Height of the first active terrain under (x, z), if one spans it.
std::optional<float> sceneGroundHeight(World& world, Vec3 p);
// A digest of geometry and settings: equal digests bake equal meshes.
uint64_t navGeometryDigest(const NavGeometry& geometry, const NavBakeSettings& settings);

void registerNavTypes();

} // namespace platform
