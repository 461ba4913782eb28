#include "platform/engine/world.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/log.h"
#include "platform/engine/scene_data.h"

namespace hunt {

namespace {
// Runs a component moment; a fault in one component is reported, not fatal to the frame.
template <class F> void guarded(Component& c, const char* moment, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        reportError(c.typeName() + " on " + c.object().path() + " failed in " + moment + ": " +
                    e.what());
    }
}
} // namespace

struct AsyncJob {
    bool ready = false;
    Json doc;
    std::string error;
};

World::World(WorldConfig config) : config_(std::move(config)), random_(config_.seed) {}

World::~World() {
    // Tear down live objects first so components can unhook from services still alive.
    std::vector<SceneObject*> roots = roots_;
    for (auto* r : roots) teardown(r);
    routines_.clear();
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
    services_.clear();
}

// ---- objects ---------------------------------------------------------------------------------

SceneObject* World::newObject(bool asTemplate) {
    auto o = std::unique_ptr<SceneObject>(new SceneObject(*this));
    o->template_ = asTemplate;
    SceneObject* raw = o.get();
    objectSlot_[raw] = objects_.size();
    objects_.push_back(std::move(o));
    return raw;
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    SceneObject* o = newObject(false);
    o->name_ = std::move(name);
    makeLive(*o, parent);
    return o;
}

SceneObject* World::createTemplate(std::string name) {
    SceneObject* o = newObject(true);
    o->name_ = name;
    templates_[name] = o;
    return o;
}

void World::attachComponent(SceneObject& o, std::unique_ptr<Component> c, const TypeInfo& type) {
    Component* raw = c.get();
    raw->object_ = &o;
    raw->type_ = &type;
    raw->dying_ = o.dying_;
    o.components_.push_back(std::move(c));
    if (o.live_) {
        all_.push_back(raw);
        ++joined_;
        if (type.hasUpdate) updaters_.push_back(raw);
        if (type.hasLateUpdate) lateUpdaters_.push_back(raw);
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
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (SceneObject* o : order) {
        o->live_ = true;
        o->template_ = false;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) {
            all_.push_back(c.get());
            ++joined_;
            if (c->type_->hasUpdate) updaters_.push_back(c.get());
            if (c->type_->hasLateUpdate) lateUpdaters_.push_back(c.get());
        }
    }
    root.recomputeActive(parent ? parent->activeInHierarchy_ : true);
}

void SceneObject::recomputeActive(bool parentActive) {
    if (!live_) return;
    bool now = parentActive && active_ && !dying_;
    bool was = activeInHierarchy_;
    activeInHierarchy_ = now;
    if (now != was) refreshComponents();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->recomputeActive(activeInHierarchy_);
}

void SceneObject::refreshComponents() {
    size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i)
        world_->refreshActivation(*components_[i]);
}

void World::refreshActivation(Component& c) {
    SceneObject& o = *c.object_;
    if (!o.live_ || !c.alive()) return;
    if (o.activeInHierarchy_ && !c.created_ && !o.dying_) {
        c.created_ = true;
        guarded(c, "creation", [&] { c.onCreate(); });
    }
    bool want = c.enabled_ && o.activeInHierarchy_ && !o.dying_ && c.created_;
    if (want && !c.enabledFired_) {
        c.enabledFired_ = true;
        guarded(c, "enable", [&] { c.onEnable(); });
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
    if (o.live_) o.recomputeActive(o.parent_ ? o.parent_->activeInHierarchy_ : true);
}

void World::setEnabled(Component& c, bool on) {
    if (c.enabled_ == on) return;
    c.enabled_ = on;
    refreshActivation(c);
}

void World::reparent(SceneObject& o, SceneObject* parent) {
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
    if (o.live_) o.recomputeActive(parent ? parent->activeInHierarchy_ : true);
}

void World::removeRoot(SceneObject* o) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
}

