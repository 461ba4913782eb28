// GameManager: the hunt's panels, the end of a level, the unlock of the next level and the
// buttons that leave the hunt.
#include <string>

#include "core/catalogue.h"
#include "core/keys.h"
#include "hunt/game_manager.h"
#include "hunt/hunt_texts.h"
#include "hunt/link_opener.h"
#include "hunt/load_progress.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;
namespace {

void setText(const Ref<Text>& widget, std::string_view label, int number) {
    if (widget) widget->text = hunt_texts::line(label, number);
}

} // namespace

void GameManager::setPanels(bool game, bool pause, bool complete, bool gameOver, bool loading,
                            bool look) {
    auto set = [](const Ref<SceneObject>& o, bool on) {
        if (o) o->setActive(on);
    };
    set(GamePanel, game);
    set(PausePanel, pause);
    set(CompletePanel, complete);
    set(GameOverPanel, gameOver);
    set(LoadingPanel, loading);
    set(LookPadPanel, look);
}

void GameManager::playOnce(const AssetRef<SoundClip>& clip, float volume) {
    if (Audio && clip) Audio->playOneShot(clip, volume);
}

void GameManager::GamePanelSelect(std::string Panel) {
    if (Panel == "GamePanel") {
        // A resume runs the rest of the hunt at double speed.
        world().setTimeScale(2);
        // From its beginning; a stop would also cut the button's click that Resume just played.
        if (Audio) Audio->play();
        setPanels(true, false, false, false, false, true);
    } else if (Panel == "PausePanel") {
        world().setTimeScale(0);
        if (Audio) Audio->stop();
        playOnce(ButtonPress);
        setPanels(false, true, false, false, false, false);
    } else if (Panel == "CompletePanel") {
        if (endSoundPending) {
            playOnce(LevelCompleteSound, 0.7f);
            // The review invitation is offered on odd levels only.
            if (statics.menu.LevelNumber % 2 == 0 && ReviewPanel) ReviewPanel->setActive(false);
            endSoundPending = false;
        }
        world().setTimeScale(1);
        setPanels(false, false, true, false, false, false);
        OnLevelComplete(prefs(world()).getText(keys::Animal));
        setText(HeadShotTextComplete, hunt_texts::kHeadShotsComplete, HeadShots);
        setText(BodyShotTextComplete, hunt_texts::kBodyShotsComplete, BodyShots);
        setText(ScoreTextComplete, hunt_texts::kScoreComplete, Score);
    } else if (Panel == "GameOverPanel") {
        if (endSoundPending) {
            playOnce(GameOverSound, 0.7f);
            endSoundPending = false;
        }
        // The attackers go back to wandering once the level is lost.
        OneDeath = false;
        PlayerDeath = true;
        world().setTimeScale(1);
        setPanels(false, false, false, true, false, false);
        setText(HeadShotTextGameOver, hunt_texts::kHeadShotsGameOver, HeadShots);
        setText(BodyShotTextGameOver, hunt_texts::kBodyShotsGameOver, BodyShots);
        setText(ScoreTextGameOver, hunt_texts::kScoreGameOver, Score);
    } else if (Panel == "LoadingPanel") {
        world().setTimeScale(1);
        if (Audio) Audio->stop();
        setPanels(false, false, false, false, true, false);
    }
    // Any other name is not a panel of the hunt.
    // Nothing moves behind these panels: a good moment to tidy the save file's log.
    if (Panel == "CompletePanel" || Panel == "GameOverPanel" || Panel == "PausePanel")
        if (auto* store = world().service<StoreService>()) store->store().checkpoint();
}

void GameManager::OnLevelComplete(std::string AnimalSelected) {
    // Only levels 1..9 of a catalogue animal open a successor.
    auto key = catalogue::successorLevelKey(AnimalSelected, statics.menu.LevelNumber);
    if (key) prefs(world()).setInt(*key, 1);
}

void GameManager::loadScene(std::string_view name) {
    load_ = name.empty() ? world().loadSceneAsync(world().activeSceneIndex())
                         : world().loadSceneAsync(name);
    LoadProgress::watch(load_);
}

void GameManager::Restart() {
    GamePanelSelect("LoadingPanel");
    playOnce(ButtonPress);
    loadScene({});
}

void GameManager::Menu() {
    statics.menu.Next = false;
    GamePanelSelect("LoadingPanel");
    playOnce(ButtonPress);
    loadScene("Menu");
}

void GameManager::Next() {
    // The menu then opens on its level panel.
    statics.menu.Next = true;
    GamePanelSelect("LoadingPanel");
    playOnce(ButtonPress);
    loadScene("Menu");
}

void GameManager::Rate() {
    playOnce(ButtonPress);
    LinkOpener::open("null");
    // There is no store page behind "null": say so where the question was.
    if (!ReviewPanel) return;
    SceneObject* notice = ReviewPanel->find("RateNotice");
    if (!notice) return;
    if (SceneObject* ask = ReviewPanel->find("Ask")) ask->setActive(false);
    notice->setActive(true);
}

void GameManager::Resume() {
    playOnce(ButtonPress);
    GamePanelSelect("GamePanel");
}

void GameManager::LevelClear() {}

Routine GameManager::Complete() {
    DebugLog::write("tera");
    co_await waitSeconds(3);
    // Even after a game-over panel in the meantime: the kill came with time left.
    GamePanelSelect("CompletePanel");
}

Routine GameManager::GameOver() {
    if (PlayerWeapons) PlayerWeapons->setActive(false);
    if (PlayerRagdoll && RagdollSpawnPoint)
        world().spawn(*PlayerRagdoll, RagdollSpawnPoint->position(), RagdollSpawnPoint->rotation());
    co_await waitSeconds(3);
    GamePanelSelect("GameOverPanel");
}

void endDeathFade(World& world) {
    SceneObject* manager = world.find("GameManager");
    if (!manager) {
        reportError("death fade ended, but the scene has no active object named GameManager");
        return;
    }
    auto* gm = manager->get<GameManager>();
    if (!gm) {
        reportError("death fade ended, but " + manager->path() +
                    " carries no component of type GameManager");
        return;
    }
    gm->startRoutine(gm->GameOver());
}

} // namespace hunt
