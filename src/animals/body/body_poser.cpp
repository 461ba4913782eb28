#include "animals/body/body_poser.h"

#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "animals/body/hit_parts.h"
#include "platform/anim/animation.h"
#include "platform/anim/clip_motion.h"
#include "platform/render/render.h"

namespace hunt::creatures {
using namespace ::platform;

namespace {

// How far a model on the menu's stand is raised, as a share of its height.
constexpr float kStandLift = 0.3f;
// The largest a model on the stand is shown (metres, its height or most of its length).
constexpr float kStandSize = 2.6f;
// How long a change of clip takes to blend in (seconds).
constexpr float kBlendSeconds = 0.25f;
// Grid cells along the longest side, per level of detail.
constexpr int kCells[kDetailLevels] = {68, 34, 17};

const std::string kIdle = "Idle1";

// Frames between poses by the body's radius on screen (pixels, at 720 lines): above the first
// figure every frame, and so on; smaller still, twice the last.
constexpr std::array<std::pair<float, int>, 3> kPoseSteps{{{80.f, 1}, {30.f, 2}, {10.f, 4}}};
// Screen radius (pixels at 720 lines) above which a body is drawn from the finer meshes.
constexpr float kFinePixels = 240;
constexpr float kMediumPixels = 70;
// The widest grid cell a creature's mesh is drawn with (metres).
constexpr float kCoarsestCell = 0.1f;
// A shot reaches no farther than the longest gun's range (the sniper's, metres).
constexpr float kLongestShot = 400;
// How far beyond the view's sides (degrees) a body wears its fine parts: what a quick turn
// brings under the crosshair before the next pose.
constexpr float kNearView = 20;
// The view is taken as this wide for its height (the widest window the poses are made for).
constexpr float kWidestAspect = 2.4f;
constexpr float kLinesOnScreen = 720;

// How much larger than the rest pose's bounds a creature's are taken (limbs reach out of them
// in motion).
constexpr float kSlack = 1.2f;

float largestScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

float clipThrough(const std::string& clip, float seconds) {
    ClipShape shape = clipShape(clip);
    float length = shape.length > 0 ? shape.length : 1;
    float u = seconds / length;
    return shape.loop ? u - std::floor(u) : std::clamp(u, 0.f, 1.f);
}

} // namespace

void placeBody(PosedBody& p, const Mat4& model, float slack) {
    p.model = model;
    Vec3 lo, hi;
    planBounds(*p.plan, lo, hi);
    p.center = Vec3(model * glm::vec4((lo + hi) * 0.5f, 1));
    p.radius = glm::length(hi - lo) * 0.5f * slack * largestScale(model);
}

const BodyPlan* planForName(std::string_view name) {
    for (const std::string& species : speciesNames()) {
        if (name.size() < species.size() || name.substr(0, species.size()) != species) continue;
        if (name.size() == species.size() ||
            !std::isalpha(static_cast<unsigned char>(name[species.size()])))
            return bodyPlan(species);
    }
    return nullptr;
}

int detailLevelFor(float pixels, int coarsest) {
    return std::min(pixels > kFinePixels ? 0 : pixels > kMediumPixels ? 1 : 2, coarsest);
}

int coarsestLevel(const BodyPlan& plan) {
    // The great beasts are not drawn coarser than the small ones: what is hit follows what is
    // drawn to within centimetres, which cells of half a metre would not.
    int level = kDetailLevels - 1;
    while (level > 0 && meshCell(plan, detailCells(plan, level)) > kCoarsestCell) --level;
    return level;
}

int detailCells(const BodyPlan& plan, int level) {
    return int(float(kCells[std::clamp(level, 0, kDetailLevels - 1)]) * plan.detail);
}

const BodyMesh& speciesMesh(const BodyPlan& plan, int level) {
    static std::mutex lock;
    static std::map<std::pair<const BodyPlan*, int>, std::unique_ptr<BodyMesh>> meshes;
    level = std::clamp(level, 0, kDetailLevels - 1);
    std::lock_guard<std::mutex> hold(lock);
    // Every level of a plan at once, when it is first met: a level first needed late in a long
    // session (a close animal, a sniper's view) would otherwise cost a hitch mid-hunt and grow
    // the heap long after the start.
    if (!meshes[{&plan, level}])
        for (int l = 0; l < kDetailLevels; ++l)
            meshes[{&plan, l}] =
                std::make_unique<BodyMesh>(buildBodyMesh(plan, detailCells(plan, l)));
    return *meshes[{&plan, level}];
}

bool BodyPoser::hides(const SceneObject& object) const {
    if (instances_.empty()) return false;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (auto it = instances_.find(o); it != instances_.end() && it->second.seenAt == pass_)
            return true;
    return false;
}

namespace {

// How tall the shapes beneath an object stand above its origin, in its own space.
float partsHeight(const SceneObject& body) {
    Mat4 toBody = glm::inverse(body.worldMatrix());
    float top = 0;
    std::vector<Renderer*> parts;
    body.getAllInChildren<Renderer>(parts);
    for (const Renderer* r : parts) {
        Mat4 m = toBody * r->modelMatrix();
        for (int c = 0; c < 8; ++c) {
            glm::vec4 corner((c & 1) - 0.5f, ((c >> 1) & 1) - 0.5f, ((c >> 2) & 1) - 0.5f, 1);
            top = std::max(top, (m * corner).y);
        }
    }
    return top;
}

} // namespace

Mat4 showcase(float now, float yawFrom, float lift) {
    float yaw = yawFrom + 35 * std::sin(now * 2 * 3.14159265f / 16);
    return glm::translate(Mat4(1), Vec3(0, lift, 0)) *
           glm::rotate(Mat4(1), glm::radians(yaw), Vec3(0, 1, 0));
}

void BodyPoser::dress(World& world, SceneObject& body, const BodyPlan& plan,
                      ClipAnimation* animated, float dt, float now, bool onStand) {
    Instance& in = instances_[&body];
    if (in.body.get() != &body) in = Instance{}, in.body.reset(&body);
    if (onStand && in.fit <= 0) {
        // The stand's models are sized by their own parts, not the hunt's.
        Vec3 lo, hi;
        planBounds(plan, lo, hi);
        float parts = partsHeight(body);
        in.fit = parts > 0.05f && hi.y > 0.05f ? parts / hi.y : 1;
        // The great beasts shrink to what the stand's view holds whole.
        float size = std::max(hi.y, (hi.z - lo.z) * 0.7f) * in.fit;
        if (size > kStandSize) in.fit *= kStandSize / size;
        in.height = hi.y * in.fit;
    }
    in.seenAt = pass_;

    PosedBody& p = in.posed;
    if (p.plan != &plan) {
        p.plan = &plan;
        Vec3 lo, hi;
        planBounds(plan, lo, hi);
        in.restCenter = (lo + hi) * 0.5f;
        in.restRadius = glm::length(hi - lo) * 0.5f * kSlack;
        in.coarsest = coarsestLevel(plan);
    }
    Mat4 model = body.worldMatrix();
    if (onStand)
        model =
            model * showcase(now, 235, in.height * kStandLift) * glm::scale(Mat4(1), Vec3(in.fit));
    p.model = model;
    p.center = Vec3(model * glm::vec4(in.restCenter, 1));
    p.radius = in.restRadius * largestScale(model);

    // The clip and how far into it, from the animation on the body or the model above it.
    const std::string* clip = &kIdle;
    float seconds = now;
    if (animated) {
        clip = &animated->currentClip();
        seconds = animated->time();
    }
    Motion motion = motionOf(*clip);
    if (motion == Motion::Still) {
        // A clip that only turns the model (the menu's showing turn): idle meanwhile.
        clip = &kIdle;
        motion = Motion::Idle1;
        seconds = now;
    }
    const bool newClip = *clip != in.clip;
    if (newClip) {
        in.from = in.last;
        in.sinceChange = in.clip.empty() ? kBlendSeconds : 0;
        in.clip = *clip;
    } else {
        in.sinceChange += dt;
    }
    in.sincePose += dt;

    // How often it is posed: every frame when it is large in the view, less often as it
    // shrinks, and not while out of view; a new clip at once. Its pose is kept in the model's
    // space meanwhile, so that it goes along with the model wherever that moves.
    const float pixels = onScreen(p);
    if (pixels > 0) p.detail = detailLevelFor(pixels, in.coarsest);
    const int interval = poseInterval(pixels);
    const bool hunted = !onStand && body.name() == "Model";
    // (Each is posed once when it first comes, seen or not: it has a pose to show from then.)
    if (!newClip && in.posedOnce && (interval == 0 || ++in.framesSincePose < interval)) {
        if (hunted) wearHits(in, false);
        return;
    }
    in.framesSincePose = 0;
    in.posedOnce = true;
    const float since = in.sincePose;
    in.sincePose = 0;

    // Speed over the ground, from how far the body moved: the feet keep pace with it.
    Vec3 position = body.position();
    if (in.placed && since > 1e-5f) {
        Vec3 step = position - in.lastPosition;
        step.y = 0;
        float measured = glm::length(step) / since;
        if (measured > 50) measured = in.speed; // a jump (teleport, respawn)
        in.speed = glm::mix(in.speed, measured, 1 - std::exp(-since * 10));
    }
    in.placed = true;
    in.lastPosition = position;
    float speed = in.speed;
    if ((motion == Motion::Walk || motion == Motion::Run) &&
        speed < 0.25f * nominalSpeed(plan, motion))
        speed = nominalSpeed(plan, motion); // marching on the spot: the menu, a stuck agent
    float scale = std::max(std::abs(body.localScale().y), 1e-3f);
    in.phase += since * (speed / scale) / strideLength(plan, speed / scale, motion == Motion::Run);
    in.phase -= std::floor(in.phase);

    PoseInput pi;
    pi.motion = motion;
    pi.clip = clipThrough(in.clip, seconds);
    pi.phase = in.phase;
    pi.speed = speed / scale;
    pi.time = now;
    posePlan(plan, pi, in.pose);
    if (in.sinceChange < kBlendSeconds && in.from.local.size() == in.pose.local.size())
        blendInto(in.from, in.pose, in.sinceChange / kBlendSeconds);
    in.last.local.assign(in.pose.local.begin(), in.pose.local.end());
    in.last.rootOffset = in.pose.rootOffset;

    boneMatrices(plan, in.pose, p.bones);
    if (hunted) {
        followHead(world, in, plan, p.bones);
        wearHits(in, true);
    }
}

float BodyPoser::onScreen(const PosedBody& p) const {
    if (!view_.camera) return 1e9f;
    Vec3 to = p.center - view_.eye;
    float distance = glm::length(to);
    if (distance <= p.radius) return 1e9f;
    if (distance - p.radius > view_.farClip) return 0;
    // Inside the view, taken as wide as the widest window: the sides' planes pass through
    // the eye, their normals pointing inwards.
    for (const Vec3& side : view_.sides)
        if (glm::dot(side, to) < -p.radius) return 0;
    return p.radius * view_.focal / distance;
}

int BodyPoser::poseInterval(float pixels) {
    if (pixels <= 0) return 0;
    for (const auto& [above, every] : kPoseSteps)
        if (pixels > above) return every;
    return kPoseSteps.back().second * 2;
}

bool BodyPoser::shootable(const PosedBody& p) const {
    if (!view_.camera) return true;
    Vec3 to = p.center - view_.eye;
    float distance = glm::length(to);
    if (distance <= p.radius) return true;
    if (distance - p.radius > std::min(view_.farClip, kLongestShot)) return false;
    for (const Vec3& side : view_.near)
        if (glm::dot(side, to) < -p.radius) return false;
    return true;
}

bool BodyPoser::findColliders(Instance& in) {
    in.hitsTried = true;
    SceneObject* model = in.body.get();
    SceneObject* animal = model ? model->parent() : nullptr;
    if (!animal) return false;
    // The animal's own colliders first (a shot on the body counts there), then its parts'.
    std::vector<Collider*> plain;
    for (Collider* c : animal->getAll<Collider>())
        if (!c->isTrigger()) plain.push_back(c);
    if (plain.empty()) return false;
    std::vector<Collider*> parts;
    model->getAllInChildren<Collider>(parts);
    in.bodyCollider = in.headCollider = 0;
    for (Collider* c : parts) {
        if (c->isTrigger() || c->shapeKind() == physics_detail::ShapeKind::Group) continue;
        // A head shot counts on the head part's collider, which the rules read.
        if (&c->object() == in.head.get()) in.headCollider = int(plain.size());
        plain.push_back(c);
    }
    // (A model seen again after a while keeps the group it had.)
    ShapeGroup* group = model->get<ShapeGroup>();
    if (!group) group = model->add<ShapeGroup>();
    if (!group) return false;
    group->setAnswersFor(plain);
    // Its parts are placed from the pose only when a ray comes near; within the same sphere
    // round the rest pose the body is culled by.
    Instance* self = &in;
    group->setPlacer(
        [self](std::vector<ShapeGroup::Part>& parts) {
            const PosedBody& p = self->posed;
            if (p.plan)
                placeHitParts(hitParts(*p.plan, p.detail), p.bones, self->bodyCollider,
                              self->headCollider, parts);
        },
        in.restCenter - Vec3(in.restRadius), in.restCenter + Vec3(in.restRadius));
    in.hits.reset(group);
    return true;
}

void BodyPoser::wearHits(Instance& in, bool posedNow) {
    const PosedBody& p = in.posed;
    const bool want = shootable(p);
    ShapeGroup* group = in.hits.get();
    if (!want) {
        if (group) group->setOn(false);
        in.hitsLevel = -1;
        return;
    }
    if (!group) {
        if (in.hitsTried || !p.plan || !findColliders(in)) return;
        group = in.hits.get();
    }
    // Its parts follow each new pose (kept in the model's space meanwhile, as the drawn body
    // is) and the level it is drawn at.
    if (posedNow || in.hitsLevel != p.detail) {
        group->partsMoved();
        in.hitsLevel = p.detail;
    }
    group->setOn(true);
}

void BodyPoser::followHead(World& world, Instance& in, const BodyPlan& plan,
                           const std::vector<Mat4>& bones) {
    SceneObject* model = in.body.get();
    if (!in.headLooked && model) {
        in.headLooked = true;
        // The rest pose is the template's: the live part may be mid-nod already (without a
        // template, as the part stands when first seen).
        SceneObject* restModel = nullptr;
        if (SceneObject* t = world.templateObject(plan.name))
            for (SceneObject* c : t->children())
                if (c->name() == "Model") restModel = c;
        SceneObject* rest = nullptr;
        if (restModel)
            for (SceneObject* c : restModel->children())
                if (c->name() == "Head") rest = c;
        for (SceneObject* c : model->children())
            if (c->name() == "Head") {
                in.head.reset(c);
                in.headRestPosition = (rest ? rest : c)->localPosition();
                in.headRestRotation = (rest ? rest : c)->localRotation();
            }
    }
    SceneObject* head = in.head.get();
    int bone = plan.headBone();
    if (!head || bone < 0) return;
    const Mat4& m = bones[size_t(bone)];
    head->setLocalPosition(Vec3(m * glm::vec4(in.headRestPosition, 1)));
    head->setLocalRotation(glm::normalize(glm::quat_cast(glm::mat3(m)) * in.headRestRotation));
}

BodyPoser& BodyPoser::of(World& world) {
    if (BodyPoser* p = world.service<BodyPoser>()) return *p;
    return *world.addService(std::make_unique<BodyPoser>());
}

BodyPoser::~BodyPoser() {
    letGoOfHits();
}

void BodyPoser::letGoOfHits() {
    for (auto& [key, in] : instances_)
        if (ShapeGroup* g = in.hits.get()) g->setPlacer(nullptr, Vec3(0), Vec3(0));
}

void BodyPoser::sceneWillUnload(World&) {
    letGoOfHits();
    instances_.clear();
    posed_.clear();
}

const ShapeGroup* BodyPoser::hitShapes(const SceneObject& body) const {
    auto it = instances_.find(&body);
    if (it == instances_.end() || it->second.body.get() != &body) return nullptr;
    const ShapeGroup* g = it->second.hits.get();
    return g && g->on() ? g : nullptr;
}

const PosedBody* BodyPoser::find(const SceneObject& body) const {
    auto it = instances_.find(&body);
    if (it == instances_.end() || it->second.seenAt != pass_ || it->second.body.get() != &body)
        return nullptr;
    return &it->second.posed;
}

void BodyPoser::lookThrough(const World& world) {
    view_ = View{};
    Camera* camera = Camera::current(world);
    if (!camera) return;
    const SceneObject& o = camera->object();
    view_.camera = camera;
    view_.eye = o.position();
    view_.forward = o.forward();
    view_.farClip = camera->farClip;
    float halfHeight = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const Vec3 right = o.rotation() * Vec3(1, 0, 0), up = o.rotation() * Vec3(0, 1, 0);
    const float halfWidth = halfHeight * kWidestAspect;
    auto sides = [&](Vec3* out, float w, float h) {
        out[0] = glm::normalize(view_.forward * w + right);
        out[1] = glm::normalize(view_.forward * w - right);
        out[2] = glm::normalize(view_.forward * h + up);
        out[3] = glm::normalize(view_.forward * h - up);
    };
    sides(view_.sides, halfWidth, halfHeight);
    // Widened by kNearView on every side.
    auto widen = [](float half) {
        return std::tan(std::min(std::atan(half) + glm::radians(kNearView), glm::radians(89.f)));
    };
    sides(view_.near, widen(halfWidth), widen(halfHeight));
    view_.focal = kLinesOnScreen * 0.5f / std::max(halfHeight, 1e-4f);
}

void BodyPoser::update(World& world, float dt) {
    posed_.clear();
    lookThrough(world);
    ++pass_;
    const float now = float(world.time());
    for (ClipAnimation* anim : world.components<ClipAnimation>()) {
        if (!anim->activeAndEnabled()) continue;
        SceneObject& o = anim->object();
        const BodyPlan* plan = planForName(o.name()); // a creature that is its own model (the crow)
        SceneObject* parent = o.parent();
        if (!plan && o.name() == "Model" && parent)
            plan = planForName(parent->name()); // a hunt's animal: its model moves
        if (plan) {
            // The skeleton poses the parts; the clip moves only the model as a whole.
            anim->leaveParts();
            dress(world, o, *plan, anim, dt, now);
            continue;
        }
        // A stand of models under one animation (the menu's animals).
        for (SceneObject* child : o.children()) {
            if (!child->activeInHierarchy()) continue;
            if (const BodyPlan* standing = planForName(child->name()))
                dress(world, *child, *standing, anim, dt, now, true);
        }
    }
    for (auto it = instances_.begin(); it != instances_.end();) {
        if (it->second.seenAt != pass_) {
            // No longer posed: the game's own colliders answer again.
            if (ShapeGroup* g = it->second.hits.get()) {
                g->setOn(false);
                g->setPlacer(nullptr, Vec3(0), Vec3(0));
            }
            it = instances_.erase(it);
            continue;
        }
        if (it->second.posedOnce) posed_.push_back(&it->second.posed);
        ++it;
    }
}

} // namespace hunt::creatures
