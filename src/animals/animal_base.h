#pragma once
// What the four animal behaviours share: the scene references every one of them carries, the
// set-up before the first frame, the waypoints, and the two routines that play a behaviour's
// rows (animal_rows.h): one motion routine and one death routine. A behaviour adds its frame
// logic and the few things its rows name (its clips' source, its sound clips, its head).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "animals/animal_rows.h"
#include "animals/frame_rules.h"
#include "animals/waypoint_wander.h"
#include "platform/engine/world.h"

namespace platform {
class NavAgent;
class ClipAnimation;
class AudioSource;
class SoundClip;
class BoxCollider;
} // namespace platform

namespace hunt {
using namespace ::platform;
class GameManager;

class AnimalBehaviour : public Component {
public:
    Ref<NavAgent> agent;
    Ref<ClipAnimation> Anim;
    Ref<AudioSource> Audio;
    AssetRef<SoundClip> DeathSound;
    std::vector<Ref<SceneObject>> WayPoints;
    int index = 0;
    float AnimTime = 0;
    Ref<SceneObject> ShotText;  // template of the hit text
    Ref<SceneObject> ScoreText; // template of the points text
    Ref<SceneObject> MainCam;
    Ref<SceneObject> BloodFX; // template
    Ref<GameManager> _GameManager;
    // Set by the death. Only the bystander reflects it and tests it each frame: a dead target's
    // frames have stopped with its component.
    bool Death = false;

    explicit AnimalBehaviour(const AnimalRows& rows) : rows_(rows) {}
    const AnimalRows& rows() const { return rows_; }

    // The camera, the manager, the budget draw, the waypoint draw and the waypoint list, in the
    // order of the behaviour's set-up row. Missing scene objects are reported once.
    void onStart() override;

    // Does what the behaviour's row for `m` says; nothing when the behaviour has no such row.
    void move(Motion m);
    // The death of a row of the behaviour's death table.
    void die(const DeathRow& row);
    void BodyDeath() { die(rows_.bodyDeath()); }

    // What the wander needs of the animal (see waypoint_wander.h).
    Vec3 here() const;
    bool waypoint(int i, Vec3& at) const;
    void goTo(Vec3 point);

    static constexpr float kBiteDamage = 0.4f; // per frame of attack, not scaled by frame time

protected:
    // The clip that serves for the wanted name, and playing it: by fixed name on Anim unless
    // the behaviour plays its clips elsewhere.
    virtual std::string clipName(std::string_view wanted) { return std::string(wanted); }
    virtual void playClip(const std::string& clip);
    // The behaviour's own clip for a voice step; nullptr clears the source's clip.
    virtual const AssetRef<SoundClip>* sound(Sound) const { return nullptr; }
    virtual BoxCollider* headCollider() const { return nullptr; }

    // One frame of the waypoint wander with the behaviour's walk and idle motions.
    wander::Step wanderWith(const wander::Rule& rule, Motion walk, Motion idle);

    // Says once per field that the scene left it empty (the behaviour goes on without it).
    bool present(const void* p, const char* field);
    // Says `problem` once for this animal, under `key`.
    void reportOnce(const std::string& key, const std::string& problem);

private:
    void voiceStep(const MotionRow& row);
    void spawnDeathEffects(const DeathRow& row);
    // The player damage of an attack: dealt while the health bar shows more than 0.
    void biteThePlayer(float amount);

    const AnimalRows& rows_;
    std::vector<std::string> reported_;
};

// A target animal of the level: it measures the player's distance, has a head, runs and idles
// with sounds of its own, and counts as a kill when it dies.
class TargetAnimal : public AnimalBehaviour {
public:
    using AnimalBehaviour::AnimalBehaviour;

    AssetRef<SoundClip> RunSound, IdleSound;
    float PlayerDistance = 0;
    Ref<BoxCollider> HeadCollider;

    void HedDeath() { die(*rows().headDeath()); }

protected:
    // Distance to the player's camera, stored in PlayerDistance; nullopt without a camera.
    std::optional<float> measurePlayer();
    // One frame of a fighting animal `d` metres from the camera: wander, chase or attack.
    FighterMode fighterFrame(float d);
    const AssetRef<SoundClip>* sound(Sound s) const override;
    virtual const AssetRef<SoundClip>* attackSound() const { return nullptr; }
    BoxCollider* headCollider() const override;

private:
    // The mode of the last fighting frame: a charge that begins is announced once.
    FighterMode lastFighterMode_ = FighterMode::Wander;
};

} // namespace hunt
