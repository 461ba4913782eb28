/*
 * Moves agents towards their destinations, over a navigation mesh baked from the scene when there
 * is one and in a straight line otherwise. A destination is snapped onto the mesh of the agent's
 * radius class and marked dirty, and the update after each frame acts on it. Loading a scene bakes
 * the base mesh; larger classes are baked from the same geometry when first asked for. Installing
 * a mesh clears the classes and the geometry and resolves the agents' targets again, so the
 * geometry must be stored after the mesh is set. Meshes are kept under a digest of geometry and
 * settings for reuse.
 */
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/engine/bounds.h"
#include "platform/engine/log.h"
#include "platform/nav/nav.h"
#include "platform/nav/nav_class.h"

namespace platform {

namespace {

using nav_detail::flatDistance;
using nav_detail::kArriveTolerance;
// Path targets closer than this are the same target (destinations are set every frame).
constexpr float kSameTarget = 1e-3f;

} // namespace

// ---- NavAgent --------------------------------------------------------------------------------

void NavAgent::setDestination(Vec3 point) {
    // A refused point leaves the destination fields untouched, so the agent carries on as before.
    // The second check only picks the wording: a finite point must have failed for being too far
    // out.
    if (auto why = bounds::position(point); !why.empty()) {
        reportError(object().path() + ": navigation destination " +
                    (bounds::finite(point).empty() ? "is outside the world: " + why
                                                   : std::string("is not a finite point")) +
                    "; kept " + (hasDestination_ ? "the previous destination" : "standing"));
        return;
    }
    // Read before the flag is set, so that a first destination counts as new even if it lies where
    // pathTarget_ already is.
    bool had = hasDestination_;
    destination_ = point;
    hasDestination_ = true;
    // An agent not registered yet has no mesh to snap to, so the raw point stands in as its path
    // target until add() resolves it.
    if (nav_) {
        nav_->destinationChanged(*this);
    } else if (!had || flatDistance(pathTarget_, point) > kSameTarget ||
               std::abs(pathTarget_.y - point.y) > kSameTarget) {
        // Reached only when the target really moved, so setting the same point each frame does not
        // take back an arrival.
        pathTarget_ = point;
        arrived_ = false;
        targetDirty_ = true;
    }
}

// The position is read once, at the call: an agent that should follow a moving object has to be
// given it again. Null changes nothing.
void NavAgent::setDestinationObject(SceneObject* target) {
    if (target) setDestination(target->position());
}

// The destination and path target stay for resume(). In moveStraight() the wanted velocity drops
// to zero, so the agent brakes at its acceleration rather than halting at once.
void NavAgent::stop() {
    stopped_ = true;
}

// The path is asked for again only when a stopped agent with a destination starts off; resuming
// one that was not stopped changes nothing.
void NavAgent::resume() {
    if (stopped_ && hasDestination_) targetDirty_ = true;
    stopped_ = false;
}

// Measured flat and in a straight line to the snapped target, so the walk round an obstacle can be
// longer than this says.
float NavAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    return flatDistance(object().position(), pathTarget_);
}

// The radius of the agent's class, which can be larger than its own; 0 while it is not registered.
float NavAgent::meshRadius() const {
    return nav_ ? nav_->classRadius(radius) : 0.f;
}

void NavAgent::onEnable() {
    Navigation::of(world()).add(*this);
}

// remove() and the destructor of Navigation both clear nav_, so disabling after either does
// nothing.
void NavAgent::onDisable() {
    if (nav_) nav_->remove(*this);
}

// ---- Navigation ------------------------------------------------------------------------------

Navigation::Navigation(NavBakeSettings settings) : settings_(settings) {}

// Agents may outlive this object. Clearing nav_ keeps their onDisable() from calling into it once
// it is gone.
Navigation::~Navigation() {
    dropCrowds();
    for (NavAgent* a : agents_) a->nav_ = nullptr;
}

// Created with default settings on first use and then owned by the world, so the reference lasts
// as long as the service does.
Navigation& Navigation::of(World& world) {
    if (auto* n = world.service<Navigation>()) return *n;
    return *world.addService(std::make_unique<Navigation>());
}

// Only the installed mesh is dropped. The entries in baked_ stay, so loading the same scene again
// can find its mesh by digest.
void Navigation::sceneWillUnload(World&) {
    setMesh(nullptr);
}