void World::destroy(SceneObject* o, float delay) {
    if (!o || !o->alive() || o->template_ || !o->live_) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<SceneObject>(o), time_ + delay});
        return;
    }
    if (o->dying_) return;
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
        if (c.enabledFired_) {
            c.enabledFired_ = false;
            guarded(c, "disable", [&] { c.onDisable(); });
        }
        if (c.created_) guarded(c, "destruction", [&] { c.onDestroy(); });
        c.markDead();
    }
    for (auto& r : routines_)
        if (r.handle && r.ownerObject == o) {
            r.handle.destroy();
            r.handle = {};
        }
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        o->parent_ = nullptr;
    } else {
        removeRoot(o);
    }
    for (auto& [name, t] : templates_)
        if (t == o) t = nullptr;
    o->live_ = false;
    o->activeInHierarchy_ = false;
    o->markDead();
    compactNeeded_ = true;
}

void World::discardInert(SceneObject* root) {
    if (!root) return;
    std::vector<SceneObject*> kids = root->children_;
    for (auto* k : kids) discardInert(k);
    for (auto& c : root->components_) c->markDead();
    root->markDead();
    if (root->parent_) {
        auto& sib = root->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    }
    compactNeeded_ = true;
}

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
    for (auto* r : roots_) {
        if (r->dying() || r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (auto* o = r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

std::vector<Component*> World::componentsOf(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (Component* c : all_)
        if (c && c->alive() && (c->type_ == &type || (type.isInstance && type.isInstance(c))))
            out.push_back(c);
    return out;
}

// ---- frame -----------------------------------------------------------------------------------

void World::step(float realDt) {
    if (quit_) return;
    inFrame_ = true;
    realDt_ = realDt;
    dt_ = realDt * timeScale_;
    time_ += dt_;
    realTime_ += realDt;
    ++frame_;

    for (size_t i = 0; i < services_.size(); ++i) services_[i]->beginFrame(*this);
    runStarts();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->physicsStep(*this, dt_);

    size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c->started_ && c->enabledFired_ && !c->dying_)
            guarded(*c, "frame step", [&] { c->onUpdate(); });
    }
    runRoutines();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->afterUpdate(*this);
    n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c->started_ && c->enabledFired_ && !c->dying_)
            guarded(*c, "after-update step", [&] { c->onLateUpdate(); });
    }
    runEndOfFrame();
    inFrame_ = false;
}

void World::runStarts() {
    // Components enabled by another's start get theirs in the same pass.
    for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
        std::vector<Component*> batch;
        batch.swap(startQueue_);
        for (Component* c : batch) {
            if (!c->alive()) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->enabledFired_ || c->object_->dying_) continue;
            c->started_ = true;
            guarded(*c, "before-first-frame step", [&] { c->onStart(); });
        }
    }
}

void World::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (owner.object_->dying_ || !owner.object_->live_) {
        h.destroy();
        return;
    }
    routines_.push_back({h, Ref<Component>(&owner), owner.object_, 0, 0});
    resume(routines_.back());
}

void World::resume(RoutineSlot& slotRef) {
    size_t index = size_t(&slotRef - routines_.data());
    Routine::Handle h = routines_[index].handle;
    h.promise().wait = Routine::promise_type::Wait::None;
    h.resume();
    RoutineSlot& slot = routines_[index]; // the vector may have grown during the resume
    if (!slot.handle) return;             // torn down meanwhile
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            reportError("a waiting routine on " + slot.ownerObject->path() +
                        " failed: " + e.what());
        } catch (...) {
            reportError("a waiting routine on " + slot.ownerObject->path() + " failed");
        }
        h.destroy();
        slot.handle = {};
        return;
    }
    if (h.done()) {
        h.destroy();
        slot.handle = {};
        return;
    }
    if (h.promise().wait == Routine::promise_type::Wait::Seconds) {
        slot.wakeAt = time_ + h.promise().seconds;
        slot.wakeFrame = frame_ + 1;
    } else {
        slot.wakeAt = time_;
        slot.wakeFrame = frame_ + 1;
    }
}

void World::runRoutines() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot& s = routines_[i];
        if (!s.handle) continue;
        if (s.ownerObject->dying_) continue; // ended when the object goes at the end of frame
        if (frame_ < s.wakeFrame || time_ < s.wakeAt) continue;
        resume(routines_[i]);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineSlot& s) { return !s.handle; }),
                    routines_.end());

    // Delayed calls due, in the order they were arranged.
    std::vector<DelayedCall> due;
    for (auto it = delayedCalls_.begin(); it != delayedCalls_.end();) {
        if (time_ >= it->due) {
            due.push_back(std::move(*it));
            it = delayedCalls_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due) {
        Component* c = d.target.get();
        if (!c || c->object_->dying_) continue;
        const OpInfo* op = c->type_->op(d.op);
        if (!op) {
            reportError(c->typeName() + " has no operation named '" + d.op + "'");
            continue;
        }
        guarded(*c, "delayed call", [&] { op->call(*c, Value()); });
    }
}

