#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/nav/nav.h"

namespace hunt {

namespace {

// An agent this close (horizontally) to its path target has arrived, whatever its stopping
// distance: the crowd slows down towards the end and never quite lands on the point.
constexpr float kArriveTolerance = 0.1f;
// Path targets closer than this are the same target (destinations are set every frame).
constexpr float kSameTarget = 1e-3f;
// A target that moved less than this is followed by stretching the current path instead of
// searching a new one (a chased player moves a little every frame).
constexpr float kStretchLimit = 1.5f;
// The object moved by more than this since the service put it there: someone else moved it,
// by a nudge up to kNudge, else by a teleport.
constexpr float kTeleport = 1e-3f;
constexpr float kNudge = 1.0f;

float flatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

bool finitePoint(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

dtCrowdAgentParams crowdParams(const NavAgent& a) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(a.radius, 0.05f);
    p.height = std::max(a.height, 0.1f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = std::max(a.getSpeed(), 0.f);
    // How far an agent looks for others. Without the velocity-sampling avoidance (below) only
    // separation and the collision resolution use it, and separation pushes from anyone within
    // this range: a few body widths keeps animals apart without them feeling each other across
    // a clearing (twelve radii, the avoidance's look-ahead, put a bear's reach at 11 m, and
    // made every agent's neighbour search cover 64 grid cells).
    p.collisionQueryRange = p.radius * 4;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    // No velocity-sampling avoidance: it keeps a radius from the mesh's edges on top of the
    // radius the bake already keeps, so agents would stop short of targets by walls. Agents
    // still keep apart by separation and the crowd's collision resolution.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

} // namespace

// ---- NavAgent --------------------------------------------------------------------------------

void NavAgent::setDestination(Vec3 point) {
    if (!finitePoint(point)) {
        reportError(object().path() + ": navigation destination is not a finite point; kept " +
                    (hasDestination_ ? "the previous destination" : "standing"));
        return;
    }
    bool had = hasDestination_;
    destination_ = point;
    hasDestination_ = true;
    if (nav_) {
        nav_->destinationChanged(*this);
    } else if (!had || flatDistance(pathTarget_, point) > kSameTarget ||
               std::abs(pathTarget_.y - point.y) > kSameTarget) {
        pathTarget_ = point;
        arrived_ = false;
        targetDirty_ = true;
    }
}

void NavAgent::setDestinationObject(SceneObject* target) {
    if (target) setDestination(target->position());
}

void NavAgent::stop() {
    stopped_ = true;
}

void NavAgent::resume() {
    if (stopped_ && hasDestination_) targetDirty_ = true;
    stopped_ = false;
}

float NavAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    return flatDistance(object().position(), pathTarget_);
}

void NavAgent::onEnable() {
    Navigation::of(world()).add(*this);
}

void NavAgent::onDisable() {
    if (nav_) nav_->remove(*this);
}

// ---- Navigation ------------------------------------------------------------------------------

Navigation::Navigation(NavBakeSettings settings) : settings_(settings) {}

Navigation::~Navigation() {
    dropCrowd();
    for (NavAgent* a : agents_) a->nav_ = nullptr;
}

Navigation& Navigation::of(World& world) {
    if (auto* n = world.service<Navigation>()) return *n;
    return *world.addService(std::make_unique<Navigation>());
}

void Navigation::sceneWillUnload(World&) {
    setMesh(nullptr);
}

void Navigation::sceneLoaded(World& world) {
    std::string error;
    // A scene without ground to walk and without agents (a menu, a start-up screen) needs no
    // mesh, and saying so would only be noise.
    bool wantsMesh = !world.components<NavAgent>().empty() ||
                     (gatherGeometry && !gatherGeometry(world).grids.empty());
    if (!wantsMesh) {
        setMesh(nullptr);
        return;
    }
    if (!bakeScene(world, &error))
        reportError("scene '" + world.activeSceneName() + "': " + error +
                    "; animals walk straight to their destinations");
}

Vec3 Navigation::nearestPoint(Vec3 p) const {
    if (!mesh_) return p;
    auto n = mesh_->nearest(p);
    return n ? n->position : p;
}

bool Navigation::bakeScene(World& world, std::string* error) {
    lastBakeReused_ = false;
    if (!gatherGeometry) {
        setMesh(nullptr);
        return true;
    }
    auto start = std::chrono::steady_clock::now();
    NavGeometry geometry = gatherGeometry(world);
    uint64_t digest = navGeometryDigest(geometry, settings_);
    if (bakedMesh_ && digest == bakedHash_) {
        setMesh(bakedMesh_);
        lastBakeReused_ = true;
        lastBakeMs_ =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        return true;
    }
    bool ok = bake(geometry, error);
    lastBakeMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

bool Navigation::bake(const NavGeometry& geometry, std::string* error) {
    NavBakeResult result = bakeNavMeshCached(geometry, settings_);
    lastBakeMs_ = result.milliseconds;
    lastBakeReused_ = false;
    setMesh(result.mesh);
    if (result.mesh) {
        bakedMesh_ = result.mesh;
        bakedHash_ = navGeometryDigest(geometry, settings_);
    }
    if (!result.error.empty()) {
        if (error) *error = result.error;
        return false;
    }
    return true;
}

void Navigation::setMesh(std::shared_ptr<NavMesh> mesh) {
    dropCrowd();
    mesh_ = std::move(mesh);
    // Path targets were resolved on the old mesh (or on none).
    for (NavAgent* a : agents_)
        if (a->hasDestination_) destinationChanged(*a);
}

size_t Navigation::crowdCount() const {
    return size_t(std::count_if(agents_.begin(), agents_.end(),
                                [](const NavAgent* a) { return a->crowdIndex_ >= 0; }));
}

void Navigation::add(NavAgent& agent) {
    if (agent.nav_ == this) return;
    agent.nav_ = this;
    agent.slot_ = agents_.size();
    agent.crowdIndex_ = -1;
    agent.moving_ = false;
    agent.velocity_ = Vec3(0);
    agent.written_ = agent.object().position();
    agents_.push_back(&agent);
    if (agent.hasDestination_) destinationChanged(agent);
}

void Navigation::remove(NavAgent& agent) {
    if (agent.nav_ != this) return;
    unplace(agent);
    size_t i = agent.slot_;
    if (i < agents_.size() && agents_[i] == &agent) {
        agents_[i] = agents_.back();
        agents_[i]->slot_ = i;
        agents_.pop_back();
    }
    agent.nav_ = nullptr;
    agent.velocity_ = Vec3(0);
}

void Navigation::destinationChanged(NavAgent& agent) {
    Vec3 target = agent.destination_;
    unsigned int polygon = 0;
    if (mesh_)
        if (auto p = mesh_->nearest(target)) {
            target = p->position;
            polygon = p->polygon;
        }
    bool same = agent.targetPolygon_ == polygon &&
                flatDistance(agent.pathTarget_, target) <= kSameTarget &&
                std::abs(agent.pathTarget_.y - target.y) <= kSameTarget;
    if (same && !agent.targetDirty_ && (agent.moving_ || agent.arrived_ || !mesh_)) return;
    agent.pathTarget_ = target;
    agent.targetPolygon_ = polygon;
    agent.targetDirty_ = true;
    if (!same) agent.arrived_ = false;
}

void Navigation::dropCrowd() {
    for (NavAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->moving_ = false;
    }
    byCrowdIndex_.clear();
    if (crowd_) dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    crowdCapacity_ = 0;
    crowdRadius_ = 0;
}

bool Navigation::ensureCrowd(int needed, float radius) {
    if (crowd_ && needed <= crowdCapacity_ && radius <= crowdRadius_) return true;
    int capacity = std::max({16, needed, crowdCapacity_ * 2});
    float maxRadius = std::max({radius, crowdRadius_, 0.5f});
    dropCrowd(); // every agent is placed afresh below, at the spot it stands on
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_->detour())) {
        if (crowd_) dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        reportError("navigation: the crowd of " + std::to_string(capacity) +
                    " agents could not be set up");
        return false;
    }
    crowdCapacity_ = capacity;
    crowdRadius_ = maxRadius;
    byCrowdIndex_.assign(size_t(capacity), nullptr);
    return true;
}

bool Navigation::place(NavAgent& agent, Vec3 at) {
    auto p = mesh_->nearest(at);
    if (!p) return false;
    dtCrowdAgentParams params = crowdParams(agent);
    int idx = crowd_->addAgent(&p->position.x, &params);
    if (idx < 0) return false;
    byCrowdIndex_[size_t(idx)] = &agent;
    agent.crowdIndex_ = idx;
    agent.moving_ = false;
    agent.targetDirty_ = agent.hasDestination_;
    agent.paramSpeed_ = agent.speed;
    agent.paramAccel_ = agent.acceleration;
    agent.paramRadius_ = agent.radius;
    agent.paramHeight_ = agent.height;
    // Keep the motion an agent had before a crowd was rebuilt.
    if (dtCrowdAgent* ag = crowd_->getEditableAgent(idx)) dtVcopy(ag->vel, &agent.velocity_.x);
    SceneObject& o = agent.object();
    o.setPosition(p->position);
    agent.written_ = o.position();
    return true;
}

void Navigation::unplace(NavAgent& agent) {
    if (agent.crowdIndex_ >= 0 && crowd_) {
        crowd_->removeAgent(agent.crowdIndex_);
        byCrowdIndex_[size_t(agent.crowdIndex_)] = nullptr;
    }
    agent.crowdIndex_ = -1;
    agent.moving_ = false;
}

void Navigation::syncParameters(NavAgent& a) {
    if (a.paramSpeed_ == a.speed && a.paramAccel_ == a.acceleration && a.paramRadius_ == a.radius &&
        a.paramHeight_ == a.height)
        return;
    dtCrowdAgentParams params = crowdParams(a);
    crowd_->updateAgentParameters(a.crowdIndex_, &params);
    a.paramSpeed_ = a.speed;
    a.paramAccel_ = a.acceleration;
    a.paramRadius_ = a.radius;
    a.paramHeight_ = a.height;
}

void Navigation::steer(NavAgent& a) {
    if (a.stopped_ || !a.hasDestination_) {
        if (a.moving_) crowd_->resetMoveTarget(a.crowdIndex_);
        a.moving_ = false;
        return;
    }
    if (!a.targetDirty_) return;
    a.targetDirty_ = false;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    if (a.moving_ && ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        glm::distance(a.requested_, a.pathTarget_) < kStretchLimit) {
        // Drag the end of the current path along the surface to the new target.
        if (ag->corridor.moveTargetPosition(&a.pathTarget_.x, mesh_->query(),
                                            crowd_->getFilter(0))) {
            const float* end = ag->corridor.getTarget();
            if (flatDistance(Vec3(end[0], end[1], end[2]), a.pathTarget_) <= 0.05f) {
                dtVcopy(ag->targetPos, end);
                ag->targetRef = ag->corridor.getLastPoly();
                a.requested_ = a.pathTarget_;
                return;
            }
        }
    }
    crowd_->requestMoveTarget(a.crowdIndex_, a.targetPolygon_, &a.pathTarget_.x);
    a.requested_ = a.pathTarget_;
    a.moving_ = true;
}

void Navigation::afterUpdate(World& world) {
    if (agents_.empty()) return;
    float dt = world.deltaTime();
    if (mesh_) {
        moveOnMesh(world, dt);
    } else {
        for (size_t i = 0; i < agents_.size(); ++i) moveStraight(world, *agents_[i], dt);
    }
}

void Navigation::moveOnMesh(World& world, float dt) {
    float maxRadius = 0;
    for (NavAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
    if (!ensureCrowd(int(agents_.size()), maxRadius)) return;

    for (NavAgent* a : agents_) {
        SceneObject& o = a->object();
        if (o.dying()) continue;
        Vec3 at = o.position();
        // Heights are left out: a clip may lift the model (a death lays it on its side).
        float moved = a->crowdIndex_ >= 0 ? flatDistance(at, a->written_) : 0;
        if (moved > kTeleport && moved <= kNudge) {
            // Pushed a little (a physics contact, a script): slide along the mesh to there and
            // keep the path.
            dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
            ag->corridor.movePosition(&at.x, mesh_->query(), crowd_->getFilter(0));
            dtVcopy(ag->npos, ag->corridor.getPos());
            a->written_ = at;
        } else if (moved > kNudge) {
            unplace(*a); // teleported: placed afresh where it is now
        }
        if (a->crowdIndex_ < 0 && !place(*a, at)) continue;
        syncParameters(*a);
        steer(*a);
    }
    if (dt > 0) crowd_->update(dt, nullptr);

    for (NavAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        Vec3 p(ag->npos[0], ag->npos[1], ag->npos[2]);
        // The mesh's heights are within the bake's detail error of the ground: stand on the
        // ground itself where it is that close (not on a terrain beneath a platform).
        if (groundHeight)
            if (auto h = groundHeight(world, p);
                h && std::abs(*h - p.y) <= settings_.detailMaxError + settings_.cellHeight * 2)
                p.y = *h;
        a->velocity_ = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
        SceneObject& o = a->object();
        if (glm::distance(p, a->written_) > 1e-5f) {
            o.setPosition(p);
            a->written_ = o.position();
        }
        turn(*a, dt);
        updateArrival(*a, p);
        // Short of the destination by the stopping distance: halt there.
        if (a->arrived_ && a->moving_ && a->stoppingDistance > kArriveTolerance) {
            crowd_->resetMoveTarget(a->crowdIndex_);
            a->moving_ = false;
        }
    }
}

void Navigation::moveStraight(World& world, NavAgent& a, float dt) {
    SceneObject& o = a.object();
    if (o.dying() || dt <= 0) return;
    Vec3 pos = o.position();
    a.targetDirty_ = false;
    Vec3 want(0);
    float dist = a.hasDestination_ ? flatDistance(pos, a.pathTarget_) : 0;
    if (a.hasDestination_ && !a.stopped_ && a.speed > 0 &&
        dist > std::max(a.stoppingDistance, kArriveTolerance * 0.5f)) {
        Vec3 dir(a.pathTarget_.x - pos.x, 0, a.pathTarget_.z - pos.z);
        want = dir / dist * a.speed;
    }
    Vec3 dv = want - a.velocity_;
    float maxDv = a.acceleration > 0 ? a.acceleration * dt : glm::length(dv);
    if (glm::length(dv) > maxDv) dv *= maxDv / glm::length(dv);
    a.velocity_ += dv;
    Vec3 step = a.velocity_ * dt;
    if (a.hasDestination_ && glm::length(step) >= dist && glm::length(want) > 0) {
        step = Vec3(a.pathTarget_.x - pos.x, 0, a.pathTarget_.z - pos.z);
        a.velocity_ = Vec3(0);
    }
    Vec3 next = pos + step;
    if (groundHeight)
        if (auto h = groundHeight(world, next)) next.y = *h;
    if (glm::distance(next, pos) > 1e-6f) o.setPosition(next);
    a.written_ = o.position();
    turn(a, dt);
    updateArrival(a, next);
}

void Navigation::turn(NavAgent& a, float dt) {
    Vec2 heading(a.velocity_.x, a.velocity_.z);
    // An agent told to stand (speed 0) only slows down; it does not turn while it does.
    if (glm::length(heading) < 0.1f || dt <= 0 || a.speed <= 0) return;
    SceneObject& o = a.object();
    Vec3 f = o.forward();
    if (std::abs(f.x) + std::abs(f.z) < 1e-4f) f = o.up(); // lying face down: use its back
    float current = std::atan2(f.x, f.z);
    float wanted = std::atan2(heading.x, heading.y);
    float delta = std::remainder(wanted - current, 2 * float(M_PI));
    float maxStep = glm::radians(std::max(a.angularSpeed, 0.f)) * dt;
    float stepAngle = std::clamp(delta, -maxStep, maxStep);
    if (std::abs(stepAngle) < 1e-5f) return;
    // Only the heading is written: the model's own tilt (a clip's roll) is the clip's business
    // and is put back on by it.
    o.setRotation(glm::angleAxis(current + stepAngle, Vec3(0, 1, 0)));
}

void Navigation::updateArrival(NavAgent& a, Vec3 at) {
    if (!a.hasDestination_) {
        a.arrived_ = false;
        return;
    }
    a.arrived_ = flatDistance(at, a.pathTarget_) <= std::max(a.stoppingDistance, kArriveTolerance);
}

// ---- digest ----------------------------------------------------------------------------------

uint64_t navGeometryDigest(const NavGeometry& g, const NavBakeSettings& s) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t bytes) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    size_t n = g.grids.size();
    mix(&n, sizeof(n));
    for (const NavHeightGrid& h : g.grids) {
        mix(&h.origin, sizeof(h.origin));
        mix(&h.spacingX, sizeof(h.spacingX));
        mix(&h.spacingZ, sizeof(h.spacingZ));
        mix(&h.samplesX, sizeof(h.samplesX));
        mix(&h.samplesZ, sizeof(h.samplesZ));
        size_t k = h.heights.size();
        mix(&k, sizeof(k));
        if (k) mix(h.heights.data(), k * sizeof(float));
    }
    n = g.vertices.size();
    mix(&n, sizeof(n));
    if (n) mix(g.vertices.data(), n * sizeof(Vec3));
    n = g.triangles.size();
    mix(&n, sizeof(n));
    if (n) mix(g.triangles.data(), n * sizeof(int));
    n = g.obstacles.size();
    mix(&n, sizeof(n));
    for (const NavObstacle& o : g.obstacles) {
        size_t k = o.footprint.size();
        mix(&k, sizeof(k));
        if (k) mix(o.footprint.data(), k * sizeof(Vec2));
        mix(&o.minY, sizeof(o.minY));
        mix(&o.maxY, sizeof(o.maxY));
    }
    float fs[] = {s.cellSize,   s.cellHeight, s.agentHeight,          s.agentRadius,
                  s.agentClimb, s.maxSlope,   s.detailSampleDistance, s.detailMaxError};
    mix(fs, sizeof(fs));
    mix(&s.tileCells, sizeof(s.tileCells));
    return h;
}

// ---- reflection ------------------------------------------------------------------------------

void registerNavTypes() {
    reflectComponent<NavAgent>("NavAgent")
        .field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .op("setDestination", &NavAgent::setDestinationObject)
        .op("setSpeed", &NavAgent::setSpeed)
        .op("stop", &NavAgent::stop)
        .op("resume", &NavAgent::resume)
        .property("destination", [](NavAgent& a) { return Value(a.destination()); })
        .property("isStopped", [](NavAgent& a) { return Value(a.isStopped()); })
        .property("arrived", [](NavAgent& a) { return Value(a.arrived()); })
        .property("velocity", [](NavAgent& a) { return Value(a.velocity()); })
        .property("remainingDistance", [](NavAgent& a) { return Value(a.remainingDistance()); })
        .property("onMesh", [](NavAgent& a) { return Value(a.onMesh()); });
}

} // namespace hunt
