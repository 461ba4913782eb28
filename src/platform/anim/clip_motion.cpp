/*
 * Computes procedural motion for a model from a clip's name and a time, with no stored keyframes.
 * clipShape turns the name into a motion, a length and the way it ends; ClipRig finds legs, heads
 * and tails by object name and remembers their rest pose. pose only calculates offsets from rest,
 * and apply writes them, so two poses can be blended in between. Offsets are matched to parts by
 * index, so a pose must be applied before the rig discovers its parts again. The model itself has
 * no fixed rest: its last offset is taken off before a new one goes on.
 */
#include "platform/anim/clip_motion.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/anim/animation.h"
#include "platform/engine/scene_object.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

// Matches anywhere in the name and ignores case, so "fast_run" contains "Run".
bool containsWord(std::string_view name, std::string_view word) {
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold.
    auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    if (word.size() > name.size()) return false;
    for (size_t i = 0; i + word.size() <= name.size(); ++i) {
        size_t k = 0;
        while (k < word.size() && lower(name[i + k]) == lower(word[k])) ++k;
        if (k == word.size()) return true;
    }
    return false;
}

// Unlike containsWord this respects case and looks only at the beginning: "Leg_2" matches "Leg",
// "leg" and "FrontLeg" do not.
bool startsWith(const std::string& s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::string_view(s).substr(0, prefix.size()) == prefix;
}

Quat aboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
}
Quat aboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
}
Quat aboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1));
}

// Quick at first and slowing towards the end: u of 0.5 already gives 0.75.
float easeOut(float u) {
    return 1 - (1 - u) * (1 - u);
}
// Slow at both ends: 0.25 gives about 0.16 and 0.5 gives 0.5.
float smooth(float u) {
    return u * u * (3 - 2 * u);
}

} // namespace

// The first match wins, so the order of the tests is part of the result. A name that matches
// nothing still loops for one second at a time: it counts as playing but moves nothing.
ClipShape clipShape(std::string_view name) {
    // Once-only motions first, so that "RunAttack" lunges rather than runs.
    if (containsWord(name, "Death")) return {ClipMotion::Death, 1.5f, false, true};
    if (containsWord(name, "Attack")) return {ClipMotion::Attack, 0.8f, false, false};
    if (containsWord(name, "GunMov")) return {ClipMotion::GunMove, 1.2f, false, false};
    if (containsWord(name, "Run")) return {ClipMotion::Run, 0.6f, true, false};
    if (containsWord(name, "Walk")) return {ClipMotion::Walk, 1.0f, true, false};
    if (containsWord(name, "Idle")) return {ClipMotion::Idle, 3.0f, true, false};
    if (containsWord(name, "Spin")) return {ClipMotion::Spin, 8.0f, true, false};
    return {ClipMotion::None, 1.0f, true, false};
}

// Walks the tree depth first and numbers the legs in the order met. That number decides which legs
// swing together, so reordering children changes the gait. A skipped child takes its whole subtree
// with it.
void ClipRig::collect(SceneObject& node, std::vector<Part>& out, int& legs) {
    for (SceneObject* child : node.children()) {
        if (child->dying()) continue;
        // A nested model with its own animation is driven by that component.
        if (child->get<ClipAnimation>() || child->get<Animator>()) continue;
        const std::string& n = child->name();
        std::optional<Role> role;
        if (startsWith(n, "Leg"))
            role = Role::Leg;
        else if (startsWith(n, "Head"))
            role = Role::Head;
        else if (startsWith(n, "Tail"))
            role = Role::Tail;
        if (role) {
            Part p;
            p.object.reset(child);
            p.role = *role;
            p.legIndex = *role == Role::Leg ? legs++ : 0;
            p.restPosition = child->localPosition();
            p.restRotation = child->localRotation();
            // A part seen before keeps the rest pose remembered then: it may be displaced now.
            for (const Part& old : parts_)
                if (old.object.get() == child) {
                    p.restPosition = old.restPosition;
                    p.restRotation = old.restRotation;
                }
            out.push_back(p);
        }
        // Goes on below a matched part too, so parts may be nested in other parts.
        collect(*child, out, legs);
    }
}

// The old list must stay in place until the new one is complete, because collect reads the
// remembered rest poses from it.
void ClipRig::discover(SceneObject& owner) {
    std::vector<Part> found;
    int legs = 0;
    collect(owner, found, legs);
    // Parts that left the model go back to rest before they are forgotten.
    for (const Part& old : parts_) {
        SceneObject* o = old.object.get();
        if (!o) continue;
        bool kept = std::any_of(found.begin(), found.end(),
                                [&](const Part& p) { return p.object.get() == o; });
        // Before anything has been applied the parts stand where they were found, and there is
        // nothing to undo.
        if (!kept && touched_) {
            o->setLocalPosition(old.restPosition);
            o->setLocalRotation(old.restRotation);
        }
    }
    parts_ = std::move(found);
    lost_ = false;
}

