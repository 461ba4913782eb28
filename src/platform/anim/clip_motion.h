#pragma once
// Procedural stand-ins for skinned clips. We have no skinned meshes, so a clip moves the parts
// of a model by their names:
//
//   part (descendant whose name starts with)   what the clips do with it
//   "Leg..."    swings about its local x axis: still in idle, slow in walk, fast in run;
//               legs alternate in diagonal pairs by their order in the tree (FL FR BL BR trots)
//   "Head..."   nods (about local x) in idle, bobs in walk and run, lunges forward in attack
//   "Tail..."   wags about its local y axis
//   the model   the object carrying the animation component: rolls onto its side and sinks
//               in "Death" (and keeps lying), turns once and bobs in "GunMov", turns in "Spin"
//
// A clip name that contains one of the words Death, Attack, GunMov, Run, Walk, Idle or Spin
// (any letter case, tested in that order) uses that motion, so "Idle1", "Beast_Walk" and
// "RunFast" all move. Other names are valid clips without motion.
//
// Parts pivot at their own origin: a leg object should sit at the hip. Every pose is computed
// from the part's rest pose, taken when the part is first seen, so motion never drifts; the
// model itself is moved by an offset that is taken off again before the next one is put on, so
// whoever else moves it (a navigation agent, a script) keeps control of where it is: a position
// or rotation someone else wrote since is taken as the new base, each on its own.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/lifetime.h"
#include "platform/engine/math.h"

namespace platform {

class SceneObject;

enum class ClipMotion { None, Idle, Walk, Run, Attack, Death, GunMove, Spin };

struct ClipShape {
    ClipMotion motion = ClipMotion::None;
    float length = 1;          // seconds at playback speed 1
    bool loop = true;          // looping clips never end by themselves
    bool holdsEndPose = false; // after its end the model stays in the last pose (death)
};

// The motion, length and looping of a clip, from the words in its name.
ClipShape clipShape(std::string_view clipName);

// An offset from a rest pose: position in the parent's space, rotation in the part's own axes.
struct PoseOffset {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

// The pose of every part and of the model at one moment of one clip (or a blend of two).
struct RigPose {
    PoseOffset model;
    std::vector<PoseOffset> parts; // in the order of the rig's parts
};

// Drives the named parts beneath one object and the object itself.
class ClipRig {
public:
    // Finds the parts beneath `owner` (again each time: models may be swapped); parts already
    // known keep the rest pose remembered for them. Subtrees that carry their own animation
    // component belong to that component and are skipped.
    void discover(SceneObject& owner);
    // The pose of `shape` at `time` seconds into the clip (into `out`: a rig posed every frame
    // keeps its buffer instead of allocating one each time).
    RigPose pose(const SceneObject& owner, const ClipShape& shape, float time) const {
        RigPose out;
        pose(owner, shape, time, out);
        return out;
    }
    void pose(const SceneObject& owner, const ClipShape& shape, float time, RigPose& out) const;
    // Puts every part and the model into a pose.
    void apply(SceneObject& owner, const RigPose& pose);
    void apply(SceneObject& owner, const ClipShape& shape, float time) {
        apply(owner, pose(owner, shape, time));
    }
    // Every part back at rest and the model's offset taken off.
    void rest(SceneObject& owner);
    // From now on the clips move only the model; its parts go back to rest and are left to
    // whoever poses them (a skeleton drawn in their place). The parts are still found: the
    // model's height, which its own motions scale with, is measured from them.
    void leaveParts();
    bool movesParts() const { return movesParts_; }
    bool touched() const { return touched_; }
    // Whether a part known to the rig was found gone (destroyed) when the rig last posed or
    // rested its parts: time to discover again. Noticed on the way, not by a walk of its own.
    bool lostParts() const { return lost_; }

private:
    enum class Role { Leg, Head, Tail };
    struct Part {
        Ref<SceneObject> object;
        Role role;
        int legIndex = 0;
        Vec3 restPosition;
        Quat restRotation;
    };
    void collect(SceneObject& node, std::vector<Part>& out, int& legs);
    void setModelOffset(SceneObject& owner, const PoseOffset& offset);
    float modelHeight(const SceneObject& owner) const;

    std::vector<Part> parts_;
    bool touched_ = false;
    bool lost_ = false;
    bool movesParts_ = true;
    // The offset currently on the model, and the pose written with it.
    PoseOffset modelOffset_;
    bool modelOffsetOn_ = false;
    Vec3 writtenPosition_{0, 0, 0};
    Quat writtenRotation_{1, 0, 0, 0};
};

// `a` moved towards `b` by `weight` (0..1): positions mixed, rotations slerped.
RigPose blendPoses(const RigPose& a, const RigPose& b, float weight);

} // namespace platform
