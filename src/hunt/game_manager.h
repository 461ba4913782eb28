#pragma once
// The controller of a hunt scene, on the scene object named "GameManager": builds the level
// from the level table, shows score, kills, time and health, decides the end of the level,
// switches the hunt's panels and unlocks the next level.
#include <memory>
#include <string>
#include <vector>

#include "core/static_state.h"
#include "platform/engine/world.h"

namespace platform {
class Text;
class Slider;
class PlayerBody;
class AudioSource;
class SoundClip;
struct SceneLoad;
} // namespace platform

namespace hunt {
using namespace ::platform;

class GameManager : public Component {
public:
    // Target templates, one per catalogue animal, in catalogue order.
    Ref<SceneObject> Zebra, Boar, Bear, Stag, Tyrannosaurus, Triceratops, Velociraptor, Apatosaurus;
    // Bystander templates.
    Ref<SceneObject> Goat, Cow;
    // Lives in the scene, inactive until a level wakes it.
    Ref<SceneObject> Crow;
    std::vector<Ref<SceneObject>> SpawnPoints;            // target points; levels use 0..7
    std::vector<Ref<SceneObject>> OtherAnimalSpawnPoints; // bystander points; levels use 0..3
    std::vector<Ref<SceneObject>> PlayerSpawnPoints;
    Ref<SceneObject> AnimalToBeSpawned;
    int TotalAnimal = 0;
    int Score = 0;
    Ref<Text> GameScoreText, AnimalsLeftText;
    Ref<Text> HeadShotTextComplete, BodyShotTextComplete, ScoreTextComplete;
    Ref<Text> HeadShotTextGameOver, BodyShotTextGameOver, ScoreTextGameOver;
    Ref<Text> TimerText;
    Ref<PlayerBody> playerBody; // "_PlayerBody"
    Ref<Slider> HealthSlider;
    Ref<SceneObject> GamePanel, PausePanel, CompletePanel, GameOverPanel, LoadingPanel;
    Ref<SceneObject> ReviewPanel;
    Ref<SceneObject> LookPadPanel;
    Ref<SceneObject> PlayerWeapons;
    Ref<SceneObject> PlayerRagdoll; // template
    Ref<SceneObject> Player;
    Ref<SceneObject> RagdollSpawnPoint;
    Ref<AudioSource> Audio;
    AssetRef<SoundClip> ButtonPress, LevelCompleteSound, GameOverSound;
    bool endSoundPending = false;

    // Cross-scene state shared with the animals (kept in core, zero at process start).
    static inline float& Timer = statics.hunt.Timer;
    static inline int& AnimalKilled = statics.hunt.AnimalKilled;
    static inline int& HeadShots = statics.hunt.HeadShots;
    static inline int& BodyShots = statics.hunt.BodyShots;
    static inline bool& OneDeath = statics.hunt.OneDeath;
    static inline bool& PlayerDeath = statics.hunt.PlayerDeath;

    void onStart() override;
    void onUpdate() override;

    // Picks the target template from the stored animal choice.
    void Animal();
    void ScoreDisplay();
    void TimerTick();
    void Health();
    void AddScore(int newValue);

    void GamePanelSelect(std::string Panel);
    void OnLevelComplete(std::string AnimalSelected);
    void Restart();
    void Menu();
    void Next();
    void Rate();
    void Resume();
    void LevelClear();

    Routine Complete();
    Routine GameOver();

    // The scene load that Restart, Menu or Next started; empty before.
    const std::shared_ptr<SceneLoad>& pendingLoad() const { return load_; }

private:
    void placePlayer();
    void sendScreenView();
    void buildLevel();
    void setPanels(bool game, bool pause, bool complete, bool gameOver, bool loading, bool look);
    void playOnce(const AssetRef<SoundClip>& clip, float volume = 1.f);
    // An empty name reloads the active scene.
    void loadScene(std::string_view name);

    std::shared_ptr<SceneLoad> load_;
    std::vector<Ref<SceneObject>> targets_; // the level's target animals, for the compass
};

void registerGameManager();

// The end of the kit's death fade: starts "GameOver" on the GameManager of the object named
// "GameManager"; reports (and does nothing) when either is missing.
void endDeathFade(World& world);

} // namespace hunt