size_t World::pendingRoutines() const {
    size_t n = 0;
    for (auto& r : routines_)
        if (r.handle) ++n;
    return n;
}

void World::callLater(Component& owner, std::string op, float seconds) {
    delayedCalls_.push_back({Ref<Component>(&owner), std::move(op), time_ + seconds});
}

void World::runEndOfFrame() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->object) {
            it = delayedDestroys_.erase(it);
        } else if (time_ >= it->due) {
            SceneObject* o = it->object.get();
            it = delayedDestroys_.erase(it);
            if (!o->dying_) {
                bool was = inFrame_;
                inFrame_ = true;
                destroy(o);
                inFrame_ = was;
            }
        } else {
            ++it;
        }
    }
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<SceneObject*> objs;
        objs.swap(destroyQueue_);
        for (auto* o : objs) teardown(o);
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            if (!c->alive()) continue;
            if (c->enabledFired_) {
                c->enabledFired_ = false;
                guarded(*c, "disable", [&] { c->onDisable(); });
            }
            if (c->created_) guarded(*c, "destruction", [&] { c->onDestroy(); });
            c->markDead();
            compactNeeded_ = true;
        }
    }
    // Background loads advance one stage per frame (read, then build and switch), so a
    // scripted run sees the same frames every time.
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
        auto& job = *it->job;
        if (!job.ready) {
            std::string err;
            job.doc = readSceneFile(scenePath(it->index), &err);
            job.error = err;
            job.ready = true;
            it->status->progress = 0.9f;
            if (job.error.empty()) {
                ++it;
                continue;
            }
        }
        if (!job.error.empty()) {
            it->status->error = job.error;
            it->status->done = true;
            reportError(job.error);
        } else {
            std::string err;
            if (buildSceneFromDoc(*this, it->index, job.doc, &err)) {
                it->status->progress = 1;
                it->status->done = true;
            } else {
                it->status->error = err;
                it->status->done = true;
                reportError(err);
            }
        }
        asyncLoads_.erase(it);
        break; // one switch per frame; later loads wait
    }
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        pendingScene_ = -1;
        std::string err;
        if (!loadSceneNow(std::to_string(index), &err)) reportError(err);
    }
    if (compactNeeded_) {
        compactNeeded_ = false;
        auto dead = [](Component* c) { return !c->alive(); };
        all_.erase(std::remove_if(all_.begin(), all_.end(), dead), all_.end());
        updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), dead), updaters_.end());
        lateUpdaters_.erase(std::remove_if(lateUpdaters_.begin(), lateUpdaters_.end(), dead),
                            lateUpdaters_.end());
        startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead),
                          startQueue_.end());
        delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                           [](const DelayedCall& d) { return !d.target; }),
                            delayedCalls_.end());
        // Free dead objects (swap-remove keeps the slot table small).
        for (size_t i = 0; i < objects_.size();) {
            if (!objects_[i]->alive()) {
                objectSlot_.erase(objects_[i].get());
                if (i != objects_.size() - 1) {
                    objects_[i] = std::move(objects_.back());
                    objectSlot_[objects_[i].get()] = i;
                }
                objects_.pop_back();
            } else {
                ++i;
            }
        }
    }
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->endFrame(*this);
}

void World::quit() {
    if (quit_) return;
    quit_ = true;
    std::vector<Component*> comps = all_;
    for (Component* c : comps)
        if (c->alive() && c->created_) guarded(*c, "quit", [&] { c->onQuit(); });
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->quit(*this);
}

void World::sendContact(SceneObject& o, const Contact& contact, bool begin) {
    if (!o.live_ || o.dying_) return;
    size_t n = o.components_.size();
    for (size_t i = 0; i < n && i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!c->alive() || !c->created_ || !o.activeInHierarchy_) continue;
        if (begin)
            guarded(*c, "contact begin", [&] { c->onContactBegin(contact); });
        else
            guarded(*c, "contact end", [&] { c->onContactEnd(contact); });
    }
}

