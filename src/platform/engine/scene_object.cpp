#include "platform/engine/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/world.h"

namespace platform {

SceneObject::~SceneObject() {
    if (journalRound_ == world_->journalRound_) world_->journal_[journalAt_].object = nullptr;
}

void SceneObject::journal(bool parentChanged) {
    if (journalRound_ == world_->journalRound_) {
        if (parentChanged) world_->journal_[journalAt_].parentChanged = true;
        return;
    }
    journalRound_ = world_->journalRound_;
    journalAt_ = uint32_t(world_->journal_.size());
    world_->journal_.push_back({this, poseWatch_, parentChanged});
}

void SceneObject::setPoseWatch(uint32_t tag) {
    poseWatch_ = tag;
    // Worked out now, so that the next change above reaches it (a stale object marked in this
    // round stops the marking, and it was not watched when it was marked).
    if (tag) cachedPose();
}

void SceneObject::markStale(bool parentChanged) {
    const uint32_t round = world_->journalRound_;
    stale_ = true;
    staleRound_ = round;
    if (poseWatch_) journal(parentChanged);
    // Depth first without recursion: a subtree already marked in this round is stale to its
    // leaves and its watched objects are in the journal, unless a parent changed, which every
    // watched object beneath must hear of.
    std::vector<SceneObject*>& stack = world_->markStack_;
    const size_t base = stack.size();
    stack.insert(stack.end(), children_.begin(), children_.end());
    while (stack.size() > base) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!parentChanged && o->stale_ && o->staleRound_ == round) continue;
        o->stale_ = true;
        o->staleRound_ = round;
        if (o->poseWatch_) o->journal(parentChanged);
        stack.insert(stack.end(), o->children_.begin(), o->children_.end());
    }
}

void SceneObject::refreshWorld() const {
    WorldPose& w = worldPose_;
    const Mat4 local = glm::translate(Mat4(1), localPos_) * glm::mat4_cast(localRot_) *
                       glm::scale(Mat4(1), localScale_);
    if (parent_) {
        const WorldPose& up = parent_->cachedPose();
        w.matrix = up.matrix * local;
        w.rotation = up.rotation * localRot_;
        w.scale = up.scale * localScale_;
    } else {
        w.matrix = local;
        w.rotation = localRot_;
        w.scale = localScale_;
    }
    stale_ = false;
}

const TypeInfo& SceneObject::unregistered() {
    static TypeInfo t = [] {
        TypeInfo i;
        i.name = "<unregistered>";
        return i;
    }();
    return t;
}

void SceneObject::setActive(bool on) {
    world_->setActive(*this, on);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) return;
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    // Marked first: the moments the move runs (enable, disable) may read poses already.
    markStale(true);
    world_->reparent(*this, parent);
    if (keepWorldPose) {
        setPosition(p);
        setRotation(r);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        localScale_ = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                           ps.z != 0 ? s.z / ps.z : s.z);
        moved();
    }
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!cur->parent_) return nullptr;
            cur = cur->parent_;
            continue;
        }
        const SceneObject* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name_ == part && !c->dying_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
    std::string p;
    for (const SceneObject* o = this; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

bool SceneObject::isDescendantOf(const SceneObject* other) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

void SceneObject::setPosition(Vec3 p) {
    localPos_ = parent_ ? Vec3(glm::inverse(parent_->cachedPose().matrix) * glm::vec4(p, 1)) : p;
    moved();
}

void SceneObject::setRotation(Quat q) {
    localRot_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    moved();
}

void SceneObject::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    if (glm::length(d) < 1e-6f) return;
    setRotation(lookRotation(d, worldUp));
}

Component* SceneObject::getByType(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->alive() && (c->type_ == &type || (type.isInstance && type.isInstance(c.get()))))
            return c.get();
    return nullptr;
}

Component* SceneObject::addByType(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    world_->attachComponent(*this, std::move(c), type);
    return raw;
}

} // namespace platform
