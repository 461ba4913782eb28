// The hit spheres a hunt's animal wears while it is in the sights, in place of the game's boxes.
#include <algorithm>
#include <cmath>

#include "animals/body/body_poser.h"
#include "animals/body/hit_shapes.h"
#include "platform/physics/physics.h"

namespace hunt::creatures {

namespace {

// The sights: a cone this wide (half angle, degrees) round the line of the view, wider than
// any gun's spread, out to the camera's far plane; and whatever is this close (metres beyond
// its own radius) wherever it stands.
constexpr float kSightsDegrees = 8;
constexpr float kCloseBy = 3;
// What the hit spheres' objects are called.
constexpr const char* kHitSphereName = "HitSphere";
// A box shrunk out of the way keeps this size.
constexpr float kShrunk = 1e-3f;

float largestAxis(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

bool enabledOr(const BoxCollider* box, bool otherwise) {
    return box ? box->enabled() : otherwise;
}

} // namespace

float BodyPoser::sightsDistance(const PosedBody& p) const {
    if (!view_.camera) return -1;
    Vec3 to = p.center - view_.eye;
    float along = glm::dot(to, view_.forward);
    float distance = glm::length(to);
    if (distance <= p.radius + kCloseBy) return 0;
    if (along <= 0 || along - p.radius > view_.farClip) return -1;
    float off = glm::length(to - view_.forward * along);
    if (off > p.radius + along * std::tan(glm::radians(kSightsDegrees))) return -1;
    return along;
}

bool BodyPoser::inSights(const SceneObject& model) const {
    auto it = instances_.find(&model);
    return it != instances_.end() && it->second.hits.on;
}

void BodyPoser::wearHits(Instance& in, bool on) {
    Instance::Hits& h = in.hits;
    if (!on) {
        if (!h.on) return;
        h.on = false;
        for (auto* pool : {&h.onRoot, &h.onHead})
            for (Ref<SceneObject>& o : *pool)
                if (SphereCollider* c = o ? o->get<SphereCollider>() : nullptr)
                    c->setEnabled(false);
        for (auto& [box, size] : h.boxes)
            if (BoxCollider* b = box.get()) b->setSize(size);
        return;
    }
    SceneObject* model = in.body.get();
    if (!h.tried && model) {
        h.tried = true;
        // The body's hits count on the animal's object, the head's on the head part the game
        // gave its own box.
        h.root.reset(model->parent());
        for (SceneObject* c : model->children())
            if (c->name() == "Head" && c->get<BoxCollider>()) h.headPart.reset(c);
    }
    if (!h.root || !model) return;
    const bool turnedOn = !h.on;
    if (turnedOn) {
        h.on = true;
        h.boxes.clear();
        std::vector<BoxCollider*> boxes = h.root->getAll<BoxCollider>();
        std::vector<BoxCollider*> parts;
        model->getAllInChildren<BoxCollider>(parts);
        boxes.insert(boxes.end(), parts.begin(), parts.end());
        for (BoxCollider* b : boxes) {
            if (b->isTrigger()) continue;
            h.boxes.push_back({Ref<BoxCollider>(b), b->size});
            b->setSize(Vec3(kShrunk));
        }
        h.bodyOn = h.headOn = false;
    }
    if (turnedOn || in.posedNow || h.level != in.posed.detail) placeHits(in);
    followLife(in);
}

void BodyPoser::placeHits(Instance& in) {
    Instance::Hits& h = in.hits;
    SceneObject* root = h.root.get();
    if (!root) return;
    SceneObject* headPart = h.headPart.get();
    const PosedBody& p = in.posed;
    const std::vector<HitSphere>& spheres = hitSpheres(*p.plan, p.detail);
    const bool newLevel = h.level != p.detail;
    h.level = p.detail;
    const Mat4 toRoot = glm::inverse(root->worldMatrix());
    const Mat4 toHead = headPart ? glm::inverse(headPart->worldMatrix()) : Mat4(1);
    const float bodyScale = largestAxis(p.model);
    size_t onRoot = 0, onHead = 0;
    for (const HitSphere& s : spheres) {
        const bool head = s.head && headPart;
        SceneObject& owner = head ? *headPart : *root;
        std::vector<Ref<SceneObject>>& pool = head ? h.onHead : h.onRoot;
        size_t& used = head ? onHead : onRoot;
        if (used == pool.size()) {
            // Each on an object of its own, moved as the body moves: the physics follows a
            // moved object at once, where a collider's own shape changing rebuilds its world.
            SceneObject* o = owner.world().createObject(kHitSphereName, &owner);
            o->setTag(owner.tag());
            o->setLayer(owner.layer());
            SphereCollider* c = o->add<SphereCollider>();
            c->setEnabled(false); // until the animal's life allows it
            pool.emplace_back(o);
            hitObjects_.insert(o);
            h.made.push_back(o);
        }
        SceneObject* o = pool[used++].get();
        SphereCollider* c = o ? o->get<SphereCollider>() : nullptr;
        if (!c) continue;
        const Vec3 world = Vec3(p.model * glm::vec4(placeSphere(s, p.bones), 1));
        o->setLocalPosition(Vec3((head ? toHead : toRoot) * glm::vec4(world, 1)));
        const float radius =
            s.radius * bodyScale / std::max(largestAxis(owner.worldMatrix()), 1e-6f);
        if (std::abs(c->radius - radius) > 1e-4f) c->setRadius(radius);
    }
    // What this level of detail needs fewer of is switched off.
    if (newLevel) {
        for (size_t i = onRoot; i < h.onRoot.size(); ++i)
            if (SphereCollider* c = h.onRoot[i] ? h.onRoot[i]->get<SphereCollider>() : nullptr)
                c->setEnabled(false);
        for (size_t i = onHead; i < h.onHead.size(); ++i)
            if (SphereCollider* c = h.onHead[i] ? h.onHead[i]->get<SphereCollider>() : nullptr)
                c->setEnabled(false);
        h.bodyOn = h.headOn = false; // the ones in use are switched on again below
    }
    h.rootUsed = onRoot;
    h.headUsed = onHead;
}

void BodyPoser::followLife(Instance& in) {
    Instance::Hits& h = in.hits;
    if (!h.on) return;
    SceneObject* root = h.root.get();
    if (!root) return;
    // The game switches a box off when what it stands for is dead; the spheres go with it.
    const bool body = enabledOr(root->get<BoxCollider>(), true);
    SceneObject* headPart = h.headPart.get();
    const bool head = headPart ? enabledOr(headPart->get<BoxCollider>(), body) : body;
    auto apply = [](std::vector<Ref<SceneObject>>& pool, size_t used, bool on) {
        for (size_t i = 0; i < used && i < pool.size(); ++i)
            if (SphereCollider* c = pool[i] ? pool[i]->get<SphereCollider>() : nullptr)
                if (c->enabled() != on) c->setEnabled(on);
    };
    if (body != h.bodyOn) apply(h.onRoot, h.rootUsed, body), h.bodyOn = body;
    if (head != h.headOn) apply(h.onHead, h.headUsed, head), h.headOn = head;
}

void BodyPoser::forgetHits(Instance& in) {
    for (const SceneObject* o : in.hits.made) hitObjects_.erase(o);
    in.hits.made.clear();
}

void BodyPoser::followLife() {
    for (auto& [key, in] : instances_) followLife(in);
}

SceneObject& BodyPoser::countsOn(SceneObject& struck) const {
    if (struck.name() == kHitSphereName && hitObjects_.count(&struck) && struck.parent())
        return *struck.parent();
    return struck;
}

} // namespace hunt::creatures
