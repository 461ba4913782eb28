// The world's objects: creation, activation, parents, destruction, copies and lookups.
#include <algorithm>

#include "platform/engine/world_internal.h"

namespace platform {

World::World(WorldConfig config) : config_(std::move(config)), random_(config_.seed) {}

World::~World() {
    // Tear down live objects first so components can unhook from services still alive.
    std::vector<SceneObject*> roots = roots_;
    // Walks a copy because teardown takes each root out of roots_.
    for (auto* r : roots) teardown(r);
    routines_.clear();
    lists_.clear();
    // Components of all objects, templates included, go before the first object is freed, so a
    // component's destructor can still reach any SceneObject.
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
    services_.clear();
}

// ---- objects ---------------------------------------------------------------------------------

WorldLoading& loadingOf(World& world) {
    // World inherits WorldLoading privately; the conversion compiles only because this function is
    // a friend.
    return world;
}

// Gives the object an owner and nothing more: it is in neither roots_ nor a parent's children, and
// stays inert until makeLive. The slot is taken before the push, so with three objects stored the
// new one gets slot 3.
SceneObject* World::newObject(bool asTemplate) {
    auto o = std::unique_ptr<SceneObject>(new SceneObject(*this));
    o->template_ = asTemplate;
    SceneObject* raw = o.get();
    objectSlot_[raw] = objects_.size();
    objects_.push_back(std::move(o));
    return raw;
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    SceneObject* o = newObject(parent && parent->template_);
    o->name_ = std::move(name);
    if (o->template_) {
        // Part of the template: copied with it, never in the scene itself.
        o->parent_ = parent;
        parent->children_.push_back(o);
        return o;
    }
    makeLive(*o, parent);
    return o;
}

SceneObject* World::createTemplate(std::string name) {
    SceneObject* o = newObject(true);
    o->name_ = name;
    // A name used twice points at the newer object; the earlier one stays owned by objects_.
    templates_[name] = o;
    return o;
}

void World::attachComponent(SceneObject& o, std::unique_ptr<Component> c, const TypeInfo& type) {
    Component* raw = c.get();
    raw->object_ = &o;
    raw->type_ = &type;
    raw->dying_ = o.dying_;
    o.components_.push_back(std::move(c));
    // Joining comes before the moments so that onCreate can already find the component through the
    // world's lists. On an object that is not live both wait for makeLive.
    if (o.live_) {
        join(*raw);
        refreshActivation(*raw);
    }
}

void World::makeLive(SceneObject& root, SceneObject* parent) {
    // Attach to the hierarchy, register every component in tree order, then run moments.
    if (parent) {
        root.parent_ = parent;
        parent->children_.push_back(&root);
    } else {
        roots_.push_back(&root);
    }
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        // Pushed in reverse so the first child is popped first: a root with children A (holding
        // A1) and B gives root, A, A1, B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    // The whole tree joins before any moment runs, so the first component's onCreate can look up
    // the last one. Clearing activeInHierarchy_ makes recomputeActive see a change on active
    // objects and fire their moments.
    for (SceneObject* o : order) {
        o->live_ = true;
        o->template_ = false;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) join(*c);
    }
    root.recomputeActive(parent ? parent->activeInHierarchy_ : true);
}

// Works down the tree, an object's components before its children. Components are refreshed only
// when the effective state flips, so switching off a child beneath an inactive parent fires
// nothing. The loop goes by index because a moment may add children and reallocate the vector.
void SceneObject::recomputeActive(bool parentActive) {
    if (!live_) return;
    bool now = parentActive && active_ && !dying_;
    bool was = activeInHierarchy_;
    activeInHierarchy_ = now;
    if (now != was) refreshComponents();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->recomputeActive(activeInHierarchy_);
}

void SceneObject::refreshComponents() {
    // The count is fixed first: components a moment adds have already been refreshed by
    // attachComponent. The second bound covers a list that shrinks meanwhile.
    size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i)
        world_->refreshActivation(*components_[i]);
}

// Brings a component's moments in line with its flags. Creation needs only an active object, so a
// disabled component still gets onCreate, but onEnable waits until it is enabled. Each flag is set
// before its callback, so a nested call from inside the callback does not fire the same moment
// again.
void World::refreshActivation(Component& c) {
    SceneObject& o = *c.object_;
    if (!o.live_ || !c.alive()) return;
    if (o.activeInHierarchy_ && !c.created_ && !o.dying_) {
        c.created_ = true;
        guarded(c, "creation", [&] { c.onCreate(); });
    }
    // Worked out after onCreate, which may itself have disabled the component or deactivated the
    // object.
    bool want = c.enabled_ && o.activeInHierarchy_ && !o.dying_ && c.created_;
    if (want && !c.enabledFired_) {
        c.enabledFired_ = true;
        guarded(c, "enable", [&] { c.onEnable(); });
        // Queued on the first enable only; switching off and on again before the start runs adds
        // no second entry.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
    } else if (!want && c.enabledFired_) {
        c.enabledFired_ = false;
        guarded(c, "disable", [&] { c.onDisable(); });
    }
}

