#pragma once
// Clip animation and the animator that plays states by name. Both move the primitive parts of
// a model procedurally (see clip_motion.h), with game time: a paused game holds every pose.
//
//   anim->play("Walk");          // false when the component has no such clip
//   anim->setSpeed("Run", 1.5f); // playback speed of one clip
//   animator->play("Death");     // a state by name; non-looping motions hold or end
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/clip_motion.h"
#include "platform/engine/world.h"

namespace platform {

// Playback of one clip or state: which, how far in, whether it still runs, and the one it
// fades from.
struct ClipPlayback {
    std::string name;
    ClipShape shape;
    float time = 0;
    bool playing = false;
    bool hold = false; // ended, and keeps its last pose (a death)
    // Cross-fade: the previous clip's pose is blended out over `fadeLength` seconds.
    std::string fromName;
    ClipShape fromShape;
    float fromTime = 0;
    float fadeElapsed = 0;
    float fadeLength = 0;

    bool fading() const { return fadeLength > 0 && fadeElapsed < fadeLength; }
    void start(const std::string& clip, float fade);
    // Advances by dt seconds of the clip (already scaled by its speed); the one faded from
    // advances by its own dt.
    void advance(float dt, float fromDt, float fadeDt);
};

// Reflected "Animation": fields "clips" (names), "defaultClip", "playAutomatically".
class ClipAnimation : public Component {
public:
    std::vector<std::string> clips;
    std::string defaultClip;
    bool playAutomatically = true;

    // Plays a clip from its start and stops the others; a clip already playing carries on.
    // False (and nothing changes) when the component has no clip of that name.
    bool play(const std::string& name);
    // Like play, blending from the current pose over `fadeLength` seconds.
    bool crossFade(const std::string& name, float fadeLength = 0.3f);
    // Stops every clip; the model keeps the pose it has (a death no longer holds it).
    void stop();
    bool isPlaying(const std::string& name) const;
    bool isPlaying() const; // any clip
    bool has(const std::string& name) const;
    // The clip last played (empty before any); it stays named after it ended.
    const std::string& currentClip() const { return playback_.name; }
    // Seconds into the current clip.
    float time() const { return playback_.time; }
    // Playback speed of one clip (1 unless set); false when there is no such clip.
    bool setSpeed(const std::string& name, float speed);
    float speed(const std::string& name) const;
    // Frames from one pose of the model to the next (1: every frame). The clip plays on every
    // frame and a new clip is posed at once; in between the model keeps its last pose. For
    // models far from the view, where posing every frame shows nothing more.
    int poseInterval = 1;
    // From now on the clips move only the model as a whole; its parts (back at rest now) are
    // posed by a skeleton drawn in their place.
    void leaveParts() { rig_.leaveParts(); }
    bool movesParts() const { return rig_.movesParts(); }

    void onEnable() override;
    void onUpdate() override;

    // Reflected operations (the result of play is for code).
    void playOp(std::string name) { play(name); }
    void crossFadeOp(std::string name) { crossFade(name); }

private:
    void reportMissing(const std::string& name, const char* what);

    ClipPlayback playback_;
    std::map<std::string, float> speeds_;
    std::set<std::string> reported_;
    ClipRig rig_;
    float rediscover_ = 0;
    int sincePose_ = 0; // frames since the model was last posed
};

// Reflected "Animator": fields "states" (an ordered list of state names, each moving as the
// clip of that name), "defaultState", "speed" (of every state); parameters by name.
class Animator : public Component {
public:
    std::vector<std::string> states;
    std::string defaultState; // empty: the first state
    float speed = 1;

    // Enters a state from its start, unless it is the state already running. False (and
    // nothing changes) when there is no state of that name.
    bool play(const std::string& state);
    bool crossFade(const std::string& state, float fadeLength = 0.25f);
    const std::string& currentState() const { return playback_.name; }
    float stateTime() const { return playback_.time; }
    // The current state still moves: looping, or not yet at its end.
    bool isPlaying() const { return playback_.playing; }
    bool has(const std::string& state) const;

    // Parameters, kept by name for whoever reads them.
    void setFloat(const std::string& name, float v) { floats_[name] = v; }
    void setBool(const std::string& name, bool v) { bools_[name] = v; }
    void setTrigger(const std::string& name) { triggers_.insert(name); }
    void resetTrigger(const std::string& name) { triggers_.erase(name); }
    float getFloat(const std::string& name) const;
    bool getBool(const std::string& name) const;
    bool getTrigger(const std::string& name) const { return triggers_.count(name) > 0; }

    void onEnable() override;
    void onUpdate() override;

    void playOp(std::string state) { play(state); }
    void setTriggerOp(std::string name) { setTrigger(name); }

private:
    void reportMissing(const std::string& name);

    ClipPlayback playback_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    std::set<std::string> reported_;
    ClipRig rig_;
    float rediscover_ = 0;
};

void registerAnimTypes();

} // namespace platform