void World::sendTap(SceneObject& o) {
    if (!o.live_ || o.dying_) return;
    size_t n = o.components_.size();
    for (size_t i = 0; i < n && i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->alive() && c->enabledFired_) guarded(*c, "tap", [&] { c->onTap(); });
    }
}

// ---- scenes ----------------------------------------------------------------------------------

void World::setSceneList(std::vector<std::string> names) {
    sceneNames_ = std::move(names);
}

int World::sceneIndex(std::string_view name) const {
    for (size_t i = 0; i < sceneNames_.size(); ++i)
        if (sceneNames_[i] == name) return int(i);
    return -1;
}

int World::resolveSceneArg(std::string_view s) const {
    int idx = sceneIndex(s);
    if (idx >= 0) return idx;
    int v = -1;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size() && v >= 0 &&
        v < int(sceneNames_.size()))
        return v;
    return -1;
}

std::string World::scenePath(int index) const {
    return (config_.sceneDir / (sceneNames_[size_t(index)] + ".json")).string();
}

bool World::loadSceneNow(std::string_view nameOrIndex, std::string* error) {
    int index = resolveSceneArg(nameOrIndex);
    if (index < 0) {
        if (error) *error = "no scene named '" + std::string(nameOrIndex) + "'";
        return false;
    }
    std::string err;
    Json doc = readSceneFile(scenePath(index), &err);
    if (!err.empty()) {
        if (error) *error = err;
        return false;
    }
    return buildSceneFromDoc(*this, index, doc, error);
}

void World::switchToBuilt(int index, const std::vector<SceneObject*>& newRoots) {
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->sceneWillUnload(*this);
    std::vector<SceneObject*> old = roots_;
    for (auto* r : old)
        if (!r->survives_) teardown(r);
    delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                       [](const DelayedCall& d) { return !d.target; }),
                        delayedCalls_.end());
    sceneIndex_ = index;
    sceneName_ = sceneNames_[size_t(index)];
    for (auto* r : newRoots) makeLive(*r, nullptr);
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->sceneLoaded(*this);
}

void World::loadScene(std::string_view name) {
    int index = resolveSceneArg(name);
    if (index < 0) {
        reportError("no scene named '" + std::string(name) + "'");
        return;
    }
    pendingScene_ = index;
}

void World::loadScene(int index) {
    if (index < 0 || index >= int(sceneNames_.size())) {
        reportError("no scene with index " + std::to_string(index));
        return;
    }
    pendingScene_ = index;
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string_view name) {
    int index = resolveSceneArg(name);
    if (index < 0) {
        auto s = std::make_shared<SceneLoad>();
        s->done = true;
        s->error = "no scene named '" + std::string(name) + "'";
        reportError(s->error);
        return s;
    }
    return loadSceneAsync(index);
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(int index) {
    auto status = std::make_shared<SceneLoad>();
    if (index < 0 || index >= int(sceneNames_.size())) {
        status->done = true;
        status->error = "no scene with index " + std::to_string(index);
        reportError(status->error);
        return status;
    }
    auto job = std::make_shared<AsyncJob>();
    status->progress = 0.1f;
    asyncLoads_.push_back({status, index, job});
    return status;
}

bool World::addFromSceneData(const std::string& text, const std::string& fileName,
                             std::string* error) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        if (error) *error = fileName + ": malformed JSON: " + e.what();
        return false;
    }
    std::vector<SceneObject*> roots;
    if (!buildObjects(*this, doc, fileName, false, roots, error)) return false;
    for (auto* r : roots) makeLive(*r, nullptr);
    return true;
}

SceneObject* World::templateObject(std::string_view name, std::string* error) {
    std::string key(name);
    if (auto it = templates_.find(key); it != templates_.end() && it->second) return it->second;
    std::string err;
    SceneObject* t = loadTemplateFile(*this, key, &err);
    if (!t) {
        if (error) *error = err;
        return nullptr;
    }
    templates_[key] = t;
    return t;
}

} // namespace hunt