void Navigation::sceneLoaded(World& world) {
    std::string error;
    // A scene without ground to walk and without agents (a title screen) needs no
    // mesh, and saying so would only be noise.
    bool wantsMesh = !world.components<NavAgent>().empty() ||
                     (gatherGeometry && !gatherGeometry(world).grids.empty());
    if (!wantsMesh) {
        setMesh(nullptr);
        return;
    }
    // A failed bake is not fatal: with no mesh installed, afterUpdate() sends agents through
    // moveStraight().
    if (!bakeScene(world, &error)) {
        reportError("scene '" + world.activeSceneName() + "': " + error +
                    "; agents walk straight to their destinations");
        return;
    }
    // The scene's own agents, and those it can spawn from its templates, find their meshes
    // ready rather than baked in the middle of play.
    for (NavAgent* a : world.components<NavAgent>()) classOf(a->radius);
    for (SceneObject* t : world.loadedTemplates()) prepareClasses(*t);
}

// Walks the whole tree, as an agent may sit on any child. classOf() is called for its side effect
// of baking the class; its result is not needed.
void Navigation::prepareClasses(const SceneObject& tree) {
    if (const NavAgent* a = tree.get<NavAgent>()) classOf(a->radius);
    for (const SceneObject* c : tree.children()) prepareClasses(*c);
}

// Asks the base mesh whatever the agent's size, and gives the point back unchanged when there is
// no mesh or nothing near.
Vec3 Navigation::nearestPoint(Vec3 p) const {
    if (!mesh_) return p;
    auto n = mesh_->nearest(p);
    return n ? n->position : p;
}

// Rounds a radius up to the next whole step above the base, so that agents of similar size share a
// mesh and none gets one baked for a noticeably smaller radius. If the base were 0.5 and the step
// 0.25, a radius of 0.6 would be 0.4 steps over, round up to one step and give 0.75.
float Navigation::classRadius(float agentRadius) const {
    const float base = settings_.agentRadius;
    // Written as a negation so that a NaN radius takes the base as well, along with radii at or
    // below it.
    if (!(agentRadius > base)) return base;
    // A hair over a step stays in the step's class: radii written as 1.0 are not 1.0000001.
    return base + std::ceil((agentRadius - base) / kClassStep - 1e-4f) * kClassStep;
}

// Compared with a tolerance because class radii come out of float arithmetic.
NavClass* Navigation::findClass(float radius) const {
    for (const auto& c : classes_)
        if (std::abs(c->radius - radius) < 1e-4f) return c.get();
    return nullptr;
}

// Finds the class for a radius or bakes it on the spot, which can take a while in the middle of
// play; sceneLoaded() asks ahead for that reason. Null only when no mesh is installed, as
// setMesh() puts the base class in first.
NavClass* Navigation::classOf(float agentRadius) {
    if (classes_.empty()) return nullptr;
    if (!geometry_) return classes_.front().get(); // nothing to bake other sizes from
    const float r = classRadius(agentRadius);
    if (NavClass* c = findClass(r)) return c;
    std::string error;
    auto c = std::make_unique<NavClass>();
    c->radius = r;
    c->mesh = bakeClass(r, &error);
    if (!c->mesh) {
        // Walks the base mesh, closer to obstacles than it should, rather than not at all.
        reportError("navigation: no mesh for agents of radius " + std::to_string(r) + " m" +
                    (error.empty() ? std::string() : ": " + error) + "; they use the " +
                    std::to_string(settings_.agentRadius) + " m mesh");
        // The class is stored with the base mesh in place of its own, so a failed bake is tried
        // and reported once per class rather than at each request, until setMesh() clears the
        // classes.
        c->mesh = mesh_;
    }
    // The list holds owning pointers, so a NavClass handed out earlier stays where it is when the
    // list grows.
    classes_.push_back(std::move(c));
    return classes_.back().get();
}

const NavMesh* Navigation::meshFor(float agentRadius) {
    NavClass* c = classOf(agentRadius);
    return c ? c->mesh.get() : nullptr;
}

// Leaves out classes that fell back to the base mesh. The base class itself is told apart by being
// first in the list.
std::vector<float> Navigation::bakedClasses() const {
    std::vector<float> out;
    for (const auto& c : classes_)
        if (c->mesh && (c->mesh != mesh_ || c.get() == classes_.front().get()))
            out.push_back(c->radius);
    return out;
}

