#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/lifetime.h"
#include "platform/engine/math.h"

namespace platform {

class World;
class SceneObject;

// A journal entry: the object and its watcher's tag when it changed; `parentChanged` when it
// or an ancestor was reparented (what it hangs from may differ).
struct PoseNote {
    SceneObject* object = nullptr;
    uint32_t watch = 0;
    bool parentChanged = false;
};

// A node of a scene: name, tag, layer, active flag, transform and components. Objects are
// owned by the world; hold them through Ref<SceneObject> across frames.
class SceneObject : public Lifetime {
public:
    ~SceneObject() override;

    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    int layer() const { return layer_; }
    void setLayer(int l) {
        layer_ = l;
        if (poseWatch_) journal();
    }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    // A template belongs to no scene: no moments run, lookups never see it.
    bool isTemplate() const { return template_; }
    // Live objects belong to the running scene (or survive loads).
    bool live() const { return live_; }
    bool dying() const { return dying_; }
    bool survivesLoads() const { return survives_; }

    // ---- hierarchy ---------------------------------------------------------------------------
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    SceneObject* root();
    // Child by path "a/b/c" beneath this object (inactive ones included).
    SceneObject* find(std::string_view path) const;
    // "/Root/Child/Leaf"
    std::string path() const;
    bool isDescendantOf(const SceneObject* other) const;

    // ---- transform ----------------------------------------------------------------------------
    // World poses are kept with the object and worked out again only after it or an ancestor
    // moved, turned, scaled or changed parent: such a change marks its whole subtree.
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) {
        localPos_ = p;
        moved();
    }
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(Quat q) {
        localRot_ = q;
        moved();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        moved();
    }
    // A watcher's own tag for this object (0: unwatched). A watched object whose world pose
    // goes out of date (it or an ancestor moved, or was reparented) or whose layer changes goes
    // into its world's journal with its tag (World::takeJournal), once until the journal is
    // taken, so the watcher visits only what changed instead of every object. A change above
    // it reaches it again once its pose has been read since (the watcher reads what it syncs);
    // a parent change above it always does.
    uint32_t poseWatch() const { return poseWatch_; }
    void setPoseWatch(uint32_t tag);
    Vec3 position() const { return Vec3(cachedPose().matrix[3]); }
    void setPosition(Vec3 p);
    Quat rotation() const { return cachedPose().rotation; }
    void setRotation(Quat q);
    Vec3 lossyScale() const { return cachedPose().scale; }
    Mat4 worldMatrix() const { return cachedPose().matrix; }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    // Turn so that the forward axis points at `target`, with `worldUp` as up.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3(0, 1, 0));

    // ---- components --------------------------------------------------------------------------
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Destroyed components may wait in the list until the end of the frame; they never count.
    template <class T> T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive() && !t->type_->isRecord)
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) out.push_back(t);
        return out;
    }
    // This object first, then up the parents; the nearest wins.
    template <class T> T* getInParents() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    // This object first, then its descendants depth first (inactive ones included).
    template <class T> T* getInChildren() const {
        if (auto* t = get<T>()) return t;
        for (auto* c : children_)
            if (auto* t = c->getInChildren<T>()) return t;
        return nullptr;
    }
    template <class T> void getAllInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) out.push_back(t);
        for (auto* c : children_) c->getAllInChildren(out);
    }
    Component* getByType(const TypeInfo& type) const;
    // Adds a registered component type; its moments run as for a component from scene data.
    template <class T> T* add() {
        const TypeInfo* t = typeOf<T>();
        return static_cast<T*>(addByType(t ? *t : unregistered()));
    }
    Component* addByType(const TypeInfo& type);

private:
    friend class World;
    explicit SceneObject(World& w) : world_(&w) {}
    static const TypeInfo& unregistered();
    void recomputeActive(bool parentActive);
    // The world pose, kept until a change above marks it stale.
    struct WorldPose {
        Mat4 matrix{1};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
    };
    const WorldPose& cachedPose() const {
        if (stale_) refreshWorld();
        return worldPose_;
    }
    void refreshWorld() const;
    // Its own pose changed (or its parent): it and what hangs beneath it are stale.
    void moved() { markStale(false); }
    void markStale(bool parentChanged);
    // Out of the parent's list of children worked out (before it leaves the parent).
    void leaveFreshList();
    void journal(bool parentChanged = false);
    void refreshComponents();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool live_ = false;
    bool dying_ = false;
    bool survives_ = false;
    SceneObject* parent_ = nullptr;
    // The kept world pose is out of date (and so is everything's beneath).
    mutable bool stale_ = true;
    // In the parent's freshChildren_.
    mutable bool inFreshList_ = false;
    uint32_t poseWatch_ = 0;
    // The journal round it was last entered in (the world's round: in the journal now) and its
    // place there; taking the journal starts a new round without touching the objects.
    uint32_t journalRound_ = 0;
    uint32_t journalAt_ = 0;
    mutable WorldPose worldPose_;
    Vec3 localPos_{0, 0, 0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::vector<SceneObject*> children_;
    // The children whose world poses were worked out since this object was last marked stale
    // (some may have gone stale on their own since): what a change here must mark.
    mutable std::vector<SceneObject*> freshChildren_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace platform
