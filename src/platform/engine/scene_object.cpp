#include "platform/engine/scene_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/world.h"

namespace platform {

SceneObject::~SceneObject() {
    // The journal holds plain pointers, so an object freed while entered in the current round
    // blanks its own entry. With an older round, journalAt_ would point at some other object's
    // entry.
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
    // Worked out now, so that the next change above reaches it: a change stops marking at what
    // is stale already, and this was not watched when it was marked.
    if (tag) cachedPose();
}

void SceneObject::markStale(bool parentChanged) {
    if (poseWatch_) journal(parentChanged);
    // Beneath a stale object everything is stale and its watched objects were journaled when
    // they went stale, so the marking stops there (a part posed again, a root moved twice),
    // unless a parent changed, which every watched object beneath must hear of.
    if (stale_ && !parentChanged) return;
    // Depth first without recursion, through the children worked out since the object was
    // last marked: the others are stale already, and are not even looked at (thousands of
    // animals' limbs that nobody reads would otherwise be visited each time their root moves).
    std::vector<SceneObject*>& stack = world_->markStack_;
    const size_t base = stack.size();
    stack.push_back(this);
    while (stack.size() > base) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->stale_ = true;
        if (o != this && o->poseWatch_) o->journal(parentChanged);
        for (SceneObject* c : o->freshChildren_) {
            c->inFreshList_ = false;
            if (!c->stale_ && !parentChanged) stack.push_back(c);
        }
        o->freshChildren_.clear();
        if (parentChanged)
            for (SceneObject* c : o->children_) stack.push_back(c);
    }
}

void SceneObject::leaveFreshList() {
    if (!inFreshList_ || !parent_) return;
    auto& list = parent_->freshChildren_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    inFreshList_ = false;
}

void SceneObject::refreshWorld() const {
    WorldPose& w = worldPose_;
    // Translation, rotation and scale written out: the same numbers as the three matrices
    // multiplied, without two full products.
    const glm::mat3 r = glm::mat3_cast(localRot_);
    Mat4 local(1);
    for (int i = 0; i < 3; ++i) local[i] = glm::vec4(r[i] * localScale_[i], 0);
    local[3] = glm::vec4(localPos_, 1);
    if (parent_) {
        const WorldPose& up = parent_->cachedPose();
        if (!inFreshList_) {
            parent_->freshChildren_.push_back(const_cast<SceneObject*>(this));
            inFreshList_ = true;
        }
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
        // Cuts off one part per round: "a/b/c" leaves "b/c". Empty parts are skipped, so "a//b"
        // equals "a/b" and an empty path yields this object.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!cur->parent_) return nullptr;
            cur = cur->parent_;
            continue;
        }
        const SceneObject* next = nullptr;
        // The first living child of that name is followed for good; a later sibling of the same
        // name is not tried if the rest of the path fails.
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
    // On a live, active object the creation moment has already run when this returns, and the
    // enable moment too if the component is enabled.
    world_->attachComponent(*this, std::move(c), type);
    return raw;
}

} // namespace platform
