// Bullet brought up to date with the scene, looking only at what changed: every slot follows
// the objects of its chain (its object and the ancestors) through the world's journal, and a
// sync visits the slots marked since, not every collider of the scene.
#include <algorithm>

#include "platform/engine/log.h"
#include "platform/physics/physics_impl.h"
#include "platform/physics/shape_group.h"

namespace platform {

using namespace physics_detail;

namespace {

// True when the objects followed are still `o` and its ancestors, in order.
bool sameChain(const SceneObject& o, const std::vector<Watching>& chain) {
    size_t i = 0;
    for (const SceneObject* p = &o; p; p = p->parent(), ++i)
        if (i >= chain.size() || chain[i].object != p) return false;
    return i == chain.size();
}

// The same, walked only when some object's parent changed since the last walk found it so:
// thousands of slots are synced every frame, and each walk is a chain of reads far apart.
bool chainHolds(const SceneObject& o, const std::vector<Watching>& chain, uint64_t& checkedAt) {
    const uint64_t now = SceneObject::hierarchyVersion();
    if (checkedAt == now && !chain.empty()) return true;
    if (!sameChain(o, chain)) return false;
    checkedAt = now;
    return true;
}

bool knownPoseHolds(const ColliderSlot& s, const SceneObject& o) {
    return s.hasKnown && !o.movedSince(s.knownAt);
}

// A part this sync did not look at has not moved.
bool bodyStill(const BodySlot& b, uint64_t pass) {
    if (!b.hasKnown || b.body->object().movedSince(b.knownAt)) return false;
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

// Asks for memory a few items ahead of the one at hand: the passes below go from slots to
// components to objects, scattered over memory, and with thousands of creatures each step would
// otherwise wait for its memory in turn (most of a sync's time, measured).
void ahead(const void* p, int lines) {
    for (int k = 0; k < lines; ++k) __builtin_prefetch(static_cast<const char*>(p) + 64 * k);
}
constexpr size_t kFar = 8, kMid = 4, kNear = 2; // items ahead: the slot, what it points at, next

} // namespace

// ---- watches ---------------------------------------------------------------------------------

void Physics::Impl::watch(std::vector<Watching>& list, const SceneObject& o, ColliderSlot* c,
                          BodySlot* b) {
    uint64_t* checkedAt = c ? &c->chainAt : b ? &b->chainAt : nullptr;
    if (checkedAt ? chainHolds(o, list, *checkedAt) : sameChain(o, list)) return;
    unwatch(list, c, b);
    for (const SceneObject* p = &o; p; p = p->parent()) {
        uint32_t tag = p->poseWatch();
        if (!tag || tag > watches.size() || watches[tag - 1].object != p) {
            if (!freeWatches.empty()) {
                tag = freeWatches.back() + 1;
                freeWatches.pop_back();
            } else {
                watches.emplace_back();
                tag = uint32_t(watches.size());
            }
            watches[tag - 1].object = p;
            // The tag is the physics' own; objects are not the physics' to change otherwise.
            const_cast<SceneObject*>(p)->setPoseWatch(tag);
        }
        Watch& w = watches[tag - 1];
        if (c) w.colliders.push_back(c);
        if (b) w.bodies.push_back(b);
        list.push_back({p, tag});
    }
    if (checkedAt) *checkedAt = SceneObject::hierarchyVersion();
}

// Objects are not looked at here: an ancestor the slot followed may be gone already.
void Physics::Impl::unwatch(std::vector<Watching>& list, ColliderSlot* c, BodySlot* b) {
    for (const Watching& at : list) {
        Watch& w = watches[at.tag - 1];
        if (w.object != at.object) continue;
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
    list.clear();
}

void Physics::Impl::drainJournal() {
    if (!world) return;
    journal.clear();
    world->takeJournal(journal);
    auto watchAt = [&](size_t i) -> const Watch* {
        const uint32_t tag = i < journal.size() ? journal[i].watch : 0;
        return tag && tag <= watches.size() ? &watches[tag - 1] : nullptr;
    };
    for (size_t i = 0; i < journal.size(); ++i) {
        if (const Watch* w = watchAt(i + kFar)) ahead(w, 1);
        if (const Watch* w = watchAt(i + kMid)) {
            if (!w->colliders.empty()) ahead(w->colliders.data(), 1);
            if (!w->bodies.empty()) ahead(w->bodies.data(), 1);
        }
        if (const Watch* w = watchAt(i + kNear)) {
            for (const ColliderSlot* c : w->colliders) ahead(c, 1);
            for (const BodySlot* b : w->bodies) ahead(b, 1);
        }
        const PoseNote& n = journal[i];
        const uint32_t tag = n.watch;
        if (!tag) continue;
        if (tag > watches.size() || watches[tag - 1].object != n.object) {
            if (n.object->poseWatch() == tag) n.object->setPoseWatch(0); // nothing follows it
            continue;
        }
        const Watch& w = watches[tag - 1];
        for (ColliderSlot* c : w.colliders) markDirty(*c);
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

void Physics::Impl::syncCollider(ColliderSlot& s, bool structural, uint64_t syncVersion) {
    Collider& c = *s.collider;
    s.layer = c.object().layer() & 31;
    s.stillInPass = false;
    s.passAt = pass;
    bool placed = s.standalone || s.body;
    bool trigChanged = placed && (s.body ? c.trigger : c.trigger != s.placedTrigger);
    if (structural || !placed || trigChanged || !chainHolds(c.object(), s.watching, s.chainAt)) {
        place(s);
        if (!(s.standalone || s.body)) return;
    }
    // Most colliders stand still (rocks, trees, zones): their pose is not worked out again.
    bool still = knownPoseHolds(s, c.object());
    Pose p = still ? s.knownPose : worldPose(c.object());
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
    if (s.key.kind == ShapeKind::Group && s.standalone &&
        (!still || s.groupAt != static_cast<const ShapeGroup&>(c).placement())) {
        refreshGroup(s, p); // its parts moved within it
        dyn.updateSingleAabb(s.standalone.get());
    }
    s.stillInPass = still && c.center == s.knownCenter;
    s.knownPose = p;
    s.knownAt = syncVersion;
    s.knownCenter = c.center;
    s.hasKnown = true;
}

void Physics::Impl::syncBody(BodySlot& b, bool full, bool partial, uint64_t syncVersion) {
    if (!partial) {
        b.layers = layerBitOf(b.body->object().layer());
        for (const ColliderSlot* child : b.children) b.layers |= layerBitOf(child->layer);
    }
    if (full) refreshBodyParams(b);
    if (b.rebuild) {
        rebuildBody(b);
        return;
    }
    watch(b.watching, b.body->object(), nullptr, &b); // kept when the chain is the same
    // A body whose object and parts have not moved since the last sync keeps its Bullet pose
    // as it is; its parameters were looked at above.
    if (bodyStill(b, pass)) return;
    Pose bp = worldPose(b.body->object());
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
            // The collider pass has just worked out this part's pose, or it has not moved.
            const bool fresh = child.hasKnown && (child.knownAt == syncVersion || !child.dirtyAt);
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
    b.knownAt = syncVersion;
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
    // Nothing moves objects while the physics syncs, so poses worked out now hold to the end.
    const uint64_t syncVersion = SceneObject::transformVersion();

    if (structural) {
        for (auto& s : colliders) markDirty(s);
        for (auto& b : bodies) markDirty(*b);
    } else if (full) {
        // Fields written straight into a component are noticed by whole syncs.
        for (size_t i = 0; i < colliders.size(); ++i) {
            if (i + kMid < colliders.size()) ahead(colliders[i + kMid].collider, 2);
            if (!colliders[i].dirtyAt && fieldsChanged(colliders[i])) markDirty(colliders[i]);
        }
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (i + kMid < bodies.size()) ahead(bodies[i + kMid].get(), 2);
            if (i + kNear < bodies.size()) ahead(bodies[i + kNear]->body, 2);
            const auto& b = bodies[i];
            if (b->dirtyAt) continue;
            refreshBodyParams(*b);
            if (b->rebuild) markDirty(*b);
        }
    }

    // The colliders first (a body's pass reads its parts' fresh poses), then the bodies. A
    // slot left unplaced (out of reach, no terrain) stays marked and is tried again.
    uint32_t waitLayers = 0;
    size_t kept = 0;
    auto colliderAt = [&](size_t i) {
        return i < dirtyColliders.size() ? dirtyColliders[i] : nullptr;
    };
    for (size_t i = 0; i < dirtyColliders.size(); ++i) {
        if (const ColliderSlot* f = colliderAt(i + kFar)) ahead(f, 6);
        if (const ColliderSlot* m = colliderAt(i + kMid)) ahead(m->collider, 2);
        if (const ColliderSlot* c = colliderAt(i + kNear)) ahead(&c->collider->object(), 3);
        ColliderSlot* s = dirtyColliders[i];
        if (!s) continue;
        const uint32_t on = layerBitOf(s->layer) | (s->body ? s->body->layers : 0u);
        if (!partial || (layers & on)) {
            syncCollider(*s, structural, syncVersion);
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
    auto bodyAt = [&](size_t i) { return i < dirtyBodies.size() ? dirtyBodies[i] : nullptr; };
    for (size_t i = 0; i < dirtyBodies.size(); ++i) {
        if (const BodySlot* f = bodyAt(i + kFar)) ahead(f, 3);
        if (const BodySlot* m = bodyAt(i + kMid)) {
            ahead(m->body, 2);
            if (m->rb) ahead(m->rb.get(), 4);
        }
        if (const BodySlot* c = bodyAt(i + kNear)) ahead(&c->body->object(), 3);
        BodySlot* b = dirtyBodies[i];
        if (!b) continue;
        if (!partial || (layers & b->layers)) {
            syncBody(*b, full, partial, syncVersion);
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
