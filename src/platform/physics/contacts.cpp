// Bullet's manifolds turned into contact moments: pairs that begin and end touching, told to
// both sides.
#include <algorithm>

#include "platform/physics/physics_impl.h"

namespace platform {

using namespace physics_detail;

namespace {

// Contact points closer than this count as touching.
constexpr float kTouch = 0.005f;

} // namespace

// Finds the collider behind one side of a contact point, or null, which makes scanContacts skip
// the point. For a body, childIndex picks among its colliders. An index out of range, such as -1,
// still resolves when the body has a single child, but is ambiguous with several.
Physics::Impl::ColliderSlot* Physics::Impl::slotOf(const btCollisionObject* o,
                                                   int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnerCollider) return static_cast<ColliderSlot*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnerBody) {
        auto* b = static_cast<BodySlot*>(o->getUserPointer());
        if (childIndex >= 0 && size_t(childIndex) < b->children.size())
            return b->children[size_t(childIndex)];
        if (b->children.size() == 1) return b->children[0];
    }
    return nullptr;
}

// Collects the pairs touching now, compares them with those recorded in contacts, updates the
// record, and calls handlers last, when neither list is being walked any more.
void Physics::Impl::scanContacts(World&) {
    touching.clear();
    int m = dispatcher.getNumManifolds();
    for (int i = 0; i < m; ++i) {
        btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        for (int j = 0; j < man->getNumContacts(); ++j) {
            const btManifoldPoint& pt = man->getContactPoint(j);
            // Bullet keeps points in a manifold while the shapes are merely near, with a positive
            // distance for a gap. A gap of 0.003 passes here, one of 0.01 does not.
            if (pt.getDistance() > kTouch) continue;
            ColliderSlot* a = slotOf(o0, pt.m_index0);
            ColliderSlot* b = slotOf(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            // Leaving dying objects out of touching means that a contact they already had is found
            // ended below.
            if (a->collider->object().dying() || b->collider->object().dying()) continue;
            // The smaller id goes first, so a pair reported as (7,3) or (3,7) gets the same key
            // and is counted once.
            if (a->id > b->id) std::swap(a, b);
            touching.push_back({PairKey{a->id, b->id}, {a, b}});
        }
    }
    // In key order, each pair once: walked beside the (ordered) contacts as they were.
    std::sort(touching.begin(), touching.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    touching.erase(std::unique(touching.begin(), touching.end(),
                               [](const auto& x, const auto& y) { return x.first == y.first; }),
                   touching.end());
    std::vector<ContactRecord> ended;
    std::vector<PairKey> began;
    auto now = touching.begin();
    // A merge of two sorted lists. With contacts {1-2, 1-4} and touching {1-4, 2-3}, 1-2 ends, 1-4
    // advances both sides untouched, and 2-3 begins. It relies on both using the same key order.
    for (auto it = contacts.begin(); it != contacts.end() || now != touching.end();) {
        if (now == touching.end() || (it != contacts.end() && it->first < now->first)) {
            ended.push_back(it->second);
            it = contacts.erase(it);
        } else if (it == contacts.end() || now->first < it->first) {
            contacts.emplace_hint(it, now->first,
                                  ContactRecord{Ref<Collider>(now->second.first->collider),
                                                Ref<Collider>(now->second.second->collider)});
            began.push_back(now->first);
            ++now;
        } else {
            ++it;
            ++now;
        }
    }
    if (ended.empty() && began.empty()) return;
    // These records have already left contacts, so a handler that asks inContact about the pair
    // gets false unless it began again.
    for (auto& r : ended) deliverEnd(r);
    // Handlers may end contacts (disable a collider) while these go out: look each up anew.
    for (auto& key : began) {
        auto it = contacts.find(key);
        if (it == contacts.end() || it->second.toldA) continue;
        // Marked before sending, so if the handler itself ends the contact, deliverEnd knows this
        // side is owed an end.
        it->second.toldA = true;
        // Copies, because the handler may erase the record that `it` points to. The second find
        // below is needed for the same reason.
        Ref<Collider> a = it->second.a, b = it->second.b;
        send(a.get(), b.get(), true);
        it = contacts.find(key);
        if (it == contacts.end() || it->second.toldB) continue;
        it->second.toldB = true;
        send(b.get(), a.get(), true);
    }
}

// The records are erased first and delivered afterwards, so handlers are free to change contacts
// without upsetting this loop.
void Physics::Impl::endContactsOf(uint64_t id) {
    std::vector<ContactRecord> ended;
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->first.first == id || it->first.second == id) {
            ended.push_back(it->second);
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& r : ended) deliverEnd(r);
}

// A side hears an end only if it heard the begin. If a's begin handler disables b, then a is told
// of the end, and b, which was never told of the touch, hears nothing.
void Physics::Impl::deliverEnd(const ContactRecord& r) {
    if (r.toldA) send(r.a.get(), r.b.get(), false);
    if (r.toldB) send(r.b.get(), r.a.get(), false);
}

// The receiver must still exist, but the other collider may be gone; the contact then carries null
// for it and its object.
void Physics::Impl::send(Collider* self, Collider* other, bool begin) {
    if (!self) return;
    SceneObject& o = self->object();
    // While a scene unloads, only objects that stay hear about it.
    if (unloading && !o.root()->survivesLoads()) return;
    Contact c{self, other, other ? &other->object() : nullptr};
    o.world().sendContact(o, c, begin);
}

// Answers from the record of the last scan, not from present positions. The key is built smaller
// id first, as scanContacts stores it, so the order of arguments does not matter.
bool Physics::inContact(const Collider& a, const Collider& b) const {
    if (!a.slot_ || !b.slot_) return false;
    uint64_t x = a.slot_->id, y = b.slot_->id;
    auto it = impl_->contacts.find(Impl::PairKey{std::min(x, y), std::max(x, y)});
    return it != impl_->contacts.end();
}

} // namespace platform