void World::setActive(SceneObject& o, bool on) {
    if (o.active_ == on) return;
    o.active_ = on;
    // On an object that is not live only the flag changes; makeLive acts on it later.
    if (o.live_) o.recomputeActive(o.parent_ ? o.parent_->activeInHierarchy_ : true);
}

void World::setEnabled(Component& c, bool on) {
    if (c.enabled_ == on) return;
    c.enabled_ = on;
    refreshActivation(c);
}

void World::reparent(SceneObject& o, SceneObject* parent) {
    o.leaveFreshList();
    if (o.parent_) {
        auto& sib = o.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
    } else if (o.live_) {
        removeRoot(&o);
    }
    o.parent_ = parent;
    if (parent)
        parent->children_.push_back(&o);
    else if (o.live_)
        roots_.push_back(&o);
    // Runs after both child lists are settled, so an onEnable or onDisable caused by the move sees
    // the new hierarchy.
    if (o.live_) o.recomputeActive(parent ? parent->activeInHierarchy_ : true);
}

void World::takeJournal(std::vector<PoseNote>& into) {
    // Notes whose object has been nulled are dropped, so the caller gets no null entries.
    for (const PoseNote& n : journal_)
        if (n.object) into.push_back(n);
    journal_.clear();
    ++journalRound_;
}

void World::removeRoot(SceneObject* o) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
}

void World::destroy(SceneObject* o, float delay) {
    if (!o || !o->alive() || o->template_ || !o->live_) return;
    // A delay counts in game time: at time 10 with a delay of 2.5 the object falls due at 12.5.
    // Nothing is marked dying yet, and the Ref lets the object go earlier by other means.
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<SceneObject>(o), time_ + delay});
        return;
    }
    if (o->dying_) return;
    // The whole subtree is marked at once, which hides it from lookups, but only its top is queued
    // because teardown goes down to the children itself. A child already marked this way is turned
    // away by the check above.
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        x->dying_ = true;
        for (auto& c : x->components_) c->dying_ = true;
        for (auto* c : x->children_) stack.push_back(c);
    }
    destroyQueue_.push_back(o);
}

void World::destroy(Component* c) {
    if (!c || !c->alive()) return;
    componentDestroyQueue_.push_back(c);
}

void World::keepAcrossLoads(SceneObject* o) {
    // The mark goes on the root, so asking for c in /a/b/c keeps the whole tree of a.
    if (o) o->root()->survives_ = true;
}

void World::teardown(SceneObject* o) {
    if (!o->alive()) return;
    // Children first, then this object's components.
    std::vector<SceneObject*> kids = o->children_;
    for (auto* k : kids) teardown(k);
    for (auto& cp : o->components_) {
        Component& c = *cp;
        if (!c.alive()) continue;
        // onDisable runs only after an onEnable and onDestroy only after an onCreate, so a
        // component that never became active leaves silently. It is marked dead last and still
        // counts as alive inside both callbacks.
        if (c.enabledFired_) {
            c.enabledFired_ = false;
            guarded(c, "disable", [&] { c.onDisable(); });
        }
        if (c.created_) guarded(c, "destruction", [&] { c.onDestroy(); });
        leave(c);
    }
    // The coroutine is destroyed but its slot stays with an empty handle, so no other slot in
    // routines_ shifts.
    for (auto& r : routines_)
        if (r.handle && r.ownerObject == o) {
            r.handle.destroy();
            r.handle = {};
        }
    o->leaveFreshList();
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        o->parent_ = nullptr;
        o->stale_ = true;
    } else {
        removeRoot(o);
    }
    for (auto& [name, t] : templates_)
        if (t == o) t = nullptr;
    o->live_ = false;
    o->activeInHierarchy_ = false;
    // Only marked here: the memory stays in objects_, so pointers held by callers further up do
    // not dangle when this returns.
    o->markDead();
    compactNeeded_ = true;
}

// The counterpart of teardown for a tree that was never made live: no moments run and roots_ is
// not touched.
void World::discardInert(SceneObject* root) {
    if (!root) return;
    std::vector<SceneObject*> kids = root->children_;
    for (auto* k : kids) discardInert(k);
    for (auto& c : root->components_) leave(*c);
    root->markDead();
    root->leaveFreshList();
    if (root->parent_) {
        auto& sib = root->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    }
    compactNeeded_ = true;
}

