// Bullet brought up to date with the scene, looking only at what changed: every slot follows
// its object through the world's journal, which names a watched object whenever its world pose
// changes (whatever above it moved), and a sync visits the slots marked since, not every
// collider of the scene.
#include <algorithm>

#include "platform/engine/log.h"
#include "platform/physics/physics_impl.h"
#include "platform/physics/shape_group.h"

namespace platform {

using namespace physics_detail;

namespace {

// A part this sync did not look at has not moved.
bool partsStill(const BodySlot& b, uint64_t pass) {
    for (const ColliderSlot* child : b.children)
        if (child->passAt == pass && !child->stillInPass) return false;
    return true;
}

template <class Slot> void dropFrom(std::vector<Slot*>& list, Slot* s) {
    auto it = std::find(list.begin(), list.end(), s);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

uint32_t layerBitOf(int layer) {
    return 1u << unsigned(layer & 31);
}

} // namespace

// ---- watches ---------------------------------------------------------------------------------

void Physics::Impl::watch(Watching& at, const SceneObject& o, ColliderSlot* c, BodySlot* b) {
    if (at.object == &o && at.tag && watches[at.tag - 1].object == &o) return;
    unwatch(at, c, b);
    uint32_t tag = o.poseWatch();
    if (!tag || tag > watches.size() || watches[tag - 1].object != &o) {
        if (!freeWatches.empty()) {
            tag = freeWatches.back() + 1;
            freeWatches.pop_back();
        } else {
            watches.emplace_back();
            tag = uint32_t(watches.size());
        }
        watches[tag - 1].object = &o;
        // The tag is the physics' own; objects are not the physics' to change otherwise.
        const_cast<SceneObject&>(o).setPoseWatch(tag);
    }
    Watch& w = watches[tag - 1];
    if (c) w.colliders.push_back(c);
    if (b) w.bodies.push_back(b);
    at = {&o, tag};
}

// The object is not looked at here: it may be gone already.
void Physics::Impl::unwatch(Watching& at, ColliderSlot* c, BodySlot* b) {
    if (!at.tag) return;
    Watch& w = watches[at.tag - 1];
    if (w.object == at.object) {
        if (c) dropFrom(w.colliders, c);
        if (b) dropFrom(w.bodies, b);
        if (w.colliders.empty() && w.bodies.empty()) {
            // The object keeps the stale tag; the journal tells it from a live one. The lists'
            // room goes too: a tag taken again by a small object must not keep a large one's,
            // or level after level every tag would come to hold the most it ever held.
            w.object = nullptr;
            std::vector<ColliderSlot*>().swap(w.colliders);
            std::vector<BodySlot*>().swap(w.bodies);
            freeWatches.push_back(at.tag - 1);
        }
    }
    at = {};
}

void Physics::Impl::drainJournal() {
    if (!world) return;
    journal.clear();
    world->takeJournal(journal);
    for (const PoseNote& n : journal) {
        const uint32_t tag = n.watch;
        if (!tag) continue;
        if (tag > watches.size() || watches[tag - 1].object != n.object) {
            if (n.object->poseWatch() == tag) n.object->setPoseWatch(0); // nothing follows it
            continue;
        }
        const Watch& w = watches[tag - 1];
        for (ColliderSlot* c : w.colliders) {
            // What it hangs from may have changed: a body's part, a trigger riding one, alone.
            if (n.parentChanged) c->rehomed = true;
            markDirty(*c);
        }
        for (BodySlot* b : w.bodies) markDirty(*b);
    }
}

void Physics::Impl::markDirty(ColliderSlot& s) {
    dirtyLayers |= layerBitOf(s.layer) | (s.body ? s.body->layers : 0u);
    if (s.dirtyAt) return;
    dirtyColliders.push_back(&s);
    s.dirtyAt = uint32_t(dirtyColliders.size());
}

void Physics::Impl::markDirty(BodySlot& b) {
    dirtyLayers |= b.layers;
    if (b.dirtyAt) return;
    dirtyBodies.push_back(&b);
    b.dirtyAt = uint32_t(dirtyBodies.size());
}

void Physics::Impl::forget(ColliderSlot& s) {
    if (s.dirtyAt) dirtyColliders[s.dirtyAt - 1] = nullptr;
    s.dirtyAt = 0;
    unwatch(s.watching, &s, nullptr);
}

void Physics::Impl::forget(BodySlot& b) {
    if (b.dirtyAt) dirtyBodies[b.dirtyAt - 1] = nullptr;
    b.dirtyAt = 0;
    unwatch(b.watching, nullptr, &b);
}

// ---- sync ------------------------------------------------------------------------------------

bool Physics::Impl::fieldsChanged(ColliderSlot& s) {
    if (!s.hasKnown || !(s.standalone || s.body)) return true;
    const Collider& c = *s.collider;
    if (s.body ? c.trigger : c.trigger != s.placedTrigger) return true;
    if (c.center != s.knownCenter) return true;
    Terrain* terrain = nullptr;
    return !(shapeKeyOf(c, s.knownPose, terrain) == s.key);
}

void Physics::Impl::syncCollider(ColliderSlot& s, bool structural) {
    Collider& c = *s.collider;
    s.layer = c.object().layer() & 31;
    s.stillInPass = false;
    s.passAt = pass;
    bool placed = s.standalone || s.body;
    bool trigChanged = placed && (s.body ? c.trigger : c.trigger != s.placedTrigger);
    if (structural || !placed || trigChanged || s.rehomed) {
        s.rehomed = false;
        place(s);
        if (!(s.standalone || s.body)) return;
    }
    // Most colliders stand still (rocks, trees, zones): their shape pose is not worked out again.
    Pose p = worldPose(c.object());
    bool still = s.hasKnown && p == s.knownPose;
    BodySlot* rider = s.body ? s.body : s.ownerBody;
    if (!still && outOfReach(p.pos, c.object(), rider ? rider->reportedFar : s.reportedFar)) {
        unplace(s);
        return;
    }
    if (!ensureShape(s, p) || !(s.standalone || s.body)) {
        place(s); // the shape changed: placed anew around it
        return;
    }
    if (s.standalone && !(still && c.center == s.knownCenter)) {
        btTransform t = shapePose(s, p);
        if (!samePose(t, s.pose)) {
            s.pose = t;
            s.standalone->setWorldTransform(t);
            s.standalone->setInterpolationWorldTransform(t);
            dyn.updateSingleAabb(s.standalone.get());
        }
    }
    // A shape group's box follows its parts, and its object's scale (its place is the pose's).
    if (s.key.kind == ShapeKind::Group && s.standalone &&
        (s.groupAt != static_cast<const ShapeGroup&>(c).placement() || !s.hasKnown ||
         p.scale != s.knownPose.scale)) {
        refreshGroup(s, p);
        dyn.updateSingleAabb(s.standalone.get());
    }
    s.stillInPass = still && c.center == s.knownCenter;
    s.knownPose = p;
    s.knownCenter = c.center;
    s.hasKnown = true;
}

void Physics::Impl::syncBody(BodySlot& b, bool full, bool partial) {
    if (!partial) {
        b.layers = layerBitOf(b.body->object().layer());
        for (const ColliderSlot* child : b.children) b.layers |= layerBitOf(child->layer);
    }
    if (full) refreshBodyParams(b);
    if (b.rebuild) {
        rebuildBody(b);
        return;
    }
    // A body whose object and parts have not moved since the last sync keeps its Bullet pose
    // as it is; its parameters were looked at above.
    Pose bp = worldPose(b.body->object());
    if (b.hasKnown && bp.pos == b.knownPos && bp.rot == b.knownRot && partsStill(b, pass)) return;
    if (outOfReach(bp.pos, b.body->object(), b.reportedFar)) {
        rebuildBody(b); // out of the world until it is back
        return;
    }
    btTransform bodyT = toBt(bp.pos, bp.rot);
    bool boundsMoved = false;
    if (bp.pos != b.knownPos || bp.rot != b.knownRot) {
        // A kinematic body follows its object; a dynamic one was moved by the game.
        b.rb->setWorldTransform(bodyT);
        if (!b.kinematic) {
            b.rb->setInterpolationWorldTransform(bodyT);
            b.rb->activate(true);
        }
        boundsMoved = true;
        b.knownPos = bp.pos;
        b.knownRot = bp.rot;
    }
    // Parts that moved within the body (animated limbs).
    if (b.compound) {
        btTransform inv = bodyT.inverse();
        bool changed = false;
        for (size_t k = 0; k < b.children.size(); ++k) {
            ColliderSlot& child = *b.children[k];
            // The collider pass has just synced this part, or it has not moved.
            const bool fresh = child.hasKnown && (child.passAt == pass || !child.dirtyAt);
            const Pose cp = fresh ? child.knownPose : worldPose(child.collider->object());
            btTransform local = inv * shapePose(child, cp);
            if (!samePose(local, child.local)) {
                child.local = local;
                b.compound->updateChildTransform(int(k), local, false);
                changed = true;
            }
        }
        if (changed) {
            b.compound->recalculateLocalAabb();
            boundsMoved = true;
        }
    }
    // One bounds update for a body that both moved and moved its parts.
    if (boundsMoved) dyn.updateSingleAabb(b.rb.get());
    b.hasKnown = true;
}

void Physics::Impl::sync(bool full, uint32_t layers) {
    drainJournal();
    const bool pending = !dirtyColliders.empty() || !dirtyBodies.empty();
    if (!pending && !structureDirty && !full) return;
    // Changes in structure and fields are looked at by whole syncs only. A cast passes its
    // layer mask: slots on other layers, which it cannot hit, may wait for the next sync.
    const bool partial = layers != ~0u && !structureDirty && !full;
    if (partial && !(layers & dirtyLayers)) return;
    const bool structural = structureDirty;
    structureDirty = false;
    ++pass;

    if (structural) {
        for (auto& s : colliders) markDirty(s);
        for (auto& b : bodies) markDirty(*b);
    } else if (full) {
        // Fields written straight into a component are noticed by whole syncs.
        for (ColliderSlot& s : colliders)
            if (!s.dirtyAt && fieldsChanged(s)) markDirty(s);
        for (const auto& b : bodies) {
            if (b->dirtyAt) continue;
            refreshBodyParams(*b);
            if (b->rebuild) markDirty(*b);
        }
    }

    // The colliders first (a body's pass reads its parts' fresh poses), then the bodies. A
    // slot left unplaced (out of reach, no terrain) stays marked and is tried again.
    uint32_t waitLayers = 0;
    size_t kept = 0;
    for (size_t i = 0; i < dirtyColliders.size(); ++i) {
        ColliderSlot* s = dirtyColliders[i];
        if (!s) continue;
        const uint32_t on = layerBitOf(s->layer) | (s->body ? s->body->layers : 0u);
        if (!partial || (layers & on)) {
            syncCollider(*s, structural);
            if (s->body) markDirty(*s->body);
            if (s->standalone || s->body) {
                s->dirtyAt = 0;
                continue;
            }
        }
        waitLayers |= layerBitOf(s->layer) | (s->body ? s->body->layers : 0u);
        dirtyColliders[kept] = s;
        s->dirtyAt = uint32_t(++kept);
    }
    dirtyColliders.resize(kept);

    kept = 0;
    for (size_t i = 0; i < dirtyBodies.size(); ++i) {
        BodySlot* b = dirtyBodies[i];
        if (!b) continue;
        if (!partial || (layers & b->layers)) {
            syncBody(*b, full, partial);
            if (!b->rebuild) {
                b->dirtyAt = 0;
                continue;
            }
        }
        waitLayers |= b->layers;
        dirtyBodies[kept] = b;
        b->dirtyAt = uint32_t(++kept);
    }
    dirtyBodies.resize(kept);
    dirtyLayers = waitLayers;

    // Many objects placed at once (a scene load): rebalance the broadphase trees, which
    // otherwise only improve a little with every step, so casts are quick at once.
    if (placedSinceOptimize >= 16) {
        broadphase.optimize();
        placedSinceOptimize = 0;
    }
}

} // namespace platform
