// Agents whose corridor has not changed since the crowd last found their corners walk on those
// corners between two of the crowd's looks: steered, kept apart and moved along the mesh as the
// crowd would, without the corner search and the validity checks of an unchanged path (a third
// of a large crowd's time went to finding the same corners again every frame).
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/nav_class.h"

namespace platform::nav_detail {

namespace {

// Towards the next corner, turning early for the one after it.
void smoothSteer(const dtCrowdAgent& ag, float* dir) {
    if (ag.ncorners == 0) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    const float* p0 = &ag.cornerVerts[0];
    const float* p1 = &ag.cornerVerts[dtMin(1, ag.ncorners - 1) * 3];
    float dir0[3], dir1[3];
    dtVsub(dir0, p0, ag.npos);
    dtVsub(dir1, p1, ag.npos);
    dir0[1] = 0;
    dir1[1] = 0;
    const float len0 = dtVlen(dir0);
    const float len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
    dir[1] = 0;
    dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

// Slows down within `range` of the end of the path.
float distanceToGoal(const dtCrowdAgent& ag, float range) {
    if (ag.ncorners == 0) return range;
    if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)
        return dtMin(dtVdist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]), range);
    return range;
}

// Pushes the wanted velocity away from the neighbours within the query range.
void separate(dtCrowd& crowd, const dtCrowdAgent& ag, float* dvel) {
    const float range = ag.params.collisionQueryRange;
    float w = 0;
    float disp[3] = {0, 0, 0};
    for (int j = 0; j < ag.nneis; ++j) {
        const dtCrowdAgent* nei = crowd.getAgent(ag.neis[j].idx);
        if (!nei || !nei->active) continue;
        float diff[3];
        dtVsub(diff, ag.npos, nei->npos);
        diff[1] = 0;
        const float distSqr = dtVlenSqr(diff);
        if (distSqr < 0.00001f || distSqr > dtSqr(range)) continue;
        const float dist = dtMathSqrtf(distSqr);
        const float weight = ag.params.separationWeight * (1.0f - dtSqr(dist / range));
        dtVmad(disp, disp, diff, weight / dist);
        w += 1.0f;
    }
    if (w <= 0.0001f) return;
    dtVmad(dvel, dvel, disp, 1.0f / w);
    const float speedSqr = dtVlenSqr(dvel);
    const float desiredSqr = dtSqr(ag.desiredSpeed);
    if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
}

// Velocity changes no faster than the agent's acceleration.
void integrate(dtCrowdAgent& ag, float dt) {
    const float maxDelta = ag.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(ag.vel, ag.vel, dv);
    if (dtVlen(ag.vel) > 0.0001f)
        dtVmad(ag.npos, ag.npos, ag.vel, dt);
    else
        dtVset(ag.vel, 0, 0, 0);
}

// Moves the agent out of the neighbours it overlaps, in the crowd's four relaxation steps.
void resolveOverlaps(dtCrowd& crowd, dtCrowdAgent& ag, int index) {
    constexpr float kResolveFactor = 0.7f;
    for (int iter = 0; iter < 4; ++iter) {
        float disp[3] = {0, 0, 0};
        float w = 0;
        for (int j = 0; j < ag.nneis; ++j) {
            const int other = ag.neis[j].idx;
            const dtCrowdAgent* nei = crowd.getAgent(other);
            if (!nei || !nei->active) continue;
            float diff[3];
            dtVsub(diff, ag.npos, nei->npos);
            diff[1] = 0;
            const float reach = ag.params.radius + nei->params.radius;
            float dist = dtVlenSqr(diff);
            if (dist > dtSqr(reach)) continue;
            dist = dtMathSqrtf(dist);
            float pen;
            if (dist < 0.0001f) {
                // On top of each other: part sideways, each its own way.
                if (index > other)
                    dtVset(diff, -ag.dvel[2], 0, ag.dvel[0]);
                else
                    dtVset(diff, ag.dvel[2], 0, -ag.dvel[0]);
                pen = 0.01f;
            } else {
                pen = (1.0f / dist) * ((reach - dist) * 0.5f) * kResolveFactor;
            }
            dtVmad(disp, disp, diff, pen);
            w += 1.0f;
        }
        if (w <= 0.0001f) return;
        dtVmad(ag.npos, ag.npos, disp, 1.0f / w);
    }
}

} // namespace

CornerKey cornerKey(const dtCrowdAgent& ag) {
    CornerKey k;
    k.first = ag.corridor.getFirstPoly();
    k.last = ag.corridor.getLastPoly();
    k.count = ag.corridor.getPathCount();
    dtVcopy(k.target, ag.corridor.getTarget());
    k.valid = ag.active && ag.state == DT_CROWDAGENT_STATE_WALKING &&
              ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.ncorners > 0;
    return k;
}

bool sameCorridor(const CornerKey& a, const CornerKey& b) {
    return a.valid && b.valid && a.first == b.first && a.last == b.last && a.count == b.count &&
           dtVequal(a.target, b.target);
}

void walkOnCorners(dtCrowd& crowd, dtNavMeshQuery& query, int index, float dt) {
    dtCrowdAgent& ag = *crowd.getEditableAgent(index);
    // The crowd's clocks for replanning and for the look for a better path run on.
    ag.targetReplanTime += dt;
    if (ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) ag.topologyOptTime += dt;

    float dvel[3];
    if (ag.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS) {
        smoothSteer(ag, dvel);
    } else if (ag.ncorners > 0) {
        dtVsub(dvel, &ag.cornerVerts[0], ag.npos);
        dvel[1] = 0;
        dtVnormalize(dvel);
    } else {
        dtVset(dvel, 0, 0, 0);
    }
    const float slowDown = ag.params.radius * 2;
    ag.desiredSpeed = ag.params.maxSpeed;
    dtVscale(dvel, dvel, ag.desiredSpeed * distanceToGoal(ag, slowDown) / slowDown);
    if (ag.params.updateFlags & DT_CROWD_SEPARATION) separate(crowd, ag, dvel);
    dtVcopy(ag.dvel, dvel);
    dtVcopy(ag.nvel, dvel);

    integrate(ag, dt);
    resolveOverlaps(crowd, ag, index);
    ag.corridor.movePosition(ag.npos, &query, crowd.getFilter(ag.params.queryFilterType));
    dtVcopy(ag.npos, ag.corridor.getPos());
}

} // namespace platform::nav_detail