// Copies in two passes. The first creates every object and component and records old to new in the
// map; the second copies fields. A reference from the root's component to a child can be
// redirected only once the child's copy exists. The result is inert and without a parent, left for
// the caller to place.
SceneObject* World::copyTree(const SceneObject& src, RemapTable& map, bool asTemplate) {
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::function<SceneObject*(const SceneObject&, SceneObject*)> copyNode =
        [&](const SceneObject& s, SceneObject* parent) {
            SceneObject* o = newObject(asTemplate);
            o->name_ = s.name_;
            o->tag_ = s.tag_;
            o->layer_ = s.layer_;
            o->active_ = s.active_;
            o->localPos_ = s.localPos_;
            o->localRot_ = s.localRot_;
            o->localScale_ = s.localScale_;
            map.map[&s] = o;
            if (parent) {
                o->parent_ = parent;
                parent->children_.push_back(o);
            }
            for (auto& c : s.components_) {
                // A type without a factory is left out of both the copy and the map.
                if (!c->type_->create) continue;
                auto copy = c->type_->create();
                Component* raw = copy.get();
                raw->object_ = o;
                raw->type_ = c->type_;
                raw->enabled_ = c->enabled_;
                o->components_.push_back(std::move(copy));
                map.map[c.get()] = raw;
                pairs.emplace_back(c.get(), raw);
            }
            for (auto* child : s.children_)
                if (!child->dying_) copyNode(*child, o);
            return o;
        };
    SceneObject* root = copyNode(src, nullptr);
    for (auto& [from, to] : pairs)
        for (auto& f : from->type_->fields) f.copy(from, to, map);
    return root;
}

SceneObject* World::spawn(const SceneObject& source, std::optional<Vec3> position,
                          std::optional<Quat> rotation, SceneObject* parent) {
    RemapTable map;
    SceneObject* root = copyTree(source, map, false);
    if (parent) {
        // Pose given in world space; convert once the parent is known.
        root->parent_ = parent;
    }
    if (position) root->setPosition(*position);
    if (rotation) root->setRotation(*rotation);
    root->parent_ = nullptr;
    makeLive(*root, parent);
    return root;
}

// ---- lookups ---------------------------------------------------------------------------------

namespace {
// Depth first, in tree order, the first root on top of the stack. A dying object is skipped before
// its children are pushed, so its whole subtree goes unseen.
template <class Pred> SceneObject* findFirst(const std::vector<SceneObject*>& roots, Pred pred) {
    std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->dying()) continue;
        if (pred(o)) return o;
        auto& ch = o->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}
} // namespace

SceneObject* World::find(std::string_view name) const {
    return findFirst(roots_,
                     [&](SceneObject* o) { return o->activeInHierarchy() && o->name() == name; });
}

SceneObject* World::findWithTag(std::string_view tag) const {
    return findFirst(roots_,
                     [&](SceneObject* o) { return o->activeInHierarchy() && o->tag() == tag; });
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    // The predicate never accepts, so the walk covers the whole tree and the matches come out in
    // tree order.
    findFirst(roots_, [&](SceneObject* o) {
        if (o->activeInHierarchy() && o->tag() == tag) out.push_back(o);
        return false;
    });
    return out;
}

SceneObject* World::findPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // For "/a/b/c" the root must be named a and the search goes on with "b/c". Roots may share a
    // name, so a failed search moves on to the next one.
    for (auto* r : roots_) {
        if (r->dying() || r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (auto* o = r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

// ---- live lists ------------------------------------------------------------------------------

void World::join(Component& c) {
    all_.push_back(&c);
    if (c.type_->hasUpdate) updaters_.push_back(&c);
    if (c.type_->hasLateUpdate) lateUpdaters_.push_back(&c);
    if (!c.alive()) return;
    // Only lists already asked for are extended; any other type is gathered from all_ on its first
    // request.
    for (const TypeInfo* kind : TypeRegistry::instance().kindsOf(c))
        if (kind->index < lists_.size() && lists_[kind->index].kept)
            lists_[kind->index].members.push_back(&c);
}

void World::leave(Component& c) {
    // The pointer stays in the lists until they are next read or compacted; the flag tells them to
    // filter then.
    c.markDead();
    for (const TypeInfo* kind : TypeRegistry::instance().kindsOf(c))
        if (kind->index < lists_.size()) lists_[kind->index].hasDead = true;
}

void World::LiveList::dropLeavers() {
    // remove_if keeps the order of those that stay, so the list remains in joining order.
    members.erase(
        std::remove_if(members.begin(), members.end(), [](Component* c) { return !c->alive(); }),
        members.end());
    hasDead = false;
}

const std::vector<Component*>& World::liveList(const TypeInfo* type) const {
    static const std::vector<Component*> none;
    if (!type || type->isRecord) return none;
    // Growing lists_ can move every list, and a later join can grow members, so callers should
    // copy from the returned reference before asking for another type or running moments.
    if (type->index >= lists_.size()) lists_.resize(type->index + 1);
    LiveList& list = lists_[type->index];
    if (!list.kept) {
        // First asked for: gathered once from everything live, then kept as components come
        // and go. Types nobody asks for cost a join nothing.
        auto& registry = TypeRegistry::instance();
        for (Component* c : all_) {
            if (!c->alive()) continue;
            const auto& kinds = registry.kindsOf(*c);
            if (std::find(kinds.begin(), kinds.end(), type) != kinds.end())
                list.members.push_back(c);
        }
        list.kept = true;
        list.hasDead = false;
    } else if (list.hasDead) {
        list.dropLeavers();
    }
    return list.members;
}

// Before the objects of torn-down components are freed: no list may point at them after.
void World::compactLists() const {
    // Dropping calls alive() on every member, which is why the components must still exist at this
    // point.
    for (LiveList& list : lists_)
        if (list.hasDead) list.dropLeavers();
}

} // namespace platform