// Needs geometry_ to be set, which classOf() checks before calling.
std::shared_ptr<NavMesh> Navigation::bakeClass(float radius, std::string* error) {
    NavBakeSettings s = settings_;
    s.agentRadius = radius;
    // The settings carry the class radius by now, so each class has a digest of its own for the
    // same geometry.
    uint64_t digest = navGeometryDigest(*geometry_, s);
    for (auto& [d, mesh] : baked_)
        if (d == digest) return mesh;
    NavBakeResult result = bakeNavMeshCached(*geometry_, s);
    if (!result.mesh) {
        if (error) *error = result.error;
        return nullptr;
    }
    // Only a finished mesh is remembered.
    baked_.emplace_back(digest, result.mesh);
    return result.mesh;
}

bool Navigation::bakeScene(World& world, std::string* error) {
    lastBakeReused_ = false;
    if (!gatherGeometry) {
        // Having no source of geometry is not an error: the mesh is cleared and the agents walk
        // straight.
        setMesh(nullptr);
        return true;
    }
    auto start = std::chrono::steady_clock::now();
    auto geometry = std::make_shared<NavGeometry>(gatherGeometry(world));
    uint64_t digest = navGeometryDigest(*geometry, settings_);
    for (auto& [d, mesh] : baked_)
        if (d == digest) {
            // setMesh() resets geometry_, so it has to run before the geometry is stored. The
            // other way round, classOf() would have nothing to bake larger sizes from.
            setMesh(mesh);
            geometry_ = std::move(geometry);
            lastBakeReused_ = true;
            lastBakeMs_ =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            return true;
        }
    bool ok = bake(*geometry, error);
    // bake() has already stored a copy of this geometry; the original takes its place.
    if (mesh_) geometry_ = std::move(geometry);
    // Replaces the figure bake() left with the time of the whole call, gathering the geometry and
    // computing the digest included.
    lastBakeMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

bool Navigation::bake(const NavGeometry& geometry, std::string* error) {
    NavBakeResult result = bakeNavMeshCached(geometry, settings_);
    lastBakeMs_ = result.milliseconds;
    lastBakeReused_ = false;
    // Installed even when null, so a failed bake does not leave agents on the mesh of earlier
    // geometry.
    setMesh(result.mesh);
    if (result.mesh) {
        // Other geometry: the meshes of the last one are of no more use.
        baked_.clear();
        // Stored under the digest that bakeScene() looks up, so the next load of the same geometry
        // with the same settings skips the bake.
        baked_.emplace_back(navGeometryDigest(geometry, settings_), result.mesh);
        geometry_ = std::make_shared<NavGeometry>(geometry);
    }
    if (!result.error.empty()) {
        if (error) *error = result.error;
        return false;
    }
    return true;
}

// Swaps the mesh and brings back in line what depended on the old one. Null is allowed and leaves
// no classes at all.
void Navigation::setMesh(std::shared_ptr<NavMesh> mesh) {
    // A Detour crowd keeps a plain pointer to its mesh, so the crowds go before the meshes are
    // released.
    dropCrowds();
    classes_.clear();
    geometry_.reset();
    mesh_ = std::move(mesh);
    if (mesh_) {
        // The base class has to be at index 0: classOf() and bakedClasses() take the front of the
        // list for it.
        auto base = std::make_unique<NavClass>();
        base->radius = settings_.agentRadius;
        base->mesh = mesh_;
        classes_.push_back(std::move(base));
    }
    // Path targets were resolved on the old mesh (or on none).
    for (NavAgent* a : agents_) {
        // class_ is an index into the list just rebuilt, so an old one could name another class.
        // At -1, meshOf() answers with the base mesh.
        a->class_ = -1;
        if (a->hasDestination_) destinationChanged(*a);
    }
}

size_t Navigation::crowdCount() const {
    return size_t(std::count_if(agents_.begin(), agents_.end(),
                                [](const NavAgent* a) { return a->crowdIndex_ >= 0; }));
}

size_t Navigation::farCount() const {
    return size_t(
        std::count_if(agents_.begin(), agents_.end(), [](const NavAgent* a) { return a->far_; }));
}

// Resets what an earlier registration may have left on the agent, so that it starts at rest and
// outside any crowd. Adding it twice does nothing.
void Navigation::add(NavAgent& agent) {
    if (agent.nav_ == this) return;
    agent.nav_ = this;
    // The agent knows its own place in the list, which lets remove() take it out without a search.
    agent.slot_ = agents_.size();
    agent.class_ = -1;
    agent.crowdIndex_ = -1;
    agent.far_ = false;
    agent.moving_ = false;
    agent.velocity_ = Vec3(0);
    agent.written_ = agent.object().position();
    agents_.push_back(&agent);
    // A destination set before the agent was enabled was never snapped to the mesh; that happens
    // here.
    if (agent.hasDestination_) destinationChanged(agent);
}

void Navigation::remove(NavAgent& agent) {
    if (agent.nav_ != this) return;
    unplace(agent);
    size_t i = agent.slot_;
    if (i < agents_.size() && agents_[i] == &agent) {
        // The last agent moves into the gap and learns its new slot, so the order of the list is
        // not kept. When the agent is itself the last, it is copied onto itself and then popped.
        agents_[i] = agents_.back();
        agents_[i]->slot_ = i;
        agents_.pop_back();
    }
    agent.nav_ = nullptr;
    agent.class_ = -1;
    agent.far_ = false;
    agent.velocity_ = Vec3(0);
}

// An agent without a class yet gets the base mesh, which is null when none is installed.
NavMesh* Navigation::meshOf(const NavAgent& agent) const {
    if (agent.class_ >= 0 && size_t(agent.class_) < classes_.size())
        return classes_[size_t(agent.class_)]->mesh.get();
    return mesh_.get();
}

// Resolves the destination to a point and polygon on the agent's mesh, and marks it dirty only
// when something is left to do.
void Navigation::destinationChanged(NavAgent& agent) {
    // The class is settled on the first destination after joining or after a mesh change.
    // classOf() may add to the list, so the index is looked up once it returns.
    if (agent.class_ < 0 && mesh_)
        if (NavClass* c = classOf(agent.radius))
            for (size_t i = 0; i < classes_.size(); ++i)
                if (classes_[i].get() == c) agent.class_ = int(i);
    Vec3 target = agent.destination_;
    unsigned int polygon = 0;
    NavMesh* mesh = meshOf(agent);
    // With no mesh, or nothing near the point, the raw destination is kept with polygon 0, which
    // is no polygon to Detour.
    if (mesh)
        if (auto p = mesh->nearest(target)) {
            target = p->position;
            polygon = p->polygon;
        }
    bool same = agent.targetPolygon_ == polygon &&
                flatDistance(agent.pathTarget_, target) <= kSameTarget &&
                std::abs(agent.pathTarget_.y - target.y) <= kSameTarget;
    // Destinations may be set every frame, and this keeps a repeated one from restarting the path.
    // An agent on a mesh that neither moves nor has arrived goes on, so its path is asked for
    // again.
    if (same && !agent.targetDirty_ && (agent.moving_ || agent.arrived_ || !mesh)) return;
    agent.pathTarget_ = target;
    agent.targetPolygon_ = polygon;
    agent.targetDirty_ = true;
    // The same target asked for again leaves an arrival standing.
    if (!same) agent.arrived_ = false;
}

void Navigation::afterUpdate(World& world) {
    if (agents_.empty()) return;
    float dt = world.deltaTime();
    ++frame_;
    if (mesh_) {
        moveOnMesh(world, dt);
    } else {
        for (size_t i = 0; i < agents_.size(); ++i) moveStraight(world, *agents_[i], dt);
    }
}

// The fallback without a mesh: heads straight for the target, through whatever is in the way, with
// the height taken from the ground when that is known.
void Navigation::moveStraight(World& world, NavAgent& a, float dt) {
    SceneObject& o = a.object();
    if (o.dying() || dt <= 0) return;
    Vec3 pos = o.position();
    // There is no path to ask for here, so the flag is simply used up.
    a.targetDirty_ = false;
    Vec3 want(0);
    float dist = a.hasDestination_ ? flatDistance(pos, a.pathTarget_) : 0;
    // Without a stopping distance the agent walks on to half the arrival tolerance, which puts it
    // well inside what updateArrival() counts as arrived.
    if (a.hasDestination_ && !a.stopped_ && a.speed > 0 &&
        dist > std::max(a.stoppingDistance, kArriveTolerance * 0.5f)) {
        Vec3 dir(a.pathTarget_.x - pos.x, 0, a.pathTarget_.z - pos.z);
        want = dir / dist * a.speed;
    }
    Vec3 dv = want - a.velocity_;
    // Limits the change of velocity, in braking as in speeding up. With an acceleration of 8 and a
    // frame of 0.02 s it changes by at most 0.16, so reaching a speed of 4 takes 25 frames. An
    // acceleration of 0 or less lifts the limit.
    float maxDv = a.acceleration > 0 ? a.acceleration * dt : glm::length(dv);
    if (glm::length(dv) > maxDv) dv *= maxDv / glm::length(dv);
    a.velocity_ += dv;
    Vec3 step = a.velocity_ * dt;
    // A step that would reach or pass the target ends exactly on it with no velocity left;
    // otherwise the agent would swing back and forth across it.
    if (a.hasDestination_ && glm::length(step) >= dist && glm::length(want) > 0) {
        step = Vec3(a.pathTarget_.x - pos.x, 0, a.pathTarget_.z - pos.z);
        a.velocity_ = Vec3(0);
    }
    Vec3 next = pos + step;
    // With no ground source, or no ground at this point, the agent keeps its height.
    if (groundHeight)
        if (auto h = groundHeight(world, next)) next.y = *h;
    if (glm::distance(next, pos) > 1e-6f) o.setPosition(next);
    a.written_ = o.position();
    turn(a, dt);
    updateArrival(a, next);
}

void Navigation::turn(NavAgent& a, float dt) {
    // The second component of heading is the world's z, which is why atan2 below is given x and y
    // for the same angle that f gives with x and z.
    Vec2 heading(a.velocity_.x, a.velocity_.z);
    // An agent told to stand (speed 0) only slows down; it does not turn while it does.
    if (glm::length(heading) < 0.1f || dt <= 0 || a.speed <= 0) return;
    SceneObject& o = a.object();
    Vec3 f = o.forward();
    if (std::abs(f.x) + std::abs(f.z) < 1e-4f) f = o.up(); // lying face down: use its back
    // The angle is zero along +z and grows towards +x, matching a positive turn about the y axis.
    float current = std::atan2(f.x, f.z);
    float wanted = std::atan2(heading.x, heading.y);
    // Takes the short way round: from 170 to -170 degrees the plain difference is -340, which
    // becomes a turn of 20.
    float delta = std::remainder(wanted - current, 2 * float(M_PI));
    // angularSpeed is in degrees per second: 120 at a frame of 0.05 s allows 6 degrees. A negative
    // one counts as 0, since clamp needs its lower limit not to exceed the upper.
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
    // Worked out afresh at each call, so an agent pushed away from its target loses its arrival.
    // The tolerance lets one with a stopping distance of 0 arrive at all.
    a.arrived_ = flatDistance(at, a.pathTarget_) <= std::max(a.stoppingDistance, kArriveTolerance);
}

// ---- digest ----------------------------------------------------------------------------------

uint64_t navGeometryDigest(const NavGeometry& g, const NavBakeSettings& s) {
    // Each byte is mixed in and the sum then multiplied, so the order of the bytes counts as well
    // as their values. It runs over raw memory, so the result is for comparing on machines with
    // the same data layout.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t bytes) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    size_t n = g.grids.size();
    // Each list is preceded by its length, so the same numbers divided differently give another
    // digest: footprints of 3 and 5 points do not read like two of 4.
    mix(&n, sizeof(n));
    for (const NavHeightGrid& h : g.grids) {
        // Taken field by field because a struct hashed whole would bring in its padding, whose
        // bytes are not defined.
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
    // A bake setting left out of the digest would let a mesh made with its old value be reused, so
    // a new one that shapes the mesh belongs here too.
    float fs[] = {s.cellSize,   s.cellHeight, s.agentHeight,          s.agentRadius,
                  s.agentClimb, s.maxSlope,   s.detailSampleDistance, s.detailMaxError};
    mix(fs, sizeof(fs));
    mix(&s.tileCells, sizeof(s.tileCells));
    return h;
}

// ---- reflection ------------------------------------------------------------------------------

void registerNavTypes() {
    // The setDestination operation takes an object, through setDestinationObject(), not a point.
    // The properties call the getters when read, so they give the agent's state at that moment. Of
    // the fields, only angularSpeed has no limit set.
    reflectComponent<NavAgent>("NavAgent")
        .field("speed", &NavAgent::speed)
        .limit(Limit::Extent)
        .field("acceleration", &NavAgent::acceleration)
        .limit(Limit::Extent)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("radius", &NavAgent::radius)
        .limit(Limit::Extent)
        .field("height", &NavAgent::height)
        .limit(Limit::Extent)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .limit(Limit::Extent)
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

} // namespace platform
