#pragma once
// What the four animal behaviours share: the scene references every one of them carries, the
// set-up before the first frame, the waypoints, and the steps of a death (floating texts, blood,
// points, a still and kinematic body, the death sound, colliders off).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "animals/waypoint_wander.h"
#include "platform/engine/world.h"

namespace hunt {

class NavAgent;
class ClipAnimation;
class AudioSource;
class SoundClip;
class BoxCollider;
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
    float PlayerDistance = 0;
    Ref<SceneObject> ShotText;  // template of the hit text
    Ref<SceneObject> ScoreText; // template of the points text
    Ref<SceneObject> MainCam;
    Ref<SceneObject> BloodFX; // template
    Ref<GameManager> _GameManager;

    // What the wander needs of the animal (see waypoint_wander.h).
    Vec3 here() const;
    bool waypoint(int i, Vec3& at) const;
    void goTo(Vec3 point);

    static constexpr float kRemovalSeconds = 5; // a dead target's object goes after this
    static constexpr float kBiteDamage = 0.4f;  // per frame of attack, not scaled by frame time

protected:
    enum class LookupOrder { CameraFirst, ManagerFirst };
    // The camera, the manager, the budget draw, the waypoint draw and the waypoint list, as
    // every animal does it before its first frame. Missing scene objects are reported once.
    void setUp(LookupOrder order, bool clearOneDeath, const char* waypointPrefix, int count);
    // Distance to the player's camera, stored in PlayerDistance; nullopt without a camera.
    std::optional<float> measurePlayer();

    struct DeathLook {
        std::string_view hitText;
        Color hitColor;
        std::string_view pointsText;
        Color pointsColor;
        int points;
    };
    // Hit text, blood and points text, each spawned at the animal; then the points are added.
    void spawnDeathEffects(const DeathLook& look);
    void stillAndKinematic(bool stopAgent);
    void playDeathSound();
    void clearVoice();
    void disableBoxCollider();
    void disableCollider(BoxCollider* c);
    void playClip(std::string_view name);
    // The player damage of an attack: dealt while the health bar shows more than 0.
    void biteThePlayer(float amount);
    // Says once per field that the scene left it empty (the behaviour goes on without it).
    bool present(const void* p, const char* field);
    // Says `problem` once for this animal, under `key`.
    void reportOnce(const std::string& key, const std::string& problem);

private:
    std::vector<std::string> reported_;
};

// Clears or sets the source's clip, plays it when silent: the voice steps of the motion tables.
void setVoice(AudioSource& source, const AssetRef<SoundClip>& clip);
void clearVoiceClip(AudioSource& source);
bool voiceSilent(const AudioSource& source);
void playVoice(AudioSource& source);

} // namespace hunt
