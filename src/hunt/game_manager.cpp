/*
 * Sets up a hunt when the scene starts, then runs it frame by frame. The start turns the stored
 * animal and the chosen level into a player position, a clock, a kill goal and spawned animals.
 * Each frame handles the pause key, refreshes the compass and, while the game panel is active,
 * updates the display, runs the clock down and tests for a win, then for a loss. The clock and
 * kill count live in the static state that the animals share, so they outlast a scene load and
 * have to be set again for each hunt.
 */
#include "hunt/game_manager.h"

#include "platform/engine/bounds.h"

#include <string>

#include "core/catalogue.h"
#include "core/keys.h"
#include "hunt/compass.h"
#include "hunt/hunt_texts.h"
#include "hunt/level_table.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/kit/player_body.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"
#include "services/ad_empty.h"
#include "services/google_analytics.h"

namespace hunt {
using namespace ::platform;

// ---- scene start ------------------------------------------------------------------------------

void GameManager::onStart() {
    // The static counters still hold the last hunt's values here, so they are cleared before play
    // begins. Animal() must run before buildLevel(), which spawns copies of the template it picks.
    endSoundPending = true;
    BodyShots = 0;
    HeadShots = 0;
    Animal();
    AnimalKilled = 0;
    PlayerDeath = false;
    placePlayer();
    sendScreenView();
    buildLevel();
}

// Picks the template whose catalogue name equals the stored text exactly. When nothing matches,
// AnimalToBeSpawned keeps whatever it held before, and buildLevel() reports it if it is empty.
void GameManager::Animal() {
    std::string stored = prefs(world()).getText(keys::Animal);
    // Must stay in the order of catalogue::kAnimals, since both are read with the same index:
    // "Bear" is found at entry 2, which takes the third pointer here.
    Ref<SceneObject>* templates[] = {&Zebra,         &Boar,        &Bear,         &Stag,
                                     &Tyrannosaurus, &Triceratops, &Velociraptor, &Apatosaurus};
    for (size_t i = 0; i < catalogue::kAnimals.size(); ++i)
        if (stored == catalogue::kAnimals[i].storedName) {
            AnimalToBeSpawned = *templates[i];
            return;
        }
}

void GameManager::placePlayer() {
    if (PlayerSpawnPoints.empty()) {
        reportError("GameManager: PlayerSpawnpoint is empty; the player stays where the scene "
                    "put it");
        return;
    }
    // The last listed point is never drawn (0 .. count - 2); one point is always that one.
    int index = world().random().range(0, int(PlayerSpawnPoints.size()) - 1);
    // An entry can exist in the list and still refer to no object, so the reference is checked as
    // well as the list's size.
    SceneObject* point = PlayerSpawnPoints[size_t(index)].get();
    if (!point || !Player) {
        reportError("GameManager: PlayerSpawnpoint[" + std::to_string(index) + "] or Player is " +
                    "missing; the player stays where the scene put it");
        return;
    }
    // The kit's body also forgets any fall speed it had when it is moved.
    if (auto* body = Player->get<PlayerBody>())
        body->placeAt(point->position());
    else
        Player->setPosition(point->position());
    // Both branches above pass on a position only, so the facing is applied here for either kind
    // of player.
    Player->setRotation(point->rotation());
}

// Level 7 with "Stag" stored is logged as "LevelNo7ofStag". Without an analytics instance nothing
// is sent and the hunt goes on.
void GameManager::sendScreenView() {
    GoogleAnalytics* analytics = GoogleAnalytics::instance.get();
    if (!analytics) return;
    analytics->LogScreen("LevelNo" + std::to_string(statics.menu.LevelNumber) + "of" +
                         prefs(world()).getText(keys::Animal));
}

// Fills the scene from the level's row: clock and kill goal first, then targets, bystanders and
// the crow. A missing point or template is reported and costs only the animals that needed it; the
// rest of the level is still built.
void GameManager::buildLevel() {
    const levels::Level* row = levels::level(statics.menu.LevelNumber);
    if (!row) return; // entered without a level choice: nothing to hunt
    Timer = row->timer;
    TotalAnimal = row->targets;

    auto pointAt = [](const std::vector<Ref<SceneObject>>& list, const char* listName,
                      int i) -> SceneObject* {
        // The cast to size_t turns a negative index into a huge one, so this single comparison
        // rejects both ends of the range. An empty reference inside the list also gives nullptr.
        SceneObject* p = size_t(i) < list.size() ? list[size_t(i)].get() : nullptr;
        if (!p)
            reportError(std::string("GameManager: ") + listName + "[" + std::to_string(i) +
                        "] is missing; that animal is not spawned");
        return p;
    };

    SceneObject* target = AnimalToBeSpawned.get();
    if (!target && row->targets > 0)
        reportError("GameManager: AnimalToBeSpawned is empty; no target animal is spawned");
    // Target i stands on SpawnPoints[i], so a row with 5 targets needs entries 0 to 4 filled. The
    // spawned objects are kept in targets_ for the compass; bystanders are not added, so they get
    // no mark.
    for (int i = 0; target && i < row->targets; ++i)
        if (SceneObject* p = pointAt(SpawnPoints, "SpawnPoints", i))
            targets_.emplace_back(world().spawn(*target, p->position(), p->rotation()));

    for (const auto& b : levels::bystandersOf(*row)) {
        SceneObject* source = (b.kind == levels::Bystander::Cow ? Cow : Goat).get();
        if (!source) {
            reportError(std::string("GameManager: the ") +
                        (b.kind == levels::Bystander::Cow ? "Cow" : "Goat") +
                        " template is empty; that bystander is not spawned");
            continue;
        }
        // A bystander takes its position from one point and its facing from another, which may be
        // a different entry. Both are looked up before the test, so each missing one gets its own
        // report.
        SceneObject* at = pointAt(OtherAnimalSpawnPoints, "OtherAnimalSpawnPoint", b.positionPoint);
        SceneObject* turn =
            pointAt(OtherAnimalSpawnPoints, "OtherAnimalSpawnPoint", b.rotationPoint);
        if (at && turn) world().spawn(*source, at->position(), turn->rotation());
    }

    // Unlike the other bystanders, the crow is not spawned from a template: the object that Crow
    // refers to is switched on.
    if (row->crow) {
        if (Crow)
            Crow->setActive(true);
        else
            reportError("GameManager: Crow is missing; this level has no crow");
    }
}

// ---- every frame -------------------------------------------------------------------------------

void GameManager::onUpdate() {
    // The back key (or the key the player gave the pause) pauses a hunt and resumes it, as the
    // panels' buttons do; an open dialog answers it first.
    Input& in = Input::of(world());
    if (!AdEmpty::dialogOpen() && (in.keyDown(Input::kBack) || in.actionDown(Action::Pause))) {
        if (GamePanel && GamePanel->activeSelf()) {
            // The return after this keeps the same key press from reaching the resume test below,
            // which could otherwise undo the pause at once. It also ends the frame before the
            // clock moves.
            GamePanelSelect("PausePanel");
            return;
        }
        if (PausePanel && PausePanel->activeSelf()) Resume();
    }
    // Paused, won, lost or loading: the clock and the end tests stop with the hunt panel.
    const bool playing = GamePanel && GamePanel->activeSelf();
    // Called before the playing test, because a frame without the game panel must still reach it
    // to hide the strip and crosshair.
    compass::update(world(), targets_, playing);
    if (!playing) return;
    ScoreDisplay();
    TimerTick();
    Health();
    // Uses the clock as TimerTick() has just left it. With 3 of 3 killed, 0.01 seconds left is a
    // win, while -0.01 fails this test and falls through to the loss below.
    if (TotalAnimal == AnimalKilled && Timer > 0) {
        // Again on every frame the test holds, until the complete panel hides the game panel.
        startRoutine(Complete());
        return;
    }
    // Strictly below zero: a clock at exactly 0 ends nothing on this frame, and the next tick with
    // any time in it takes it under.
    if (Timer < 0) GamePanelSelect("GameOverPanel");
}

void GameManager::ScoreDisplay() {
    if (GameScoreText) GameScoreText->text = std::to_string(Score);
    if (AnimalsLeftText) AnimalsLeftText->text = hunt_texts::kills(AnimalKilled, TotalAnimal);
}

// The clock is not held at 0 but runs on below it, which the loss test in onUpdate() depends on.
void GameManager::TimerTick() {
    Timer -= world().deltaTime();
    if (TimerText) TimerText->text = hunt_texts::clock(Timer);
}

// The bar must start above 0 in the scene, or this never writes to it.
void GameManager::Health() {
    // A bar that has reached 0 stays there for the rest of the hunt.
    if (!HealthSlider || !(HealthSlider->value > 0)) return;
    // Hit points are passed on unscaled, so the slider's range has to be in the same units.
    if (playerBody) HealthSlider->setValue(playerBody->hitPoints);
}

// A sum beyond the range of int stops at the limit instead of overflowing.
void GameManager::AddScore(int newValue) {
    Score = bounds::saturatingAdd(Score, newValue);
}

// The strings are the names the members are reflected under, and several differ from the C++ names
// ("togel" is endSoundPending), so renaming a member must leave its string alone. Each required()
// applies to the field just before it; keep the pair together when adding entries. The animal
// templates, spawn lists and Crow have none, as placePlayer() and buildLevel() report those when a
// hunt needs one that is empty.
void registerGameManager() {
    reflectComponent<GameManager>("GameManager")
        .field("Zebra", &GameManager::Zebra)
        .field("Boar", &GameManager::Boar)
        .field("Bear", &GameManager::Bear)
        .field("Stag", &GameManager::Stag)
        .field("Tiranosaurus", &GameManager::Tyrannosaurus)
        .field("Triceratops", &GameManager::Triceratops)
        .field("Velociraptor", &GameManager::Velociraptor)
        .field("Apatosaurus", &GameManager::Apatosaurus)
        .field("Goat", &GameManager::Goat)
        .field("Cow", &GameManager::Cow)
        .field("Crow", &GameManager::Crow)
        .field("SpawnPoints", &GameManager::SpawnPoints)
        .field("OtherAnimalSpawnPoint", &GameManager::OtherAnimalSpawnPoints)
        .field("PlayerSpawnpoint", &GameManager::PlayerSpawnPoints)
        .field("AnimalToBeSpawned", &GameManager::AnimalToBeSpawned)
        .field("TotalAnimal", &GameManager::TotalAnimal)
        .field("Score", &GameManager::Score)
        .field("Scoretext", &GameManager::GameScoreText)
        .required(IfEmpty::Report)
        .field("AnimalRemanText", &GameManager::AnimalsLeftText)
        .required(IfEmpty::Report)
        .field("HeadShotTextLComplte", &GameManager::HeadShotTextComplete)
        .required(IfEmpty::Report)
        .field("BodyShottextLComplete", &GameManager::BodyShotTextComplete)
        .required(IfEmpty::Report)
        .field("ScoreTextLComlete", &GameManager::ScoreTextComplete)
        .required(IfEmpty::Report)
        .field("HeadShotTextGOver", &GameManager::HeadShotTextGameOver)
        .required(IfEmpty::Report)
        .field("BodyShotTextGOver", &GameManager::BodyShotTextGameOver)
        .required(IfEmpty::Report)
        .field("ScoretextGOver", &GameManager::ScoreTextGameOver)
        .required(IfEmpty::Report)
        .field("Timertext", &GameManager::TimerText)
        .required(IfEmpty::Report)
        .field("_PlayerBody", &GameManager::playerBody)
        .required(IfEmpty::Report)
        .field("HealthSlider", &GameManager::HealthSlider)
        .required(IfEmpty::Report)
        .field("GamePanel", &GameManager::GamePanel)
        .required(IfEmpty::Report)
        .field("PausePanel", &GameManager::PausePanel)
        .required(IfEmpty::Report)
        .field("CompletePanel", &GameManager::CompletePanel)
        .required(IfEmpty::Report)
        .field("GameOverPanel", &GameManager::GameOverPanel)
        .required(IfEmpty::Report)
        .field("LoadingPanel", &GameManager::LoadingPanel)
        .required(IfEmpty::Report)
        .field("Reviewpanel", &GameManager::ReviewPanel)
        .required(IfEmpty::Report)
        .field("Lookpad", &GameManager::LookPadPanel)
        .required(IfEmpty::Report)
        .field("PlayerWeapons", &GameManager::PlayerWeapons)
        .required(IfEmpty::Report)
        .field("PlayerRagdol", &GameManager::PlayerRagdoll)
        .required(IfEmpty::Report)
        .field("Player", &GameManager::Player)
        .required(IfEmpty::Report)
        .field("RagdolSpawnPoint", &GameManager::RagdollSpawnPoint)
        .required(IfEmpty::Report)
        .field("Audio", &GameManager::Audio)
        .required(IfEmpty::Report)
        .field("ButtonPress", &GameManager::ButtonPress)
        .field("LevelCompleteSound", &GameManager::LevelCompleteSound)
        .field("GameOverSound", &GameManager::GameOverSound)
        .field("togel", &GameManager::endSoundPending)
        .op("Animal", &GameManager::Animal)
        .op("ScoreDisplay", &GameManager::ScoreDisplay)
        .op("TimerF", &GameManager::TimerTick)
        .op("Health", &GameManager::Health)
        .op("AddSccore", &GameManager::AddScore)
        .op("GamePanelSelect", &GameManager::GamePanelSelect)
        .op("OnLevelComplete", &GameManager::OnLevelComplete)
        .op("Restart", &GameManager::Restart)
        .op("Menu", &GameManager::Menu)
        .op("Next", &GameManager::Next)
        .op("Rate", &GameManager::Rate)
        .op("Resume", &GameManager::Resume)
        .op("LevelClear", &GameManager::LevelClear)
        .routine("Complete", &GameManager::Complete)
        .routine("GameOver", &GameManager::GameOver)
        .staticField("Timer", &GameManager::Timer)
        .staticField("AnimalKilled", &GameManager::AnimalKilled)
        .staticField("HeadShots", &GameManager::HeadShots)
        .staticField("BodyShots", &GameManager::BodyShots)
        .staticField("OneDeath", &GameManager::OneDeath)
        .staticField("PlayerDeath", &GameManager::PlayerDeath);
}

} // namespace hunt
