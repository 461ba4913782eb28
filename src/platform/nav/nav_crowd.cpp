// The crowds: each size class's agents placed on its mesh, steered and moved by Detour once a
// frame, the far ones every few frames.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/nav/nav.h"
#include "platform/nav/nav_class.h"

namespace platform {

namespace {

using nav_detail::CornerKey;
using nav_detail::cornerKey;
using nav_detail::flatDistance;
using nav_detail::kArriveTolerance;
// A target that moved less than this is followed by stretching the current path instead of
// searching a new one (a chased player moves a little every frame).
constexpr float kStretchLimit = 1.5f;
// The object moved by more than this since the service put it there: someone else moved it,
// by a nudge up to kNudge, else by a teleport.
constexpr float kTeleport = 1e-3f;
constexpr float kNudge = 1.0f;

// What every update does for an agent. The look for a shortcut to the corner after next (a
// cast along the mesh, up to pathOptimizationRange) is taken every kShortcutPeriod-th frame
// only, spread over the frames by index: a shortcut found a few frames later is a few
// centimetres of path, and the casts were a sixth of a crowd's time at thousands of agents.
constexpr unsigned char kSteerFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
constexpr int kShortcutPeriod = Navigation::kFarPeriod;

dtCrowdAgentParams crowdParams(const NavAgent& a) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(a.radius, 0.05f);
    p.height = std::max(a.height, 0.1f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = std::max(a.getSpeed(), 0.f);
    // How far an agent looks for others. Without the velocity-sampling avoidance (below) only
    // separation and the collision resolution use it, and separation pushes from anyone within
    // this range: a body width and a half keeps agents apart without them feeling each other
    // across a clearing (twelve radii, the avoidance's look-ahead, put a big agent's reach at 11 m,
    // and made every agent's neighbour search cover 64 grid cells; four radii still cost a
    // tenth of a crowd of thousands packed close, in neighbours found and pushed apart).
    p.collisionQueryRange = p.radius * 3;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    // No velocity-sampling avoidance: it keeps a radius from the mesh's edges on top of the
    // radius the bake already keeps, so agents would stop short of targets by walls. Agents
    // still keep apart by separation and the crowd's collision resolution.
    p.updateFlags = kSteerFlags | DT_CROWD_OPTIMIZE_VIS;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// What the crowd was last told of the agent, to tell when to tell it again.
void noteParameters(NavAgent& a, float& speed, float& accel, float& radius, float& height) {
    speed = a.speed;
    accel = a.acceleration;
    radius = a.radius;
    height = a.height;
}

// Runs one crowd update with the agents at `parked` (crowd indices) sitting it out. Only the
// flags of those agents are written, and nothing else of the crowd's agents is read: at
// thousands of agents, a walk over every agent's record cost more than the update's own work
// for the few it moves.
void updateWithout(dtCrowd& crowd, float dt, const std::vector<int>& parked) {
    for (int i : parked) crowd.getEditableAgent(i)->active = false;
    crowd.update(dt, nullptr);
    for (int i : parked) crowd.getEditableAgent(i)->active = true;
}

} // namespace

void Navigation::dropCrowds() {
    for (auto& c : classes_) dropCrowd(*c);
}

void Navigation::dropCrowd(NavClass& c) {
    for (NavAgent* a : c.byCrowdIndex)
        if (a) {
            a->crowdIndex_ = -1;
            a->moving_ = false;
        }
    c.byCrowdIndex.clear();
    c.corners.clear();
    if (c.crowd) dtFreeCrowd(c.crowd);
    c.crowd = nullptr;
    c.capacity = 0;
    c.crowdRadius = 0;
}

bool Navigation::ensureCrowd(NavClass& c, int needed, float radius) {
    if (c.crowd && needed <= c.capacity && radius <= c.crowdRadius) return true;
    int capacity = std::max({16, needed, c.capacity * 2});
    float maxRadius = std::max({radius, c.crowdRadius, 0.5f});
    dropCrowd(c); // every agent is placed afresh, at the spot it stands on
    c.crowd = dtAllocCrowd();
    if (!c.crowd || !c.crowd->init(capacity, maxRadius, c.mesh->detour())) {
        if (c.crowd) dtFreeCrowd(c.crowd);
        c.crowd = nullptr;
        reportError("navigation: the crowd of " + std::to_string(capacity) +
                    " agents could not be set up");
        return false;
    }
    c.capacity = capacity;
    c.crowdRadius = maxRadius;
    c.byCrowdIndex.assign(size_t(capacity), nullptr);
    c.corners.assign(size_t(capacity), CornerKey{});
    return true;
}

bool Navigation::place(NavClass& c, NavAgent& agent, Vec3 at) {
    auto p = c.mesh->nearest(at);
    if (!p) return false;
    dtCrowdAgentParams params = crowdParams(agent);
    int idx = c.crowd->addAgent(&p->position.x, &params);
    if (idx < 0) return false;
    c.byCrowdIndex[size_t(idx)] = &agent;
    c.corners[size_t(idx)] = CornerKey{};
    agent.crowdIndex_ = idx;
    agent.moving_ = false;
    agent.targetDirty_ = agent.hasDestination_;
    noteParameters(agent, agent.paramSpeed_, agent.paramAccel_, agent.paramRadius_,
                   agent.paramHeight_);
    // Keep the motion an agent had before a crowd was rebuilt.
    if (dtCrowdAgent* ag = c.crowd->getEditableAgent(idx)) dtVcopy(ag->vel, &agent.velocity_.x);
    SceneObject& o = agent.object();
    o.setPosition(p->position);
    agent.written_ = o.position();
    return true;
}

void Navigation::unplace(NavAgent& agent) {
    if (agent.crowdIndex_ >= 0 && agent.class_ >= 0 && size_t(agent.class_) < classes_.size()) {
        NavClass& c = *classes_[size_t(agent.class_)];
        if (c.crowd) {
            c.crowd->removeAgent(agent.crowdIndex_);
            c.byCrowdIndex[size_t(agent.crowdIndex_)] = nullptr;
            c.corners[size_t(agent.crowdIndex_)] = CornerKey{};
        }
    }
    agent.crowdIndex_ = -1;
    agent.moving_ = false;
}

void Navigation::syncParameters(NavClass& c, NavAgent& a) {
    if (a.paramSpeed_ == a.speed && a.paramAccel_ == a.acceleration && a.paramRadius_ == a.radius &&
        a.paramHeight_ == a.height)
        return;
    dtCrowdAgentParams params = crowdParams(a);
    c.crowd->updateAgentParameters(a.crowdIndex_, &params);
    noteParameters(a, a.paramSpeed_, a.paramAccel_, a.paramRadius_, a.paramHeight_);
}

void Navigation::steer(NavClass& c, NavAgent& a) {
    if (a.stopped_ || !a.hasDestination_) {
        if (a.moving_) c.crowd->resetMoveTarget(a.crowdIndex_);
        a.moving_ = false;
        return;
    }
    if (!a.targetDirty_) return;
    a.targetDirty_ = false;
    dtCrowdAgent* ag = c.crowd->getEditableAgent(a.crowdIndex_);
    if (a.moving_ && ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        glm::distance(a.requested_, a.pathTarget_) < kStretchLimit) {
        // Drag the end of the current path along the surface to the new target.
        if (ag->corridor.moveTargetPosition(&a.pathTarget_.x, c.mesh->query(),
                                            c.crowd->getFilter(0))) {
            const float* end = ag->corridor.getTarget();
            if (flatDistance(Vec3(end[0], end[1], end[2]), a.pathTarget_) <= 0.05f) {
                dtVcopy(ag->targetPos, end);
                ag->targetRef = ag->corridor.getLastPoly();
                a.requested_ = a.pathTarget_;
                return;
            }
        }
    }
    c.crowd->requestMoveTarget(a.crowdIndex_, a.targetPolygon_, &a.pathTarget_.x);
    a.requested_ = a.pathTarget_;
    a.moving_ = true;
}

void Navigation::moveOnMesh(World& world, float dt) {
    for (auto& c : classes_) c->members.clear();
    for (NavAgent* a : agents_) {
        // A changed radius may change the class.
        if (a->class_ >= 0 &&
            std::abs(classes_[size_t(a->class_)]->radius - classRadius(a->radius)) > 1e-4f &&
            geometry_) {
            unplace(*a);
            a->class_ = -1;
        }
        if (a->class_ < 0) {
            NavClass* c = classOf(a->radius);
            if (!c) continue;
            for (size_t i = 0; i < classes_.size(); ++i)
                if (classes_[i].get() == c) a->class_ = int(i);
            if (a->hasDestination_) destinationChanged(*a); // its target on the class's mesh
        }
        classes_[size_t(a->class_)]->members.push_back(a);
    }
    std::optional<NavView> seen = view ? view(world) : std::nullopt;
    for (auto& c : classes_) {
        if (c->members.empty()) continue;
        for (NavAgent* a : c->members) {
            a->far_ = false;
            if (!seen) continue;
            Vec3 to = a->object().position() - seen->position;
            float d = glm::length(to);
            a->far_ = d > farRange && (d > distantRange * std::max(seen->magnification, 1.f) ||
                                       glm::dot(to, seen->forward) < seen->cosHalfAngle * d);
        }
        moveClass(world, *c, c->members, dt);
    }
}

void Navigation::moveClass(World& world, NavClass& c, std::vector<NavAgent*>& members, float dt) {
    float maxRadius = 0;
    for (NavAgent* a : members) maxRadius = std::max(maxRadius, a->radius);
    if (!ensureCrowd(c, int(members.size()), maxRadius)) return;
    dtCrowd& crowd = *c.crowd;

    for (NavAgent* a : members) {
        SceneObject& o = a->object();
        if (o.dying()) continue;
        Vec3 at = o.position();
        // Heights are left out: a clip may lift the model (a death lays it on its side).
        float moved = a->crowdIndex_ >= 0 ? flatDistance(at, a->written_) : 0;
        if (moved > kTeleport && moved <= kNudge) {
            // Pushed a little (a physics contact, a script): slide along the mesh to there and
            // keep the path.
            dtCrowdAgent* ag = crowd.getEditableAgent(a->crowdIndex_);
            ag->corridor.movePosition(&at.x, c.mesh->query(), crowd.getFilter(0));
            dtVcopy(ag->npos, ag->corridor.getPos());
            a->written_ = at;
        } else if (moved > kNudge) {
            unplace(*a); // teleported: placed afresh where it is now
        }
        if (a->crowdIndex_ < 0 && !place(c, *a, at)) continue;
        syncParameters(c, *a);
        steer(c, *a);
    }

    // Far agents take their turn every kFarPeriod-th frame, spread over the frames by index.
    const int phase = int(frame_ % uint64_t(kFarPeriod));
    auto due = [phase](int index) { return index % kFarPeriod == phase; };
    // The crowd's placed agents are exactly those of byCrowdIndex: the far ones, and the rest.
    std::vector<int>& far = c.farIndices;
    std::vector<int>& rest = c.otherIndices;
    far.clear();
    rest.clear();
    const int shortcutPhase = int(frame_ % uint64_t(kShortcutPeriod));
    std::vector<int>& steady = c.steadyIndices;
    steady.clear();
    for (NavAgent* a : members) {
        const int i = a->crowdIndex_;
        if (i < 0) continue;
        (a->far_ ? far : rest).push_back(i);
        // A far agent's turns fall on its shortcut frames (the same period, the same phase).
        const bool shortcut = i % kShortcutPeriod == shortcutPhase;
        dtCrowdAgent* ag = crowd.getEditableAgent(i);
        ag->params.updateFlags = shortcut ? (kSteerFlags | DT_CROWD_OPTIMIZE_VIS) : kSteerFlags;
        // A near agent whose corridor is as it was when its corners were found walks on them
        // until its next shortcut frame. Marked as off the mesh, the crowd leaves it alone
        // while the others still see it as a neighbour.
        CornerKey& kept = c.corners[size_t(i)];
        CornerKey now = cornerKey(*ag);
        kept.reused = !a->far_ && !shortcut && nav_detail::sameCorridor(kept, now);
        if (kept.reused) {
            steady.push_back(i);
            ag->state = DT_CROWDAGENT_STATE_OFFMESH;
        } else {
            kept = now; // checked against the corridor the update leaves
            kept.valid = kept.valid && !a->far_;
        }
    }
    if (dt > 0) {
        if (far.empty()) {
            crowd.update(dt, nullptr);
        } else {
            updateWithout(crowd, dt, far);
            // The far ones not due now sit the second update out with the near ones.
            for (int i : far)
                if (!due(i)) rest.push_back(i);
            updateWithout(crowd, dt * float(kFarPeriod), rest);
        }
    }
    for (int i : steady) {
        crowd.getEditableAgent(i)->state = DT_CROWDAGENT_STATE_WALKING;
        if (dt > 0) nav_detail::walkOnCorners(crowd, *c.mesh->query(), i, dt);
    }

    for (NavAgent* a : members) {
        if (a->crowdIndex_ < 0) continue;
        if (a->far_ && !due(a->crowdIndex_)) {
            glide(world, *a, dt);
            continue;
        }
        const dtCrowdAgent* ag = crowd.getAgent(a->crowdIndex_);
        CornerKey& kept = c.corners[size_t(a->crowdIndex_)];
        // Corners found this frame serve the next ones only if the update (a shortcut, a
        // better path, the step itself) left the corridor they were found on.
        if (!kept.reused) kept.valid = nav_detail::sameCorridor(kept, cornerKey(*ag));
        Vec3 p(ag->npos[0], ag->npos[1], ag->npos[2]);
        standOnGround(world, p);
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
            crowd.resetMoveTarget(a->crowdIndex_);
            a->moving_ = false;
        }
    }
}

void Navigation::standOnGround(World& world, Vec3& p) const {
    // The mesh's heights are within the bake's detail error of the ground: stand on the
    // ground itself where it is that close (not on a terrain beneath a platform).
    if (groundHeight)
        if (auto h = groundHeight(world, p);
            h && std::abs(*h - p.y) <= settings_.detailMaxError + settings_.cellHeight * 2)
            p.y = *h;
}

// A far agent between its turns goes on as it went; its next turn starts from the crowd's
// position, a few frames' walk behind, and so lands it about where it glided to.
void Navigation::glide(World& world, NavAgent& a, float dt) {
    SceneObject& o = a.object();
    if (o.dying() || dt <= 0 || a.stopped_ || !a.hasDestination_ || a.speed <= 0 || a.arrived_)
        return;
    Vec3 p = a.written_ + Vec3(a.velocity_.x, 0, a.velocity_.z) * dt;
    standOnGround(world, p);
    if (glm::distance(p, a.written_) > 1e-5f) {
        o.setPosition(p);
        a.written_ = o.position();
    }
    turn(a, dt);
    updateArrival(a, p);
}

} // namespace platform
