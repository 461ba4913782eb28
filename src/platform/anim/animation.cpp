/*
 * Plays clips and states by name and turns the playback time into poses on a model's parts.
 * Starting a clip only records it in a ClipPlayback; the model moves later, when onUpdate hands
 * that playback to drive, which finds the parts, advances the time, asks the rig for a pose and
 * applies it. ClipAnimation and Animator share this path, but the first keeps a speed for each
 * clip and may pose less often, while the second has one speed for its states. An unknown name
 * leaves the playback as it was and is reported once.
 */
#include "platform/anim/animation.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace platform {

namespace {

std::string listNames(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Finds parts again now and then: models may gain or lose parts while they play.
constexpr float kRediscoverSeconds = 1;

// One frame of a playback on a rig.
void drive(ClipRig& rig, SceneObject& owner, ClipPlayback& pb, float dt, float speed,
           float fromSpeed, float& rediscover, float realDt, int poseInterval = 1,
           int* sincePose = nullptr) {
    // Counted in real time, so parts are still looked for while game time stands still. A part
    // found destroyed in the last apply brings the search forward to this frame.
    rediscover -= realDt;
    if (rediscover <= 0 || rig.lostParts()) {
        rig.discover(owner);
        rediscover = kRediscoverSeconds;
    }
    // The fade takes plain game time, not the clip's speed: a 0.3 second fade lasts 0.3 seconds
    // even for a clip played at double speed.
    pb.advance(dt * speed, dt * fromSpeed, dt);
    if (sincePose) {
        // With an interval of 4, three frames return here and the fourth poses. The time has
        // already advanced above, so skipping does not slow the clip. A new clip sets the count to
        // the interval, which lets its first frame through.
        if (++*sincePose < poseInterval) return;
        *sincePose = 0;
    }
    // One buffer for every rig of the thread: thousands of creatures pose every frame.
    static thread_local RigPose pose;
    rig.pose(owner, pb.shape, pb.time, pose);
    // At 0.1 seconds into a 0.3 second fade the weight is one third, so the old pose still counts
    // for two thirds. fading() is true only for a length above zero, which keeps the division
    // valid.
    if (pb.fading()) {
        rig.apply(owner, blendPoses(rig.pose(owner, pb.fromShape, pb.fromTime), pose,
                                    pb.fadeElapsed / pb.fadeLength));
        return;
    }
    rig.apply(owner, pose);
}

} // namespace

// ---- ClipPlayback ----------------------------------------------------------------------------

void ClipPlayback::start(const std::string& clip, float fade) {
    // There is something to fade from only while the last clip runs or holds its end pose;
    // otherwise the new one cuts in. The old clip must be copied before the lines below overwrite
    // it, and only one previous clip is kept.
    if (fade > 0 && !name.empty() && (playing || hold)) {
        fromName = name;
        fromShape = shape;
        fromTime = time;
        fadeElapsed = 0;
        fadeLength = fade;
    } else {
        fadeLength = 0;
    }
    name = clip;
    shape = clipShape(clip);
    time = 0;
    playing = true;
    hold = false;
}

// A Death of 1.5 seconds at 1.48 that advances by 0.05 stops at exactly 1.5 and holds. An Attack
// ends without holding. Looping clips just count upwards; the rig wraps the time when it poses.
void ClipPlayback::advance(float dt, float fromDt, float fadeDt) {
    if (playing) {
        time += dt;
        if (!shape.loop && time >= shape.length) {
            time = shape.length;
            playing = false;
            hold = shape.holdsEndPose;
        }
    }
    if (fading()) {
        fromTime += fromDt;
        // A looping clip needs no limit here, for its time is wrapped when posed.
        if (!fromShape.loop) fromTime = std::min(fromTime, fromShape.length);
        fadeElapsed += fadeDt;
    }
}

// ---- ClipAnimation ---------------------------------------------------------------------------

bool ClipAnimation::has(const std::string& name) const {
    return std::find(clips.begin(), clips.end(), name) != clips.end();
}

void ClipAnimation::reportMissing(const std::string& name, const char* what) {
    // Behaviours ask for their clips every frame: say it once per name.
    if (!reported_.insert(name).second) return;
    reportError(object().path() + ": Animation has no " + what + " '" + name +
                "' (clips: " + listNames(clips) + ")");
}

bool ClipAnimation::play(const std::string& name) {
    return crossFade(name, 0);
}

// Asking again for a Death that holds its last pose leaves it lying there, but an ended Attack
// holds nothing, so asking again starts it over.
bool ClipAnimation::crossFade(const std::string& name, float fadeLength) {
    // Behaviours ask for the clip they are playing every frame: that one was looked up when
    // it started.
    if (playback_.name == name && (playback_.playing || playback_.hold)) return true;
    if (!has(name)) {
        reportMissing(name, "clip");
        return false;
    }
    playback_.start(name, fadeLength);
    rediscover_ = 0;           // find the parts before the first pose
    sincePose_ = poseInterval; // and pose them at once
    return true;
}

void ClipAnimation::stop() {
    playback_.playing = false;
    playback_.hold = false;
    // Without this a fade under way would keep onUpdate posing the model after the stop.
    playback_.fadeLength = 0;
}

bool ClipAnimation::isPlaying(const std::string& name) const {
    return playback_.playing && playback_.name == name;
}

bool ClipAnimation::isPlaying() const {
    return playback_.playing;
}

bool ClipAnimation::setSpeed(const std::string& name, float s) {
    // Behaviours set their clip's speed every frame; a speed already set was looked up then.
    if (auto it = speeds_.find(name); it != speeds_.end() && it->second == s) return true;
    if (!has(name)) {
        reportMissing(name, "clip to set the speed of");
        return false;
    }
    // Kept by name, not with the playback, so the speed outlasts a change of clip and also applies
    // while that clip is being faded out.
    speeds_[name] = s;
    return true;
}

float ClipAnimation::speed(const std::string& name) const {
    auto it = speeds_.find(name);
    return it == speeds_.end() ? 1.f : it->second;
}

void ClipAnimation::onEnable() {
    if (!playAutomatically || defaultClip.empty()) return;
    if (!has(defaultClip)) {
        reportMissing(defaultClip, "default clip");
        return;
    }
    // Were either flag left set, crossFade would take the clip for one still running and return
    // without restarting it.
    playback_.playing = false; // enabled again: the default clip starts over
    playback_.hold = false;
    play(defaultClip);
}

void ClipAnimation::onUpdate() {
    // A held pose is written again on each posing frame. Once a clip has ended without a hold and
    // no fade is left, the rig is not touched and the model stays as last posed.
    if (!playback_.playing && !playback_.hold && !playback_.fading()) return;
    drive(rig_, object(), playback_, world().deltaTime(), speed(playback_.name),
          speed(playback_.fromName), rediscover_, world().unscaledDeltaTime(), poseInterval,
          &sincePose_);
}

// ---- Animator --------------------------------------------------------------------------------

bool Animator::has(const std::string& state) const {
    return std::find(states.begin(), states.end(), state) != states.end();
}

void Animator::reportMissing(const std::string& name) {
    if (!reported_.insert(name).second) return;
    reportError(object().path() + ": Animator has no state '" + name +
                "' (states: " + listNames(states) + ")");
}

bool Animator::play(const std::string& state) {
    return crossFade(state, 0);
}

bool Animator::crossFade(const std::string& state, float fadeLength) {
    // As for clips: the state playing was looked up when it started.
    if (playback_.name == state && (playback_.playing || playback_.hold)) return true;
    if (!has(state)) {
        reportMissing(state);
        return false;
    }
    playback_.start(state, fadeLength);
    rediscover_ = 0;
    return true;
}

// A parameter that was never set reads as 0, and reading does not add it. Parameters have no
// effect on which state plays.
float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.f : it->second;
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::onEnable() {
    // The named default wins, then the first state in the list; with neither, nothing starts.
    std::string first =
        defaultState.empty() ? (states.empty() ? "" : states.front()) : defaultState;
    if (first.empty()) return;
    if (!has(first)) {
        reportMissing(first);
        return;
    }
    playback_.playing = false; // enabled again: the default state is entered afresh
    playback_.hold = false;
    play(first);
}

void Animator::onUpdate() {
    if (!playback_.playing && !playback_.hold && !playback_.fading()) return;
    // The same speed serves the state being entered and the one fading out. No pose interval is
    // passed, so the default of 1 poses every frame.
    drive(rig_, object(), playback_, world().deltaTime(), speed, speed, rediscover_,
          world().unscaledDeltaTime());
}

// ---- reflection ------------------------------------------------------------------------------

void registerAnimTypes() {
    reflectComponent<ClipAnimation>("Animation")
        .field("clips", &ClipAnimation::clips)
        .field("defaultClip", &ClipAnimation::defaultClip)
        .field("playAutomatically", &ClipAnimation::playAutomatically)
        .op("play", &ClipAnimation::playOp)
        .op("crossFade", &ClipAnimation::crossFadeOp)
        .op("stop", &ClipAnimation::stop)
        .property("currentClip", [](ClipAnimation& a) { return Value(a.currentClip()); })
        .property("isPlaying", [](ClipAnimation& a) { return Value(a.isPlaying()); })
        .property("time", [](ClipAnimation& a) { return Value(a.time()); });
    reflectComponent<Animator>("Animator")
        .field("states", &Animator::states)
        .field("defaultState", &Animator::defaultState)
        .field("speed", &Animator::speed)
        .op("play", &Animator::playOp)
        .op("setTrigger", &Animator::setTriggerOp)
        .property("currentState", [](Animator& a) { return Value(a.currentState()); })
        .property("isPlaying", [](Animator& a) { return Value(a.isPlaying()); })
        .property("stateTime", [](Animator& a) { return Value(a.stateTime()); });
}

} // namespace platform