float ClipRig::modelHeight(const SceneObject& owner) const {
    // How tall the model stands, from its parts; scales the sink of a death and the bob.
    float top = 0;
    // Measuring in the owner's space leaves out its own tilt, so a model already falling over does
    // not seem to shrink.
    Mat4 toOwner = glm::inverse(owner.worldMatrix());
    for (const Part& p : parts_)
        if (SceneObject* o = p.object.get())
            top = std::max(top, Vec3(toOwner * glm::vec4(o->position(), 1)).y);
    // Back in the parent's units, which the model's local position uses: a highest part at 1.2
    // with a scale of 2 gives 2.4. A model with no parts, or almost flat, counts as 1.
    float h = top * std::abs(owner.localScale().y);
    return h > 0.05f ? h : 1.f;
}

// Say the model stands at height 0 with an offset of 0.5 written. For a new offset of 0.6 the old
// one comes off first, giving 0.6 and not 1.1. If an agent has set the height to 2 since, that no
// longer equals the written value, so 2 is the base and the result is 2.6.
void ClipRig::setModelOffset(SceneObject& owner, const PoseOffset& offset) {
    bool identity = offset.position == Vec3(0) && std::abs(offset.rotation.w) >= 1.f;
    if (!modelOffsetOn_ && identity) return; // never touch a model no motion moves
    Vec3 base = owner.localPosition();
    Quat baseRotation = owner.localRotation();
    // Take our last offset off what is still ours; a rotation or position someone else wrote
    // since (an agent turning or moving the model) is the new base as it stands.
    if (modelOffsetOn_ && baseRotation == writtenRotation_)
        baseRotation = glm::normalize(baseRotation * glm::inverse(modelOffset_.rotation));
    // The rotation had to be cleaned first, because the position offset was turned by the base
    // rotation when it was added.
    if (modelOffsetOn_ && base == writtenPosition_) base -= baseRotation * modelOffset_.position;
    Vec3 p = base + baseRotation * offset.position;
    Quat r = glm::normalize(baseRotation * offset.rotation);
    owner.setLocalPosition(p);
    owner.setLocalRotation(r);
    // Read back instead of keeping p and r, since the next call compares for exact equality with
    // what the object returns.
    writtenPosition_ = owner.localPosition();
    writtenRotation_ = owner.localRotation();
    modelOffset_ = offset;
    modelOffsetOn_ = !identity;
}

void ClipRig::pose(const SceneObject& owner, const ClipShape& shape, float time,
                   RigPose& out) const {
    // The caller reuses this buffer, so old offsets must go; clear keeps the vector's capacity.
    out.model = PoseOffset{};
    out.parts.clear();
    float length = shape.length > 0 ? shape.length : 1.f;
    float u = time / length;
    // A one second loop at 2.3 is 0.3 of the way through; a motion that plays once stays at its
    // end.
    u = shape.loop ? u - std::floor(u) : std::clamp(u, 0.f, 1.f);
    float phase = 2 * kPi * u;
    // Only the model's own motions need its height, and measuring walks every part.
    const bool movesModel =
        shape.motion == ClipMotion::Death || shape.motion == ClipMotion::GunMove;
    float height = movesModel ? modelHeight(owner) : 1.f;

    PoseOffset& model = out.model;
    switch (shape.motion) {
    // Halfway through, the eased value is 0.75: the model is tilted 67.5 degrees and raised by
    // about 0.19 of its height. It ends at 90 degrees and a quarter of the height.
    case ClipMotion::Death: {
        float e = easeOut(u);
        model.rotation = aboutZ(90 * e);
        model.position = Vec3(0, 0.25f * height * e, 0);
        break;
    }
    // A full turn with a rise that peaks at 8 percent of the height midway. Both end where they
    // began, so nothing jumps when the clip stops without a hold.
    case ClipMotion::GunMove:
        model.rotation = aboutY(360 * smooth(u));
        model.position = Vec3(0, 0.08f * height * std::sin(kPi * u), 0);
        break;
    case ClipMotion::Spin:
        model.rotation = aboutY(360 * u);
        break;
    default:
        break;
    }

    if (!movesParts_) return; // someone else poses them
    out.parts.reserve(parts_.size());
    for (const Part& p : parts_) {
        PoseOffset off;
        // Diagonal pairs swing together: legs 0 and 3 against 1 and 2.
        int k = p.legIndex % 4;
        // Half a cycle apart the sines are opposite, so one pair swings forward as the other
        // swings back. A fifth leg moves like the first.
        float legPhase = (k == 0 || k == 3) ? 0 : kPi;
        float legSign = (p.legIndex % 2 == 0) ? 1.f : -1.f;
        switch (shape.motion) {
        case ClipMotion::Walk:
            if (p.role == Role::Leg) off.rotation = aboutX(22 * std::sin(phase + legPhase));
            // At twice the phase the head nods once for each swing of a leg pair.
            if (p.role == Role::Head) off.rotation = aboutX(4 * std::sin(2 * phase));
            if (p.role == Role::Tail) off.rotation = aboutY(12 * std::sin(phase));
            break;
        case ClipMotion::Run:
            if (p.role == Role::Leg) off.rotation = aboutX(40 * std::sin(phase + legPhase));
            if (p.role == Role::Head) off.rotation = aboutX(7 * std::sin(2 * phase));
            if (p.role == Role::Tail) off.rotation = aboutY(20 * std::sin(2 * phase));
            break;
        case ClipMotion::Idle:
            // The cosine term runs from 0 to 1 and back, so the head dips up to 12 degrees to one
            // side of rest and never past it.
            if (p.role == Role::Head) off.rotation = aboutX(12 * (1 - std::cos(phase)) / 2);
            if (p.role == Role::Tail) off.rotation = aboutY(10 * std::sin(2 * phase));
            break;
        case ClipMotion::Attack: {
            // Rises to 1 at the middle and returns to 0, so the lunge goes out and back within one
            // clip.
            float s = std::sin(kPi * u);
            if (p.role == Role::Head) {
                // A quarter of the head's rest distance from its parent: 2 units give a reach of
                // 0.5. The minimum of 0.2 keeps a reach of 0.05 for a head placed at the origin.
                float reach = 0.25f * std::max(glm::length(p.restPosition), 0.2f);
                off.position = Vec3(0, 0, reach * s);
                off.rotation = aboutX(15 * s);
            }
            if (p.role == Role::Leg && p.legIndex < 2) off.rotation = aboutX(-12 * s);
            if (p.role == Role::Tail) off.rotation = aboutY(20 * std::sin(4 * kPi * u));
            break;
        }
        case ClipMotion::Death: {
            float e = easeOut(u);
            // Even and odd legs turn opposite ways and so spread apart.
            if (p.role == Role::Leg) off.rotation = aboutX(25 * e * legSign);
            if (p.role == Role::Head) off.rotation = aboutX(20 * e);
            break;
        }
        default:
            break;
        }
        // Parts that do not move get an offset as well, or the ones after them would shift to the
        // wrong index.
        out.parts.push_back(off);
    }
}

