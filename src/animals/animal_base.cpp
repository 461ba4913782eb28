/*
 * Plays the animals' data rows on the engine's components: one routine turns a motion row into
 * clip, agent speed, sound and bite, another turns a death row into counters, effects and
 * shutdown. onStart fills the camera, manager and waypoint references that later calls read, so it
 * has to run first. For a fighting animal, measurePlayer gives the distance, fighterFrame picks a
 * mode from it, and the mode leads to wanderWith or to goTo followed by move. The kill flag and
 * counters are statics of GameManager, so one animal's death reaches the mode choice of the
 * others.
 */
#include "animals/animal_base.h"

#include <algorithm>

#include "animals/platform_parts.h"
#include "hunt/kill_cue.h"
#include "hunt/threat_cue.h"
#include "platform/engine/bounds.h"

namespace hunt {

Vec3 AnimalBehaviour::here() const {
    return object().position();
}

// False means there is no such place to walk to, either because the index is out of range or
// because the scene object is missing; `at` is then left unchanged.
bool AnimalBehaviour::waypoint(int i, Vec3& at) const {
    if (i < 0 || size_t(i) >= WayPoints.size()) return false;
    SceneObject* w = WayPoints[size_t(i)].get();
    if (!w) return false;
    at = w->position();
    return true;
}

void AnimalBehaviour::goTo(Vec3 point) {
    NavAgent* a = agent.get();
    if (!a) return;
    // Asked every frame; the same point again changes nothing, so spare the agent the lookup.
    if (a->hasDestination() && a->destination() == point) return;
    a->setDestination(point);
}

void AnimalBehaviour::onStart() {
    const SetUpRow& row = rows_.setUp;
    Death = false;
    auto findCamera = [&] {
        MainCam.reset(world().findWithTag("MainCamera"));
        if (!MainCam)
            reportOnce("MainCam", "no active object tagged MainCamera, so the player's distance "
                                  "is unknown and the animal stays as it is");
    };
    auto findManager = [&] {
        SceneObject* o = world().find("GameManager");
        _GameManager.reset(o ? o->get<GameManager>() : nullptr);
        if (!_GameManager)
            reportOnce("_GameManager",
                       std::string(o ? "the object GameManager carries no GameManager"
                                     : "no active object named GameManager") +
                           ", so deaths add no points and attacks deal no damage");
    };
    if (row.order == LookupOrder::CameraFirst) {
        findCamera();
        findManager();
    } else {
        findManager();
        findCamera();
    }
    // The budget and the first waypoint come from the same random source, so swapping the two
    // draws would change both results for a given sequence.
    AnimTime = world().random().range(wander::kBudgetMin, wander::kBudgetMax);
    if (row.clearsOneDeath) GameManager::OneDeath = false;
    index = world().random().range(0, row.waypoints);
    // The list gets its full length up front, so a missing object leaves an empty slot and the
    // later waypoints keep their indices.
    WayPoints.assign(size_t(row.waypoints), Ref<SceneObject>());
    std::string missing;
    for (int i = 0; i < row.waypoints; ++i) {
        // Names count from 1 while slots count from 0: with prefix "W" and 20 waypoints, slot 0
        // holds W1 and slot 19 holds W20.
        std::string name(row.waypointPrefix);
        name += std::to_string(i + 1);
        WayPoints[size_t(i)].reset(world().find(name));
        if (!WayPoints[size_t(i)]) missing += (missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty())
        reportOnce("WayPoints", "no active object named " + missing +
                                    "; the animal stands still while one of them is its waypoint");
}

void AnimalBehaviour::move(Motion m) {
    const MotionRow* row = rows_.motion(m);
    // A table of four rows ends at Run, so Attack, whose value is 4, finds no row there and the
    // call does nothing.
    if (!row) return;
    // Returning here, ahead of every step, also keeps a paused attack from dealing its per-call
    // damage.
    if (row->skipsPaused && world().timeScale() == 0) return;
    // An animal far from the view is posed every other frame: at that distance (or out of
    // sight) the difference does not show, and thousands of models cost half as much.
    if (ClipAnimation* anim = Anim.get())
        if (NavAgent* a = agent.get()) anim->poseInterval = a->isFar() ? 2 : 1;
    playClip(clipName(row->clip));
    if (NavAgent* a = agent.get()) {
        a->setSpeed(row->speed);
        if (row->agent == AgentStep::Stop) a->stop();
        if (row->agent == AgentStep::Resume) a->resume();
    }
    voiceStep(*row);
    // The speed goes straight to Anim, not through playClip, so an animal without Anim gets no
    // speed change even if it plays its clips elsewhere.
    if (row->clipSpeed != 0 && Anim) Anim->setSpeed(clipName(row->clip), row->clipSpeed);
    if (row->bites) {
        // Without a camera the animal keeps its facing but still bites. Each call asks for 0.4
        // damage, so 50 calls ask for 20.
        if (MainCam) object().lookAt(MainCam->position());
        biteThePlayer(kBiteDamage);
    }
}

void AnimalBehaviour::voiceStep(const MotionRow& row) {
    AudioSource* source = Audio.get();
    if (!source || row.voice == Voice::None) return;
    // Set every frame while the motion lasts; copying a clip's name and handle that are already
    // there cost thousands of animals a string copy and two shared counts each.
    auto setClip = [&] {
        const AssetRef<SoundClip>* clip = sound(row.sound);
        if (!clip) {
            if (source->clip.asset || !source->clip.name.empty()) source->clip = {};
        } else if (source->clip.asset != clip->asset || source->clip.name != clip->name) {
            source->clip = *clip;
        }
    };
    switch (row.voice) {
    // A sound in progress keeps its clip; the change waits for the first call that finds the
    // source silent.
    case Voice::WhenSilentSet:
        if (!source->isPlaying()) setClip();
        break;
    case Voice::WhenSilentSetAndPlay:
        if (!source->isPlaying()) {
            setClip();
            source->play();
        }
        break;
    // Here the clip is replaced even during playback, while the silence test keeps a motion
    // repeated every frame from calling play again.
    case Voice::SetThenPlayWhenSilent:
        setClip();
        if (!source->isPlaying()) source->play();
        break;
    case Voice::None:
        break;
    }
}

void AnimalBehaviour::die(const DeathRow& row) {
    const DeathSteps& steps = rows_.death;
    // Set before the routine starts, because the routine's first step runs at once and would
    // otherwise still read false.
    Death = true;
    if (!row.logLine.empty()) DebugLog::write(row.logLine);
    if (!row.routine.empty()) startRoutine(row.routine);
    if (steps.clearsVoice)
        if (AudioSource* a = Audio.get()) a->clip = {};
    // OneDeath is an input to every fighter's mode choice, so a death without a counter leaves the
    // other animals' behaviour as it was.
    if (row.counter != Counter::None) {
        GameManager::OneDeath = true;
        GameManager::AnimalKilled = bounds::saturatingAdd(GameManager::AnimalKilled, 1);
        int& shots =
            row.counter == Counter::HeadShots ? GameManager::HeadShots : GameManager::BodyShots;
        shots = bounds::saturatingAdd(shots, 1);
    }
    playClip(clipName(steps.clip));
    spawnDeathEffects(row);
    // The speed drops to 0 for every death; the explicit stop is left to the behaviour's death
    // steps.
    if (NavAgent* a = agent.get()) {
        a->setSpeed(0);
        if (steps.stopsAgent) a->stop();
    }
    if (RigidBody* body = object().get<RigidBody>()) body->setKinematic(true);
    if (AudioSource* a = Audio.get()) a->playOneShot(DeathSound, 1.0f);
    KillCue::announce(world(), row.counter == Counter::None        ? KillCue::Kill::Bystander
                               : row.counter == Counter::HeadShots ? KillCue::Kill::Head
                                                                   : KillCue::Kill::Body);
    // The bits are tested independently: a target's value is 1 + 2 + 4 = 7 and switches off all
    // three, a bystander's is 3 and skips the head collider.
    if (steps.off & kOffComponent) setEnabled(false);
    if (steps.off & kOffBoxCollider)
        if (BoxCollider* c = object().get<BoxCollider>()) c->setEnabled(false);
    if (steps.off & kOffHeadCollider)
        if (BoxCollider* c = headCollider()) c->setEnabled(false);
    if (steps.removeAfter) world().destroy(&object(), *steps.removeAfter);
}

void AnimalBehaviour::spawnDeathEffects(const DeathRow& row) {
    const Vec3 at = object().position();
    // The texts take the camera's rotation so that they face the viewer; the blood below keeps the
    // animal's own.
    const Quat facing = MainCam ? MainCam->rotation() : object().rotation();
    auto floatingText = [&](Ref<SceneObject>& tmpl, const char* field, std::string_view text,
                            Color color) {
        if (!present(tmpl.get(), field)) return;
        // Colour and text are written into the template before the spawn, so both must be set for
        // each death or the previous one's would show again. A template without a Text3D is
        // reported but still spawned.
        if (Text3D* t = tmpl->get<Text3D>()) {
            t->color = color;
            t->text = std::string(text);
        } else {
            reportOnce(std::string(field) + ".Text3D",
                       std::string(field) + " names a template without a Text3D");
        }
        world().spawn(*tmpl, at, facing);
    };
    floatingText(ShotText, "ShotText", row.hitText, row.hitColor);
    if (present(BloodFX.get(), "BloodFX")) world().spawn(*BloodFX, at, object().rotation());
    floatingText(ScoreText, "ScoreText", row.pointsText, row.pointsColor);
    // The score does not depend on the effects above: missing templates still leave the points
    // counted. A bystander's row passes -10.
    if (present(_GameManager.get(), "_GameManager")) _GameManager->AddScore(row.points);
}

void AnimalBehaviour::playClip(const std::string& clip) {
    if (ClipAnimation* a = Anim.get()) a->play(clip);
}

// Each link from manager to health bar to player is checked in turn, and the first missing one
// ends the bite with a single report.
void AnimalBehaviour::biteThePlayer(float amount) {
    GameManager* gm = _GameManager.get();
    if (!present(gm, "_GameManager")) return;
    Slider* health = gm->HealthSlider.get();
    if (!present(health, "_GameManager.HealthSlider")) return;
    if (health->value <= 0) return;
    PlayerBody* player = gm->playerBody.get();
    if (!present(player, "_GameManager._PlayerBody")) return;
    player->ApplyDamage(amount, &object(), false);
}

namespace {
// An animal's position, waypoints and destination with two of its motions as the wander's
// walk and idle.
struct WanderMoves {
    AnimalBehaviour& animal;
    Motion walkMotion, idleMotion;
    Vec3 here() const { return animal.here(); }
    bool waypoint(int i, Vec3& at) const { return animal.waypoint(i, at); }
    void goTo(Vec3 p) { animal.goTo(p); }
    void walk() { animal.move(walkMotion); }
    void idle() { animal.move(idleMotion); }
};
} // namespace

// The adapter is rebuilt for every step, so what must last between frames, AnimTime and index, is
// kept in the animal.
wander::Step AnimalBehaviour::wanderWith(const wander::Rule& rule, Motion walk, Motion idle) {
    WanderMoves moves{*this, walk, idle};
    return wander::step(moves, rule, AnimTime, index, world().deltaTime(), world().random());
}

bool AnimalBehaviour::present(const void* p, const char* field) {
    if (p) return true;
    reportOnce(field, std::string(field) + " is not set");
    return false;
}

void AnimalBehaviour::reportOnce(const std::string& key, const std::string& problem) {
    // Keys are shared by all callers: a manager already reported under "_GameManager" in onStart
    // is not reported again when present() later finds it missing.
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    reportError(typeName() + " on " + object().path() + ": " + problem);
}

// Without a camera PlayerDistance keeps its last value, so callers must test the result and not
// read the field.
std::optional<float> TargetAnimal::measurePlayer() {
    SceneObject* cam = MainCam.get();
    if (!cam) return std::nullopt;
    PlayerDistance = glm::distance(here(), cam->position());
    return PlayerDistance;
}

namespace {
constexpr float kFighterArrival = 5.f;
} // namespace

// MainCam must be set, since chase and attack dereference it unchecked; a distance obtained from
// measurePlayer in the same frame ensures that.
FighterMode TargetAnimal::fighterFrame(float d) {
    const FighterMode mode = fighterMode(d, GameManager::OneDeath, GameManager::PlayerDeath);
    const bool charging = mode == FighterMode::Chase || mode == FighterMode::Attack;
    if (charging && lastFighterMode_ == FighterMode::Wander) ThreatCue::announce(world(), object());
    // Nothing is not remembered: Chase, Nothing, Chase announces one charge, while Chase, Wander,
    // Chase announces two.
    if (mode != FighterMode::Nothing) lastFighterMode_ = mode;
    switch (mode) {
    case FighterMode::Wander:
        wanderWith(
            wander::Rule{kFighterArrival, rows().setUp.waypoints, wander::Arrival::Inside, true},
            Motion::Walk, Motion::Idle1);
        break;
    case FighterMode::Chase:
        goTo(MainCam->position());
        move(Motion::Run);
        break;
    // The destination keeps following the camera, but the Attack rows set speed 0, so the animal
    // bites from where it stands.
    case FighterMode::Attack:
        goTo(MainCam->position());
        move(Motion::Attack);
        break;
    // No call is made, so the last clip, speed and destination stay in force.
    case FighterMode::Nothing:
        break;
    }
    return mode;
}

const AssetRef<SoundClip>* TargetAnimal::sound(Sound s) const {
    switch (s) {
    case Sound::Idle:
        return &IdleSound;
    case Sound::Run:
        return &RunSound;
    case Sound::Attack:
        return attackSound();
    case Sound::NoClip:
        break;
    }
    // A null result makes the voice step clear the source's clip, which is how NoClip takes
    // effect.
    return nullptr;
}

BoxCollider* TargetAnimal::headCollider() const {
    return HeadCollider.get();
}

} // namespace hunt