void ClipRig::apply(SceneObject& owner, const RigPose& pose) {
    touched_ = true;
    setModelOffset(owner, pose.model);
    if (!movesParts_) return;
    for (size_t i = 0; i < parts_.size() && i < pose.parts.size(); ++i) {
        SceneObject* o = parts_[i].object.get();
        if (!o) {
            // drive sees this on its next frame and searches again without waiting for the timer.
            lost_ = true;
            continue;
        }
        const PoseOffset& off = pose.parts[i];
        // Written from the rest pose each time, not from the current one, so offsets cannot add up
        // over the frames.
        o->setLocalPosition(parts_[i].restPosition + off.position);
        o->setLocalRotation(glm::normalize(parts_[i].restRotation * off.rotation));
    }
}

// A weight of 0 gives a and 1 gives b; at 0.25 a turn from 10 to 30 degrees about one axis comes
// out at 15. If one pose has fewer parts, the missing ones count as a default offset, so the
// longer list is kept whole.
RigPose blendPoses(const RigPose& a, const RigPose& b, float weight) {
    float w = std::clamp(weight, 0.f, 1.f);
    auto mix = [w](const PoseOffset& x, const PoseOffset& y) {
        PoseOffset o;
        o.position = glm::mix(x.position, y.position, w);
        o.rotation = glm::normalize(glm::slerp(x.rotation, y.rotation, w));
        return o;
    };
    RigPose out;
    out.model = mix(a.model, b.model);
    size_t n = std::max(a.parts.size(), b.parts.size());
    out.parts.resize(n);
    for (size_t i = 0; i < n; ++i)
        out.parts[i] = mix(i < a.parts.size() ? a.parts[i] : PoseOffset{},
                           i < b.parts.size() ? b.parts[i] : PoseOffset{});
    return out;
}

void ClipRig::leaveParts() {
    if (!movesParts_) return;
    movesParts_ = false;
    // What the clips did to them is undone: whoever poses them now starts from their rest.
    if (!touched_) return;
    // touched_ stays set, because the model as a whole may still carry an offset.
    for (const Part& p : parts_)
        if (SceneObject* o = p.object.get()) {
            o->setLocalPosition(p.restPosition);
            o->setLocalRotation(p.restRotation);
        }
}

void ClipRig::rest(SceneObject& owner) {
    if (!touched_) return;
    // An empty offset takes off the last one and leaves the model at its base, including any move
    // made by others since.
    setModelOffset(owner, PoseOffset{});
    for (const Part& p : parts_)
        if (SceneObject* o = p.object.get()) {
            o->setLocalPosition(p.restPosition);
            o->setLocalRotation(p.restRotation);
        } else {
            lost_ = true;
        }
    touched_ = false;
}

} // namespace platform
